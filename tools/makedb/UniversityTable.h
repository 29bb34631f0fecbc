#pragma once
// The rows of table universitydatabase, checked, from the records of a CSV
// whose header names the columns in any order.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "makedb/Csv.h"

namespace telvaro::makedb {

// The numeric columns, in the table's order.
inline constexpr std::array<const char*, 6> kNumberColumns = {
    "reputationa", "reputationr", "Quantitative",
    "Analytical",  "Acceptance",  "expenditureperfaculty"};
inline constexpr const char* kNameColumn = "University";

struct UniversityRow {
    LineNumber line = 0;
    std::string University;
    std::array<std::optional<double>, kNumberColumns.size()> numbers;  // empty field: null
};

// Which names came already. The reader hands in each name folded to ASCII
// lower case, so names match without regard to case.
class NameRegister {
  public:
    virtual ~NameRegister() = default;
    // Notes that `key` stands at `line`; returns the line of an earlier equal
    // key instead when there was one.
    virtual std::optional<LineNumber> Add(const std::string& key, LineNumber line) = 0;
};

// The names in memory, for tests and the fuzzer; telvaro-makedb keeps them
// on disk, so that a file of any length is checked in constant memory.
class NamesInMemory : public NameRegister {
  public:
    std::optional<LineNumber> Add(const std::string& key, LineNumber line) override;

  private:
    std::map<std::string, LineNumber> firstLineOf_;
};

// Reads the header at construction and then one checked row at a time.
// Throws InputError naming the line.
class UniversityReader {
  public:
    UniversityReader(CsvReader& csv, NameRegister& names);
    std::optional<UniversityRow> Next();  // nullopt at the end of the file

  private:
    CsvReader& csv_;
    NameRegister& names_;
    std::vector<int> columns_;
};

}  // namespace telvaro::makedb
