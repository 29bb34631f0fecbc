#pragma once
// A CSV reader: fields separated by commas, fields in double quotes may hold
// commas, line breaks and doubled quotes (""). Lines of CRLF or LF. Lines
// starting with '#' before the header are comments; blank lines are skipped.

#include <stdexcept>
#include <string>
#include <vector>

namespace telvaro::makedb {

struct CsvRecord {
    int line = 0;  // where the record starts, counting from 1
    std::vector<std::string> fields;
};

// A fault in the input, at a line of the file.
class InputError : public std::runtime_error {
  public:
    InputError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

  private:
    int line_;
};

// All records of `text`, the header first. Throws InputError.
std::vector<CsvRecord> ParseCsv(const std::string& text);

// The comment lines before the header, without their '#' and the one blank
// after it, in order; the file's own description of its data.
std::vector<std::string> LeadingComments(const std::string& text);

}  // namespace telvaro::makedb
