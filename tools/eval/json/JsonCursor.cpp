/*
 * Reads a JSON text in place, one value at a time, with no tree built. A caller starts with Begin,
 * reads values with Scalar or steps into containers with EnterObject or EnterArray and then
 * NextKey or NextElement, and closes with End. The methods share one position, at_, and a stack of
 * open containers that tells whether a comma is due. The first failure is recorded with its offset
 * and ends all further reading, so a false result may mean either the end of a container or an
 * error, and Failed() tells them apart.
 */
#include "eval/json/JsonCursor.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "eval/base/PlainBytes.h"
#include "eval/base/Utf8.h"
#include "eval/json/SyntaxError.h"

namespace telvaro::eval::json {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 marks a character that is no hex digit, which makes the whole escape fail.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each further byte carries six bits: 0x20AC becomes E2 82 AC, and 0x1F600 becomes F0 9F 98 80.
// Surrogates must be joined or refused before the call, since nothing here checks for them.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// strtod in the C locale, whatever the process's locale.
double CLocaleStrtod(const std::string& text) {
    // Plain strtod follows the process's decimal separator and would stop at the point of "1.5"
    // where that is a comma. The locale is made once, on the first call, and kept.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

// Kinds that are not numbers also end up at Real, so What has to be checked first. Whole numbers
// beyond 2^53 may be rounded.
double JsonScalar::AsDouble() const {
    switch (What) {
        case Kind::Signed:
            return static_cast<double>(Signed);
        case Kind::Unsigned:
            return static_cast<double>(Unsigned);
        default:
            return Real;
    }
}

JsonCursor::JsonCursor(std::string_view text)
    : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

// Keeps the first problem, because failures that follow from it would point to the wrong place.
// Moving at_ to the end leaves nothing for later calls to read, and the constant false lets
// callers return the failure in one statement.
bool JsonCursor::Fail(Problem problem) {
    if (problem_ == Problem::None) {
        problem_ = problem;
        failedAt_ = static_cast<std::size_t>(at_ - begin_);
    }
    at_ = end_;
    return false;
}

// A repeated key is noted beside the result and does not stop the reading; only the first one is
// kept.
void JsonCursor::NoteDuplicate(std::string what) {
    if (hasDuplicate_) return;
    hasDuplicate_ = true;
    duplicateMessage_ = std::move(what);
}

// Steps over a UTF-8 byte order mark (EF BB BF). A text that starts with EF but lacks the other
// two bytes fails, as no JSON value can begin that way.
bool JsonCursor::Begin() {
    if (at_ < end_ && static_cast<unsigned char>(*at_) == 0xEF) {
        if (end_ - at_ < 3 || static_cast<unsigned char>(at_[1]) != 0xBB ||
            static_cast<unsigned char>(at_[2]) != 0xBF) {
            return Fail(Problem::Syntax);
        }
        at_ += 3;
    }
    return true;
}

// Only blanks may follow the last value, so the second 1 in "1 1" is an error found here.
bool JsonCursor::End() {
    if (Failed()) return false;
    SkipBlanks();
    if (at_ == end_) return true;
    return Fail(*at_ == '\0' ? Problem::NulByte : Problem::Syntax);
}

// at_ must stand on the opening quote, which is skipped unchecked. The result views either the
// input itself or the cursor's storage, so it must not outlive them.
bool JsonCursor::ReadString(std::string_view& out) {
    ++at_;  // the opening quote
    // Most texts are one plain run up to the closing quote: a view of it.
    const char* start = at_;
    const std::size_t plain = PlainRunLength(at_, static_cast<std::size_t>(end_ - at_));
    at_ += plain;
    if (at_ < end_ && *at_ == '"') {
        out = std::string_view(start, plain);
        ++at_;
        return true;
    }
    return ReadEscapedString(start, out);
}

// A text with escapes or bytes above ASCII, put together in the cursor's
// storage: `start` is its first byte, at_ the first byte that needs a look of
// its own.
bool JsonCursor::ReadEscapedString(const char* start, std::string_view& view) {
    // Each such text gets an entry of its own, since views of earlier ones may still be in use:
    // SkipContainer keeps its keys as views while it reads on.
    std::string& out = unescaped_.emplace_front(start, static_cast<std::size_t>(at_ - start));
    for (;;) {
        // The run up to the next byte that needs a look of its own.
        const char* run = at_;
        at_ += PlainRunLength(at_, static_cast<std::size_t>(end_ - at_));
        out.append(run, static_cast<std::size_t>(at_ - run));
        if (at_ == end_) return Fail(Problem::Syntax);  // no closing quote
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            ++at_;
            view = out;
            return true;
        }
        if (c < 0x20) return Fail(Problem::Syntax);  // a control character, NUL included
        if (c >= 0x80) {
            const Utf8Step step =
                Utf8At(std::string_view(at_, static_cast<std::size_t>(end_ - at_)), 0);
            if (!step.Valid) return Fail(Problem::Syntax);
            const std::size_t length = step.Length;
            out.append(at_, length);
            at_ += length;
            continue;
        }
        // A backslash.
        if (end_ - at_ < 2) return Fail(Problem::Syntax);
        const char escaped = at_[1];
        at_ += 2;
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                // Moves at_ only when all four digits are good, so a failure is reported at the
                // first of them.
                const auto hex4 = [this](std::uint32_t& value) {
                    if (end_ - at_ < 4) return false;
                    value = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = HexValue(at_[i]);
                        if (digit < 0) return false;
                        value = value * 16 + static_cast<std::uint32_t>(digit);
                    }
                    at_ += 4;
                    return true;
                };
                std::uint32_t codePoint = 0;
                if (!hex4(codePoint)) return Fail(Problem::Syntax);
                // A low surrogate may only follow a high one, which the next branch reads together
                // with it.
                if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return Fail(Problem::Syntax);
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
                        return Fail(Problem::Syntax);
                    at_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail(Problem::Syntax);
                    // Each half gives ten bits: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200
                    // = 0x1F600.
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, codePoint);
                break;
            }
            default:
                return Fail(Problem::Syntax);
        }
    }
}

// Checks the JSON grammar by hand first and converts afterwards, because from_chars alone would
// also take forms JSON forbids, such as "01". After a leading 0 the whole part ends, so "01" is
// read as 0 and the 1 left over fails at the next comma, bracket or End.
bool JsonCursor::ReadNumber(JsonScalar& value) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return Fail(Problem::Syntax);
    if (*at_ == '0') {
        ++at_;
    } else if (*at_ >= '1' && *at_ <= '9') {
        while (at_ < end_ && IsDigit(*at_)) ++at_;
    } else {
        return Fail(Problem::Syntax);
    }
    bool whole = true;
    if (at_ < end_ && *at_ == '.') {
        whole = false;
        ++at_;
        if (at_ == end_ || !IsDigit(*at_)) return Fail(Problem::Syntax);
        while (at_ < end_ && IsDigit(*at_)) ++at_;
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
        whole = false;
        ++at_;
        if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (at_ == end_ || !IsDigit(*at_)) return Fail(Problem::Syntax);
        while (at_ < end_ && IsDigit(*at_)) ++at_;
    }
    if (whole) {
        // 64-bit when it fits, otherwise a double, as the JSON library reads it.
        if (negative) {
            const auto parsed = std::from_chars(start, at_, value.Signed);
            if (parsed.ec == std::errc{}) {
                value.What = JsonScalar::Kind::Signed;
                return true;
            }
        } else {
            // 18446744073709551615 still fits here; one more is out of range and falls through to
            // the double below.
            const auto parsed = std::from_chars(start, at_, value.Unsigned);
            if (parsed.ec == std::errc{}) {
                value.What = JsonScalar::Kind::Unsigned;
                return true;
            }
        }
    }
    const auto parsed = std::from_chars(start, at_, value.Real);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large or too small: strtod gives the infinity or the nearest
        // tiny value (or zero) that from_chars leaves out.
        value.Real = CLocaleStrtod(std::string(start, at_));
    } else if (parsed.ec != std::errc{}) {
        return Fail(Problem::Syntax);
    }
    // "1e400" becomes infinity and is refused, while "1e-400" becomes 0 and is accepted.
    if (!std::isfinite(value.Real)) {
        at_ = start;  // the library names the whole number
        return Fail(Problem::Syntax);
    }
    value.What = JsonScalar::Kind::Real;
    return true;
}

// Looks only at the word's own length: "truex" passes as true, and the x left over fails in
// whatever reads next. The size test comes first so that memcmp stays inside the text.
bool JsonCursor::ReadLiteral(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::memcmp(at_, word.data(), word.size()) != 0) {
        return Fail(Problem::Syntax);
    }
    at_ += word.size();
    return true;
}

// The first byte decides the kind. What stays Absent on failure, as it is set only once the value
// has been read whole. Objects and arrays are checked to their end but not kept; a caller who
// wants their members enters them instead.
bool JsonCursor::Scalar(JsonScalar& value, int depth) {
    value.What = JsonScalar::Kind::Absent;
    switch (Peek()) {
        case '{':
            if (!SkipContainer(depth)) return false;
            value.What = JsonScalar::Kind::Object;
            return true;
        case '[':
            if (!SkipContainer(depth)) return false;
            value.What = JsonScalar::Kind::Array;
            return true;
        case '"':
            if (!ReadString(value.Text)) return false;
            value.What = JsonScalar::Kind::String;
            return true;
        case 't':
            if (!ReadLiteral("true")) return false;
            value.What = JsonScalar::Kind::True;
            return true;
        case 'f':
            if (!ReadLiteral("false")) return false;
            value.What = JsonScalar::Kind::False;
            return true;
        case 'n':
            if (!ReadLiteral("null")) return false;
            value.What = JsonScalar::Kind::Null;
            return true;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return ReadNumber(value);
        default:
            if (Failed()) return false;
            // A zero byte inside the text is told apart from the end of the text, which is an
            // ordinary syntax error.
            return Fail(at_ < end_ && *at_ == '\0' ? Problem::NulByte : Problem::Syntax);
    }
}

bool JsonCursor::Skip(int depth) {
    JsonScalar ignored;
    return Scalar(ignored, depth);
}

// Calls itself through Skip and Scalar, one depth higher for each level; the limit in EnterObject
// and EnterArray is what bounds this recursion.
bool JsonCursor::SkipContainer(int depth) {
    if (Peek() == '{') {
        if (!EnterObject(depth)) return false;
        std::unordered_set<std::string_view> keys;
        std::string_view key;
        while (NextKey(key)) {
            if (!keys.insert(key).second)
                NoteDuplicate("duplicate key \"" + QuotedPrefix(key) + "\"");
            if (!Skip(depth + 1)) return false;
        }
    } else {
        if (!EnterArray(depth)) return false;
        while (NextElement()) {
            if (!Skip(depth + 1)) return false;
        }
    }
    // The loops also end on a failure, so leaving them does not yet mean that the closing bracket
    // was found.
    return !Failed();
}

// The caller must have seen the '{', which is skipped unchecked, and must pass the container's
// true depth for the limit to hold. The new needComma_ entry belongs to the innermost container
// until AfterMember closes it.
bool JsonCursor::EnterObject(int depth) {
    if (Failed()) return false;
    if (depth > kMaxNesting) return Fail(Problem::TooDeep);
    ++at_;  // '{'
    needComma_[open_++] = false;
    return true;
}

bool JsonCursor::EnterArray(int depth) {
    if (Failed()) return false;
    if (depth > kMaxNesting) return Fail(Problem::TooDeep);
    ++at_;  // '['
    needComma_[open_++] = false;
    return true;
}

// Before the next member: the closing bracket (false), or the comma the
// members after the first need.
bool JsonCursor::AfterMember(char close) {
    const char next = Peek();
    if (next == close) {
        ++at_;
        --open_;
        return false;
    }
    // In "[1 2]" the flag is set when the 2 comes up, and the missing comma fails. Before the
    // first member it is unset, so a comma there is left for the caller to refuse as the start of
    // a key or value.
    if (needComma_[open_ - 1]) {
        if (next != ',')
            return Fail(next == '\0' && at_ < end_ ? Problem::NulByte : Problem::Syntax);
        ++at_;
        SkipBlanks();
    }
    // Set before the member is read, so the caller has to read or skip exactly one value before
    // asking for the next.
    needComma_[open_ - 1] = true;
    return true;
}

bool JsonCursor::NextKey(std::string_view& key) {
    if (Failed() || !AfterMember('}')) return false;
    // Also refuses "{\"a\":1,}", where AfterMember has passed the comma and the closing brace
    // stands in place of a key.
    if (at_ == end_ || *at_ != '"')
        return Fail(at_ < end_ && *at_ == '\0' ? Problem::NulByte : Problem::Syntax);
    if (!ReadString(key)) return false;
    if (Peek() != ':') return Fail(at_ < end_ && *at_ == '\0' ? Problem::NulByte : Problem::Syntax);
    ++at_;
    return true;
}

// True promises only that an element is due: for a text that ends after "[" it is true as well,
// and reading the value then fails.
bool JsonCursor::NextElement() {
    if (Failed() || !AfterMember(']')) return false;
    if (Peek() == ']') {
        // "[1,]": a value must follow the comma.
        return Fail(Problem::Syntax);
    }
    return true;
}

}  // namespace telvaro::eval::json
