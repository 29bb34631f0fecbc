// The desktop program: the wizard on the bundled university database.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "telvaro/model/Evaluation.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/ui/AppIdentity.h"
#include "telvaro/ui/DisplayCheck.h"
#include "telvaro/ui/Shell.h"

int main(int argc, char** argv) {
    if (const std::string problem = telvaro::ui::NoDisplayMessage(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    telvaro::ui::ReportDisplayFailurePlainly();
    QApplication app(argc, argv);
    telvaro::ui::StopReportingDisplayFailure();
    telvaro::ui::IdentifyApplication();
    telvaro::ui::SetApplicationIcon();

    try {
        telvaro::SetResultsScreenStep(&telvaro::results::ShowResultsScreen);
        telvaro::ui::Main();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telvaro: %s\n", error.what());
        return 1;
    }
}
