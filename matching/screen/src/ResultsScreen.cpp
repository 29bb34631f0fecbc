/*
 * Shows the results screen and runs the matching query for it, turning what the query throws into
 * a prompt for the error box. Each run goes through one replaceable function kept in a static.
 * While that function is empty, ShowMatchingUniversities does the work.
 */
#include "telvaro/results/ResultsScreen.h"

#include <QWidget>
#include <exception>
#include <utility>

#include "MatchingRuns.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/results/Form6.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::results {
namespace {

MatchingRun& InstalledRun() {
    static MatchingRun run;
    return run;
}

}  // namespace

void SetMatchingRun(MatchingRun run) {
    InstalledRun() = std::move(run);
}

std::optional<QString> RunMatchingQuery(Target target, bool matchReputation,
                                        bool matchExpenditure) {
    try {
        if (InstalledRun()) {
            InstalledRun()(target, matchReputation, matchExpenditure);
        } else {
            ShowMatchingUniversities(target, matchReputation, matchExpenditure);
        }
        return std::nullopt;
    } catch (const MatchingError& error) {
        return QString::fromStdString(error.what());  // names the cause itself
    } catch (const std::exception& error) {
        return QStringLiteral("The matching universities could not be listed: ") +
               QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral(
            "The matching universities could not be listed because of an unexpected error.");
    }
}

Form6& TheForm6() {
    static Form6 form;
    return form;
}

void ShowResultsScreen() {
    Form6& form = TheForm6();
    // The form is shown before the query runs, because the display step fills nothing on a screen
    // that is not loaded and the error box is given the form's window.
    form.Show();
    if (const auto failure = RunMatchingQuery(Target::MidRange, false, false)) {
        toolkit::MessageBox::Error(form.Window(), *failure);
    }
}

}  // namespace telvaro::results
