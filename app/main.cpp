// The desktop program: the wizard on the bundled university database.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "telvaro/ui/AppIdentity.h"
#include "telvaro/ui/CommandLine.h"
#include "telvaro/ui/DisplayCheck.h"
#include "telvaro/ui/Wizard.h"

int main(int argc, char** argv) {
    using telvaro::ui::StartRequest;
    const StartRequest request = telvaro::ui::ReadCommandLine(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (request.action) {
        case StartRequest::Action::Help:
            std::fputs(telvaro::ui::UsageText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartRequest::Action::Version:
            std::fputs(telvaro::ui::VersionText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartRequest::Action::UsageError:
            std::fprintf(stderr, "telvaro: %s\nTry 'telvaro --help' for more information.\n",
                         request.error.c_str());
            return 2;
        case StartRequest::Action::Run:
            break;
    }
    if (!request.namesDisplay) {
        if (const std::string problem = telvaro::ui::NoDisplayMessage(); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
    }
    telvaro::ui::ReportDisplayFailurePlainly();
    QApplication app(argc, argv);
    telvaro::ui::StopReportingDisplayFailure();
    telvaro::ui::IdentifyApplication();
    telvaro::ui::SetApplicationIcon();

    try {
        // Made after the application and gone before it: every window and
        // the database connection close before Qt does.
        telvaro::ui::Wizard wizard;
        wizard.Start();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telvaro: %s\n", error.what());
        return 1;
    }
}
