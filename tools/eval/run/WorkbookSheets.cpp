/*
 * Writes rows into the sheets of an .xlsx file, splitting a list that is too long for one sheet,
 * and then makes its numbers exact. Sheet passes over its rows twice, to measure and to write;
 * Cell chooses number or text, and KeepExact notes each number that the library's own writing
 * would change. Close finishes the archive first and then WriteExact replaces the affected sheet
 * parts, with ExactPart streaming each old part through and swapping in the noted texts. Cells
 * must be written row by row and left to right, since the notes are matched in that order. The
 * first library error is remembered and reported by Close.
 */
#include "eval/run/WorkbookSheets.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "eval/base/Utf8.h"

namespace telvaro::eval::run {
namespace {

// The columns that hold numbers; of them, those that are fractions read as
// percentages (0.29 is 29 %). Constant tables, not sets: nothing may be
// allocated before main, where a shortage of memory cannot be reported yet.
constexpr std::string_view kNumberColumns[] = {"line",
                                               "OverallScore",
                                               "AcceptanceLevel",
                                               "ReputationLevel",
                                               "PersonalScore",
                                               "AcademicScore",
                                               "AchievementScore",
                                               "GradeScore",
                                               "AnalyticalLimit",
                                               "QuantitativeLimit",
                                               "AcceptanceLimit",
                                               "count",
                                               "safety_count",
                                               "mid_count",
                                               "long_count",
                                               "why_quantitative",
                                               "why_analytical",
                                               "why_acceptance",
                                               "why_reputation",
                                               "why_expenditure",
                                               "Reputation",
                                               "Quantitative",
                                               "Analytical",
                                               "Acceptance"};
// A name here must be among kNumberColumns too, because the percent format is applied only to a
// cell written as a number.
constexpr std::string_view kPercentColumns[] = {"AcceptanceLevel", "AcceptanceLimit", "Acceptance"};

bool Among(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A number cell's value: the text read back as the double it was written
// from (a decimal comma as the run wrote it for such a sheet).
std::optional<double> NumberOf(std::string text) {
    // The whole text has to be one number: "12,5" gives 12.5, while "3 of 5" stops early and
    // "1,2,3" becomes "1.2.3" and stops at the second point, so both remain text. from_chars does
    // not depend on the locale.
    if (text.empty()) return std::nullopt;
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
    return value;
}

// A text cell: UTF-8 repaired, within a cell's 32,767 characters.
std::string CellText(std::string_view text) {
    std::string cleaned;
    // The length is counted in bytes, which are never fewer than the characters, and stopping at
    // 32,000 leaves room for the last sequence to run over.
    for (std::size_t i = 0; i < text.size() && cleaned.size() < 32000;) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            // A zero byte is dropped because the text is handed on as a C string, which would end
            // there.
            if (text[i] != '\0') cleaned += text[i];
            ++i;
        } else {
            // The helper returns how many input bytes it dealt with, and the scan goes on after
            // them.
            i += AppendRepairedUtf8(cleaned, text, i);
        }
    }
    return cleaned;
}

// A sheet's part read from libxlsxwriter's archive and written again with
// each kept number's exact text in its <v>: a zip source that reads a
// whole number of rows at a time, so only a row or so is held.
class ExactPart {
  public:
    // Both the archive handle and the kept numbers are only referred to; they must live until the
    // new archive has been closed, since libzip does the reading then.
    ExactPart(zip_t* from, zip_uint64_t index, const SpillBuffer& exact)
        : from_(from), index_(index), exact_(exact) {
        zip_error_init(&error_);
    }
    ~ExactPart() {
        if (file_) zip_fclose(file_);
        zip_error_fini(&error_);
    }

    // libzip drives the object through this function with the part as its state. Faults are left
    // in error_, where libzip fetches them with ZIP_SOURCE_ERROR after a return of -1.
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* part = static_cast<ExactPart*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                part->file_ = zip_fopen_index(part->from_, part->index_, 0);
                if (!part->file_) {
                    zip_error_set(&part->error_, ZIP_ER_READ, 0);
                    return -1;
                }
                return 0;
            case ZIP_SOURCE_READ:
                return part->Read(static_cast<char*>(data), static_cast<std::size_t>(length));
            case ZIP_SOURCE_CLOSE:
                if (part->file_) zip_fclose(part->file_);
                part->file_ = nullptr;
                return 0;
            case ZIP_SOURCE_STAT: {
                // No size is filled in: the mended text differs in length from the old part, and
                // by how much is known only once it has been read.
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&part->error_, data, length);
            case ZIP_SOURCE_FREE:
                // Once the source exists libzip owns the part, and this command is where it is
                // deleted.
                delete part;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                // Seeking is not among the commands offered, so the part is read from front to
                // back.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&part->error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

  private:
    zip_int64_t Read(char* data, std::size_t length) {
        try {
            // libzip may ask for far more than a row; a shorter read is
            // fine, and keeps what is held to a block or so.
            while (ready_.size() == used_ && !(done_ && carry_.empty())) {
                // One block may hold no complete row, so filling goes on until something is ready
                // or the part is used up. A return of 0 bytes therefore means the end and nothing
                // else.
                if (!Fill()) return -1;
            }
        } catch (const StreamFailure&) {
            zip_error_set(&error_, ZIP_ER_READ, 0);
            return -1;
        }
        const std::size_t count = std::min(length, ready_.size() - used_);
        std::memcpy(data, ready_.data() + used_, count);
        used_ += count;
        return static_cast<zip_int64_t>(count);
    }

    // Reads on to a row's end and moves the rows read, mended, to ready_.
    bool Fill() {
        // Text already handed out is dropped only when all of it has been used, as used_ counts
        // from the start of ready_.
        if (used_ == ready_.size()) {
            ready_.clear();
            used_ = 0;
        }
        if (!done_) {
            char block[1 << 16];
            const zip_int64_t count = zip_fread(file_, block, sizeof block);
            if (count < 0) {
                zip_error_set(&error_, ZIP_ER_READ, 0);
                return false;
            }
            if (count == 0) done_ = true;
            // New text joins what was left over, so a row or a tag split between two blocks is
            // whole again before it is searched.
            carry_.append(block, static_cast<std::size_t>(count));
        }
        const std::size_t rowEnd = carry_.rfind("</row>");
        if (!done_ && rowEnd == std::string::npos) return true;
        // Six is the length of "</row>". From "...</row><row r=" the cut falls after the first tag
        // and the begun row waits in carry_. At the end of the part all that is left goes,
        // including what follows the last row.
        const std::size_t cut = done_ ? carry_.size() : rowEnd + 6;
        std::string rows = carry_.substr(0, cut);
        carry_.erase(0, cut);
        Mend(rows);
        ready_ += rows;
        return true;
    }

    // The kept numbers whose cells are in `rows` (they come in order).
    void Mend(std::string& rows) {
        // Searching on from the last cell found works because KeepExact noted the cells in the
        // order they were written, and it saves going over the piece from its start for each
        // number.
        std::size_t from = 0;
        while (NextExact()) {
            // The closing quote belongs to the search: without it A1 would also match A10.
            const std::size_t cell = rows.find("<c r=\"" + reference_ + "\"", from);
            // reference_ stays set, so NextExact gives the same number again when the next rows
            // arrive.
            if (cell == std::string::npos) return;  // in a later piece
            const std::size_t open = rows.find("<v>", cell);
            const std::size_t close = rows.find("</v>", open);
            const std::size_t end = rows.find("</c>", cell);
            // The value must begin before this cell's own end; otherwise the <v> found is a later
            // cell's and is left alone.
            if (open != std::string::npos && close != std::string::npos && open < end) {
                // The offset of 3 skips "<v>", so only the text between the tags changes.
                rows.replace(open + 3, close - open - 3, text_);
            }
            from = cell;
            // An empty reference_ tells NextExact to move on to the next line.
            reference_.clear();
        }
    }

    // The next kept number's cell and text, read from exact_; false after the last.
    bool NextExact() {
        // A number not yet placed is kept until Mend has found its cell. Otherwise the next line,
        // a cell reference, a tab and the number, is put together from blocks of 64 KiB.
        if (!reference_.empty()) return true;
        std::string line;
        for (;;) {
            if (blockUsed_ == block_.size()) {
                block_.resize(1 << 16);
                block_.resize(exact_.ReadAt(at_, block_.data(), block_.size()));
                at_ += block_.size();
                blockUsed_ = 0;
                if (block_.empty()) break;
            }
            const std::size_t end = block_.find('\n', blockUsed_);
            // Without a line end in the block the count is huge and append stops at the block's
            // end; the loop then fetches the next block and adds the rest of the line.
            line.append(block_, blockUsed_, end - blockUsed_);
            blockUsed_ = end == std::string::npos ? block_.size() : end + 1;
            if (end != std::string::npos) break;
        }
        const std::size_t tab = line.find('\t');
        // At the end of the kept text the line is empty and has no tab, which is how the end is
        // noticed.
        if (tab == std::string::npos) return false;
        reference_ = line.substr(0, tab);
        text_ = line.substr(tab + 1);
        return true;
    }

    zip_t* from_;
    zip_uint64_t index_;
    const SpillBuffer& exact_;
    std::uint64_t at_ = 0;  // what was read of exact_ into block_
    std::string block_;
    std::size_t blockUsed_ = 0;
    std::string reference_, text_;
    zip_file_t* file_ = nullptr;
    zip_error_t error_;
    std::string carry_, ready_;
    std::size_t used_ = 0;
    bool done_ = false;
};

}  // namespace

// At least 2 rows, a header and one row of data: with less, Sheet would place no data in a part
// and its loop would not come to an end.
WorkbookSheets::WorkbookSheets(const std::string& path, std::uint32_t sheetRows)
    : path_(path), sheetRows_(std::max<std::uint32_t>(sheetRows, 2)) {
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later one begins, so a cell of an earlier row can no longer be added.
    options.constant_memory = LXW_TRUE;
    // Lets the archive hold parts beyond the 4 GiB of the plain ZIP format.
    options.use_zip64 = LXW_TRUE;
    const char* directory = std::getenv("TMPDIR");
    temporary_ = directory && *directory ? directory : "/tmp";
    options.tmpdir = temporary_.data();
    book_ = workbook_new_opt(path.c_str(), &options);
    // book_ stays null when the file cannot be made; the caller has to ask Opened() before adding
    // sheets.
    if (!book_) return;
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    percent_ = workbook_add_format(book_);
    format_set_num_format(percent_, "0%");
}

WorkbookSheets::~WorkbookSheets() {
    // Reached with a book only when Close was not called, for instance after an exception; the
    // library's memory is still freed.
    if (book_) workbook_close(book_);
}

void WorkbookSheets::Failed(int error) {
    // Later errors often follow from the first, so the first is the one kept.
    if (error != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = error;
}

void WorkbookSheets::Sheet(const std::string& name, SheetRows& rows, std::size_t carried) {
    // First pass: the header, the widths and how many rows follow it.
    std::vector<std::string> header;
    std::vector<std::string> row;
    rows.Rewind();
    if (!rows.Next(header)) {
        // Even without a header the sheet is added, and counted, because sheets_ must keep step
        // with the numbers in the archive's part names.
        ++sheets_;
        if (!workbook_add_worksheet(book_, name.c_str()))
            Failed(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return;
    }
    // Widths start at 8 and grow by 1.2 per byte up to 60: a text of 5 bytes leaves 8, one of 20
    // gives 24 and one of 100 gives 60.
    std::vector<double> widths(header.size(), 8);
    const auto widen = [&widths](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            widths[c] =
                std::max(widths[c], std::min(60.0, 1.2 * static_cast<double>(cells[c].size())));
        }
    };
    widen(header);
    std::uint64_t count = 0;
    for (; rows.Next(row); ++count) widen(row);
    std::vector<bool> numbers(header.size()), percents(header.size());
    // Carried columns are left as text whatever their title, so a student's number such as 007
    // keeps its zeros.
    for (std::size_t c = carried; c < header.size(); ++c) {
        numbers[c] = Among(kNumberColumns, header[c]);
        percents[c] = Among(kPercentColumns, header[c]);
    }
    rows.Rewind();
    rows.Next(header);
    // One row of each sheet is taken by the header, which is repeated on every part.
    const std::uint64_t perSheet = sheetRows_ - 1;
    std::uint64_t left = count;
    // The first part is made even with no rows, so the sheet is there with its header. With
    // sheetRows_ at 3, five rows go 2, 2 and 1 to "Summary", "Summary 2" and "Summary 3".
    for (int part = 1; part == 1 || left > 0; ++part) {
        const std::string shownName = part == 1 ? name : name + " " + std::to_string(part);
        lxw_worksheet* sheet = workbook_add_worksheet(book_, shownName.c_str());
        // Raised before any cell is written, because KeepExact files its numbers under the current
        // sheet's count.
        ++sheets_;
        if (!sheet) {
            Failed(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            return;
        }
        // The smaller value is taken in 64 bits and only then narrowed, so a very long list cannot
        // wrap around.
        const auto here = static_cast<std::uint32_t>(std::min(left, perSheet));
        for (std::size_t c = 0; c < widths.size(); ++c) {
            Failed(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        widths[c], nullptr));
        }
        worksheet_freeze_panes(sheet, 1, 0);
        Failed(worksheet_autofilter(sheet, 0, 0, here, static_cast<lxw_col_t>(header.size() - 1)));
        for (std::size_t c = 0; c < header.size(); ++c) {
            Cell(sheet, 0, static_cast<std::uint16_t>(c), header[c], true, false, false);
        }
        for (std::uint32_t r = 1; r <= here; ++r) {
            if (!rows.Next(row)) {
                Failed(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);  // fewer than counted
                return;
            }
            // Cells beyond the header have no width or kind and are left out; a short row leaves
            // its last cells blank.
            for (std::size_t c = 0; c < row.size() && c < header.size(); ++c) {
                Cell(sheet, r, static_cast<std::uint16_t>(c), row[c], false, numbers[c],
                     percents[c]);
            }
        }
        left -= here;
    }
}

void WorkbookSheets::Cell(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column,
                          const std::string& text, bool header, bool number, bool percent) {
    // Text in a number column that does not read as a number falls through and is written as text,
    // so nothing is lost. An empty cell is not written at all.
    if (const auto value = number ? NumberOf(text) : std::nullopt) {
        Failed(worksheet_write_number(sheet, row, column, *value, percent ? percent_ : nullptr));
        KeepExact(row, column, *value);
    } else if (!text.empty()) {
        Failed(worksheet_write_string(sheet, row, column, CellText(text).c_str(),
                                      header ? bold_ : nullptr));
    }
}

// libxlsxwriter writes a number with 16 significant digits, which does not
// always read back as the same double: each cell where it would not is
// given its shortest exact text when the workbook is closed.
void WorkbookSheets::KeepExact(std::uint32_t row, std::uint16_t column, double number) {
    char written[64];
    // The same format the library uses, to see what it will write. For 0.1 + 0.2 it gives 0.3,
    // which reads back as another double, so 0.30000000000000004 is kept; 0.29 reads back equal
    // and needs nothing.
    std::snprintf(written, sizeof written, "%.16G", number);
    double back = 0;
    std::from_chars(written, written + std::strlen(written), back);
    if (back == number) return;
    char exact[32];
    const auto end = std::to_chars(exact, exact + sizeof exact, number).ptr;
    char reference[32];
    // Row and column count from 0, so row 4 and column 2 give C5, the name the cell has in the
    // sheet's part.
    lxw_rowcol_to_cell(reference, row, column);
    std::unique_ptr<SpillBuffer>& kept = exact_[sheets_];
    if (!kept) kept = std::make_unique<SpillBuffer>();
    kept->Text() += reference;
    kept->Text() += '\t';
    kept->Text().append(exact, end);
    kept->Text() += '\n';
    kept->SpillIfFull();
}

std::optional<std::string> WorkbookSheets::Close() {
    const lxw_error error = workbook_close(book_);
    // workbook_close frees the book even when it fails, so the pointer is cleared at once and the
    // destructor does not close it again.
    book_ = nullptr;
    if (error != LXW_NO_ERROR) return lxw_strerror(error);
    if (error_ != LXW_NO_ERROR) return lxw_strerror(static_cast<lxw_error>(error_));
    // Comes last, as the archive is complete on disk only after the library has closed it.
    return WriteExact();
}

std::optional<std::string> WorkbookSheets::WriteExact() {
    // With no number to mend the archive is left just as the library wrote it.
    if (exact_.empty()) return std::nullopt;
    int error = 0;
    // The parts are read from the archive as it was, through a handle of
    // their own, while the archive is written again beside it.
    zip_t* from = zip_open(path_.c_str(), ZIP_RDONLY, &error);
    zip_t* archive = from ? zip_open(path_.c_str(), 0, &error) : nullptr;
    if (!archive) {
        if (from) zip_discard(from);
        return "cannot reopen it to write its numbers exactly";
    }
    for (const auto& [sheet, cells] : exact_) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
        const zip_int64_t index = zip_name_locate(from, name.c_str(), 0);
        if (index < 0) continue;
        auto* part = new ExactPart(from, static_cast<zip_uint64_t>(index), *cells);
        zip_source_t* source = zip_source_function(archive, &ExactPart::Callback, part);
        // Without a source libzip never took the part over, so it is deleted here; with one,
        // freeing the source deletes it through ZIP_SOURCE_FREE.
        if (!source) delete part;
        if (!source || zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) < 0) {
            // zip_file_replace takes the source over only when it succeeds, so after a failure it
            // is still ours to free.
            if (source) zip_source_free(source);
            zip_discard(archive);
            zip_discard(from);
            return "cannot write its numbers exactly";
        }
    }
    std::optional<std::string> failed;
    // The replacing happens here: libzip now calls each part's Callback, so the handle in from and
    // the kept numbers have to be alive until this returns. After a failure the archive is still
    // open, and its message is copied before it is discarded.
    if (zip_close(archive) != 0) {
        failed = zip_strerror(archive);
        zip_discard(archive);
    }
    // This handle was only read from, so there is nothing to save in it.
    zip_discard(from);
    return failed;
}

}  // namespace telvaro::eval::run
