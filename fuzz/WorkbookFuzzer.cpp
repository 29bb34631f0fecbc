// telvaro-eval's workbook reader fed arbitrary bytes: as a sheet's XML
// packed into an .xlsx or .ods archive (so the XML, the cells and the rows
// are what is fuzzed, not the archive's checksums), or, now and then, as the
// whole file. Every input ends in the rows the spreadsheet reader takes or a
// WorkbookFault; nothing else may escape, and the rows' text is whole
// records.

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "eval/base/ByteStreams.h"
#include "eval/workbook/WorkbookRows.h"
#include "eval/workbook/ZipParts.h"

namespace {

using telvaro::eval::workbook::WorkbookForm;

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr const char* kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Class" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr const char* kRelations =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"/>)"
    R"(</Relationships>)";
constexpr const char* kStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>gre</t></si><si><t>Yes</t></si></sst>)";
constexpr const char* kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts><numFmt numFmtId="164" formatCode="0.0%"/></numFmts><cellXfs><xf numFmtId="0"/>)"
    R"(<xf numFmtId="9"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)";

// An archive in memory holding `parts` (name, text) as they are.
std::string Archive(const std::initializer_list<std::pair<const char*, std::string_view>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    Require(buffer != nullptr);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    Require(archive != nullptr);
    for (const auto& [name, text] : parts) {
        zip_source_t* part = zip_source_buffer(archive, text.data(), text.size(), 0);
        Require(part != nullptr && zip_file_add(archive, name, part, ZIP_FL_OVERWRITE) >= 0);
    }
    Require(zip_close(archive) == 0);
    std::string bytes;
    Require(zip_source_open(buffer) == 0);
    char block[1 << 14];
    for (zip_int64_t count; (count = zip_source_read(buffer, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(count));
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const WorkbookForm form = (pick & 1) ? WorkbookForm::Ods : WorkbookForm::Xlsx;
    std::string bytes;
    if (pick & 0x80) {
        bytes = rest;
    } else if (form == WorkbookForm::Ods) {
        bytes = Archive({{"content.xml", rest}});
    } else {
        bytes = Archive({{"xl/workbook.xml", kWorkbook},
                         {"xl/_rels/workbook.xml.rels", kRelations},
                         {"xl/sharedStrings.xml", kStrings},
                         {"xl/styles.xml", kStyles},
                         {"xl/worksheets/sheet1.xml", rest}});
    }
    const std::optional<std::string> sheet =
        (pick & 2) ? std::optional<std::string>("Class") : std::nullopt;
    try {
        const auto rows = telvaro::eval::workbook::OpenWorkbookRows(std::move(bytes), form, sheet);
        std::string text;
        char block[4096];
        while (const std::size_t count = rows->Read(block, sizeof block)) {
            text.append(block, count);
            Require(text.size() < (std::size_t{1} << 30));
        }
        // Whole records: every one ends its line.
        Require(text.empty() || text.back() == '\n');
    } catch (const telvaro::eval::workbook::WorkbookFault&) {
    } catch (const telvaro::eval::StreamFailure&) {
    }
    return 0;
}
