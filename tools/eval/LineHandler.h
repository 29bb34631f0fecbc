#pragma once
// One input line in, one output line out: the reader, the runner and the
// writer together. The command's loop and the tests call it alike.

#include <iosfwd>
#include <string>
#include <string_view>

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
    explicit LineHandler(MatchOptions options);
    Reply Handle(std::string_view line);
    const Records& LastRecords() const { return runner_.LastRecords(); }

  private:
    Runner runner_;
};

// Reads every line of `in`, skipping blank ones, and writes each reply to
// `out`, flushed line by line. Stops at a database failure. Returns the exit
// status: 0, 1 (database) or 2 (an invalid line, or the input failed).
int RunLines(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options);

// The whole command after its arguments were read: opens FILE or uses `in`.
int RunEval(const EvalOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace telvaro::eval
