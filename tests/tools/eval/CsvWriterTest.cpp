// The CSV field writer: quoted exactly when a spreadsheet would otherwise
// read the field differently.

#include <gtest/gtest.h>

#include <string>

#include "eval/write/CsvWriter.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {
namespace {

TEST(CsvField, QuotedOnlyWhenItMustBeAndReadBackTheSame) {
    const struct {
        std::string Field;
        std::string Written;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"-0.03", "-0.03"},
        {"Tomás", "Tomás"},
        {"Okafor, Chidi", "\"Okafor, Chidi\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        // The screens' messages start with a blank; a spreadsheet keeps it only in quotes.
        {" Error in score entry", "\" Error in score entry\""},
        {"trailing\t", "\"trailing\t\""},
    };
    for (const auto& c : cases) {
        std::string out;
        text::AppendCsvField(out, c.Field);
        EXPECT_EQ(out, c.Written);
        const std::string line = out + ",x\n";
        csv::Reader reader{std::string_view(line)};
        ASSERT_EQ(reader.Next(), csv::Reader::Result::Record) << reader.Error();
        EXPECT_EQ(reader.Current()[0], c.Field);
    }
}

}  // namespace
}  // namespace telvaro::eval
