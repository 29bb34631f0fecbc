#pragma once
// The one number test and conversion of the question screens' text boxes.
//
// An entry is a number when, after blanks (spaces, tabs) around it are set
// aside, it reads: an optional sign, digits with at most one decimal point,
// at least one digit in all, then optionally "e" or "E", an optional sign and
// at least one digit. The point is always "." whatever the locale. So "5.",
// ".5", "+7", "1e5" and "2.5E-3" are numbers; "1,5", "0x10", "$5", "inf",
// "nan", ".", "1e", "- 5" and "" are not.
//
// A real field takes the value only when it is finite ("1e999" is refused);
// an integer field takes the value rounded half to even and only when that
// fits a signed 16-bit integer ("40000" is refused). The screens treat a
// refused value exactly like text that is not a number.

#include <optional>
#include <string_view>

#include "telvaro/model/Records.h"

namespace telvaro::checks {

// The shape test alone: does the text read as a number?
bool IsNumberText(std::string_view text);

// The value of a number that is finite; nothing otherwise. Values too small
// for a double ("1e-999") come back as 0 with the entry's sign.
std::optional<double> RealEntry(std::string_view text);

// The value rounded half to even as a signed 16-bit integer; nothing when the
// text is not a number or the rounded value does not fit.
std::optional<model::Int16> IntegerEntry(std::string_view text);

}  // namespace telvaro::checks
