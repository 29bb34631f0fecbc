#pragma once
// The one QApplication of a test executable, made on first use (before any
// screen, so it outlives them all).

#include <QApplication>

namespace telvaro::faults {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "telvaro-fault-tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

}  // namespace telvaro::faults
