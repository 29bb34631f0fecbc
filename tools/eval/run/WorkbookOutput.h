#pragma once
// --output xlsx: one workbook from the whole run, written with libxlsxwriter.
// Its sheets: "Summary" (the summary's row per student), "Universities" (the
// every-target rows: a university per row), "Refused" (each refused or
// invalid row with its column, value and cell) and, with --explain, "Steps"
// (each figure's steps per student). Numbers are number cells holding the
// doubles the other forms write, the acceptance figures Percent-styled; the
// header row is frozen and filtered and the columns sized to their contents.
// The answers are made twice from the input, held in memory: once for the
// summary, once for the universities; both runs' text waits in spill files
// and goes into the workbook a row at a time (WorkbookSheets).

#include <iosfwd>

#include "eval/base/ByteStreams.h"
#include "eval/run/Options.h"

namespace telvaro::eval::run {

// Reads all of `in`. The workbook goes to options.OutputFile (written beside
// it and renamed, so a failed run leaves no half file) or to standard output.
// The exit status as the summary's run would give it.
int WriteWorkbookOutput(ByteSource& in, std::ostream& err, const EvalOptions& options);

}  // namespace telvaro::eval::run
