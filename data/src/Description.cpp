/*
 * Reads one value of the metadata table through a Recordset and tests whether such a text starts
 * with a fixed marker. A closed connection, a missing row, a null value and a database error all
 * come back as the same nullopt.
 */
#include "telvaro/data/Description.h"

#include <string_view>

#include "telvaro/data/Database.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::data {

std::optional<std::string> ReadDescription(const std::shared_ptr<Connection>& connection) {
    if (!connection || !connection->IsOpen()) {
        return std::nullopt;
    }
    try {
        Recordset rows;
        rows.Open(std::string("SELECT value FROM metadata WHERE name = '") + kDescriptionName + "'",
                  connection, adOpenForwardOnly, adLockReadOnly, adCmdText);
        if (rows.EndOfSet() || IsNull(rows.Field("value"))) {
            return std::nullopt;
        }
        return ValueText(rows.Field("value"));
    } catch (const DatabaseError&) {
        return std::nullopt;  // an older or hand-made database without the table
    }
}

bool DescribesFictionalSample(const std::string& description) {
    constexpr std::string_view kMarker = "fictional sample";
    // Without a line break find_first_of gives npos, and substr then takes the whole text.
    const std::string_view firstLine =
        std::string_view(description).substr(0, description.find_first_of("\r\n"));
    const std::string text = text::Trim(firstLine, [](char c) { return c == ' ' || c == '\t'; });
    // "  Fictional Sample, 2 rows" matches: once trimmed, its first 16 characters equal the marker
    // when case is ignored.
    return text.size() >= kMarker.size() &&
           text::EqualsIgnoringCase(std::string_view(text).substr(0, kMarker.size()), kMarker);
}

}  // namespace telvaro::data
