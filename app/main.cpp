// The desktop program: the wizard on the bundled university database.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "telvaro/ui/AppIdentity.h"
#include "telvaro/ui/DisplayCheck.h"
#include "telvaro/ui/Wizard.h"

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
