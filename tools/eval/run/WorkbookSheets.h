#pragma once
// The sheets of --output xlsx, written with libxlsxwriter in its constant-
// memory mode: each row goes to disk as it is written, its strings inline,
// so a sheet of millions of universities takes no more memory than one row.
// A sheet's rows are read twice, once for the column widths and once for
// the cells. Numbers are number cells holding the doubles the other forms
// write, the acceptance figures Percent-styled; the header row is bold,
// frozen and filtered. A sheet with more rows than a sheet may hold goes on
// in "NAME 2", "NAME 3", ..., each with the header again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eval/base/SpillBuffer.h"

struct lxw_workbook;
struct lxw_format;
struct lxw_worksheet;

namespace telvaro::eval::run {

// The most rows a sheet holds, its header included.
inline constexpr std::uint32_t kMostSheetRows = 1048576;

// A sheet's rows, the header first, each time from the start.
class SheetRows {
  public:
    virtual ~SheetRows() = default;
    virtual void Rewind() = 0;
    // The next row; false after the last. Throws StreamFailure.
    virtual bool Next(std::vector<std::string>& row) = 0;
};

class WorkbookSheets {
  public:
    explicit WorkbookSheets(const std::string& path, std::uint32_t sheetRows = kMostSheetRows);
    ~WorkbookSheets();
    WorkbookSheets(const WorkbookSheets&) = delete;
    WorkbookSheets& operator=(const WorkbookSheets&) = delete;

    bool Opened() const { return book_ != nullptr; }

    // `carried`: the first columns are the sheet's own, written as text.
    // Throws StreamFailure when the rows cannot be read, SpillFailure when
    // what it keeps for Close cannot be written.
    void Sheet(const std::string& name, SheetRows& rows, std::size_t carried);

    // Closes the file; the message when it could not be written whole.
    std::optional<std::string> Close();

  private:
    void Cell(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column,
              const std::string& text, bool header, bool number, bool percent);
    void KeepExact(std::uint32_t row, std::uint16_t column, double number);
    void Failed(int error);
    std::optional<std::string> WriteExact();

    std::string path_;
    std::string temporary_;  // where libxlsxwriter keeps the rows until Close
    std::uint32_t sheetRows_;
    lxw_workbook* book_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* percent_ = nullptr;
    int sheets_ = 0;
    int error_ = 0;  // the first cell libxlsxwriter refused
    // By sheet: "CELL\tTEXT\n" for each number that libxlsxwriter's 16
    // digits would not give back exactly, in the order written.
    std::map<int, std::unique_ptr<SpillBuffer>> exact_;
};

}  // namespace telvaro::eval::run
