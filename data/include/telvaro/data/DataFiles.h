#pragma once
// Where the program's data files live. The user's own copy wins:
//   $XDG_DATA_HOME/telvaro/<name>   (default ~/.local/share/telvaro/<name>)
// then the copy installed beside the program:
//   <directory above the executable's>/share/telvaro/<name>
// The build tree has the same layout, so the program runs from it unchanged.

#include <string>

namespace telvaro::data {

// The first of the candidates that exists; when none does, the installed one,
// so that a message can name the path that was looked for.
std::string FindDataFile(const std::string& name);

inline std::string UniversityDatabasePath() {
    return FindDataFile("Uni.dat");
}
inline std::string SettingsPath() {
    return FindDataFile("telvaro.ini");
}

// The user name and password handed to the connector at start-up.
struct ConnectSettings {
    std::string UserName;
    std::string Password;
    // Why the file was refused (a directory, a named pipe, a device), for the
    // caller to tell the user; empty when it was read or is simply missing.
    std::string Problem;
};
// Reads [database] UserName= and Password= from the settings file; missing
// file or keys give empty values. Never waits on a named pipe, never logs or
// prints what it read.
ConnectSettings ReadConnectSettings(const std::string& path);

}  // namespace telvaro::data
