#include "eval/run/WorkbookOutput.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "eval/base/Utf8.h"
#include "eval/run/RunLines.h"
#include "eval/run/WorkbookRun.h"
#include "process/StandardDescriptors.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::run {
namespace {

using Table = std::vector<std::vector<std::string>>;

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
constexpr std::string_view kPercentColumns[] = {"AcceptanceLevel", "AcceptanceLimit", "Acceptance"};
// The refusal's columns, and the start of every form's own columns.
constexpr std::string_view kRefusalColumns[] = {"status", "message", "focus", "column",
                                                "value",  "cell",    "also"};

bool Among(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A CSV text as the run wrote it: its separator is the one its header uses.
Table TableOf(const std::string& text) {
    const std::string_view header(text.data(), std::min(text.find('\n'), text.size()));
    char separator = ',';
    for (const char candidate : {';', '\t'}) {
        if (std::count(header.begin(), header.end(), candidate) >
            std::count(header.begin(), header.end(), separator)) {
            separator = candidate;
        }
    }
    csv::ReaderOptions options;
    options.Separator = separator;
    options.MaxRecordBytes = std::size_t{1} << 30;
    csv::Reader reader(text, options);
    Table table;
    while (reader.Next() == csv::Reader::Result::Record) {
        std::vector<std::string> row;
        for (std::size_t i = 0; i < reader.Current().size(); ++i) {
            row.emplace_back(reader.Current()[i]);
        }
        table.push_back(std::move(row));
    }
    return table;
}

// A number cell's value: the text read back as the double it was written
// from (a decimal comma as the run wrote it for such a sheet).
std::optional<double> NumberOf(std::string text) {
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
    for (std::size_t i = 0; i < text.size() && cleaned.size() < 32000;) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            if (text[i] != '\0') cleaned += text[i];
            ++i;
        } else {
            i += AppendRepairedUtf8(cleaned, text, i);
        }
    }
    return cleaned;
}

class WorkbookWriter {
  public:
    explicit WorkbookWriter(const std::string& path) : book_(workbook_new(path.c_str())) {
        if (!book_) return;
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        percent_ = workbook_add_format(book_);
        format_set_num_format(percent_, "0%");
    }
    ~WorkbookWriter() {
        if (book_) workbook_close(book_);
    }
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    bool Opened() const { return book_ != nullptr; }

    // `carried`: the first columns are the sheet's own, written as text.
    void Sheet(const char* name, const Table& table, std::size_t carried) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name);
        ++sheets_;
        if (!sheet || table.empty()) return;
        const std::vector<std::string>& header = table.front();
        std::vector<double> widths(header.size(), 8);
        for (std::size_t r = 0; r < table.size(); ++r) {
            for (std::size_t c = 0; c < table[r].size() && c < header.size(); ++c) {
                const std::string& text = table[r][c];
                const auto row = static_cast<lxw_row_t>(r);
                const auto column = static_cast<lxw_col_t>(c);
                const bool numbers = r > 0 && c >= carried && Among(kNumberColumns, header[c]);
                if (const auto number = numbers ? NumberOf(text) : std::nullopt) {
                    worksheet_write_number(sheet, row, column, *number,
                                           Among(kPercentColumns, header[c]) ? percent_ : nullptr);
                    KeepExact(sheets_, row, column, *number);
                } else if (!text.empty()) {
                    worksheet_write_string(sheet, row, column, CellText(text).c_str(),
                                           r == 0 ? bold_ : nullptr);
                }
                widths[c] =
                    std::max(widths[c], std::min(60.0, 1.2 * static_cast<double>(text.size())));
            }
        }
        for (std::size_t c = 0; c < widths.size(); ++c) {
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 widths[c], nullptr);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.size() - 1),
                             static_cast<lxw_col_t>(header.size() - 1));
    }

    // Closes the file; the message when it could not be written.
    std::optional<std::string> Close(const std::string& path) {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR) return lxw_strerror(error);
        return WriteExact(path);
    }

  private:
    // libxlsxwriter writes a number with 16 significant digits, which does
    // not always read back as the same double: each cell where it would not
    // is given its shortest exact text afterwards.
    void KeepExact(int sheet, lxw_row_t row, lxw_col_t column, double number) {
        char written[64];
        std::snprintf(written, sizeof written, "%.16G", number);
        double back = 0;
        std::from_chars(written, written + std::strlen(written), back);
        if (back == number) return;
        char exact[32];
        const auto end = std::to_chars(exact, exact + sizeof exact, number).ptr;
        char reference[32];
        lxw_rowcol_to_cell(reference, row, column);
        exact_[sheet][reference] = std::string(exact, end);
    }

    std::optional<std::string> WriteExact(const std::string& path) {
        if (exact_.empty()) return std::nullopt;
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), 0, &error);
        if (!archive) return "cannot reopen it to write its numbers exactly";
        std::vector<std::string> parts;  // kept until the archive is closed
        parts.reserve(exact_.size());
        for (const auto& [sheet, cells] : exact_) {
            const std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
            zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
            if (!file) continue;
            std::string xml;
            char block[1 << 16];
            for (zip_int64_t count; (count = zip_fread(file, block, sizeof block)) > 0;) {
                xml.append(block, static_cast<std::size_t>(count));
            }
            zip_fclose(file);
            for (const auto& [reference, text] : cells) {
                const std::size_t cell = xml.find("<c r=\"" + reference + "\"");
                const std::size_t open = xml.find("<v>", cell);
                const std::size_t close = xml.find("</v>", open);
                if (cell == std::string::npos || open == std::string::npos ||
                    close == std::string::npos || xml.find("</c>", cell) < open) {
                    continue;
                }
                xml.replace(open + 3, close - open - 3, text);
            }
            parts.push_back(std::move(xml));
            zip_source_t* source =
                zip_source_buffer(archive, parts.back().data(), parts.back().size(), 0);
            const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
            if (!source || index < 0 ||
                zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) < 0) {
                if (source) zip_source_free(source);
                zip_discard(archive);
                return "cannot write its numbers exactly";
            }
        }
        if (zip_close(archive) != 0) {
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            return why;
        }
        return std::nullopt;
    }

    int sheets_ = 0;
    std::map<int, std::map<std::string, std::string>> exact_;
    lxw_workbook* book_;
    lxw_format* bold_ = nullptr;
    lxw_format* percent_ = nullptr;
};

std::size_t IndexOf(const std::vector<std::string>& header, std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

// The rows of `table` that are no answer, with the carried columns and the
// refusal's.
Table RefusedOf(const Table& summary, std::size_t carried) {
    Table refused;
    if (summary.empty()) return refused;
    const std::vector<std::string>& header = summary.front();
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < carried; ++c) columns.push_back(c);
    for (const std::string_view name : kRefusalColumns) columns.push_back(IndexOf(header, name));
    const std::size_t status = IndexOf(header, "status");
    for (std::size_t r = 0; r < summary.size(); ++r) {
        if (r > 0 && (status >= summary[r].size() || summary[r][status] == "ok")) continue;
        std::vector<std::string> row;
        for (const std::size_t c : columns)
            row.push_back(c < summary[r].size() ? summary[r][c] : "");
        refused.push_back(std::move(row));
    }
    return refused;
}

// Each figure's steps, a row per student and figure.
Table StepsOf(const Table& summary, std::size_t carried) {
    Table steps;
    if (summary.empty()) return steps;
    const std::vector<std::string>& header = summary.front();
    std::vector<std::string> head(header.begin(), header.begin() + static_cast<long>(carried));
    head.insert(head.end(), {"figure", "steps"});
    steps.push_back(head);
    for (std::size_t r = 1; r < summary.size(); ++r) {
        for (std::size_t c = carried; c < header.size() && c < summary[r].size(); ++c) {
            if (!header[c].ends_with("_steps") || summary[r][c].empty()) continue;
            std::vector<std::string> row(summary[r].begin(),
                                         summary[r].begin() + static_cast<long>(carried));
            row.push_back(header[c].substr(0, header[c].size() - 6));
            row.push_back(summary[r][c]);
            steps.push_back(std::move(row));
        }
    }
    return steps;
}

bool CopyFile(const std::string& path, int to) {
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    char block[1 << 16];
    bool done = true;
    for (;;) {
        const ssize_t count = ::read(from, block, sizeof block);
        if (count == 0) break;
        if (count < 0 || !WriteAll(to, std::string_view(block, static_cast<std::size_t>(count)))) {
            done = false;
            break;
        }
    }
    const int saved = errno;
    ::close(from);
    errno = saved;
    return done;
}

}  // namespace

int WriteWorkbookOutput(ByteSource& in, std::ostream& err, const EvalOptions& options) {
    std::optional<std::string> read;
    try {
        read = ReadWholeInput(in);
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    if (!read) {
        err << kProgramPrefix
            << "the input is larger than 256 MiB, more than a workbook's output holds\n";
        return 2;
    }
    const std::string& bytes = *read;
    EvalOptions summary = options;
    summary.WorkbookOutput = false;
    summary.OutputFile.reset();
    summary.Output = OutputForm::Summary;
    MemorySource summaryIn(bytes);
    StringSink summaryOut;
    const int status = RunLines(summaryIn, summaryOut, err, summary);
    if (status == 1 || summaryOut.Text().empty()) return status == 0 ? 1 : status;
    EvalOptions universities = summary;
    universities.Output = OutputForm::Csv;
    universities.Match.ReportDirectory.reset();
    MemorySource universitiesIn(bytes);
    StringSink universitiesOut;
    std::ostringstream quiet;  // the summary's run has said it all
    if (RunLines(universitiesIn, universitiesOut, quiet, universities) == 1) {
        err << quiet.str();
        return 1;
    }

    const Table summaryTable = TableOf(summaryOut.Text());
    const std::size_t carried = summaryTable.empty() ? 0 : IndexOf(summaryTable.front(), "status");
    std::string path;
    if (options.OutputFile) {
        path = *options.OutputFile + ".partial";
    } else {
        const char* directory = std::getenv("TMPDIR");
        path = std::string(directory && *directory ? directory : "/tmp") + "/telvaro-eval-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            err << kProgramPrefix << "cannot make a temporary file in " << path << ": "
                << std::strerror(errno) << '\n';
            return 1;
        }
        ::close(fd);
    }
    std::optional<std::string> failed;
    {
        WorkbookWriter writer(path);
        if (!writer.Opened()) {
            failed = "cannot be created";
        } else {
            writer.Sheet("Summary", summaryTable, carried);
            writer.Sheet("Universities", TableOf(universitiesOut.Text()), carried);
            writer.Sheet("Refused", RefusedOf(summaryTable, carried), carried);
            if (options.Match.Explain)
                writer.Sheet("Steps", StepsOf(summaryTable, carried), carried);
            failed = writer.Close(path);
        }
    }
    const std::string shown = options.OutputFile ? *options.OutputFile : "standard output";
    if (!failed && options.OutputFile && ::rename(path.c_str(), options.OutputFile->c_str()) != 0) {
        failed = std::strerror(errno);
    }
    if (!failed && !options.OutputFile &&
        !CopyFile(path, process::StandardDescriptor(STDOUT_FILENO)))
        failed = std::strerror(errno);
    if (failed) ::unlink(path.c_str());
    if (!options.OutputFile) ::unlink(path.c_str());
    if (failed) {
        err << kProgramPrefix << "cannot write the workbook to " << shown << ": " << *failed
            << '\n';
        return 1;
    }
    return status;
}

}  // namespace telvaro::eval::run
