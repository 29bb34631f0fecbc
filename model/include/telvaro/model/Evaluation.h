#pragma once
// The evaluation model: the percentile estimate, the four component scores and
// the overall evaluation. Every procedure reads and writes the shared records
// of telvaro::control directly, as the screens do.
//
// Sums of record integers are formed in WideInteger (Arithmetic.h), so no
// 16-bit entry can overflow them. An empty class (ClassSize 0, which the
// Step 1 screen refuses) gives an infinite or NaN rank ratio: well defined,
// and compared like any other ratio (NaN meets no rank condition).

#include <functional>

#include "telvaro/model/Records.h"

namespace telvaro {

// The three GRE percentiles estimated from the three scores, for an applicant
// who has not taken the GRE. Overwrites whatever the percentiles held.
void EstimatePercentiles();

Integer ScoreCommunication();
Integer ScorePersonal();
Integer ScoreAcademic();
Integer ScoreAchievement();  // corrects control::Result.AcademicScore in place
Integer ScoreGrades();

// The whole evaluation of control::Profile into control::Result, then the
// results-screen step (below).
void EvaluateApplicant();

// The second half of EvaluateApplicant on component scores already known
// (academic as ScoreAchievement left it): stores the four scores, then sums
// and scales them, applies the score band, the reputation rule and the
// corrections, and writes the rest of control::Result. Reads only
// AnalyticalScore and QuantitativeScore of the profile. Runs no screen step.
void CombineComponentScores(Integer personal, Integer academic, Integer achievement, Integer grade);

// The last step of EvaluateApplicant: the program installs one that loads and
// shows the results screen and runs the matching query. Empty by default, so
// the model needs no screen and no database.
void SetResultsScreenStep(std::function<void()> step);

}  // namespace telvaro
