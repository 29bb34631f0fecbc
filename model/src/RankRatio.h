#pragma once
// The applicant's place in the class as a fraction, 1/60 for rank 1 of 60.
// Shared by the academic and the achievement score.

#include <string>

#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Explanation.h"
#include "telvaro/model/Records.h"

namespace telvaro::model {

// Real division. The Step 1 screen refuses a class size of 0; should one
// arrive anyway the ratio is infinite or NaN, which is well defined.
inline double RankRatio(const ApplicantProfile& profile) {
    return static_cast<double>(profile.ClassRank) / static_cast<double>(profile.ClassSize);
}

// A rank bound as the steps name it, to the whole percent: 0.06 reads "6 %",
// and 0.059 too.
inline std::string RankPercent(double ratio) {
    return ExplainedNumber(RoundHalfEven(ratio * 100)) + " %";
}

}  // namespace telvaro::model
