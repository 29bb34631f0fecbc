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
                     std::int32_t AnalyticalLimit, std::int32_t QuantitativeLimit) override {
        ResultSet = resultSet;
        this->AnalyticalLimit = AnalyticalLimit;
        this->QuantitativeLimit = QuantitativeLimit;
    }

    std::shared_ptr<data::Recordset> ResultSet;
    std::int32_t AnalyticalLimit = 0;
    std::int32_t QuantitativeLimit = 0;
};

// Installs a display for one call and removes it however the call ends.
class InstalledDisplay {
  public:
    explicit InstalledDisplay(MatchDisplay& display) { SetMatchDisplay(&display); }
    ~InstalledDisplay() { SetMatchDisplay(nullptr); }
    InstalledDisplay(const InstalledDisplay&) = delete;
    InstalledDisplay& operator=(const InstalledDisplay&) = delete;
};

}  // namespace

Runner::Runner(MatchOptions options) : options_(std::move(options)) {}

Runner::~Runner() {
    if (connectorCreated_) control::Connector.reset();
}

RunOutcome Runner::Run(const AnswersRequest& answers) {
    control::ResetRecords();
    ApplicantProfile& profile = control::Profile;
    if (auto failure = checks::NextStep1(answers.Step1, profile)) {
        return ScreenError{"Form2", std::move(*failure)};
    }
    // Step 1 shows the "Percentile" frame exactly when the GRE was taken.
    checks::Step2Entries step2 = answers.Step2;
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
    EvaluateApplicant();
    return MatchEvaluated();
}

RunOutcome Runner::Run(const ProfileRequest& request) {
    control::ResetRecords();
    control::Profile = request.Profile;
    EvaluateApplicant();
    return MatchEvaluated();
}

Evaluated Runner::MatchEvaluated() {
    Evaluated evaluated;
    if (options_.AllTargets) {
        for (const Integer target : {Safety, MidRange, LongShot}) {
            evaluated.Targets.push_back(MatchTarget(target));
        }
    } else {
        evaluated.Targets.push_back(MatchTarget(options_.ProbabilityType));
    }
    evaluated.Profile = control::Profile;
    evaluated.Result = control::Result;
    return evaluated;
}

TargetMatch Runner::MatchTarget(Integer target) {
    TargetMatch match;
    match.Query = BuildMatchingQuery(target, options_.MatchReputation, options_.MatchExpenditure);
    if (options_.QueryOnly) {
        match.Labels =
            ComputeResultLabels(match.Query.AnalyticalLimit, match.Query.QuantitativeLimit, 0);
        return match;
    }
    OpenDatabase();
    RecordingDisplay display;
    try {
        InstalledDisplay installed(display);
        ShowMatchingUniversities(target, options_.MatchReputation, options_.MatchExpenditure);
    } catch (const std::exception& error) {
        // The matching error names the file itself when the open failed;
        // otherwise the path is added here.
        const std::string& path = control::Connector->DatabasePath();
        std::string message = error.what();
        if (message.find(path) == std::string::npos) message += " (database " + path + ")";
        throw DatabaseFailure(message);
    }
    if (!display.ResultSet) {
        throw DatabaseFailure("the matching query returned no result set (database " +
                              control::Connector->DatabasePath() + ")");
    }
    match.Universities = display.ResultSet;
    match.Labels = ComputeResultLabels(display.AnalyticalLimit, display.QuantitativeLimit,
                                       display.ResultSet->RecordCount());
    return match;
}

// The connector is created and connected as at the desktop program's start,
// but only when the first line needs it.
void Runner::OpenDatabase() {
    if (connectorCreated_ && IsTrue(control::Connector->GetConnectStatus())) return;
    control::Connector = std::make_unique<data::DataConnector>();
    connectorCreated_ = true;
    if (options_.DatabasePath) control::Connector->SetDatabasePath(*options_.DatabasePath);
    const data::ConnectSettings settings = data::ReadConnectSettings(data::SettingsPath());
    if (!settings.Problem.empty()) throw DatabaseFailure(settings.Problem);
    if (control::Connector->ConnectToDataBase(settings.UserName, settings.Password, "") != 2) {
        const std::string cause =
            control::Connector->LastOpenError().value_or("the database did not open");
        throw DatabaseFailure("cannot open the university database " +
                              control::Connector->DatabasePath() + ": " + cause);
    }
}

}  // namespace telvaro::eval
