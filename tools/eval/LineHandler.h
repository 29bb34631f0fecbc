#pragma once
// One input line in, one output line out: the reader, the runner and the
// writer together. The command's loops, the tests and the fuzzer call it
// alike; each worker of a parallel run has its own.

#include <string>
#include <string_view>

#include "LineSplitter.h"
#include "Options.h"
#include "Runner.h"

namespace telvaro::eval {

struct Reply {
    enum class Kind { Answered, Invalid, DatabaseFailed };
    Kind What = Kind::Answered;
    // The output line (no newline); for DatabaseFailed the message for
    // standard error instead, and nothing goes to standard output.
    std::string Text;
};

class LineHandler {
  public:
    LineHandler(MatchOptions options, std::size_t maxLineBytes = kDefaultMaxLineBytes);

    // Appends the line's reply and a newline to `out`. For DatabaseFailed it
    // appends nothing and leaves the message in `failure`.
    Reply::Kind Answer(const InputLine& line, std::string& out, std::string& failure);

    // One line given whole (tests).
    Reply Handle(std::string_view line);

    // The records of the last line, as far as it went.
    const Records& LastRecords() const { return runner_.LastRecords(); }

  private:
    Runner runner_;
    std::size_t maxLineBytes_;
};

// Lines made only of blanks get no reply.
bool IsBlankLine(std::string_view line);

}  // namespace telvaro::eval
