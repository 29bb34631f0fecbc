#pragma once
// The whole run over the input: every non-blank line answered in input order,
// by the calling thread or by a number of workers.
//
// Exit statuses: 0 every line answered; 1 the run could not be completed (the
// database cannot be used, or the output cannot be written), with one message
// on `err`; 2 at least one invalid line, or the input could not be read.

#include <iosfwd>
#include <string>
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

// A failure that ended the run, as its message says it (without the prefix):
// a shortage of memory names the number of workers that shared it.
std::string RunFailureMessage(const std::string& failure, unsigned workers);

}  // namespace telvaro::eval::run
