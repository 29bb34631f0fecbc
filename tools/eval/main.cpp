// telvaro-eval: the wizard's evaluation for scripts and batch runs.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "LineHandler.h"
#include "Options.h"

int main(int argc, char** argv) {
    using namespace telvaro::eval;
    try {
        std::ios::sync_with_stdio(false);
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const CommandLine commandLine = ParseCommandLine(arguments);
        switch (commandLine.What) {
            case CommandLine::Action::Help:
                std::cout << kUsage;
                return 0;
            case CommandLine::Action::UsageError:
                std::cerr << "telvaro-eval: " << commandLine.Error << "\n\n" << kUsage;
                return 2;
            case CommandLine::Action::Run:
                break;
        }
        return RunEval(commandLine.Options, std::cin, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "telvaro-eval: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "telvaro-eval: an unexpected failure ended the run\n";
    }
    return 1;
}
