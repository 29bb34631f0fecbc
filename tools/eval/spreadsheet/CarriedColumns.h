#pragma once
// The columns of a spreadsheet row that are not answers (a name, a student
// number): written back beside the row's reply, unchanged.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro::eval {

struct CarriedColumns {
    std::span<const std::string> Names;
    std::vector<std::string_view> Values;  // one per name; all empty when the row could not be read
};

}  // namespace telvaro::eval
