#pragma once
// Turns what one line yielded into its one output line (no newline), written
// straight into a text buffer. Keys come in the order of the data model;
// doubles in the shortest form that reads back the same; flags as true or
// false.

#include <string>
#include <string_view>

#include "eval/base/CarriedColumns.h"
#include "eval/base/Outcome.h"

namespace telvaro::eval::write {

// With options.AllTargets the outcome holds safety, mid range and long shot,
// written as "targets" with the union of their universities (in
// options.Order); with options.Explain the evaluation's steps follow the
// result as "explanation", and each matching object has its "why". carried: a spreadsheet
// row's other columns, written first as "columns". place: the column and
// value a refusal or an invalid line is at fault in, written after the
// message ("" when not known).
void AppendOutcome(std::string& out, const RunOutcome& outcome, const MatchOptions& options = {},
                   const CarriedColumns* carried = nullptr, const FaultPlace& place = {});
void AppendInvalid(std::string& out, std::string_view what, const CarriedColumns* carried = nullptr,
                   const FaultPlace& place = {});

std::string WriteOutcome(const RunOutcome& outcome);
std::string WriteInvalid(std::string_view what);

}  // namespace telvaro::eval::write
