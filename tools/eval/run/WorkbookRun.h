#pragma once
// A whole run over a workbook (.xlsx, .ods): the file read whole (a ZIP
// archive is read from its end), its sheet's rows streamed into the
// spreadsheet run, which answers them as it answers a CSV sheet's.

#include <iosfwd>
#include <optional>
#include <string>

#include "eval/base/ByteStreams.h"
#include "eval/run/Options.h"

namespace telvaro::eval::run {

// What a workbook file may be: far more than any class's.
inline constexpr std::size_t kMostWorkbookBytes = std::size_t{256} << 20;

// All of `in`, or nothing past kMostWorkbookBytes. StreamFailure passes through.
std::optional<std::string> ReadWholeInput(ByteSource& in);

int RunWorkbook(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);

}  // namespace telvaro::eval::run
