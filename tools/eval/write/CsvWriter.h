#pragma once
// The replies as a spreadsheet: a header, then for each input row its
// carried-through columns, its status (ok, error, invalid), the message and
// the focus, then the figures; or, for every target at once, one row per
// university with its category. Numbers read as in the JSON output; a field
// is quoted when it must be.

#include <span>
#include <string>
#include <string_view>

#include "eval/run/Runner.h"
#include "eval/spreadsheet/CarriedColumns.h"

namespace telvaro::eval {

// Appends the field, in double quotes (doubled inside) when it holds a comma,
// a quote or a line break, or starts or ends with a blank, which a
// spreadsheet would otherwise drop (the screens' messages start with one).
void AppendCsvField(std::string& out, std::string_view field);

class CsvWriter {
  public:
    enum class Form {
        Figures,           // one row per applicant: the figures and the limits
        FiguresAndCount,   // the same and the number of universities
        UniversityPerRow,  // every target at once: one row per university
    };
    explicit CsvWriter(Form form) : form_(form) {}

    // Each Append writes whole lines, ending in LF.
    void AppendHeader(std::string& out, std::span<const std::string> carriedNames) const;
    void AppendOutcome(std::string& out, const CarriedColumns& carried,
                       const RunOutcome& outcome) const;
    void AppendInvalid(std::string& out, const CarriedColumns& carried,
                       std::string_view message) const;

  private:
    void AppendStart(std::string& out, const CarriedColumns& carried, std::string_view status,
                     std::string_view message, std::string_view focus) const;
    void AppendEmptyRest(std::string& out) const;

    Form form_;
};

}  // namespace telvaro::eval
