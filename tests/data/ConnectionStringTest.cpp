// Reading the file out of a connection string.

#include <gtest/gtest.h>

#include <string>

#include "telvaro/data/Database.h"

namespace telvaro::data {
namespace {

// The key counts only at the start or after a semicolon, in any letter case, so "NoData
// Source=here" is passed over. The path then runs to the end of the text and loses just one
// closing semicolon, which keeps "/data;backup/Uni.dat" whole.
TEST(DataSourceOf, TakesThePathUpToTheFinalSemicolon) {
    const std::pair<std::string, std::string> cases[] = {
        {"Provider=SQLite;Data Source=/home/ann/Uni.dat;", "/home/ann/Uni.dat"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\telvaro\\Uni.dat;",
         "C:\\telvaro\\Uni.dat"},
        {"Provider=SQLite;Data Source=/data;backup/Uni.dat;", "/data;backup/Uni.dat"},
        {"Data Source=Uni.dat", "Uni.dat"},
        {"provider=SQLite; data source=/p q/Uni.dat;", "/p q/Uni.dat"},
        {"Provider=SQLite;Data Source=/x/Data Source=y/Uni.dat;", "/x/Data Source=y/Uni.dat"},
        {"Provider=NoData Source=here;Data Source=/real.dat;", "/real.dat"},
    };
    for (const auto& [text, path] : cases) EXPECT_EQ(DataSourceOf(text), path) << text;
}

// A key with nothing after it counts as naming no file, just like a missing key.
TEST(DataSourceOf, ThrowsWhenNoFileIsNamed) {
    for (const std::string text : {"", "Provider=SQLite;", "Provider=SQLite;Data Source=;",
                                   "Provider=SQLite;Data Source="}) {
        EXPECT_THROW(DataSourceOf(text), DatabaseError) << text;
    }
}

}  // namespace
}  // namespace telvaro::data
