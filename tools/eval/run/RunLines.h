#pragma once
// The whole run over the input: every non-blank line answered in input order,
// by the calling thread or by a number of workers.
//
// Exit statuses: 0 every line answered; 1 the run could not be completed (the
// database cannot be used, or the output cannot be written), with one message
// on `err`; 2 at least one invalid line, or the input could not be read.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "eval/base/ByteStreams.h"
#include "eval/report/StudentReport.h"
#include "eval/run/Options.h"

namespace telvaro::eval::run {

int RunLines(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);

// The calling thread alone (what RunLines does for one job).
int RunLinesSerially(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);
// Reader, workers and writer (what RunLines does for more).
int RunLinesInParallel(ByteSource& in, ByteSink& out, std::ostream& err,
                       const EvalOptions& options);

// Writes the report's index when a report is asked for; false, with the
// message written, when it cannot be.
bool FinishReport(const EvalOptions& options, std::vector<report::IndexEntry> entries,
                  std::ostream& err);

// The command after its arguments were read: FILE or standard input to
// standard output.
int RunEval(const EvalOptions& options, std::ostream& err);

// The messages of a run that could not be completed, as written to `err`.
inline constexpr const char* kProgramPrefix = "telvaro-eval: ";

// "cannot write the output: <cause>" on `err`, unless a closed pipe ends
// the run by SIGPIPE, quietly, as it ends any filter.
void ReportWriteFailure(std::ostream& err, std::string_view cause);

// The one message for a run that memory ran short for (without the prefix):
// with several workers it names them and how to need less.
std::string ShortageMessage(unsigned workers);

}  // namespace telvaro::eval::run
