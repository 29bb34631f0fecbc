/*
 * Turns the program's arguments into a CommandLine that says whether to run, print the help text
 * or report a usage error. ParseCommandLine goes through the arguments once, left to right, and
 * writes each option straight into the result's settings. It returns at the first --help or the
 * first error, so arguments after that point are not looked at. An error is built as a fresh
 * CommandLine, which drops the settings gathered before it.
 */
#include "Options.h"

#include <optional>
#include <string_view>

namespace telvaro::eval {

const char* const kUsage =
    "Usage: telvaro-eval [--database PATH] [--target safety|mid|long] [--match-reputation]\n"
    "                    [--match-expenditure] [--query-only] [FILE]\n"
    "       telvaro-eval --help\n"
    "\n"
    "Reads JSON Lines from FILE (standard input when FILE is absent or \"-\") and writes\n"
    "one JSON object per non-blank line: a screen's check failure, or the profile, the\n"
    "evaluation's results and the matching universities. Each line is either\n"
    "  {\"answers\": {\"gre\": ..., \"step1\": [...], \"step2\": [...], \"step3\": [...],\n"
    "               \"step4\": {\"projects\": [...], \"yesno\": [...]}}}\n"
    "or {\"profile\": {every field of the applicant profile}}.\n"
    "\n"
    "  --database PATH       the university database (default: the desktop program's)\n"
    "  --target KIND         safety, mid (the default) or long\n"
    "  --match-reputation    add the reputation condition\n"
    "  --match-expenditure   add the research-money condition\n"
    "  --query-only          build the limits, query and labels; open no database\n"
    "  --help                print this text\n"
    "\n"
    "Exit status: 0 every line handled; 1 the database could not be opened or queried;\n"
    "2 a usage error, an unreadable FILE or at least one invalid line.\n";

namespace {

// The match is exact, case included: "Mid" or an empty text gives nullopt, which the caller turns
// into a usage error.
std::optional<Target> TargetOf(std::string_view name) {
    if (name == "safety") return Target::Safety;
    if (name == "mid") return Target::MidRange;
    if (name == "long") return Target::LongShot;
    return std::nullopt;
}

CommandLine Usage(std::string error) {
    CommandLine line;
    line.What = CommandLine::Action::UsageError;
    line.Error = std::move(error);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    MatchOptions& match = line.Options.Match;
    std::optional<std::string> file;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option, so it counts as a FILE. "--" passes this test
        // and is picked out below.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption || (!optionsEnded && argument == "--")) {
            // Only "--" itself gets here with isOption true. It is dropped, and after it even
            // "--target" is taken as a FILE.
            if (isOption) {
                optionsEnded = true;
                continue;
            }
            if (file)
                return Usage("more than one FILE given: \"" + *file + "\", \"" + argument + "\"");
            file = argument;
            continue;
        }
        // "--name=value" and "--name value" alike for the two options with a value.
        std::string name = argument;
        std::optional<std::string> value;
        // Split at the first '=', so the value may hold more of them: "--database=a=b" gives
        // "a=b".
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // A value after '=' wins, even an empty one. Otherwise the next argument is taken whatever
        // it looks like, and moving i keeps the loop from reading it again: "--target
        // --query-only" tries "--query-only" as the kind. nullopt means the arguments ran out.
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        // Options without a value also test !value, so "--help=x" ends as an unknown option.
        if (name == "--help" && !value) {
            line.What = CommandLine::Action::Help;
            return line;
        } else if (name == "--database") {
            const auto path = takeValue();
            if (!path || path->empty()) return Usage("--database needs a PATH");
            match.DatabasePath = *path;
        } else if (name == "--target") {
            const auto kind = takeValue();
            if (!kind) return Usage("--target needs one of safety, mid, long");
            const auto target = TargetOf(*kind);
            if (!target)
                return Usage("--target must be safety, mid or long, not \"" + *kind + "\"");
            // A repeated option overwrites the earlier one, so the last --target counts.
            match.ProbabilityType = *target;
        } else if (name == "--match-reputation" && !value) {
            match.MatchReputation = true;
        } else if (name == "--match-expenditure" && !value) {
            match.MatchExpenditure = true;
        } else if (name == "--query-only" && !value) {
            match.QueryOnly = true;
        } else {
            return Usage("unknown option \"" + argument + "\"");
        }
    }
    if (file) line.Options.File = *file;
    return line;
}

}  // namespace telvaro::eval
