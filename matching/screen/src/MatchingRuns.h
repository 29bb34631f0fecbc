#pragma once
// One run of the matching query as the results screen makes it.

#include <QString>
#include <optional>

#include "telvaro/matching/Matching.h"

namespace telvaro::results {

// Runs the query through the installed MatchingRun. Returns the prompt of the
// "Error" box when it could not run; nothing when it ran. No exception leaves.
std::optional<QString> RunMatchingQuery(Target target, bool matchReputation, bool matchExpenditure);

}  // namespace telvaro::results
