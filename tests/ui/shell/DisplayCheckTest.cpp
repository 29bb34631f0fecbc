/*
 * Gives NoDisplayMessage made-up environments and checks that it returns its message only when
 * none of the display variables has a value.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "telvaro/shell/DisplayCheck.h"

namespace telvaro::shell {
namespace {

TEST(UiShellDisplayCheck, SpeaksUpOnlyWhenNoDisplayIsNamed) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool complains;
    };
    // Variables that are set but empty count as missing, as the second case shows.
    const Case cases[] = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
        {{{"HOME", "/home/student"}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
    };
    for (const Case& c : cases) {
        // Answers as getenv does, with null for an unset name. The pointer stays valid because the
        // map outlives the call.
        const std::string message = NoDisplayMessage([&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(!message.empty(), c.complains) << c.environment.size();
        if (c.complains) {
            EXPECT_EQ(message,
                      "telvaro: no graphical display found (DISPLAY is not set); start it from a "
                      "desktop session");
        }
    }
}

}  // namespace
}  // namespace telvaro::shell
