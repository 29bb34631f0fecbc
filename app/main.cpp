// The desktop program: the wizard on the bundled university database.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "telvaro/shell/AppIdentity.h"
#include "telvaro/shell/DisplayCheck.h"
#include "telvaro/shell/Wizard.h"

int main(int argc, char** argv) {
    if (const std::string problem = telvaro::shell::NoDisplayMessage(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    telvaro::shell::ReportDisplayFailurePlainly();
    QApplication app(argc, argv);
    telvaro::shell::StopReportingDisplayFailure();
    telvaro::shell::IdentifyApplication();
    telvaro::shell::SetApplicationIcon();

    try {
        // Made after the application and gone before it: every window and
        // the database connection close before Qt does.
        telvaro::shell::Wizard wizard;
        wizard.Start();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telvaro: %s\n", error.what());
        return 1;
    }
}
