/*
 * Feeds argument lists, without the program name, to ReadCommandLine and compares the request it
 * returns: the action, the error text, and whether the line names a display or asks for high
 * contrast. The lists are plain strings, so no QApplication is created. The usage and version
 * texts are checked as strings too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telvaro/Version.h"
#include "telvaro/shell/CommandLine.h"

namespace telvaro::shell {
namespace {

using Action = StartRequest::Action;

TEST(UiShellCommandLine, TellsHelpVersionQtOptionsAndUsageErrorsApart) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        bool namesDisplay;
        std::string error;
    };
    // The first argument that settles the action wins: --bogus gives a usage error although
    // --version follows. What was read before it still counts, so -platform offscreen --help is
    // Help with namesDisplay true.
    const Case cases[] = {
        {{}, Action::Run, false, ""},
        {{"--help"}, Action::Help, false, ""},
        {{"-h"}, Action::Help, false, ""},
        {{"--version"}, Action::Version, false, ""},
        // Answered before anything else on the line is looked at.
        {{"--bogus", "--version"}, Action::UsageError, false, "unknown option --bogus"},
        {{"-platform", "offscreen", "--help"}, Action::Help, true, ""},
        // Qt's options, with one dash or two, pass through; two of them
        // name the display, so no DISPLAY is needed.
        {{"-platform", "offscreen"}, Action::Run, true, ""},
        {{"--display", ":3"}, Action::Run, true, ""},
        {{"-style", "fusion", "-reverse"}, Action::Run, false, ""},
        {{"-style=fusion", "--qwindowgeometry", "640x480"}, Action::Run, false, ""},
        // The value of an option is never read as an option.
        {{"-title", "--help"}, Action::Run, false, ""},
        {{"-display"}, Action::UsageError, false, "the option -display needs a value"},
        {{"--platform=offscreen"},
         Action::UsageError,
         false,
         "unknown option --platform=offscreen"},
        {{"-x"}, Action::UsageError, false, "unknown option -x"},
        {{"answers.json"}, Action::UsageError, false, "unexpected argument \"answers.json\""},
        {{"-"}, Action::UsageError, false, "unexpected argument \"-\""},
    };
    for (const Case& c : cases) {
        const StartRequest request = ReadCommandLine(c.args);
        // An empty list has no front() to read. Cases that begin alike, such as the two with
        // -platform, get the same label.
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(request.action, c.action) << line;
        EXPECT_EQ(request.namesDisplay, c.namesDisplay) << line;
        EXPECT_EQ(request.error, c.error) << line;
    }
}

TEST(UiShellCommandLine, HighContrastIsAskedForBeforeOrAmongQtsOptions) {
    EXPECT_FALSE(ReadCommandLine({}).highContrast);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--high-contrast"}, {"-platform", "xcb", "--high-contrast"}}) {
        const StartRequest request = ReadCommandLine(args);
        EXPECT_EQ(request.action, Action::Run);
        EXPECT_TRUE(request.highContrast);
    }
    // The switch takes no value, so the joined form is refused and not read as the switch.
    EXPECT_EQ(ReadCommandLine({"--high-contrast=yes"}).action, Action::UsageError);
    EXPECT_NE(UsageText().find("--high-contrast"), std::string::npos);
}

TEST(UiShellCommandLine, HelpAndVersionNameTheProgram) {
    // A backward search from position 0 can match only at the start, so the result 0 means the
    // text begins with this line.
    EXPECT_EQ(UsageText().rfind("Usage: telvaro [Qt options]\n", 0), 0u);
    EXPECT_EQ(VersionText(), std::string("telvaro ") + kVersion + "\n");
}

}  // namespace
}  // namespace telvaro::shell
