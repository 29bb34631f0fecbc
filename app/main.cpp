// The desktop program: the wizard on the bundled university database.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "telvaro/shell/AppIdentity.h"
#include "telvaro/shell/Colours.h"
#include "telvaro/shell/CommandLine.h"
#include "telvaro/shell/DisplayCheck.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/MessageBox.h"

int main(int argc, char** argv) {
    using telvaro::shell::StartRequest;
    const StartRequest request = telvaro::shell::ReadCommandLine(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (request.action) {
        case StartRequest::Action::Help:
            std::fputs(telvaro::shell::UsageText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartRequest::Action::Version:
            std::fputs(telvaro::shell::VersionText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartRequest::Action::UsageError:
            std::fprintf(stderr, "telvaro: %s\nTry 'telvaro --help' for more information.\n",
                         request.error.c_str());
            return 2;
        case StartRequest::Action::Run:
            break;
    }
    if (!request.namesDisplay) {
        if (const std::string problem = telvaro::shell::NoDisplayMessage(); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
    }
    telvaro::shell::ReportDisplayFailurePlainly();
    QApplication app(argc, argv);
    telvaro::shell::StopReportingDisplayFailure();
    telvaro::shell::IdentifyApplication();
    if (const std::string problem = telvaro::shell::ChooseColours(request.highContrast);
        !problem.empty())
        std::fprintf(stderr, "telvaro: %s\n", problem.c_str());
    // The icon's images are read once the first window is up: reading them
    // before would hold that window back.
    QTimer::singleShot(0, &app, &telvaro::shell::SetApplicationIcon);

    try {
        // Made after the application and gone before it: every window and
        // the database connection close before Qt does.
        telvaro::shell::Wizard wizard;
        wizard.Start();
        return QApplication::exec();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "telvaro: %s\n", telvaro::toolkit::kOutOfMemoryPrompt);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telvaro: %s\n", error.what());
        return 1;
    }
}
