#pragma once
// Turns what one line yielded into its one output line (no newline), written
// straight into a text buffer. Keys come in the order of the data model;
// doubles in the shortest form that reads back the same; flags as true or
// false.

#include <string>
#include <string_view>

#include "eval/run/Runner.h"
#include "eval/spreadsheet/CarriedColumns.h"

namespace telvaro::eval {

// allTargets: the outcome holds safety, mid range and long shot, written as
// "targets" with the union of their universities. carried: a spreadsheet
// row's other columns, written first as "columns".
void AppendOutcome(std::string& out, const RunOutcome& outcome, bool allTargets = false,
                   const CarriedColumns* carried = nullptr);
void AppendInvalid(std::string& out, std::string_view what,
                   const CarriedColumns* carried = nullptr);

std::string WriteOutcome(const RunOutcome& outcome);
std::string WriteInvalid(std::string_view what);

}  // namespace telvaro::eval
