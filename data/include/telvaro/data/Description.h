#pragma once
// What a university database says about itself. telvaro-makedb keeps the
// comment lines at the top of the CSV in table metadata (name, value), under
// the name "description"; databases built without such lines, or by hand,
// have no description.

#include <memory>
#include <optional>
#include <string>

namespace telvaro::data {

class Connection;

inline constexpr const char* kDescriptionName = "description";

// The description, or nothing when the database has none or cannot tell
// (no metadata table, a closed connection): it only ever adds a remark.
std::optional<std::string> ReadDescription(const std::shared_ptr<Connection>& connection);

// True when the description's first line calls the data a fictional sample
// ("FICTIONAL SAMPLE: every university ... is invented."), case ignored.
bool DescribesFictionalSample(const std::string& description);

}  // namespace telvaro::data
