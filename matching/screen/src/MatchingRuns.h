#pragma once
// One run of the matching query as the results screen makes it.

#include <QString>
#include <optional>

#include "telvaro/model/Records.h"

namespace telvaro::results {

// Runs the query through the installed MatchingRun. Returns the prompt of the
// "Error" box when it could not run; nothing when it ran. No exception leaves.
std::optional<QString> RunMatchingQuery(Integer ProbabilityType, Flag MatchReputation,
                                        Flag MatchExpenditure);

}  // namespace telvaro::results
