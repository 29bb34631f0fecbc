#pragma once
// What a run is asked to match and what one request came to: the screen that
// refused it, or the profile, its evaluation and each target's query and
// universities. The runner makes these; the writers and the report read them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "eval/base/TargetUnion.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/data/Database.h"
#include "telvaro/failure/Failure.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/model/Records.h"

namespace telvaro::eval {

struct MatchOptions {
    matching::Target TargetKind = matching::Target::MidRange;
    bool AllTargets = false;  // safety, mid range and long shot, TargetKind aside
    bool MatchReputation = false;
    bool MatchExpenditure = false;
    bool QueryOnly = false;                   // build the query, open no database
    std::optional<std::string> DatabasePath;  // none: the desktop program's lookup
    // How the replies present what was found (nothing here changes a query).
    UniversityOrder Order = UniversityOrder::Query;  // within each category of every target
    bool Explain = false;   // the evaluation's steps and each target's why-counts
    bool CountWhy = false;  // run the why-counting query for each target
    bool WhatIf = false;    // what would change each target's list, and its near misses
    unsigned Top = 3;       // a summary's best universities by reputation per category
    // False when the replies need only each target's count (and, with every
    // target, each category's count and best): then no row is kept, so the
    // memory does not follow the database.
    bool KeepRows = true;
    // Without KeepRows, one target's rows are read again as its reply is
    // written (JSON): the reply holds its text, not the rows as well.
    bool StreamRows = false;
    std::optional<std::string> ReportDirectory;  // a page per student there, and an index
    // The report's pages: the column that heads each page and names the
    // index's links (none: one named "name" or "student name", any case, else
    // the first), and the columns kept out of the pages and the index.
    std::optional<std::string> TitleColumn;
    std::vector<std::string> HiddenColumns;
};

// A screen's "Next >>" refused the answers.
struct ScreenError {
    std::string Screen;  // "Form2" .. "Form5"
    checks::CheckFailure Failure;
};

// One target's query and what it found.
struct TargetMatch {
    matching::MatchingQuery Query;
    matching::ResultLabels Labels;
    std::shared_ptr<data::Recordset> Universities;  // empty with QueryOnly or without KeepRows
    std::int64_t Count = 0;                         // the query's rows, kept or not
    // With StreamRows: runs the query again in the request's read state and
    // hands each row to the visitor (the five query columns). Throws
    // DatabaseFailure.
    std::function<void(const std::function<void(std::span<const data::Value>)>&)> StreamRows;
    std::optional<matching::WhyCounts> Why;  // with CountWhy
};

struct Evaluated {
    model::ApplicantProfile Profile;
    model::EvaluationResult Result;
    // The target asked for; with AllTargets safety, mid range and long shot.
    std::vector<TargetMatch> Targets;
    // Every target at once without KeepRows: each category's count and best.
    std::optional<matching::CategorySummary> Categories;
    // And with StreamRows: each category's universities read again in the
    // request's read state, in the union's order, handed to the visitor
    // (the five query columns). Throws DatabaseFailure.
    std::function<void(matching::Target, const std::function<void(std::span<const data::Value>)>&)>
        StreamCategory;
    // With WhatIf: safety, mid range and long shot, under the run's conditions.
    std::optional<std::array<matching::TargetAdvice, 3>> Advice;
};

using RunOutcome = std::variant<ScreenError, Evaluated>;

// Every target at once: the union of the three lists, each university with
// its category, in `order` within each category. Empty unless the three
// targets were matched on the database.
std::vector<ClassifiedUniversity> ClassifiedUniversitiesOf(const Evaluated& evaluated,
                                                           UniversityOrder order);

// The database could not be opened or the query could not run; the message
// names the cause and the database file. A shortage of memory is never one:
// it stays std::bad_alloc.
class DatabaseFailure : public failure::Failure {
  public:
    using Failure::Failure;
};

}  // namespace telvaro::eval
