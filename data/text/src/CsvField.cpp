#include "telvaro/text/CsvField.h"

namespace telvaro::text {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field, char separator) {
    // The empty test must precede front() and back(), which are undefined on an empty view; an
    // empty field therefore appends nothing.
    const bool quote = field.find_first_of("\"\r\n") != std::string_view::npos ||
                       field.find(separator) != std::string_view::npos ||
                       (!field.empty() && (IsBlank(field.front()) || IsBlank(field.back())));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    // Doubling inner quotes turns a"b into "a""b", so the reader can find the closing quote.
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace telvaro::text
