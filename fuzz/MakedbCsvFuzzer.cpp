// telvaro-makedb's CSV reader and row checks fed arbitrary files. Bad input
// must end in an InputError naming a line of the file (no other exception,
// no crash); whatever is accepted must hold only figures the table allows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "makedb/Csv.h"
#include "makedb/UniversityTable.h"
#include "telvaro/text/AsciiText.h"

namespace {

using namespace telvaro::makedb;

void Require(bool condition) {
    if (!condition) std::abort();
}

using telvaro::text::Lower;

void RequireSound(const UniversityRow& row, std::set<std::string>& names) {
    Require(!row.University.empty());
    Require(row.University.find('\0') == std::string::npos);
    Require(names.insert(Lower(row.University)).second);
    for (std::size_t i = 0; i < kNumberColumns.size(); ++i) {
        if (!row.numbers[i]) continue;
        const double value = *row.numbers[i];
        Require(std::isfinite(value));
        const std::string column = kNumberColumns[i];
        if (column == "reputationa" || column == "reputationr")
            Require(value >= 1.0 && value <= 5.0);
        if (column == "Quantitative" || column == "Analytical")
            Require(value >= 200.0 && value <= 800.0);
        if (column == "Acceptance") Require(value >= 0.0 && value <= 1.0);
        if (column == "expenditureperfaculty") Require(value >= 0.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The reader ends a line at LF, CR LF or a lone CR; a line number can be
    // one past the last line end (a record there).
    LineNumber lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    // The records as the reader hands them out, and then the same bytes
    // through the row checks, as the tool reads them.
    try {
        const std::vector<CsvRecord> records = ParseCsv(text);
        LineNumber previous = 0;
        for (const CsvRecord& record : records) {
            Require(record.line > previous && record.line <= lines);
            Require(!record.fields.empty());
            previous = record.line;
        }
    } catch (const InputError& error) {
        Require(error.Line() >= 1 && error.Line() <= lines);
        Require(std::string(error.what()).size() > 0);
    }
    try {
        StringSource source(text);
        CsvReader csv(source);
        NamesInMemory seen;
        UniversityReader universities(csv, seen);
        std::set<std::string> names;
        for (const std::string& comment : csv.LeadingComments())
            Require(comment.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        while (const auto row = universities.Next()) RequireSound(*row, names);
    } catch (const InputError& error) {
        Require(error.Line() >= 1 && error.Line() <= lines);
        Require(std::string(error.what()).size() > 0);
    }
    return 0;
}
