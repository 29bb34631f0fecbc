#include "LineHandler.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>
#include <utility>
#include <variant>

#include "JsonWriter.h"
#include "LineReader.h"

namespace telvaro::eval {
namespace {

constexpr const char* kProgram = "telvaro-eval: ";

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

}  // namespace

LineHandler::LineHandler(MatchOptions options) : runner_(std::move(options)) {}

Reply LineHandler::Handle(std::string_view line) {
    ReadResult read = ReadLine(line);
    if (const auto* invalid = std::get_if<InvalidLine>(&read)) {
        return Reply{Reply::Kind::Invalid, WriteInvalid(invalid->What)};
    }
    try {
        const auto* answers = std::get_if<AnswersRequest>(&read);
        const RunOutcome outcome =
            answers ? runner_.Run(*answers) : runner_.Run(std::get<ProfileRequest>(read));
        return Reply{Reply::Kind::Answered, WriteOutcome(outcome)};
    } catch (const DatabaseFailure& failure) {
        return Reply{Reply::Kind::DatabaseFailed, failure.what()};
    }
}

int RunLines(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options) {
    LineHandler handler(options);
    bool anyInvalid = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CRLF files
        if (IsBlankLine(line)) continue;
        const Reply reply = handler.Handle(line);
        if (reply.What == Reply::Kind::DatabaseFailed) {
            err << kProgram << reply.Text << '\n';
            return 1;
        }
        anyInvalid = anyInvalid || reply.What == Reply::Kind::Invalid;
        // Flushed each time, so what was answered stays written whatever ends the run.
        out << reply.Text << '\n' << std::flush;
    }
    if (in.bad()) {
        err << kProgram << "reading the input failed\n";
        return 2;
    }
    return anyInvalid ? 2 : 0;
}

int RunEval(const EvalOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    if (options.File == "-") return RunLines(in, out, err, options.Match);

    std::error_code error;
    if (std::filesystem::is_directory(options.File, error)) {
        err << kProgram << "cannot read " << options.File << ": it is a directory\n";
        return 2;
    }
    std::ifstream file(options.File, std::ios::binary);
    if (!file) {
        err << kProgram << "cannot read " << options.File << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    return RunLines(file, out, err, options.Match);
}

}  // namespace telvaro::eval
