#pragma once
// The evaluation model: the percentile estimate, the four component scores and
// the overall evaluation. Every procedure reads and writes the shared records
// of telvaro::control directly, as the screens do.

#include <functional>

#include "telvaro/model/Records.h"

namespace telvaro {

void EstimatePercentiles();
Integer ScoreCommunication();
Integer ScorePersonal();
Integer ScoreAcademic();
Integer ScoreAchievement();  // corrects control::Result.AcademicScore in place
Integer ScoreGrades();

// The whole evaluation of control::Profile into control::Result, then the
// results-screen step (below).
void EvaluateApplicant();

// The last step of EvaluateApplicant: the program installs one that loads and
// shows the results screen and runs the matching query. Empty by default, so
// the model needs no screen and no database.
void SetResultsScreenStep(std::function<void()> step);

}  // namespace telvaro
