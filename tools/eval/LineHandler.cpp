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
constexpr std::size_t kMaxRowBytes = std::size_t{1} << 20;

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

CsvWriter::Form CsvFormOf(const MatchOptions& options) {
    if (options.AllTargets) return CsvWriter::Form::UniversityPerRow;
    return options.QueryOnly ? CsvWriter::Form::Figures : CsvWriter::Form::FiguresAndCount;
}

std::string LineText(std::int64_t line) {
    return "line " + std::to_string(line) + ": ";
}

std::string WithoutLastNewline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The replies' loop shared by both input forms.
class ReplyWriter {
  public:
    ReplyWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // False when the run must stop (the database failed).
    bool Write(const Reply& reply) {
        if (reply.What == Reply::Kind::DatabaseFailed) {
            err_ << kProgram << reply.Text << '\n';
            return false;
        }
        anyInvalid_ = anyInvalid_ || reply.What == Reply::Kind::Invalid;
        // Flushed each time, so what was answered stays written whatever ends the run.
        out_ << reply.Text << '\n' << std::flush;
        return true;
    }
    int Status() const { return anyInvalid_ ? 2 : 0; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool anyInvalid_ = false;
};

}  // namespace

LineHandler::LineHandler(MatchOptions options, OutputForm output)
    : runner_(options),
      allTargets_(options.AllTargets),
      output_(output),
      csv_(CsvFormOf(options)) {}

Reply LineHandler::Answer(const RunOutcome& outcome, const CarriedColumns* carried) {
    if (output_ == OutputForm::Json) {
        return Reply{Reply::Kind::Answered, WriteOutcome(outcome, allTargets_, carried)};
    }
    std::string text;
    csv_.AppendOutcome(text, carried ? *carried : CarriedColumns{}, outcome);
    return Reply{Reply::Kind::Answered, WithoutLastNewline(std::move(text))};
}

Reply LineHandler::Refuse(std::string_view what, const CarriedColumns* carried) {
    if (output_ == OutputForm::Json)
        return Reply{Reply::Kind::Invalid, WriteInvalid(what, carried)};
    std::string text;
    csv_.AppendInvalid(text, carried ? *carried : CarriedColumns{}, what);
    return Reply{Reply::Kind::Invalid, WithoutLastNewline(std::move(text))};
}

std::string LineHandler::Header(std::span<const std::string> carriedNames) const {
    if (output_ == OutputForm::Json) return {};
    std::string text;
    csv_.AppendHeader(text, carriedNames);
    return text;
}

Reply LineHandler::Handle(std::string_view line) {
    ReadResult read = ReadLine(line);
    if (const auto* invalid = std::get_if<InvalidLine>(&read))
        return Refuse(invalid->What, nullptr);
    try {
        const auto* answers = std::get_if<AnswersRequest>(&read);
        const RunOutcome outcome =
            answers ? runner_.Run(*answers) : runner_.Run(std::get<ProfileRequest>(read));
        return Answer(outcome, nullptr);
    } catch (const DatabaseFailure& failure) {
        return Reply{Reply::Kind::DatabaseFailed, failure.what()};
    }
}

Reply LineHandler::HandleRow(const CsvLayout& layout, const csv::Record& row) {
    CarriedColumns carried{layout.CarriedNames,
                           std::vector<std::string_view>(layout.CarriedFields.size())};
    if (row.size() != layout.FieldCount) {
        return Refuse(LineText(row.Line) + std::to_string(row.size()) +
                          (row.size() == 1 ? " field" : " fields") + " where the header has " +
                          std::to_string(layout.FieldCount),
                      &carried);
    }
    for (std::size_t i = 0; i < layout.CarriedFields.size(); ++i) {
        carried.Values[i] = row[layout.CarriedFields[i]];
    }
    auto read = ReadCsvAnswers(layout, row);
    if (const auto* invalid = std::get_if<InvalidLine>(&read)) {
        return Refuse(LineText(row.Line) + invalid->What, &carried);
    }
    try {
        return Answer(runner_.Run(std::get<AnswersRequest>(read)), &carried);
    } catch (const DatabaseFailure& failure) {
        return Reply{Reply::Kind::DatabaseFailed, failure.what()};
    }
}

Reply LineHandler::HandleBadRow(const CsvLayout& layout, std::int64_t line, std::string_view what) {
    const CarriedColumns carried{layout.CarriedNames,
                                 std::vector<std::string_view>(layout.CarriedFields.size())};
    return Refuse(LineText(line) + std::string(what), &carried);
}

int RunLines(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options,
             OutputForm output) {
    LineHandler handler(options, output);
    ReplyWriter writer(out, err);
    out << handler.Header({});
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CRLF files
        if (IsBlankLine(line)) continue;
        if (!writer.Write(handler.Handle(line))) return 1;
    }
    if (in.bad()) {
        err << kProgram << "reading the input failed\n";
        return 2;
    }
    return writer.Status();
}

int RunCsv(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options,
           OutputForm output, const std::string& name) {
    csv::ReaderOptions readerOptions;
    readerOptions.MaxRecordBytes = kMaxRowBytes;
    csv::Reader reader(
        [&in](char* buffer, std::size_t size) -> std::size_t {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad()) throw csv::ReadFailure("reading the input failed");
            return static_cast<std::size_t>(in.gcount());
        },
        readerOptions);

    const std::string where = kProgram + name + ": ";
    switch (reader.Next()) {
        case csv::Reader::Result::Record:
            break;
        case csv::Reader::Result::End:
            err << where << "no header row: the first row must name the columns (see --help)\n";
            return 2;
        case csv::Reader::Result::BadRecord:
            err << where << "the header row cannot be read: " << LineText(reader.ErrorLine())
                << reader.Error() << '\n';
            return 2;
        case csv::Reader::Result::ReadFailed:
            err << where << reader.Error() << '\n';
            return 2;
    }
    auto header = ReadCsvHeader(reader.Current());
    if (const auto* fault = std::get_if<std::string>(&header)) {
        err << where << *fault << '\n';
        return 2;
    }
    const CsvLayout& layout = std::get<CsvLayout>(header);

    LineHandler handler(options, output);
    ReplyWriter writer(out, err);
    // A spreadsheet that wrote the mark gets it back, so it reads the output
    // as UTF-8 too.
    if (output == OutputForm::Csv && reader.HadByteOrderMark()) out << "\xEF\xBB\xBF";
    out << handler.Header(layout.CarriedNames);
    for (;;) {
        switch (reader.Next()) {
            case csv::Reader::Result::Record:
                if (IsEmptyRow(reader.Current())) continue;
                if (!writer.Write(handler.HandleRow(layout, reader.Current()))) return 1;
                continue;
            case csv::Reader::Result::BadRecord:
                if (!writer.Write(handler.HandleBadRow(layout, reader.ErrorLine(), reader.Error())))
                    return 1;
                continue;
            case csv::Reader::Result::ReadFailed:
                err << where << reader.Error() << '\n';
                return 2;
            case csv::Reader::Result::End:
                return writer.Status();
        }
    }
}

int RunEval(const EvalOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    const OutputForm output = options.Output.value_or(OutputForm::Json);
    const auto run = [&](std::istream& input) {
        if (options.CsvInput) {
            return RunCsv(input, out, err, options.Match, output,
                          options.File == "-" ? "standard input" : options.File);
        }
        return RunLines(input, out, err, options.Match, output);
    };
    if (options.File == "-") return run(in);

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
    return run(file);
}

}  // namespace telvaro::eval
