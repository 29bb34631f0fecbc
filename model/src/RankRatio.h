#pragma once
// The applicant's place in the class as a fraction, 1/60 for rank 1 of 60.
// Shared by the academic and the achievement score.

#include "telvaro/model/Records.h"

namespace telvaro::model {

// Real division. The Step 1 screen refuses a class size of 0; should one
// arrive anyway the ratio is infinite or NaN, which is well defined.
inline double RankRatio(const ApplicantProfile& profile) {
    return static_cast<double>(profile.ClassRank) / static_cast<double>(profile.ClassSize);
}

}  // namespace telvaro::model
