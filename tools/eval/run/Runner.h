#pragma once
// Runs one request the way the desktop program would: from fresh records,
// through the screens' checks, the evaluation and the matching query (on the
// university database unless only the query is wanted). The runner owns its
// records and its connector; nothing is shared with any other runner.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "eval/base/Outcome.h"
#include "eval/base/Requests.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/data/Connector.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/model/Records.h"

namespace telvaro::eval::run {

// The four screens' "Next >>" in the wizard's order, storing into `profile`:
// the first refusal, or nothing when every screen moves on.
std::optional<ScreenError> CheckScreens(const AnswersRequest& answers,
                                        model::ApplicantProfile& profile);

// Opens the database on `connector` as the desktop program does; the message
// when it cannot be used.
std::optional<std::string> OpenDatabase(data::DataConnector& connector,
                                        const MatchOptions& options);

// Which database a run reads and whether it calls itself a fictional sample,
// for the report's pages: opened on a connector of its own. Throws
// DatabaseFailure when it cannot be opened.
struct DatabaseFacts {
    std::string Path;
    bool FictionalSample = false;
};
DatabaseFacts ReadDatabaseFacts(const MatchOptions& options);

// One runner per worker: it owns its records and its connector (and so its
// database connection), and calls only pure functions besides, so runners on
// different threads share nothing.
class Runner {
  public:
    explicit Runner(MatchOptions options);
    ~Runner();  // closes the connection it opened
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Both throw DatabaseFailure; the first line that needs the database opens
    // it. The outcome is the runner's own, kept until the next run so that
    // its storage serves every line.
    const RunOutcome& Run(const AnswersRequest& answers);
    const RunOutcome& Run(const ProfileRequest& request);

    // The records as the last request left them.
    const model::Records& LastRecords() const { return records_; }

    // For the report's chart, read in the student's own read state, again
    // only when another program has changed the database since: where every
    // university lies, and the figures of those that can be drawn while they
    // are few enough for a point each (beyond that the chart shows their
    // density and none are kept). Throws DatabaseFailure.
    struct ChartFigures {
        chart::PointSpread Spread;
        std::vector<matching::UniversityFigures> Drawn;
        bool Kept = false;  // Drawn holds every drawable university
    };
    const ChartFigures& ReportFigures();

    // Every university's figures in the request's read state, one at a time
    // in table order. Throws DatabaseFailure.
    void ReadFigures(const std::function<void(matching::UniversityFigures&&)>& each);

    // The last request's universities of one category (the matching query's
    // five columns) in table order, in its read state. Throws DatabaseFailure.
    void ReadCategory(matching::Target category,
                      const std::function<void(std::span<const data::Value>)>& each);

    // Every query of one request reads one committed state of the database:
    // a read transaction starts with the request's first query and lasts
    // until this call (or the next request). The caller ends it once the
    // reply is made, before it waits for more input.
    void EndReading() { reading_.reset(); }

    // Called after each row that a reply lists as it reads them (StreamRows,
    // StreamCategory): the writer's moment to move the reply's text so far
    // out of memory. Empty: nothing is called.
    void AfterEachListedRow(std::function<void()> hook) { afterRow_ = std::move(hook); }

  private:
    const RunOutcome& MatchEvaluated();
    void MatchTarget(matching::Target target, TargetMatch& match);
    void OpenDatabase();
    void BeginReading();
    // The database's data version in the request's read state.
    std::int64_t DataVersion();
    // `each`, and then the hook after each row.
    std::function<void(std::span<const data::Value>)> Listing(
        const std::function<void(std::span<const data::Value>)>& each) const;
    // The what-if table, kept only while the database is small (else none);
    // for the report the chart's figures in the same pass.
    void ReadFigureTable();
    static void KeepForChart(ChartFigures& figures, const matching::UniversityFigures& u);
    // The figures a block at a time, for the what-if counts without a table.
    void ReadFigureBlocks(const std::function<void(const matching::FigureTable&)>& each);
    // A failure of the database layer as the run reports it, naming the file.
    [[noreturn]] void FailOnDatabase(const failure::Failure& error) const;

    MatchOptions options_;
    model::Records records_;
    RunOutcome outcome_;
    std::unique_ptr<data::DataConnector> connector_;

    std::optional<ChartFigures> chart_;  // made by the first page that needs it
    // The same figures for the what-if counts, while they are few; none: each
    // student's are read again.
    std::optional<matching::FigureTable> table_;
    bool tableRead_ = false;
    std::int64_t chartVersion_ = 0;  // the database's data version they were read at
    std::int64_t tableVersion_ = 0;  // and the table's
    std::optional<data::ReadTransaction> reading_;
    std::function<void()> afterRow_;
};

}  // namespace telvaro::eval::run
