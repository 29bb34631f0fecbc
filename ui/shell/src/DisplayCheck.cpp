/*
 * Turns a start without a usable graphical display into one plain line. NoDisplayMessage judges by
 * the environment alone; for a display that is named but fails to open, a Qt message handler holds
 * back ordinary messages and answers a fatal one by printing the line and exiting.
 * ReportDisplayFailurePlainly comes before the display is opened, StopReportingDisplayFailure
 * after, and both work on the file-wide handler pointer and message list.
 */
#include "telvaro/shell/DisplayCheck.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace telvaro::shell {
namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    return value != nullptr && *value != '\0';
}

QtMessageHandler previousHandler = nullptr;

// What Qt said while the display was being opened, passed on only once it
// opened: when it cannot, the platform plugin's remarks and its advice to
// reinstall the application would only bury our one line.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

void PlainDisplayFailure(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type != QtFatalMsg) {
        // The context only points at its strings, which need not outlive this call, so they are
        // copied. A null pointer becomes a null QByteArray, which the replay turns back into a
        // null pointer.
        heldMessages.push_back({type, QByteArray(context.file), context.line,
                                QByteArray(context.function), QByteArray(context.category),
                                message});
        return;
    }
    std::fprintf(stderr, "%s\n", DisplayOpenFailedMessage().c_str());
    // _Exit runs no destructors or exit handlers and need not flush streams, so the line is pushed
    // out first. Returning instead would let Qt abort the process.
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
    // PassOn uses previousHandler, so the replay, in order of arrival, must come before the
    // pointer is cleared.
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(
            held.file.isNull() ? nullptr : held.file.constData(), held.line,
            held.function.isNull() ? nullptr : held.function.constData(),
            held.category.isNull() ? nullptr : held.category.constData());
        PassOn(held.type, context, held.text);
    }
    heldMessages.clear();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

}  // namespace telvaro::shell
