#pragma once
// One field of a CSV line as telvaro-eval and the results screen's saved list
// write it.

#include <string>
#include <string_view>

namespace telvaro::text {

// Appends the field, in double quotes (doubled inside) when it holds the
// separator, a quote or a line break, or starts or ends with a blank, which a
// spreadsheet would otherwise drop (the screens' messages start with one).
void AppendCsvField(std::string& out, std::string_view field, char separator = ',');

}  // namespace telvaro::text
