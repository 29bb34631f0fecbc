#pragma once
// One student's page of the report and the class's index: plain HTML with
// its style inline, no script, no network, no other file; a student's page
// with up to 150 listed universities prints on one A4 page.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "eval/base/Outcome.h"
#include "eval/report/Page.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/WhyCounts.h"

namespace telvaro::eval::report {

class PageFile;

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

// What a student's page reads besides the reply, all in the student's own
// read state of the database.
struct PageSources {
    // Where every university lies for the chart (drawn for the mid-range
    // target) and, while few enough for a point each, the drawable ones'
    // figures; null when there are more: the chart then shows their density,
    // counted as EachFigure reads every university's figures again.
    const chart::PointSpread* Spread = nullptr;
    const std::vector<matching::UniversityFigures>* Drawn = nullptr;
    std::function<void(const std::function<void(const matching::UniversityFigures&)>&)> EachFigure;
    // One category's universities (the matching query's five columns) in
    // table order, and how many each category holds.
    std::function<void(matching::Target, const std::function<void(std::span<const data::Value>)>&)>
        EachInCategory;
    std::array<std::int64_t, 3> Counts{};  // safety, mid range, long shot
    // Where a long list is sorted in parts: the report's directory.
    std::string SpillDirectory;
};

// The page into `page`, a part at a time. `evaluated` is null unless the
// status is ok; `sources` are read only then.
void WriteStudentPage(const StudentRow& row, const Evaluated* evaluated, const PageSources& sources,
                      const MatchOptions& options, const PageFacts& facts, IndexEntry& entry,
                      PageFile& page);

}  // namespace telvaro::eval::report
