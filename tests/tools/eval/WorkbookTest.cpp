// telvaro-eval on workbooks (.xlsx, .ods) written by real programs (see
// workbooks/README.md): each cell read by its type, the answers those of the
// CSV form of the same class; each kind of bad workbook refused with a clear
// message and exit status 2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;

const std::string kWorkbooks = std::string(TELVARO_TOOLS_CASES_DIR) + "/../workbooks/";

// The example with a class of 1200 for its second student, as typed-class.xlsx holds it.
std::string ExampleWithClassOf1200() {
    std::string sheet = ReadFile(kExample);
    const std::string from = "7,100,";
    sheet.replace(sheet.find(from), from.size(), "7,1200,");
    return sheet;
}

TEST(ToolsWorkbook, LibreOfficesWorkbooksGiveTheCsvFormsAnswers) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--query-only"},
          std::vector<std::string>{"--query-only", "--jobs", "3", "--output", "json"},
          std::vector<std::string>{"--database", TELVARO_BUNDLED_DATABASE, "--output",
                                   "summary"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> fromCsv = options;
        fromCsv.push_back(kExample);
        const ToolRun csv = RunTool(fromCsv, "");
        for (const char* workbook : {"class-example.xlsx", "class-example.ods"}) {
            SCOPED_TRACE(workbook);
            std::vector<std::string> arguments = options;
            arguments.push_back(kWorkbooks + workbook);
            const ToolRun run = RunTool(arguments, "");
            EXPECT_EQ(run.ExitCode, csv.ExitCode) << run.Err;
            EXPECT_EQ(run.Err, csv.Err);
            EXPECT_EQ(run.Out, csv.Out);
        }
    }
}

// Percent cells holding 0.9 are 90; a "#,##0" cell showing 1.200 or 1,200 is
// 1200; sliders shown as 10.00 are 10. Read from standard input too.
TEST(ToolsWorkbook, CellsAreReadByTheirTypeNotByHowTheyShow) {
    const ToolRun csv = RunTool({"--query-only", "--csv"}, ExampleWithClassOf1200());
    const ToolRun run = RunTool({"--query-only", kWorkbooks + "typed-class.xlsx"}, "");
    EXPECT_EQ(run.ExitCode, csv.ExitCode) << run.Err;
    EXPECT_EQ(run.Out, csv.Out);
    const ToolRun piped =
        RunTool({"--query-only", "--input", "xlsx"}, ReadFile(kWorkbooks + "typed-class.xlsx"));
    EXPECT_EQ(piped.Out, csv.Out) << piped.Err;
}

TEST(ToolsWorkbook, SheetChoosesTheSheet) {
    const ToolRun notes =
        RunTool({"--query-only", "--sheet", "Notes", kWorkbooks + "typed-class.xlsx"}, "");
    EXPECT_EQ(notes.ExitCode, 0) << notes.Err;
    EXPECT_EQ(CsvRows(notes.Out).size(), 1u);
    for (const char* workbook : {"typed-class.xlsx", "class-example.ods"}) {
        const ToolRun missing =
            RunTool({"--query-only", "--sheet", "Marks", kWorkbooks + workbook}, "");
        EXPECT_EQ(missing.ExitCode, 2);
        EXPECT_THAT(missing.Err, HasSubstr("no sheet named \"Marks\"; the workbook's sheets are"));
    }
    const ToolRun onCsv = RunTool({"--query-only", "--sheet", "Notes", kExample}, "");
    EXPECT_EQ(onCsv.ExitCode, 2);
    EXPECT_THAT(onCsv.Err, HasSubstr("--sheet names a sheet of a workbook"));
}

struct CellCase {
    std::size_t Row;  // of cell-types.xlsx's output
    std::string Column, Cell, Value, Holds;
};

// A cell of a type no answer is gets the row refused, naming column and cell.
TEST(ToolsWorkbook, CellsOfTypesNoAnswerHasAreRefusedByColumnAndCell) {
    const ToolRun run = RunTool({"--query-only", kWorkbooks + "cell-types.xlsx"}, "");
    EXPECT_EQ(run.ExitCode, 2);
    const std::vector<CsvRow> rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<CellCase> cases{
        {0, "class_size", "H2", "2024-05-01", "a date or time"},
        {1, "gre", "C3", "TRUE", "a truth value"},
        {2, "class_rank", "G4", "", "a formula with no saved value"},
        {3, "class_rank", "G5", "5%", "a Percent-styled number"},
        {5, "verbal", "I7", "#DIV/0!", "an error value"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.Cell);
        const CsvRow& row = rows[c.Row];
        EXPECT_EQ(row.at("status"), "invalid");
        EXPECT_EQ(row.at("column"), c.Column);
        EXPECT_EQ(row.at("cell"), c.Cell);
        EXPECT_EQ(row.at("value"), c.Value);
        EXPECT_THAT(row.at("message"),
                    HasSubstr("column " + c.Column + ": the cell holds " + c.Holds));
    }
    // A custom Percent format ("0.0 %") holding 0.725 is 72.5.
    EXPECT_EQ(rows[4].at("status"), "ok");
}

struct BadCase {
    const char* File;
    std::string Message;
};

TEST(ToolsWorkbook, ABadWorkbookIsNamedAndEndsTheRunWithStatusTwo) {
    const std::vector<BadCase> cases{
        {"not-a-zip.xlsx", "not a workbook: it is no ZIP archive"},
        {"no-workbook.xlsx", "a ZIP archive without a workbook"},
        {"encrypted.xlsx", "the workbook is encrypted"},
        {"shared-string-out-of-range.xlsx", "names shared string 999, but the workbook has 48"},
        {"zip-bomb.xlsx", "unpacks to more than 256 MiB, the most one part of a workbook may hold"},
        {"row-past-the-last.xlsx", "the sheet has rows past row 1048576"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.File);
        const ToolRun run = RunTool({"--query-only", kWorkbooks + c.File}, "");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_THAT(run.Err, HasSubstr(std::string(c.File) + ": "));
        EXPECT_THAT(run.Err, HasSubstr(c.Message));
    }
}

// A sheet to its last row, 1,048,576, as LibreOffice writes one with a style
// on whole columns: the empty rows cost nothing.
TEST(ToolsWorkbook, ASheetToItsLastRowReadsAsItsFilledRows) {
    const ToolRun csv = RunTool({"--query-only", kExample}, "");
    const ToolRun run = RunTool({"--query-only", kWorkbooks + "whole-sheet.ods"}, "");
    EXPECT_EQ(run.ExitCode, csv.ExitCode) << run.Err;
    EXPECT_EQ(run.Out, csv.Out);
}

}  // namespace
}  // namespace telvaro::eval::test
