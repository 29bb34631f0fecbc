#pragma once
// One student's page of the report and the class's index: plain HTML with
// its style inline, no script, no network, no other file; a student's page
// with up to 150 listed universities prints on one A4 page.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eval/base/Outcome.h"
#include "eval/report/Page.h"
#include "telvaro/matching/WhyCounts.h"

namespace telvaro::eval::report {

// What the page is about: the row or line, the carried columns and the
// answers as read, and what became of them.
struct StudentRow {
    std::string Unit;  // "row" or "line"
    std::int64_t Number = 0;
    NamedTexts Carried;
    NamedTexts Answers;
    std::string Status;  // ok, error, invalid
    std::string Message, Focus, Column, Value;
};

// The class index's line for one student.
struct IndexEntry {
    std::string FileName;
    std::string Title;
    std::string Unit;  // "row" or "line"
    std::int64_t Number = 0;
    std::string Status;
    std::string Message;
    std::string Column, Value;  // a refused or unread row's column and cell
    std::optional<double> OverallScore;
    std::array<std::int64_t, 3> Counts{};  // safety, mid range, long shot
    std::array<std::string, 3> Best;       // each category's first by reputation
};

// The page's title: the title column, or "Row 2".
std::string StudentTitle(const StudentRow& row, const MatchOptions& options);

// `evaluated` is null unless the status is ok; `figures` are every
// university's, for the chart (drawn for the mid-range target).
std::string StudentPage(const StudentRow& row, const Evaluated* evaluated,
                        const std::vector<matching::UniversityFigures>& figures,
                        const MatchOptions& options, const PageFacts& facts, IndexEntry& entry);

}  // namespace telvaro::eval::report
