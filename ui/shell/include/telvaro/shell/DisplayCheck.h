#pragma once
// The desktop program needs a graphical display. Without one it says so in
// one plain line instead of leaving the user with the platform plugin's
// diagnostics alone.

#include <functional>
#include <string>

namespace telvaro::shell {

// Looks up an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The line to print when no display is named (no DISPLAY, no
// WAYLAND_DISPLAY and no QT_QPA_PLATFORM); empty when one is. Not asked
// when the command line names a platform or a display.
std::string NoDisplayMessage(const EnvironmentLookup& lookup);
std::string NoDisplayMessage();  // the process environment

// The line printed when a display is named but cannot be opened.
std::string DisplayOpenFailedMessage();

// Around the QApplication's construction: a fatal platform error (the named
// display cannot be opened) prints our line alone and ends the process with
// status 1; what Qt said on the way is passed on once the display is open.
void ReportDisplayFailurePlainly();
void StopReportingDisplayFailure();

}  // namespace telvaro::shell
