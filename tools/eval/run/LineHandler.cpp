#include "eval/run/LineHandler.h"

#include <new>
#include <utility>
#include <variant>

#include "eval/json/LineReader.h"
#include "eval/write/JsonWriter.h"

namespace telvaro::eval {
namespace {

CsvWriter::Form CsvFormOf(const MatchOptions& options) {
    if (options.AllTargets) return CsvWriter::Form::UniversityPerRow;
    return options.QueryOnly ? CsvWriter::Form::Figures : CsvWriter::Form::FiguresAndCount;
}

// How a message names the line (0: a line given whole, without a number).
std::string LineName(std::int64_t line) {
    return line > 0 ? "line " + std::to_string(line) : std::string("the line");
}

// The start of a spreadsheet row's message; rows always have a number.
std::string LineText(std::int64_t line) {
    return LineName(line) + ": ";
}

// A row that cannot be read carries nothing through: which field is which is
// not known.
CarriedColumns EmptyCarried(const CsvLayout& layout) {
    return CarriedColumns{layout.CarriedNames,
                          std::vector<std::string_view>(layout.CarriedFields.size())};
}

Reply ReplyOf(Reply::Kind kind, std::string text, std::string failure) {
    if (kind == Reply::Kind::DatabaseFailed) return Reply{kind, std::move(failure)};
    text.pop_back();  // the last newline
    return Reply{kind, std::move(text)};
}

}  // namespace

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

LineHandler::LineHandler(MatchOptions options, std::size_t maxLineBytes, OutputForm output)
    : runner_(options),
      maxLineBytes_(maxLineBytes),
      allTargets_(options.AllTargets),
      output_(output),
      csv_(CsvFormOf(options)) {}

void LineHandler::AppendHeader(std::string& out, std::span<const std::string> carriedNames) const {
    if (output_ == OutputForm::Csv) csv_.AppendHeader(out, carriedNames);
}

void LineHandler::AppendAnswer(std::string& out, const RunOutcome& outcome,
                               const CarriedColumns* carried) {
    if (output_ == OutputForm::Csv) {
        csv_.AppendOutcome(out, carried ? *carried : CarriedColumns{}, outcome);
        return;
    }
    AppendOutcome(out, outcome, allTargets_, carried);
    out += '\n';
}

void LineHandler::AppendRefusal(std::string& out, std::string_view what,
                                const CarriedColumns* carried) {
    if (output_ == OutputForm::Csv) {
        csv_.AppendInvalid(out, carried ? *carried : CarriedColumns{}, what);
        return;
    }
    AppendInvalid(out, what, carried);
    out += '\n';
}

template <typename Request>
Reply::Kind LineHandler::AnswerRequest(Request& request, const CarriedColumns* carried,
                                       std::int64_t lineNumber, std::string& out,
                                       std::string& failure) {
    const std::size_t start = out.size();
    try {
        AppendAnswer(out, runner_.Run(request), carried);
        return Reply::Kind::Answered;
    } catch (const DatabaseFailure& databaseFailure) {
        out.resize(start);
        failure = databaseFailure.what();
        return Reply::Kind::DatabaseFailed;
    } catch (const std::bad_alloc&) {
        // One line that needs more memory than there is: that line is
        // answered as invalid and the run goes on.
        out.resize(start);
        out.shrink_to_fit();
        AppendRefusal(out, "not enough memory to handle " + LineName(lineNumber), carried);
        return Reply::Kind::Invalid;
    }
}

Reply::Kind LineHandler::Answer(const InputLine& line, std::string& out, std::string& failure) {
    const auto number = static_cast<std::int64_t>(line.Number);
    try {
        if (line.TooLong) {
            AppendRefusal(
                out,
                LineName(number) + " is longer than " + std::to_string(maxLineBytes_) + " bytes",
                nullptr);
            return Reply::Kind::Invalid;
        }
        ReadLine(line.Text, read_);
        if (const auto* invalid = std::get_if<InvalidLine>(&read_)) {
            AppendRefusal(out, invalid->What, nullptr);
            return Reply::Kind::Invalid;
        }
        if (auto* answers = std::get_if<AnswersRequest>(&read_)) {
            return AnswerRequest(*answers, nullptr, number, out, failure);
        }
        return AnswerRequest(std::get<ProfileRequest>(read_), nullptr, number, out, failure);
    } catch (const std::bad_alloc&) {
        AppendRefusal(out, "not enough memory to handle " + LineName(number), nullptr);
        return Reply::Kind::Invalid;
    }
}

Reply::Kind LineHandler::AnswerRow(const CsvLayout& layout, const csv::Record& row,
                                   std::string& out, std::string& failure) {
    CarriedColumns carried = EmptyCarried(layout);
    if (row.size() != layout.FieldCount) {
        AppendRefusal(out,
                      LineText(row.Line) + std::to_string(row.size()) +
                          (row.size() == 1 ? " field" : " fields") + " where the header has " +
                          std::to_string(layout.FieldCount),
                      &carried);
        return Reply::Kind::Invalid;
    }
    for (std::size_t i = 0; i < layout.CarriedFields.size(); ++i) {
        carried.Values[i] = row[layout.CarriedFields[i]];
    }
    auto read = ReadCsvAnswers(layout, row);
    if (const auto* invalid = std::get_if<InvalidLine>(&read)) {
        AppendRefusal(out, LineText(row.Line) + invalid->What, &carried);
        return Reply::Kind::Invalid;
    }
    return AnswerRequest(std::get<AnswersRequest>(read), &carried, row.Line, out, failure);
}

void LineHandler::AnswerBadRow(const CsvLayout& layout, std::int64_t line, std::string_view what,
                               std::string& out) {
    const CarriedColumns carried = EmptyCarried(layout);
    AppendRefusal(out, LineText(line) + std::string(what), &carried);
}

Reply LineHandler::Handle(std::string_view text) {
    InputLine line;
    line.Text = text;
    line.TooLong = text.size() > maxLineBytes_;
    std::string out, failure;
    const Reply::Kind kind = Answer(line, out, failure);
    return ReplyOf(kind, std::move(out), std::move(failure));
}

}  // namespace telvaro::eval
