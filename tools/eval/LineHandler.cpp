/*
 * Answers one input line by passing it through ReadLine, the runner and the JSON writer. Answer
 * appends to a text that may already hold other replies and reports what kind of reply it made;
 * Handle wraps it for a single line. Bad input becomes a reply of its own, while a database
 * failure leaves the output as it was.
 */
#include "LineHandler.h"

#include <new>
#include <utility>
#include <variant>

#include "JsonWriter.h"
#include "LineReader.h"

namespace telvaro::eval {

// An empty line counts as blank too, as the search finds nothing in it.
bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

LineHandler::LineHandler(MatchOptions options, std::size_t maxLineBytes)
    : runner_(std::move(options)), maxLineBytes_(maxLineBytes) {}

Reply::Kind LineHandler::Answer(const InputLine& line, std::string& out, std::string& failure) {
    // Where this reply begins. The handlers below cut back to it, so a half-written reply
    // disappears and earlier ones stay.
    const std::size_t start = out.size();
    try {
        if (line.TooLong) {
            AppendInvalid(out, "line " + std::to_string(line.Number) + " is longer than " +
                                   std::to_string(maxLineBytes_) + " bytes");
            out += '\n';
            return Reply::Kind::Invalid;
        }
        ReadResult read = ReadLine(line.Text);
        if (const auto* invalid = std::get_if<InvalidLine>(&read)) {
            AppendInvalid(out, invalid->What);
            out += '\n';
            return Reply::Kind::Invalid;
        }
        auto* answers = std::get_if<AnswersRequest>(&read);
        const RunOutcome outcome = answers ? runner_.Run(std::move(*answers))
                                           : runner_.Run(std::get<ProfileRequest>(read));
        AppendOutcome(out, outcome);
        out += '\n';
        return Reply::Kind::Answered;
    } catch (const DatabaseFailure& databaseFailure) {
        out.resize(start);
        failure = databaseFailure.what();
        return Reply::Kind::DatabaseFailed;
    } catch (const std::bad_alloc&) {
        // One line that needs more memory than there is: that line is
        // answered as invalid and the run goes on.
        out.resize(start);
        // Asks for the unused capacity back, so that there may be room to build the short message.
        out.shrink_to_fit();
        const std::string which =
            line.Number > 0 ? "line " + std::to_string(line.Number) : std::string("the line");
        AppendInvalid(out, "not enough memory to handle " + which);
        out += '\n';
        return Reply::Kind::Invalid;
    }
}

Reply LineHandler::Handle(std::string_view text) {
    InputLine line;
    line.Text = text;
    // The limit itself is allowed: with a limit of 100, a text of 100 bytes is read and one of 101
    // is refused.
    line.TooLong = text.size() > maxLineBytes_;
    Reply reply;
    std::string failure;
    reply.What = Answer(line, reply.Text, failure);
    if (reply.What == Reply::Kind::DatabaseFailed) {
        reply.Text = std::move(failure);
    } else {
        // Both remaining kinds end in a newline, so the text is not empty here.
        reply.Text.pop_back();  // the newline
    }
    return reply;
}

}  // namespace telvaro::eval
