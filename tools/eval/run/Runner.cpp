/*
 * Turns one applicant request at a time into an outcome: either a refusal by a screen's check, or
 * an evaluated profile with its query texts, counts, labels and optional advice. The two Run
 * overloads fill fresh records and meet in MatchEvaluated, which starts a read transaction,
 * matches one target or all three, and then adds the category summary and the what-if advice. The
 * streaming callbacks left in the outcome query the database again when called, so they belong
 * before EndReading and before the next Run. Figures for the advice and the chart are cached
 * across requests and read anew when the database's data version changes.
 */
#include "eval/run/Runner.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "eval/base/FigureOrder.h"
#include "eval/base/SpillBuffer.h"
#include "eval/report/ChartSvg.h"
#include "eval/report/ReportFiles.h"
#include "telvaro/data/Connector.h"
#include "telvaro/data/Description.h"
#include "telvaro/model/Evaluation.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluateApplicant;
using telvaro::model::EvaluationResult;
using telvaro::model::IsTrue;
using telvaro::model::Records;

namespace telvaro::eval::run {

using matching::BuildMatchingQuery;
using matching::ComputeResultLabels;
using matching::FindMatchingUniversities;
using matching::Target;

Runner::Runner(MatchOptions options) : options_(std::move(options)) {}

// Members go in reverse order of declaration, so an open read transaction ends before the
// connector under it is destroyed. Keep `reading_` declared after `connector_`.
Runner::~Runner() = default;

std::optional<ScreenError> CheckScreens(const AnswersRequest& answers, ApplicantProfile& profile) {
    auto refusal = checks::CheckScreensInOrder(answers.Step1, answers.Step2, answers.Step3,
                                               answers.Step4, profile);
    if (!refusal) return std::nullopt;
    return ScreenError{refusal->Form, std::move(refusal->Failure)};
}

const RunOutcome& Runner::Run(const AnswersRequest& answers) {
    records_ = Records{};
    // A refusal ends the request here: nothing is evaluated and the database is not opened. The
    // assignment also drops the evaluated outcome of an earlier line, so the next good line builds
    // a new one.
    if (auto error = CheckScreens(answers, records_.Profile)) return outcome_ = std::move(*error);
    EvaluateApplicant(records_);
    return MatchEvaluated();
}

const RunOutcome& Runner::Run(const ProfileRequest& request) {
    records_ = Records{};
    // The profile is taken as it comes; the screens' checks are not run on this path.
    records_.Profile = request.Profile;
    EvaluateApplicant(records_);
    return MatchEvaluated();
}

// The read transaction of the request (the first query takes its lock).
void Runner::BeginReading() {
    // Repeated calls within one request change nothing, so each reader can call this first without
    // caring who began. With QueryOnly no transaction is started and `reading_` stays empty.
    if (options_.QueryOnly || reading_) return;
    // Must come before the transaction: it creates the connector that both the next step and
    // FailOnDatabase dereference.
    OpenDatabase();
    try {
        reading_.emplace(connector_->GetCurrentConnection());
    } catch (const failure::Failure& error) {
        FailOnDatabase(error);
    }
}

// Needs a connector, since the path is taken from it. It always throws, which is why callers that
// return a value need nothing after their handlers.
void Runner::FailOnDatabase(const failure::Failure& error) const {
    const std::string& path = connector_->DatabasePath();
    throw DatabaseFailure(std::string(error.what()) + " (database " + path + ")", path,
                          error.Cause());
}

namespace {

constexpr std::size_t kListingRunBytes = std::size_t{2} << 20;

// The streamed rows' columns: University, Reputation, Quantitative,
// Analytical, Acceptance.
std::size_t OrderedColumn(UniversityOrder order) {
    switch (order) {
        case UniversityOrder::Quantitative:
            return 2;
        case UniversityOrder::Acceptance:
            return 4;
        case UniversityOrder::Reputation:
        case UniversityOrder::Query:
            break;
    }
    return 1;
}

// A row as bytes for the sort's file: each value its kind, then its number's
// bytes or its text's size and bytes.
void EncodeRow(std::span<const data::Value> row, std::string& out) {
    // Clearing rather than making a new string lets one buffer serve a whole category.
    out.clear();
    for (const data::Value& value : row) {
        // The variant's index is the tag DecodeRow switches on: 1 whole number, 2 real, 3 text,
        // another value has no payload. Reordering the variant's alternatives means changing
        // DecodeRow too. A whole number takes 1 + 8 = 9 bytes, the text "abc" 1 + 8 + 3 = 12.
        // Numbers are in the machine's own byte order, so the bytes are for this process only.
        out += static_cast<char>(value.index());
        if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            out.append(reinterpret_cast<const char*>(whole), sizeof *whole);
        } else if (const auto* real = std::get_if<double>(&value)) {
            out.append(reinterpret_cast<const char*>(real), sizeof *real);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            const std::uint64_t size = text->size();
            out.append(reinterpret_cast<const char*>(&size), sizeof size);
            out += *text;
        }
    }
}

void DecodeRow(std::string_view bytes, std::vector<data::Value>& row) {
    row.clear();
    // Copies byte by byte because a number can start at an odd offset, right after a tag or a
    // text. Lengths are not checked here: the input must be exactly what EncodeRow wrote.
    const auto take = [&bytes](void* into, std::size_t size) {
        std::memcpy(into, bytes.data(), size);
        bytes.remove_prefix(size);
    };
    while (!bytes.empty()) {
        const char kind = bytes.front();
        bytes.remove_prefix(1);
        if (kind == 1) {
            std::int64_t whole = 0;
            take(&whole, sizeof whole);
            row.emplace_back(whole);
        } else if (kind == 2) {
            double real = 0;
            take(&real, sizeof real);
            row.emplace_back(real);
        } else if (kind == 3) {
            std::uint64_t size = 0;
            take(&size, sizeof size);
            // The text is copied out before the view moves on, so the row does not depend on the
            // sort's buffer afterwards.
            row.emplace_back(std::string(bytes.substr(0, static_cast<std::size_t>(size))));
            bytes.remove_prefix(static_cast<std::size_t>(size));
        } else {
            row.emplace_back(std::monostate{});
        }
    }
}

}  // namespace

const RunOutcome& Runner::MatchEvaluated() {
    reading_.reset();  // the last request's, if its caller did not end it
    BeginReading();
    // The last line's targets are rebuilt in place: their query texts keep
    // their storage.
    auto* evaluated = std::get_if<Evaluated>(&outcome_);
    // Null when the outcome holds something else, such as the refusal of the line before.
    if (!evaluated) evaluated = &outcome_.emplace<Evaluated>();
    std::vector<TargetMatch>& targets = evaluated->Targets;
    if (options_.AllTargets) {
        // The order Safety, MidRange, LongShot is fixed: the category queries below and
        // ReadCategory pass the elements by position. The vector gets its full size before the
        // first match because StreamRows keeps a reference to its element, which a later growth
        // would leave dangling.
        targets.resize(3);
        MatchTarget(Target::Safety, targets[0]);
        MatchTarget(Target::MidRange, targets[1]);
        MatchTarget(Target::LongShot, targets[2]);
    } else {
        targets.resize(1);
        MatchTarget(options_.TargetKind, targets[0]);
    }
    // The outcome is reused from line to line, so what this request may not set again has to be
    // cleared.
    evaluated->Categories.reset();
    evaluated->StreamCategory = nullptr;
    if (options_.AllTargets && !options_.KeepRows && options_.StreamRows && !options_.QueryOnly) {
        // Holds references into the runner's own outcome, so it is good only until the next Run.
        // Called before EndReading, it sees the same database state as the counts.
        evaluated->StreamCategory = [this, &targets](matching::Target category, const auto& each) {
            try {
                if (options_.Order == UniversityOrder::Query) {
                    matching::ForEachInCategory(targets[0].Query, targets[1].Query,
                                                targets[2].Query, category, connector_.get(),
                                                Listing(each));
                    return;
                }
                // Sorted by the figure asked for, in runs through a
                // temporary file when the category is long. Runs of 2 MB
                // keep a worker's share small; a few hundred of them still
                // merge with little memory.
                const std::size_t key = OrderedColumn(options_.Order);
                // The whole row travels through the sort as encoded bytes beside its figure, so
                // the sorted listing needs no second query.
                FigureOrder order(TemporaryDirectory(), HighestFirst(options_.Order),
                                  kListingRunBytes);
                std::string bytes;
                matching::ForEachInCategory(targets[0].Query, targets[1].Query, targets[2].Query,
                                            category, connector_.get(),
                                            [&](std::span<const data::Value> row) {
                                                EncodeRow(row, bytes);
                                                order.Add(FigureIn(row, key), {}, bytes);
                                            });
                std::vector<data::Value> row;
                // The hook is attached to the sorted output only. While rows are still being
                // collected nothing has reached the reply, so there is no text to move out.
                const auto listed = Listing(each);
                order.Emit([&](std::string_view, std::string_view text) {
                    DecodeRow(text, row);
                    listed(row);
                });
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const SpillFailure&) {
                throw;  // the reply's trouble, not the database's
            } catch (const failure::Failure& error) {
                FailOnDatabase(error);
            }
        };
    }
    if (options_.AllTargets && !options_.KeepRows && !options_.QueryOnly) {
        try {
            evaluated->Categories =
                matching::SummarizeCategories(targets[0].Query, targets[1].Query, targets[2].Query,
                                              options_.Top, connector_.get());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const failure::Failure& error) {
            FailOnDatabase(error);
        }
    }
    evaluated->Profile = records_.Profile;
    evaluated->Result = records_.Result;
    evaluated->Advice.reset();
    if (options_.WhatIf && !options_.QueryOnly) {
        const std::int64_t version = DataVersion();
        // `tableRead_` is separate from `table_` because a large database leaves no table: without
        // the flag, each student would start a useless attempt to build one.
        if (!tableRead_ || tableVersion_ != version) {
            // The old table goes first, so it is neither held beside the new one nor left behind
            // when the database has grown too large. The marks are set only after the read, so a
            // read that throws is tried again for the next student.
            table_.reset();
            ReadFigureTable();
            tableRead_ = true;
            tableVersion_ = version;
        }
        // Read only when there is no table; Advise then gets the figures block by block.
        const matching::FigureBlocks blocks = [this](const auto& each) { ReadFigureBlocks(each); };
        evaluated->Advice = table_ ? matching::Advise(records_.Profile, options_.MatchReputation,
                                                      options_.MatchExpenditure, *table_)
                                   : matching::Advise(records_.Profile, options_.MatchReputation,
                                                      options_.MatchExpenditure, blocks);
    }
    return outcome_;
}

// Fills one target in a fixed order: query, count, then labels, which need the query's limits and
// the count. With QueryOnly the count stays 0 and the labels are computed with that.
void Runner::MatchTarget(Target target, TargetMatch& match) {
    const ApplicantProfile& profile = records_.Profile;
    const EvaluationResult& result = records_.Result;
    match.Universities.reset();
    match.StreamRows = nullptr;
    match.Count = 0;
    match.Why.reset();
    BuildMatchingQuery(profile, result, target, options_.MatchReputation, options_.MatchExpenditure,
                       match.Query);
    std::int32_t universityCount = 0;
    if (!options_.QueryOnly) {
        OpenDatabase();
        try {
            if (options_.KeepRows) {
                match.Universities = FindMatchingUniversities(match.Query, connector_.get());
            } else {
                // With an empty callback the rows are only counted, so memory does not grow with
                // the matches.
                match.Count = matching::ForEachMatchingRow(match.Query, connector_.get(), {});
            }
        } catch (const std::bad_alloc&) {
            throw;  // one line's trouble, not the database's
        } catch (const failure::Failure& error) {
            // The matching error names the file itself when the open failed;
            // otherwise the path is added here.
            const std::string& path = connector_->DatabasePath();
            if (!error.Path().empty()) throw DatabaseFailure(error.what(), path, error.Cause());
            throw DatabaseFailure(std::string(error.what()) + " (database " + path + ")", path,
                                  error.Cause());
        }
        if (options_.KeepRows && !match.Universities) {
            throw DatabaseFailure("the matching query returned no result set (database " +
                                  connector_->DatabasePath() + ")");
        }
        if (match.Universities) match.Count = match.Universities->RecordCount();
        if (!options_.KeepRows && options_.StreamRows) {
            // Runs the query a second time, now to list the rows. The request's read transaction
            // makes both passes see the same rows. The reference to `match` ties the callback to
            // this outcome's storage.
            match.StreamRows = [this, &match](const auto& each) {
                try {
                    matching::ForEachMatchingRow(match.Query, connector_.get(), Listing(each));
                } catch (const std::bad_alloc&) {
                    throw;
                } catch (const SpillFailure&) {
                    throw;  // the reply's trouble, not the database's
                } catch (const failure::Failure& error) {
                    FailOnDatabase(error);
                }
            };
        }
        // The labels take a 32-bit count, so a larger one is capped: 3,000,000,000 becomes
        // 2,147,483,647. `match.Count` keeps the full number.
        universityCount = static_cast<std::int32_t>(
            std::min<std::int64_t>(match.Count, std::numeric_limits<std::int32_t>::max()));
        if (options_.CountWhy) {
            try {
                match.Why = matching::CountWhy(match.Query, connector_.get());
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const failure::Failure& error) {
                const std::string& path = connector_->DatabasePath();
                throw DatabaseFailure(std::string(error.what()) + " (database " + path + ")", path,
                                      error.Cause());
            }
        }
    }
    match.Labels = ComputeResultLabels(profile, result, match.Query.AnalyticalLimit,
                                       match.Query.QuantitativeLimit, universityCount);
}

// With a hook set, the result refers to `each` and must not outlive it; without one it is a plain
// copy. The hook runs after the row was handed over, so it finds that row's text already written.
std::function<void(std::span<const data::Value>)> Runner::Listing(
    const std::function<void(std::span<const data::Value>)>& each) const {
    if (!afterRow_) return each;
    return [&each, this](std::span<const data::Value> row) {
        each(row);
        afterRow_();
    };
}

std::int64_t Runner::DataVersion() {
    // The version is asked of the open transaction, so it describes the state this request reads.
    // Without a transaction, as with QueryOnly, it is 0.
    BeginReading();
    try {
        return reading_ ? reading_->DataVersion() : 0;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const failure::Failure& error) {
        FailOnDatabase(error);
    }
}

namespace {

// A database of up to this many universities keeps its figures for the
// what-if counts (a few MB); a larger one is read again for each student, a
// block of this many at a time, so that the memory does not follow it.
constexpr std::size_t kMostKeptFigures = 50000;
constexpr std::size_t kFigureBlock = 4096;

}  // namespace

void Runner::ReadFigureTable() {
    matching::FigureTable table;
    bool small = true;
    // The report's chart reads the same figures: one pass for both.
    const bool chart = options_.ReportDirectory.has_value();
    ChartFigures figures;
    figures.Kept = true;
    ReadFigures([&](matching::UniversityFigures&& u) {
        if (chart) KeepForChart(figures, u);
        // Once the table is given up, the pass goes on for the chart's sake alone.
        if (!small) return;
        table.Add(u);
        // Exactly 50,000 universities still make a table; the 50,001st drops it, and `table_`
        // stays empty as the caller left it.
        if (table.Size() <= kMostKeptFigures) return;
        small = false;
        table = matching::FigureTable();
    });
    if (small) table_ = std::move(table);
    if (chart) {
        chart_ = std::move(figures);
        // Still the same read transaction, so this is the version the figures were read at, and
        // ReportFigures can use them without another pass.
        chartVersion_ = DataVersion();
    }
}

void Runner::KeepForChart(ChartFigures& figures, const matching::UniversityFigures& u) {
    // The spread is fed first, so it goes on taking in universities after the single points have
    // been given up.
    if (!figures.Spread.Add(u) || !figures.Kept) return;
    figures.Drawn.push_back(u);
    if (!report::ShowsDensity(figures.Drawn.size())) return;
    figures.Kept = false;
    figures.Drawn = {};
}

const Runner::ChartFigures& Runner::ReportFigures() {
    const std::int64_t version = DataVersion();
    if (chart_ && version == chartVersion_) return *chart_;
    // Dropped before the read, so a failure midway leaves no chart and the next call reads again.
    chart_.reset();
    ChartFigures figures;
    figures.Kept = true;
    ReadFigures([&](matching::UniversityFigures&& u) { KeepForChart(figures, u); });
    chart_ = std::move(figures);
    chartVersion_ = version;
    return *chart_;
}

void Runner::ReadCategory(Target category,
                          const std::function<void(std::span<const data::Value>)>& each) {
    const auto* evaluated = std::get_if<Evaluated>(&outcome_);
    // After a refusal, a run for a single target or a query-only run there are no three queries to
    // combine, and `each` is simply not called.
    if (!evaluated || evaluated->Targets.size() != 3 || options_.QueryOnly) return;
    BeginReading();
    const std::vector<TargetMatch>& targets = evaluated->Targets;
    try {
        // `each` is passed on without Listing, so the after-row hook does not run for these rows.
        matching::ForEachInCategory(targets[0].Query, targets[1].Query, targets[2].Query, category,
                                    connector_.get(), each);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const SpillFailure&) {
        throw;  // the page's sort, not the database
    } catch (const report::ReportFailure&) {
        throw;
    } catch (const failure::Failure& error) {
        FailOnDatabase(error);
    }
}

void Runner::ReadFigureBlocks(const std::function<void(const matching::FigureTable&)>& each) {
    matching::FigureTable block;
    ReadFigures([&](matching::UniversityFigures&& u) {
        block.Add(u);
        if (block.Size() < kFigureBlock) return;
        // The block is cleared and refilled after this call, so `each` must not hold on to it.
        each(block);
        block.Clear();
    });
    // The remainder: 10,000 universities come as 4096, 4096 and 1808. With none at all, `each` is
    // not called.
    if (block.Size() > 0) each(block);
}

void Runner::ReadFigures(const std::function<void(matching::UniversityFigures&&)>& each) {
    BeginReading();
    try {
        matching::ForEachUniversityFigures(connector_.get(), each);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const failure::Failure& error) {
        FailOnDatabase(error);
    }
}

DatabaseFacts ReadDatabaseFacts(const MatchOptions& options) {
    // A connector of its own, gone on return, so the look at the database leaves no connection or
    // transaction open.
    data::DataConnector connector;
    if (auto failure = OpenDatabase(connector, options)) throw DatabaseFailure(*failure);
    const std::optional<std::string> description =
        data::ReadDescription(connector.GetCurrentConnection());
    // A database without a description counts as not being a sample.
    return {connector.DatabasePath(), description && data::DescribesFictionalSample(*description)};
}

std::optional<std::string> OpenDatabase(data::DataConnector& connector,
                                        const MatchOptions& options) {
    const data::DataOpening opening = connector.OpenUniversityData(options.DatabasePath);
    if (opening.Opened()) return std::nullopt;
    // A refusal of the settings is passed on in its own words; other failures get the path put
    // before them.
    if (opening.SettingsRefused) return *opening.Failure;
    return "cannot open the university database " + opening.DatabasePath + ": " + *opening.Failure;
}

// The connector is created and connected as at the desktop program's start,
// but only when the first line needs it; each runner has its own.
void Runner::OpenDatabase() {
    if (connector_ && IsTrue(connector_->GetConnectStatus())) return;
    connector_ = std::make_unique<data::DataConnector>();
    // The qualifier is needed because this member's name hides the free function. After a failure
    // the connector stays but is not connected, so the next call makes a new one and tries again.
    if (auto failure = run::OpenDatabase(*connector_, options_)) throw DatabaseFailure(*failure);
}

}  // namespace telvaro::eval::run
