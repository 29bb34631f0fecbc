#pragma once
// Turns what one line yielded into its one output line (no newline), written
// straight into a text buffer. Keys come in the order of the data model;
// doubles in the shortest form that reads back the same; flags as true or
// false.

#include <string>
#include <string_view>

#include "Runner.h"

namespace telvaro::eval {

void AppendOutcome(std::string& out, const RunOutcome& outcome);
void AppendInvalid(std::string& out, std::string_view what);

std::string WriteOutcome(const RunOutcome& outcome);
std::string WriteInvalid(std::string_view what);

}  // namespace telvaro::eval
