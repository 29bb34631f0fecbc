#pragma once
// A strict JSON reader that walks one line in place, without building a tree.
// It accepts exactly what RFC 8259 accepts (a UTF-8 byte order mark may open
// the line), so a line is valid here exactly when the JSON library whose
// messages we quote finds it valid; the only difference is a NUL byte outside
// a string, which ends the text for that library and is an error here.
//
// The caller drives it value by value. The first problem stops the walk: every
// later call returns false and Problem() says what it was.

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

namespace telvaro::eval::json {

// Containers deeper than this are refused as soon as they open: the line's
// object, "answers", "step4" and its arrays are all the forms need.
inline constexpr int kMaxNesting = 4;

// One scalar (or the kind of a container) as read.
struct JsonScalar {
    enum class Kind : std::uint8_t {
        Absent,
        Null,
        False,
        True,
        String,
        Signed,    // a whole number without fraction or exponent, below zero
        Unsigned,  // a whole number without fraction or exponent, zero or more
        Real,      // any other number, or a whole one too large for 64 bits
        Array,
        Object
    };
    Kind What = Kind::Absent;
    std::int64_t Signed = 0;
    std::uint64_t Unsigned = 0;
    double Real = 0.0;
    // String: the text unescaped, a view into the line or, when it holds
    // escapes, into the cursor's own storage; valid while the cursor lives.
    std::string_view Text;

    bool IsNumber() const {
        return What == Kind::Signed || What == Kind::Unsigned || What == Kind::Real;
    }
    // Numbers only: the value as a double, as the JSON library converts it.
    double AsDouble() const;
};

class JsonCursor {
  public:
    enum class Problem { None, Syntax, NulByte, TooDeep };

    explicit JsonCursor(std::string_view text);

    // At the start: skips a byte order mark and blanks. At the end: only blanks
    // may follow the value.
    bool Begin();
    bool End();

    // The next value's first byte, after blanks ('{', '[', '"', a digit...),
    // or 0 at the end of the text.
    char Peek() {
        SkipBlanks();
        return at_ < end_ ? *at_ : '\0';
    }

    // Reads a scalar into `value`, or skips a container (checking it all) and
    // sets only its kind. `depth` is the nesting level the value sits at.
    bool Scalar(JsonScalar& value, int depth);
    // Checks and skips any value.
    bool Skip(int depth);

    // Objects and arrays the caller reads member by member. EnterX consumes the
    // opening bracket; NextX returns true while there is one more member (then
    // NextKey has read its key and the colon) and false at the closing bracket
    // or at a problem (see Failed()). A key is a view like a string's text.
    bool EnterObject(int depth);
    bool NextKey(std::string_view& key);
    bool EnterArray(int depth);
    bool NextElement();

    // A key given twice: the walk goes on (a syntax error later still counts
    // first); the message for the first such key is kept.
    void NoteDuplicate(std::string what);

    bool Failed() const { return problem_ != Problem::None; }
    Problem WhatFailed() const { return problem_; }
    std::size_t FailedAt() const { return failedAt_; }  // byte offset
    bool HasDuplicate() const { return hasDuplicate_; }
    const std::string& DuplicateMessage() const { return duplicateMessage_; }

  private:
    bool Fail(Problem problem);
    void SkipBlanks() {
        // Most places have no blank or a single space.
        if (at_<end_&& static_cast<unsigned char>(*at_)> ' ') return;
        if (at_ < end_ && *at_ == ' ') ++at_;
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }
    bool ReadString(std::string_view& out);
    bool ReadEscapedString(const char* start, std::string_view& view);
    bool ReadNumber(JsonScalar& value);
    bool ReadLiteral(std::string_view word);
    bool SkipContainer(int depth);
    bool AfterMember(char close);

    const char* begin_;
    const char* at_;
    const char* end_;
    Problem problem_ = Problem::None;
    std::size_t failedAt_ = 0;
    bool hasDuplicate_ = false;
    std::string duplicateMessage_;
    // The texts that held escapes, unescaped; a list, so that no text moves
    // while views into it are out.
    std::forward_list<std::string> unescaped_;
    // Open containers the caller walks: whether the next member needs a comma.
    bool needComma_[kMaxNesting + 2] = {};
    int open_ = 0;
};

}  // namespace telvaro::eval::json
