/*
 * Takes one request from answers or a ready profile to limits, query, labels and, unless only the
 * query is wanted, the matching universities. Both forms of Run start from empty records, fill in
 * the profile, evaluate it and end in MatchEvaluated. A failed screen check comes back as a
 * ScreenError value, while database trouble is thrown as DatabaseFailure. The records are replaced
 * for each request, but the connector is kept and reused while it stays connected.
 */
#include "Runner.h"

#include <utility>

#include "telvaro/data/Connector.h"
#include "telvaro/data/DataFiles.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::eval {
namespace {

// Stands in for the results screen: keeps what the display step receives.
class RecordingDisplay final : public MatchDisplay {
  public:
    void ShowResults(const std::shared_ptr<data::Recordset>& resultSet,
                     std::int32_t analyticalLimit, std::int32_t quantitativeLimit) override {
        ResultSet = resultSet;
        AnalyticalLimit = analyticalLimit;
        QuantitativeLimit = quantitativeLimit;
    }

    // Stays null until ShowResults hands over a set, which is how MatchEvaluated notices that the
    // display step brought no results.
    std::shared_ptr<data::Recordset> ResultSet;
    std::int32_t AnalyticalLimit = 0;
    std::int32_t QuantitativeLimit = 0;
};

}  // namespace

Runner::Runner(MatchOptions options) : options_(std::move(options)) {}

Runner::~Runner() = default;

// The screens are checked in order against one shared profile, and the first failure ends the
// request before the later screens are looked at or anything is evaluated.
RunOutcome Runner::Run(const AnswersRequest& answers) {
    records_ = Records{};
    ApplicantProfile& profile = records_.Profile;
    if (auto failure = checks::NextStep1(answers.Step1, profile)) {
        return ScreenError{"Form2", std::move(*failure)};
    }
    // Step 1 shows the "Percentile" frame exactly when the GRE was taken.
    checks::Step2Entries step2 = answers.Step2;
    // Must follow NextStep1: the profile was emptied above, so the GRE answer is there only once
    // step 1 has been handled. The entries are copied because the request is const.
    step2.PercentileFrameShown = IsTrue(profile.HasTakenGre);
    if (auto failure = checks::NextStep2(step2, profile)) {
        return ScreenError{"Form3", std::move(*failure)};
    }
    if (auto failure = checks::NextStep3(answers.Step3, profile)) {
        return ScreenError{"Form4", std::move(*failure)};
    }
    if (auto failure = checks::NextStep4(answers.Step4, profile)) {
        return ScreenError{"Form5", std::move(*failure)};
    }
    EvaluateApplicant(records_);
    return MatchEvaluated();
}

RunOutcome Runner::Run(const ProfileRequest& request) {
    records_ = Records{};
    records_.Profile = request.Profile;
    EvaluateApplicant(records_);
    return MatchEvaluated();
}

Evaluated Runner::MatchEvaluated() {
    Evaluated evaluated;
    evaluated.Query =
        BuildMatchingQuery(records_.Profile, records_.Result, options_.ProbabilityType,
                           options_.MatchReputation, options_.MatchExpenditure);
    if (options_.QueryOnly) {
        // No database is asked in this mode, so the labels get a record count of 0 and the limits
        // come from the query just built.
        evaluated.Labels =
            ComputeResultLabels(records_.Profile, records_.Result, evaluated.Query.AnalyticalLimit,
                                evaluated.Query.QuantitativeLimit, 0);
    } else {
        OpenDatabase();
        RecordingDisplay display;
        // Errors from the matching step are rethrown as DatabaseFailure, so callers have one type
        // to catch for database trouble. The path is added only when the message does not already
        // contain it, to avoid naming it twice.
        try {
            ShowMatchingUniversities(records_, connector_.get(), display, options_.ProbabilityType,
                                     options_.MatchReputation, options_.MatchExpenditure);
        } catch (const std::exception& error) {
            // The matching error names the file itself when the open failed;
            // otherwise the path is added here.
            const std::string& path = connector_->DatabasePath();
            std::string message = error.what();
            if (message.find(path) == std::string::npos) message += " (database " + path + ")";
            throw DatabaseFailure(message);
        }
        // Has to come before RecordCount below, which is called through this pointer.
        if (!display.ResultSet) {
            throw DatabaseFailure("the matching query returned no result set (database " +
                                  connector_->DatabasePath() + ")");
        }
        evaluated.Universities = display.ResultSet;
        evaluated.Labels =
            ComputeResultLabels(records_.Profile, records_.Result, display.AnalyticalLimit,
                                display.QuantitativeLimit, display.ResultSet->RecordCount());
    }
    // Copies, because records_ is emptied by the next Run.
    evaluated.Profile = records_.Profile;
    evaluated.Result = records_.Result;
    return evaluated;
}

// The connector is created and connected as at the desktop program's start,
// but only when the first line needs it.
void Runner::OpenDatabase() {
    // A connector alone is not enough: it is created before the steps below that can throw, so one
    // may be left over from a failed attempt. The status decides, and without a connection a new
    // connector replaces the old.
    if (connector_ && IsTrue(connector_->GetConnectStatus())) return;
    connector_ = std::make_unique<data::DataConnector>();
    if (options_.DatabasePath) connector_->SetDatabasePath(*options_.DatabasePath);
    const data::ConnectSettings settings = data::ReadConnectSettings(data::SettingsPath());
    if (!settings.Problem.empty()) throw DatabaseFailure(settings.Problem);
    // A return of 2 is the one result taken as connected; any other ends in the error below.
    if (connector_->ConnectToDataBase(settings.UserName, settings.Password, "") != 2) {
        const std::string cause = connector_->LastOpenError().value_or("the database did not open");
        throw DatabaseFailure("cannot open the university database " + connector_->DatabasePath() +
                              ": " + cause);
    }
}

}  // namespace telvaro::eval
