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
    std::vector<std::string_view> Values;  // one per name; empty where the row could not be read
};

// Where a refusal or an invalid row is at fault, for a counsellor who cannot
// map a screen's control to a column: the sheet's column name (or the
// answers' path for JSON input), the cell as read, cut short, and its place
// in the sheet ("C7"); the other cells at fault ("column=value; ..."). And,
// for any reply to answers, the warnings on answers taken but odd (null for
// a reply that has none to give: an invalid line, a profile).
struct FaultPlace {
    std::string_view Column;
    std::string_view Value;
    std::string_view Cell;
    std::string_view Also;
    const std::vector<std::string>* Warnings = nullptr;

    // The warnings alone, for a reply that is not a refusal.
    FaultPlace WarningsOnly() const {
        FaultPlace notes;
        notes.Warnings = Warnings;
        return notes;
    }
};

// What a student admitted nowhere gets in place of an empty message, so that
// no form of the output drops a student.
inline constexpr const char* kNoUniversityMessage =
    "no university in the database meets these limits";

}  // namespace telvaro::eval
