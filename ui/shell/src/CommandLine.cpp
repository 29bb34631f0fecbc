/*
 * Turns the program's arguments into a StartRequest and supplies the help and version texts.
 * ReadCommandLine goes through the arguments once, left to right, and stops at the first help,
 * version or faulty one, so order decides: "--help foo" gives help, "foo --help" an error. Qt's
 * own options are only recognised and stepped over here, so that a misspelt option can be reported
 * instead of ignored.
 */
#include "telvaro/shell/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "telvaro/Version.h"

namespace telvaro::shell {
namespace {

// The options QGuiApplication, QApplication and the X11 platform take, as Qt
// spells them with one dash (it accepts two as well).
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "display",         "name",
    "style",           "stylesheet",
    "session",         "visual"};
constexpr std::array<std::string_view, 7> kQtFlags = {
    "reverse", "widgetcount", "testability", "nograb", "dograb", "sync", "cmap"};
// Qt takes these only with the value after "=".
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {
    "style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only the start is compared, so the value may be anything, even empty: "style=fusion" and
// "style=" both match, "style" does not.
bool HasEqualsForm(std::string_view name) {
    return std::any_of(kQtOptionsWithEquals.begin(), kQtOptionsWithEquals.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// Starts from a fresh request, so a high-contrast choice read before the error is dropped.
StartRequest UsageError(std::string error) {
    StartRequest request;
    request.action = StartRequest::Action::UsageError;
    request.error = std::move(error);
    return request;
}

}  // namespace

// args must leave out the program name, since a word without a dash is an error here.
StartRequest ReadCommandLine(const std::vector<std::string>& args) {
    StartRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help" || arg == "-help") {
            request.action = StartRequest::Action::Help;
            return request;
        }
        if (arg == "--version" || arg == "-version") {
            request.action = StartRequest::Action::Version;
            return request;
        }
        if (arg == "--high-contrast") {
            request.highContrast = true;
            continue;
        }
        // Catches the empty string and a lone "-" as well as plain words.
        if (arg.size() < 2 || arg[0] != '-') {
            return UsageError("unexpected argument \"" + arg + "\"");
        }
        std::string_view name(arg);
        // Both spellings come down to one name: "--platform" and "-platform" give "platform". A
        // bare "--" leaves an empty name and ends as an unknown option.
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        if (Holds(kQtFlags, name) || HasEqualsForm(name)) {
            continue;
        }
        if (!Holds(kQtOptionsWithValue, name)) {
            return UsageError("unknown option " + arg);
        }
        if (i + 1 == args.size()) {
            return UsageError("the option " + arg + " needs a value");
        }
        // Skips the value unread, so it may look like an option: in "-title --help" the second
        // word is the title, not a call for help.
        ++i;
        if (name == "platform" || name == "display") {
            request.namesDisplay = true;
        }
    }
    return request;
}

std::string UsageText() {
    return "Usage: telvaro [Qt options]\n"
           "Estimate your chances of admission to graduate school: four question\n"
           "screens, then the universities that fit.\n"
           "\n"
           "      --high-contrast  draw the design's colours in shades that are easier\n"
           "                       to read (also high_contrast=true under [display]\n"
           "                       in telvaro.ini)\n"
           "  -h, --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "Qt's standard options are taken as well, such as -platform NAME and\n"
           "-display DISPLAY. See man telvaro.\n";
}

std::string VersionText() {
    return std::string("telvaro ") + kVersion + "\n";
}

}  // namespace telvaro::shell
