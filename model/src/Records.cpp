/*
 * Keeps one shared record, reset in place so both references stay valid.
 */
#include "telvaro/model/Records.h"

namespace telvaro::control {

Records Shared;
ApplicantProfile& Profile = Shared.Profile;
EvaluationResult& Result = Shared.Result;

void ResetRecords() {
    Shared = Records{};
}

}  // namespace telvaro::control
