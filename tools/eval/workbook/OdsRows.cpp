// An OpenDocument spreadsheet (.ods): every sheet is a table in content.xml,
// streamed until the one asked for has ended. Rows and cells may be
// repeated (number-rows-repeated, number-columns-repeated); a cell's type and
// value are its office: attributes, its shown text the paragraphs inside.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "eval/workbook/SheetSource.h"
#include "eval/workbook/WorkbookRows.h"

namespace telvaro::eval::workbook {
namespace {

// The tails of the standard's namespace names. They keep equal local names apart, such as the
// value-type of office: and that of calcext: on one cell.
constexpr std::string_view kTable = "opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "opendocument:xmlns:text:1.0";
// LibreOffice's extension namespace: where it says a cell holds an error.
constexpr std::string_view kCalcExtension = "xmlns:calcext:1.0";

// Reads a repeat attribute, giving at least 1. A missing one counts as 1, and so does one that is
// no number or overflows, since from_chars then leaves count untouched; "0" and "-2" are raised to
// 1.
std::int64_t Count(const char** attributes, std::string_view local) {
    const char* text = Attribute(attributes, local, kTable);
    if (!text) return 1;
    std::int64_t count = 1;
    std::from_chars(text, text + std::strlen(text), count);
    return count < 1 ? 1 : count;
}

// Turns the XML events of one sheet into calls on Rows(). A cell's attributes are stored when it
// starts, its text gathers while it is open, and the cell is passed on only at its end, when both
// are known. Rows and cells count only while reading_ is set and tables_ is exactly 1, that is,
// directly in the chosen sheet.
class OdsSheet final : public SheetEvents {
  public:
    explicit OdsSheet(std::optional<std::string> sheet)
        : SheetEvents("content.xml"), wanted_(std::move(sheet)) {}

    // With a name given, names_ lists the sheets that were passed without a match. Without one the
    // first table would have been taken, so found_ is false only if there was none.
    void Finish() override {
        if (found_) return;
        if (wanted_) {
            throw WorkbookFault("no sheet named \"" + *wanted_ + "\"; the workbook's sheets are " +
                                names_);
        }
        throw WorkbookFault("the workbook has no sheet");
    }

  protected:
    void Start(const char* name, const char** attributes) override {
        if (IsName(name, kTable, "table")) {
            // The depth is raised before returning, so the inner table's rows and cells are
            // ignored until its end lowers tables_ to 1 again.
            if (tables_++ > 0) return;  // a table inside a cell of the sheet
            const char* title = Attribute(attributes, "name", kTable);
            const std::string sheet = title ? title : "";
            names_ += (names_.empty() ? "" : ", ") + sheet;
            // Without a wanted name the first sheet is read. If "Data" is wanted and "Intro" comes
            // first, this is false for "Intro" and true for "Data".
            reading_ = !wanted_ || *wanted_ == sheet;
            found_ = found_ || reading_;
            return;
        }
        if (!reading_ || tables_ != 1) return;
        // A cell's comment holds paragraphs of its own, which would otherwise be added to the
        // cell's text.
        if (annotation_ > 0 || IsName(name, kOffice, "annotation")) {
            if (IsName(name, kOffice, "annotation")) ++annotation_;
            return;
        }
        if (IsName(name, kTable, "table-row")) {
            row_ = Rows().NextRow();
            Rows().StartRow(row_);
            // Kept until the row's end, because its cells come first and the whole row is then
            // repeated.
            rowRepeat_ = Count(attributes, "number-rows-repeated");
            column_ = 0;
        } else if (IsName(name, kTable, "table-cell") ||
                   IsName(name, kTable, "covered-table-cell")) {
            // Cells covered by a merged one still take up their columns; skipping them would shift
            // the cells after them to the left.
            StartCell(attributes);
        } else if (inCell_ && IsName(name, kText, "p")) {
            // Separates paragraphs without a trailing break: "a" and "b" give "a\nb".
            if (paragraphs_++ > 0) text_ += '\n';
            ++inParagraph_;
        } else if (inCell_ && IsName(name, kText, "s")) {
            const char* c = Attribute(attributes, "c", kText);
            std::int64_t spaces = 1;
            if (c) std::from_chars(c, c + std::strlen(c), spaces);
            // No count means one space. The clamp bounds what a single element can add: 5000 gives
            // 1024 spaces, and a negative count none.
            text_.append(static_cast<std::size_t>(std::clamp<std::int64_t>(spaces, 0, 1024)), ' ');
        } else if (inCell_ && IsName(name, kText, "tab")) {
            text_ += '\t';
        } else if (inCell_ && IsName(name, kText, "line-break")) {
            text_ += '\n';
        }
    }

    void End(const char* name) override {
        if (IsName(name, kTable, "table")) {
            if (--tables_ == 0 && reading_) Stop();  // the sheet has ended
            return;
        }
        if (!reading_ || tables_ != 1) return;
        if (annotation_ > 0) {
            if (IsName(name, kOffice, "annotation")) --annotation_;
            return;
        }
        if (IsName(name, kTable, "table-cell") || IsName(name, kTable, "covered-table-cell")) {
            // column_ moves on only after the cell is read, as CellRead uses it. A cell at column
            // 2 repeated 3 times is passed with column 2, and the next one starts at 5.
            Rows().Cell(column_, CellRead(), cellRepeat_);
            column_ += cellRepeat_;
            inCell_ = false;
        } else if (IsName(name, kTable, "table-row")) {
            Rows().EndRow(rowRepeat_);
        } else if (inCell_ && IsName(name, kText, "p")) {
            --inParagraph_;
        }
    }

    void Text(std::string_view text) override {
        // Text outside paragraphs, such as the white space between elements, is dropped. It is
        // appended because one paragraph may arrive in several parts.
        if (inCell_ && annotation_ == 0 && inParagraph_ > 0) text_ += text;
    }

  private:
    // Sets every field of the cell anew, so nothing carries over from the one before.
    void StartCell(const char** attributes) {
        inCell_ = true;
        cellRepeat_ = Count(attributes, "number-columns-repeated");
        const char* type = Attribute(attributes, "value-type", kOffice);
        const char* extension = Attribute(attributes, "value-type", kCalcExtension);
        const char* value = Attribute(attributes, "value", kOffice);
        type_ = type ? type : "";
        error_ = extension && std::string_view(extension) == "error";
        value_ = value ? value : "";
        const char* date = Attribute(attributes, "date-value", kOffice);
        const char* time = Attribute(attributes, "time-value", kOffice);
        const char* truth = Attribute(attributes, "boolean-value", kOffice);
        // The first of the three that is present; it is used only when an unreadable cell shows no
        // text.
        special_ = date ? date : time ? time : truth ? truth : "";
        formula_ = Attribute(attributes, "formula", kTable) != nullptr;
        text_.clear();
        paragraphs_ = inParagraph_ = 0;
    }

    // The order of the tests matters: an error cell may also carry an ordinary value type and
    // would otherwise pass as text or a number.
    SheetCell CellRead() const {
        SheetCell cell;
        const auto unreadable = [&](const char* holds) {
            cell.What = SheetCell::Kind::Unreadable;
            cell.Holds = holds;
            // Prefers what the sheet shows: a truth value shown as "WAHR" and saved as "true"
            // gives "WAHR", but "true" if it has no text.
            cell.Text = text_.empty() ? special_ : text_;
            return cell;
        };
        if (error_) return unreadable("an error value");
        if (type_.empty()) {
            // Without this test, a formula that was never calculated would look like an empty
            // cell.
            if (formula_)
                return unreadable("a formula with no saved value (open the workbook and save it)");
            cell.What = text_.empty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
            cell.Text = text_;
            return cell;
        }
        if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
            cell.What = SheetCell::Kind::Number;
            // Taken from the saved value, not the shown text, which may be rounded: 1.2345 shown
            // as "1.23" stays 1.2345.
            cell.Number = SavedNumber(value_, column_, row_);
            cell.Percent = type_ == "percentage";
            return cell;
        }
        if (type_ == "date" || type_ == "time") return unreadable("a date or time");
        if (type_ == "boolean") return unreadable("a truth value");
        // Strings and any type not named above are read by their shown text.
        cell.What = text_.empty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
        cell.Text = text_;
        return cell;
    }

    std::optional<std::string> wanted_;
    std::string names_;
    // Nesting depths: tables_ is 1 directly inside a sheet, and annotation_ is above 0 inside a
    // comment.
    int tables_ = 0, annotation_ = 0;
    bool reading_ = false, found_ = false, inCell_ = false, error_ = false, formula_ = false;
    // row_ and column_ are where the current row or cell starts, before its repeats.
    std::int64_t row_ = 0, rowRepeat_ = 1, cellRepeat_ = 1, column_ = 0;
    // Paragraphs begun in this cell, and those still open.
    std::int64_t paragraphs_ = 0, inParagraph_ = 0;
    std::string type_, value_, special_, text_;
};

// Checks the archive before any row is read, so that a wrong or encrypted file gets a message
// saying what to do instead of an XML fault. A missing manifest is accepted. The returned source
// takes over the archive.
std::unique_ptr<ByteSource> OpenOdsRows(std::unique_ptr<ZipParts> parts,
                                        const std::optional<std::string>& sheet) {
    if (!parts->Has("content.xml")) {
        throw WorkbookFault(parts->Has("xl/workbook.xml")
                                ? "an Office Open XML file, not .ods: name it .xlsx or add "
                                  "--input xlsx"
                                : "a ZIP archive without a spreadsheet (no content.xml): not an "
                                  ".ods file");
    }
    // An encrypted part is named in the manifest; unpacked it is no XML.
    if (const auto manifest = parts->Whole("META-INF/manifest.xml")) {
        if (manifest->find("encryption-data") != std::string::npos) {
            throw WorkbookFault(
                "the workbook is encrypted (saved with a password): save it without one");
        }
    }
    return std::make_unique<SheetSource>(std::move(parts), "content.xml",
                                         std::make_unique<OdsSheet>(sheet));
}

}  // namespace

// The form is the caller's choice and is not detected here; an .xlsx opened as Ods is refused in
// OpenOdsRows. Every form other than Ods is opened as .xlsx.
std::unique_ptr<ByteSource> OpenWorkbookRows(std::string bytes, WorkbookForm form,
                                             const std::optional<std::string>& sheet) {
    auto parts = std::make_unique<ZipParts>(std::move(bytes));
    if (form == WorkbookForm::Ods) return OpenOdsRows(std::move(parts), sheet);
    return OpenXlsxRows(std::move(parts), sheet);
}

}  // namespace telvaro::eval::workbook
