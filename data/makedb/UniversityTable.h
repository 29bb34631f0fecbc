#pragma once
// The rows of table universitydatabase, checked, from the records of a CSV
// whose header names the columns in any order.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Csv.h"

namespace telvaro::makedb {

// The numeric columns, in the table's order.
inline constexpr std::array<const char*, 6> kNumberColumns = {
    "reputationa", "reputationr", "Quantitative",
    "Analytical",  "Acceptance",  "expenditureperfaculty"};
inline constexpr const char* kNameColumn = "University";

struct UniversityRow {
    int line = 0;
    std::string University;
    std::array<std::optional<double>, kNumberColumns.size()> numbers;  // empty field: null
};

// Checks the header and every record. Throws InputError naming the line.
std::vector<UniversityRow> UniversityRows(const std::vector<CsvRecord>& records);

}  // namespace telvaro::makedb
