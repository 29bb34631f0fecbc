// Both tools' command lines read one way: each argument as an option (its
// name and value) or an operand, "--" ending the options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/Arguments.h"

namespace telvaro::process {
namespace {

// Each argument as read: "-name" or "-name=value" for an option, "value"
// after "<" for a value it takes, the operand's text otherwise.
std::vector<std::string> Read(const std::vector<std::string>& given,
                              const std::vector<std::string>& takingValues) {
    std::vector<std::string> read;
    Arguments arguments(given);
    for (auto kind = arguments.Next(); kind != Arguments::Kind::End; kind = arguments.Next()) {
        if (kind == Arguments::Kind::Operand) {
            read.push_back(arguments.Argument());
            continue;
        }
        std::string option = arguments.Name() + (arguments.HasInlineValue() ? "=" : "");
        for (const std::string& name : takingValues) {
            if (arguments.Name() != name) continue;
            const auto value = arguments.TakeValue();
            option += "<" + value.value_or("(none)");
        }
        read.push_back("option " + option);
    }
    return read;
}

TEST(ProcessArguments, OptionsValuesAndOperands) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> read;
    };
    const std::vector<std::string> takingValues{"--jobs"};
    const Case cases[] = {
        {{}, {}},
        {{"a", "--csv", "b"}, {"a", "option --csv", "b"}},
        {{"--jobs", "4", "x"}, {"option --jobs<4", "x"}},
        {{"--jobs=4", "x"}, {"option --jobs=<4", "x"}},
        {{"--jobs="}, {"option --jobs=<"}},
        {{"--jobs"}, {"option --jobs<(none)"}},
        // A value is the next argument whatever it looks like.
        {{"--jobs", "--", "x"}, {"option --jobs<--", "x"}},
        {{"--csv=1"}, {"option --csv="}},
        {{"-", "-h"}, {"-", "option -h"}},
        {{"--", "--help", "--", "-"}, {"--help", "--", "-"}},
        {{"", "x"}, {"", "x"}},
    };
    for (const Case& c : cases) {
        std::string given;
        for (const std::string& argument : c.given) given += "[" + argument + "]";
        EXPECT_EQ(Read(c.given, takingValues), c.read) << given;
    }
}

}  // namespace
}  // namespace telvaro::process
