#pragma once
// The evaluation model: the percentile estimate, the four component scores and
// the overall evaluation, as pure functions of the applicant's profile. None
// of them reads or writes anything but its arguments, so any number of threads
// may evaluate at once.
//
// Sums of record integers are formed in WideInteger (Arithmetic.h), so no
// 16-bit entry can overflow them. An empty class (ClassSize 0, which the
// Step 1 screen refuses) gives an infinite or NaN rank ratio: well defined,
// and compared like any other ratio (NaN meets no rank condition).
//
// The score and evaluation functions take an optional recorder (Steps, in
// Explanation.h): given one, each rule that applies records its words and
// the value after it; without one nothing is recorded and no text is made.

#include <functional>

#include "telvaro/model/Records.h"

namespace telvaro::model {

struct Steps;

// The three GRE percentiles the evaluation works with.
struct GrePercentiles {
    Int16 Verbal = 0;
    Int16 Quantitative = 0;
    Int16 Analytical = 0;

    bool operator==(const GrePercentiles&) const = default;
};

// The percentiles estimated from the three scores, whatever the profile's
// percentiles hold.
GrePercentiles EstimatePercentiles(const ApplicantProfile& profile);

// The percentiles as entered when the GRE was taken, else the estimate.
GrePercentiles PercentilesToUse(const ApplicantProfile& profile);

Int16 ScoreCommunication(const ApplicantProfile& profile);
Int16 ScorePersonal(const ApplicantProfile& profile, Steps* steps = nullptr);
Int16 ScoreAcademic(const ApplicantProfile& profile, Steps* steps = nullptr);
Int16 ScoreGrades(const ApplicantProfile& profile, Steps* steps = nullptr);

// The achievement score, and the academic score corrected where the GRE
// percentiles and the class rank tell different stories. Uses the percentiles
// of PercentilesToUse. A correction is recorded in both chains, the academic
// one after the steps ScoreAcademic recorded.
struct AchievementScores {
    Int16 Achievement = 0;
    Int16 Academic = 0;  // the academic score given, corrected
};
AchievementScores ScoreAchievement(const ApplicantProfile& profile, Int16 academic,
                                   Steps* steps = nullptr);

// The second half of the evaluation on component scores already known
// (academic as ScoreAchievement corrected it): the four scores, their scaled
// sum, the score band, the reputation rule and the personal corrections. Reads
// only AnalyticalScore and QuantitativeScore of the profile.
EvaluationResult CombineComponentScores(const ApplicantProfile& profile, Int16 personal,
                                        Int16 academic, Int16 achievement, Int16 grade,
                                        Steps* steps = nullptr);

// The whole evaluation of one profile.
struct Evaluation {
    EvaluationResult Result;
    GrePercentiles Percentiles;  // as PercentilesToUse gives them

    bool operator==(const Evaluation&) const = default;
};
Evaluation Evaluate(const ApplicantProfile& profile, Steps* steps = nullptr);

// The evaluation over a run's records: evaluates the profile, stores the
// percentiles it used in the profile (the estimate, without the GRE) and the
// result in the result record, then runs `thenShowResults` when given. The
// wizard shows the results screen once this returns.
void EvaluateApplicant(Records& records, const std::function<void()>& thenShowResults = {});

}  // namespace telvaro::model
