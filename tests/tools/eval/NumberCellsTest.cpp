// Number cells in the forms spreadsheet programs export them: each locale's
// decimal mark, thousands separators that are never taken for one, and a
// Percent cell's "%" after a space.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/spreadsheet/NumberCells.h"

namespace telvaro::eval::test {
using namespace telvaro::eval::spreadsheet;
namespace {

constexpr const char* kNbsp = "\xC2\xA0";
constexpr const char* kNarrowNbsp = "\xE2\x80\xAF";

struct CellCase {
    std::string Cell;
    DecimalMark Mark;
    bool Percent;
    std::string Text;  // as the screen's box gets it; empty when refused
};

TEST(ToolsNumberCells, ReadAsTheSheetWroteThem) {
    const DecimalMark unknown = DecimalMark::Unknown, point = DecimalMark::Point,
                      comma = DecimalMark::Comma;
    const std::vector<CellCase> cases{
        // The decimal mark either way, whatever the sheet's, when the cell tells it.
        {"7,00", unknown, false, "7.00"},
        {"3.5", comma, false, "3.5"},
        {"0,500", unknown, false, "0.500"},
        {"1.200,5", unknown, false, "1200.5"},
        {"1,200.5", unknown, false, "1200.5"},
        // A lone group of three: as the sheet's mark says, refused when it says nothing.
        {"1.200", comma, false, "1200"},
        {"1.200", point, false, "1.200"},
        {"1,200", point, false, "1200"},
        {"-1.200", comma, false, "-1200"},
        {"1.200", unknown, false, ""},
        // Thousands by repetition or by a space of any kind.
        {"1.200.000", unknown, false, "1200000"},
        {"1 200", unknown, false, "1200"},
        {std::string("1") + kNbsp + "200" + kNarrowNbsp + "000,25", unknown, false, "1200000.25"},
        // A "%" after the number or a space, on the columns that take it.
        {"90%", unknown, true, "90"},
        {std::string("90") + kNbsp + "%", unknown, true, "90"},
        {std::string("82,5") + kNarrowNbsp + "%", unknown, true, "82.5"},
        {"90 %", unknown, false, "90 %"},
        // What is no number in any form goes to the screen as it is.
        {"abc", unknown, false, "abc"},
        {"1.2.3", unknown, false, "1.2.3"},
        {"1.200.000", point, false, "1.200.000"},
        {"12 34", unknown, false, "12 34"},
        {"1,,5", unknown, false, "1,,5"},
        {"", unknown, true, ""},
        // The screen's own forms pass unchanged.
        {"  +7 ", unknown, false, "+7"},
        {"2.5E-3", unknown, false, "2.5e-3"},
        {"1e5", unknown, false, "1e5"},
        {".5", unknown, false, ".5"},
        {"5.", unknown, false, "5."},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE("\"" + c.Cell + "\" with the mark " + DecimalMarkName(c.Mark));
        const NumberCell read = ReadNumberCell(c.Cell, c.Mark, c.Percent);
        EXPECT_EQ(read.Text, c.Text);
        EXPECT_EQ(read.Fault.empty(), !c.Text.empty() || c.Cell.empty());
    }
    EXPECT_EQ(ReadNumberCell("1.200", unknown, false).Fault,
              "1.200: write the number without a thousands separator");
}

TEST(ToolsNumberCells, TheSheetsMarkIsToldByItsCellsNotByTheAmbiguousOnes) {
    const auto markOf = [](const std::vector<std::string>& cells) {
        MarkEvidence evidence;
        for (const std::string& cell : cells) evidence.Add(cell);
        return evidence.Mark();
    };
    EXPECT_EQ(markOf({"90", "1.200", "7,00"}), DecimalMark::Comma);
    EXPECT_EQ(markOf({"90 %", "82,5 %"}), DecimalMark::Comma);
    EXPECT_EQ(markOf({"1,200", "3.5"}), DecimalMark::Point);
    EXPECT_EQ(markOf({"1.200.000"}), DecimalMark::Comma);
    EXPECT_EQ(markOf({"90", "1.200", "1,200"}), DecimalMark::Unknown);
    EXPECT_EQ(markOf({"3.5", "3,5"}), DecimalMark::Unknown);
}

}  // namespace
}  // namespace telvaro::eval::test
