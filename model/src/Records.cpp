#include "telvaro/model/Records.h"

namespace telvaro::control {

ApplicantProfile Profile;
EvaluationResult Result;

void ResetRecords() {
    Profile = ApplicantProfile{};
    Result = EvaluationResult{};
}

}  // namespace telvaro::control
