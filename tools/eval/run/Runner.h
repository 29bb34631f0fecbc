#pragma once
// Runs one request the way the desktop program would: from fresh records,
// through the screens' checks, the evaluation and the matching query (on the
// university database unless only the query is wanted). The runner owns its
// records and its connector; nothing is shared with any other runner.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "eval/json/LineReader.h"
#include "eval/run/TargetUnion.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/failure/Failure.h"
#include "telvaro/matching/Matching.h"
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
    unsigned Top = 3;       // a summary's best universities by reputation per category
    std::optional<std::string> ReportDirectory;  // a page per student there, and an index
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
    std::shared_ptr<data::Recordset> Universities;  // empty with QueryOnly
    std::optional<matching::WhyCounts> Why;         // with CountWhy
};

struct Evaluated {
    model::ApplicantProfile Profile;
    model::EvaluationResult Result;
    // The target asked for; with AllTargets safety, mid range and long shot.
    std::vector<TargetMatch> Targets;
};

using RunOutcome = std::variant<ScreenError, Evaluated>;

// The four screens' "Next >>" in the wizard's order, storing into `profile`:
// the first refusal, or nothing when every screen moves on. Step 2's frame
// flag in `answers` is set as Step 1 decides.
std::optional<ScreenError> CheckScreens(AnswersRequest& answers, model::ApplicantProfile& profile);

// Every target at once: the union of the three lists, each university with
// its category, in `order` within each category. Empty unless the three
// targets were matched on the database.
std::vector<ClassifiedUniversity> ClassifiedUniversitiesOf(const Evaluated& evaluated,
                                                           UniversityOrder order);

// The database could not be opened or the query could not run; the message
// names the cause and the database file.
class DatabaseFailure : public failure::Failure {
  public:
    using Failure::Failure;
};

// The message of a DatabaseFailure whose cause was a shortage of memory, not
// the database: the run reports it as such.
inline constexpr const char* kOutOfMemory = "out of memory";

// Opens the database on `connector` as the desktop program does; the message
// when it cannot be used.
std::optional<std::string> OpenDatabase(data::DataConnector& connector,
                                        const MatchOptions& options);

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
    // its storage serves every line. Step 2's frame flag in `answers` is set
    // as Step 1 decides.
    const RunOutcome& Run(AnswersRequest& answers);
    const RunOutcome& Run(const ProfileRequest& request);

    // The records as the last request left them.
    const model::Records& LastRecords() const { return records_; }

    // Every university's figures, read once from the database (for the
    // report's charts). Throws DatabaseFailure.
    const std::vector<matching::UniversityFigures>& AllUniversityFigures();

  private:
    const RunOutcome& MatchEvaluated();
    void MatchTarget(matching::Target target, TargetMatch& match);
    void OpenDatabase();

    MatchOptions options_;
    model::Records records_;
    RunOutcome outcome_;
    std::unique_ptr<data::DataConnector> connector_;
    std::optional<std::vector<matching::UniversityFigures>>
        figures_;  // made by the first line that needs it
};

}  // namespace telvaro::eval
