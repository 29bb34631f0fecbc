#include "telvaro/shell/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace telvaro::shell {
namespace {

bool IsSet(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    return value != nullptr && *value != '\0';
}

QtMessageHandler previousHandler = nullptr;

void PlainDisplayFailure(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler != nullptr) {
            previousHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", qPrintable(message), DisplayOpenFailedMessage().c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

std::string NoDisplayMessage(const EnvironmentLookup& lookup) {
    if (IsSet(lookup, "DISPLAY") || IsSet(lookup, "WAYLAND_DISPLAY") ||
        IsSet(lookup, "QT_QPA_PLATFORM")) {
        return {};
    }
    return "telvaro: no graphical display found (DISPLAY is not set); start it from a desktop "
           "session";
}

std::string NoDisplayMessage() {
    return NoDisplayMessage([](const char* name) { return std::getenv(name); });
}

std::string DisplayOpenFailedMessage() {
    return "telvaro: the graphical display could not be opened; start it from a desktop session";
}

void ReportDisplayFailurePlainly() {
    previousHandler = qInstallMessageHandler(&PlainDisplayFailure);
}

void StopReportingDisplayFailure() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

}  // namespace telvaro::shell
