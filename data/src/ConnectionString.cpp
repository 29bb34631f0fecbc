/*
 * Extracts the database path from a connection string by finding its "Data Source=" key, whatever
 * the case, and taking the text up to the last semicolon.
 */
#include <cctype>
#include <string>

#include "telvaro/data/Database.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::data {
namespace {

constexpr std::string_view kDataSourceKey = "data source=";

bool StartsWithKeyAt(const std::string& text, std::size_t at) {
    // substr cuts short near the end of the text, and the unequal length then counts as no match.
    return text::EqualsIgnoringCase(std::string_view(text).substr(at, kDataSourceKey.size()),
                                    kDataSourceKey);
}

// The key counts only where a key can begin: at the start or after a ';',
// blanks allowed before it.
std::size_t FindDataSourceKey(const std::string& text) {
    bool atKeyStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (atKeyStart && StartsWithKeyAt(text, i)) return i;
        if (text[i] == ';') {
            atKeyStart = true;
        } else if (text[i] != ' ' && text[i] != '\t') {
            // Inside an entry now, so "Extended data source=" does not match.
            atKeyStart = false;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string DataSourceOf(const std::string& connectionString) {
    const std::size_t key = FindDataSourceKey(connectionString);
    if (key == std::string::npos) {
        throw DatabaseError("the connection string names no data source (no \"Data Source=\")");
    }
    const std::size_t begin = key + kDataSourceKey.size();
    std::size_t end = connectionString.size();
    const std::size_t lastSemicolon = connectionString.rfind(';');
    // In "Provider=SQLite;Data Source=/a;b.dat;" the path begins at 28 and the last semicolon is
    // at 36, giving "/a;b.dat". A semicolon before the path is ignored.
    if (lastSemicolon != std::string::npos && lastSemicolon >= begin) end = lastSemicolon;
    std::string path = connectionString.substr(begin, end - begin);
    if (path.empty()) throw DatabaseError("the connection string names an empty data source");
    return path;
}

}  // namespace telvaro::data
