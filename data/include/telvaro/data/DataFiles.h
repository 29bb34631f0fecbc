#pragma once
// Where the program's data files live, by the XDG base-directory rules. In
// this order, the first directory that holds the file wins:
//   $XDG_DATA_HOME/telvaro/          (default ~/.local/share/telvaro/)
//   <each entry of $XDG_DATA_DIRS>/telvaro/
//                                    (default /usr/local/share:/usr/share)
//   <directory above the executable's>/share/telvaro/
// Relative entries in either variable are ignored. The last directory is the
// installation the program came with; the build tree has the same layout, so
// the program runs from it unchanged.
//
// The settings file belongs to the database: it is read from the directory
// where the database was found, so a user's own database is never paired with
// another installation's settings.

#include <string>
#include <vector>

namespace telvaro::data {

// The directories looked in, in order (each ends in "telvaro").
std::vector<std::string> DataDirectories();

// The places `name` is looked for, in order: the file in each directory.
std::vector<std::string> DataFileCandidates(const std::string& name);

// The first of the candidates that is a file; when none is, the one in the
// installation, so that a message can name the path that was looked for.
std::string FindDataFile(const std::string& name);

inline std::string UniversityDatabasePath() {
    return FindDataFile("Uni.dat");
}
// telvaro.ini in the directory of UniversityDatabasePath().
std::string SettingsPath();
// telvaro.ini beside the database file at `databasePath`.
std::string SettingsPathBeside(const std::string& databasePath);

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

// How the screens are drawn: [display] high_contrast=true (or yes, on, 1)
// draws the design's colours in shades that read at 4.5:1; false, no, off
// or 0, or no such key, draws them as designed.
struct DisplaySettings {
    bool HighContrast = false;
    // Why the file was refused, as ConnectSettings has it.
    std::string Problem;
    // A value of high_contrast that is none of those words; empty when none.
    std::string UnknownValue;
};
DisplaySettings ReadDisplaySettings(const std::string& path);

}  // namespace telvaro::data
