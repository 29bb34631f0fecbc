#pragma once
// How the program names itself to the desktop: window managers, task bars,
// the session's application list and screen readers.

#include <QString>

namespace telvaro::shell {

inline constexpr const char* kApplicationName = "telvaro";  // also the class of WM_CLASS
// The installed menu entry, without ".desktop".
inline constexpr const char* kDesktopFileName = "invalid.telvaro.Telvaro";

// Sets the application's name, version and desktop file name, before the
// first window is made. Needs a QGuiApplication.
void IdentifyApplication();

// The window icon: the icon installed in the share/icons/hicolor beside the
// program, so that any prefix (and the build tree) shows its own, else the
// desktop icon theme's. None when no icon is installed.
void SetApplicationIcon();

}  // namespace telvaro::shell
