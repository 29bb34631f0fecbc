#pragma once
// A whole run over a spreadsheet: the header first (a missing answer column
// ends the run with exit status 2 before any row), then every row answered in
// input order, by the calling thread or by a number of workers. Rows whose
// cells are all empty are skipped.

#include <functional>
#include <iosfwd>

#include "ByteStreams.h"
#include "CsvAnswers.h"
#include "Options.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {

// The input as the row loops read it.
class CsvInput {
  public:
    CsvInput(ByteSource& bytes, std::size_t maxRowBytes);
    CsvInput(const CsvInput&) = delete;
    CsvInput& operator=(const CsvInput&) = delete;

    ByteSource& Bytes;
    // Called before each read of the input, which may wait: a loop hands on
    // what it has answered. It may throw.
    std::function<void()> BeforeRead;
    csv::Reader Reader;
    CsvLayout Layout;  // once the header is read
};

int RunCsv(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options);

int RunCsvSerially(CsvInput& input, ByteSink& out, std::ostream& err, const EvalOptions& options);
int RunCsvInParallel(CsvInput& input, ByteSink& out, std::ostream& err, const EvalOptions& options);

}  // namespace telvaro::eval
