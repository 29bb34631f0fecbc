// GoogleTest main for the Qt tests: one QApplication for the whole run, on
// the offscreen platform unless the environment names another (listing the
// tests, as CTest does before each run, needs no display either). The
// application lives on main's stack, so it is gone before any static object
// is torn down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <cstdio>

namespace {

// The offscreen platform remarks on every raise() and size hint it cannot
// pass on; those lines say nothing about the program.
void QuietOffscreenRemarks(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(&QuietOffscreenRemarks);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
