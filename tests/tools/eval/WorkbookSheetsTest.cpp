// The workbook's sheets, written a row at a time: a sheet with more rows
// than a sheet holds goes on in "NAME 2", "NAME 3", ..., each with the
// header, so no row is lost; numbers keep their exact doubles on every
// sheet. Read back through telvaro-eval's own workbook reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTool.h"
#include "eval/run/WorkbookSheets.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using run::SheetRows;
using run::WorkbookSheets;
using Table = std::vector<std::vector<std::string>>;

class TableRows final : public SheetRows {
  public:
    explicit TableRows(Table table) : table_(std::move(table)) {}
    void Rewind() override { next_ = 0; }
    bool Next(std::vector<std::string>& row) override {
        if (next_ == table_.size()) return false;
        row = table_[next_++];
        return true;
    }

  private:
    Table table_;
    std::size_t next_ = 0;
};

// The sheet as CSV text without the reader's quotes, or its complaint.
std::string Unquoted(const std::string& workbook, const std::string& sheet) {
    try {
        std::string text = SheetText(workbook, sheet);
        std::erase(text, '"');
        return text;
    } catch (const std::exception& fault) {
        return std::string("no sheet: ") + fault.what();
    }
}

TEST(ToolsWorkbookSheets, ASheetPastItsLastRowGoesOnInNumberedSheetsWithTheHeader) {
    const fixtures::TemporaryDirectory scratch;
    const std::string path = (scratch / "book.xlsx").string();
    // 0.1 + 0.2 needs 17 digits: libxlsxwriter's 16 would read back as 0.3.
    Table universities{{"name", "University", "Reputation"}};
    for (int i = 1; i <= 7; ++i) {
        universities.push_back({"S" + std::to_string(i), "U" + std::to_string(i),
                                i % 2 ? "0.30000000000000004" : std::to_string(i)});
    }
    {
        WorkbookSheets book(path, 3);  // a header and two rows a sheet
        ASSERT_TRUE(book.Opened());
        TableRows summary({{"name", "OverallScore"}, {"S1", "1.5"}});
        book.Sheet("Summary", summary, 1);
        TableRows rows(universities);
        book.Sheet("Universities", rows, 1);
        TableRows empty({});
        book.Sheet("Refused", empty, 1);
        EXPECT_EQ(book.Close(), std::nullopt);
    }
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(Unquoted(bytes, "Summary"), "name,OverallScore\nS1,1.5\n");
    const struct {
        const char* sheet;
        const char* text;
    } cases[] = {
        {"Universities", "name,University,Reputation\nS1,U1,0.30000000000000004\nS2,U2,2\n"},
        {"Universities 2", "name,University,Reputation\nS3,U3,0.30000000000000004\nS4,U4,4\n"},
        {"Universities 3", "name,University,Reputation\nS5,U5,0.30000000000000004\nS6,U6,6\n"},
        {"Universities 4", "name,University,Reputation\nS7,U7,0.30000000000000004\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Unquoted(bytes, c.sheet), c.text) << c.sheet;
    EXPECT_THAT(Unquoted(bytes, "Universities 5"), ::testing::StartsWith("no sheet"));
    EXPECT_EQ(Unquoted(bytes, "Refused"), "");
}

}  // namespace
}  // namespace telvaro::eval::test
