#pragma once
// A whole run over a spreadsheet: the header first (a missing answer column
// ends the run with exit status 2 before any row), then every row answered in
// input order, by the calling thread or by a number of workers. The rows are
// cut into pieces of whole records, each read on its own from its first line
// (see CsvChunker), so any number of workers gives the same answers. Rows
// whose cells are all empty are skipped.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "eval/base/ByteStreams.h"
#include "eval/run/LineHandler.h"
#include "eval/run/Options.h"
#include "eval/spreadsheet/CsvAnswers.h"
#include "eval/spreadsheet/CsvChunker.h"

namespace telvaro::eval::run {

inline write::CsvDialect DialectOf(const spreadsheet::CsvLayout& layout) {
    return write::CsvDialect{layout.Separator, layout.DecimalComma};
}

int RunCsv(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);

// Answers the records of one piece (and the record passed over after it) into
// `out`. False when the database failed; `failure` says why.
bool AnswerPiece(LineHandler& handler, const spreadsheet::CsvLayout& layout,
                 const spreadsheet::CsvPiece& piece, std::size_t maxRowBytes, SpillBuffer& out,
                 std::string& failure, bool& anyInvalid);

// The output columns a carried column must not be named like (ASCII case and
// blanks aside): a message naming the clashes, or nothing.
enum class ColumnsFrom { Sheet, JsonLines };
std::optional<std::string> ClashingColumns(std::span<const std::string> carried,
                                           const std::vector<std::string>& output,
                                           ColumnsFrom from);

int RunCsvSerially(spreadsheet::CsvChunker& rows, const spreadsheet::CsvLayout& layout,
                   ByteSink& out, std::ostream& err, const EvalOptions& options);
int RunCsvInParallel(spreadsheet::CsvChunker& rows, const spreadsheet::CsvLayout& layout,
                     ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);

}  // namespace telvaro::eval::run
