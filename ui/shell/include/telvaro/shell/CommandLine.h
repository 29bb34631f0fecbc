#pragma once
// What the desktop program is asked to do by its arguments, read before any
// display is opened: --help and --version answer without one, Qt's standard
// options pass through to Qt, anything else is a usage error.

#include <string>
#include <vector>

namespace telvaro::shell {

struct StartRequest {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string error;          // for UsageError: what was wrong
    bool namesDisplay = false;  // -platform or -display was given
    bool highContrast = false;  // --high-contrast
};

// args are the arguments after the program's name.
StartRequest ReadCommandLine(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

}  // namespace telvaro::shell
