/*
 * Adapts the general program runner to telvaro-eval by turning "NAME=value" strings into the map
 * it expects.
 */
#include "RunTool.h"

#include <map>

namespace telvaro::eval::testing {

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment) {
    std::map<std::string, std::string> variables;
    for (const std::string& entry : environment) {
        // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". An entry without
        // one sets the variable to an empty string, and a later entry of the same name wins.
        const std::size_t equals = entry.find('=');
        variables[entry.substr(0, equals)] =
            equals == std::string::npos ? std::string() : entry.substr(equals + 1);
    }
    return fixtures::RunProgram(TELVARO_EVAL_PATH, arguments, input, variables);
}

}  // namespace telvaro::eval::testing
