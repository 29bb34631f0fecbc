#pragma once
// The results screen as the rest of the program reaches it: the evaluation's
// last step, the one Form6, and the seam through which the screen runs the
// matching query.

#include <functional>

#include "telvaro/matching/Matching.h"

namespace telvaro::results {

class Form6;

// The evaluation's last step: loads Form6 (nothing when it is loaded), shows
// it in front and runs the matching query for mid-range targets with neither
// condition. A query that cannot run is reported in the "Error" box naming
// the cause; the screen keeps what it showed and the program goes on.
void ShowResultsScreen();

// The program's one results screen.
Form6& TheForm6();

// How the screen runs the matching query. The program uses
// telvaro::ShowMatchingUniversities; tests put a recorder in its place.
// An empty function puts the real query back.
using MatchingRun = std::function<void(Target target, bool matchReputation, bool matchExpenditure)>;
void SetMatchingRun(MatchingRun run);

}  // namespace telvaro::results
