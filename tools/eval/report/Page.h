#pragma once
// What every page of the report shares: its head and style, the line that
// says when the run was made and on which database, and the notice of a
// fictional sample; and which of the sheet's columns a page shows.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "eval/base/Outcome.h"

namespace telvaro::eval::report {

using NamedTexts = std::vector<std::pair<std::string, std::string>>;

// The facts of the run every page states.
struct PageFacts {
    std::string RunDate;  // "2027-01-03"
    std::string DatabasePath;
    bool FictionalSample = false;
};

// The run's date, in UTC: SOURCE_DATE_EPOCH when it is set (so that the
// same run makes the same pages), else today.
std::string RunDate();

// The notice the results screen shows under the grid for a fictional sample.
extern const char* const kFictionalSampleNotice;

// "<!DOCTYPE html>..." up to and including "<body>".
void AppendHead(std::string& out, const std::string& title);
// "Run on 2027-01-03 with the database /usr/share/telvaro/Uni.dat" and the
// notice, when the database is a fictional sample.
void AppendRunFacts(std::string& out, const PageFacts& facts);

// The sheet's columns a page shows and the one that heads it: --title-column,
// else a column named "name" or "student name" (any case), else the first;
// --hide-column's columns are left out, the title too when hidden.
struct PageColumns {
    std::string Title;  // empty when no column gives one
    NamedTexts Shown;
};
PageColumns ColumnsForPage(const NamedTexts& carried, const MatchOptions& options);

// The --title-column or --hide-column that names no column of the sheet,
// as a message; nothing when every one is there.
std::optional<std::string> MissingPageColumn(const MatchOptions& options,
                                             std::span<const std::string> columns);

}  // namespace telvaro::eval::report
