/*
 * Reads one JSON line into a request for answers or a profile, or into an InvalidLine that says
 * what is wrong. ReadLine clears its per-thread values, lets CollectLine drive one JsonCursor over
 * the whole line, and asks SyntaxProblem for syntax errors, depth and duplicate keys. Only a line
 * without these goes on to ReadRequest, whose checks read the collected values and fill the
 * request. The values hold views into the line and the cursor, so they mean something only until
 * ReadLine returns, and texts are copied into the request.
 */
#include "eval/json/LineReader.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "eval/base/RecordFields.h"
#include "eval/json/JsonCursor.h"
#include "eval/json/SyntaxError.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;
using telvaro::model::kHighestRating;
using telvaro::model::kLastProjectChoice;
using telvaro::model::kLowestRating;
using telvaro::model::ToFlag;

namespace telvaro::eval::json {
namespace {

using namespace std::string_view_literals;
using Kind = JsonScalar::Kind;

// Reading and checking are two passes. The first walks the line once and
// keeps what each field of the forms holds; the second checks the fields in
// the forms' order, so that a line with several faults is always answered
// with the same one, whatever the order of its keys.

// Keys of one object that the forms do not know: the first of them in byte
// order is the one a message names.
class UnknownKeys {
  public:
    // False when the key was seen before.
    bool Add(std::string_view key) {
        // The set is made for the first unknown key, so a line that has none costs no allocation.
        // Clear empties the set but keeps it for the next line.
        if (!seen_) seen_ = std::make_unique<std::unordered_set<std::string>>();
        if (!seen_->emplace(key).second) return false;
        // Keeps the smallest key so far: after "zeta" and then "alpha", First() gives "alpha". The
        // key is copied, because this object stays in use after the line and the cursor are gone.
        if (!first_ || key < *first_) first_ = key;
        return true;
    }
    const std::optional<std::string>& First() const { return first_; }
    void Clear() {
        if (seen_) seen_->clear();
        first_.reset();
    }

  private:
    std::unique_ptr<std::unordered_set<std::string>> seen_;
    std::optional<std::string> first_;
};

// An array the forms expect N elements in: its kind, its length and its first N.
// Only the first Count elements are ever read, so clearing the kind and the
// count is enough to reuse one.
template <std::size_t N>
struct ArrayField {
    Kind What = Kind::Absent;
    // Counts the elements past N too, so that a longer array can be told from one of the right
    // length.
    std::size_t Count = 0;
    std::array<JsonScalar, N> Elements;

    void Clear() {
        What = Kind::Absent;
        Count = 0;
    }
};

struct Step4Values {
    Kind What = Kind::Absent;
    UnknownKeys Unknown;
    bool HasProjects = false, HasYesNo = false;
    ArrayField<2> Projects;
    ArrayField<6> YesNo;

    // Empties the fields between lines. A field added to the struct has to be reset here as well,
    // or one line's value would be taken for the next line's.
    void Clear() {
        What = Kind::Absent;
        Unknown.Clear();
        HasProjects = HasYesNo = false;
        Projects.Clear();
        YesNo.Clear();
    }
};

struct AnswersValues {
    Kind What = Kind::Absent;
    UnknownKeys Unknown;
    JsonScalar Gre;
    ArrayField<5> Step1;
    ArrayField<7> Step2;
    ArrayField<4> Step3;
    Step4Values Step4;

    void Clear() {
        What = Gre.What = Kind::Absent;
        Unknown.Clear();
        Step1.Clear();
        Step2.Clear();
        Step3.Clear();
        Step4.Clear();
    }
};

struct ProfileValues {
    Kind What = Kind::Absent;
    UnknownKeys Unknown;
    // Also the only sign that a field was given: Values is not cleared, so an element whose bit is
    // unset may still hold an earlier line's value.
    std::uint32_t Seen = 0;             // bit i: ProfileFields()[i]
    // Indexed by the field's place in ProfileFields(), so that table may not have more entries
    // than this array.
    std::array<JsonScalar, 26> Values;  // read only where Seen says so

    void Clear() {
        What = Kind::Absent;
        Unknown.Clear();
        Seen = 0;
    }
};

std::string Quoted(std::string_view name) {
    return "\"" + QuotedPrefix(name) + "\"";
}

// For keys inside the forms. CollectLine words its own messages for the line's top level, where
// there is no path to name.
std::string Duplicate(std::string_view path, std::string_view key) {
    return std::string(path) + ": duplicate key " + Quoted(key);
}

// --- The first pass ---------------------------------------------------------

template <std::size_t N>
void CollectArray(JsonCursor& cursor, ArrayField<N>& field, int depth) {
    // A value of the wrong kind is still walked, so a syntax error inside it is found. Its kind is
    // kept for RequireArray to refuse later.
    if (cursor.Peek() != '[') {
        JsonScalar other;
        cursor.Scalar(other, depth);
        field.What = other.What;
        return;
    }
    field.What = Kind::Array;
    if (!cursor.EnterArray(depth)) return;
    while (cursor.NextElement()) {
        // Elements beyond N are checked but not stored. For "projects", where N is 2, [1,2,3]
        // stores 1 and 2, skips 3 and ends with Count 3, which RequireArray refuses. For a key
        // given twice Count runs on from the first array, which does no harm because SyntaxProblem
        // refuses the line before the count is read.
        const bool kept = field.Count < N ? cursor.Scalar(field.Elements[field.Count], depth + 1)
                                          : cursor.Skip(depth + 1);
        if (!kept) return;
        ++field.Count;
    }
}

void CollectStep4(JsonCursor& cursor, Step4Values& step4, int depth) {
    if (cursor.Peek() != '{') {
        JsonScalar other;
        cursor.Scalar(other, depth);
        step4.What = other.What;
        return;
    }
    // Set before the members are read. Should the walk fail further on, SyntaxProblem answers the
    // line and this half-filled value is not looked at.
    step4.What = Kind::Object;
    if (!cursor.EnterObject(depth)) return;
    std::string_view key;
    while (cursor.NextKey(key)) {
        bool fresh = true;
        if (key == "projects"sv) {
            // exchange returns the old flag, so the key is fresh only the first time. The flag
            // stays set for CheckStep4, which reports a missing field by it.
            fresh = !std::exchange(step4.HasProjects, true);
            CollectArray(cursor, step4.Projects, depth + 1);
        } else if (key == "yesno"sv) {
            fresh = !std::exchange(step4.HasYesNo, true);
            CollectArray(cursor, step4.YesNo, depth + 1);
        } else {
            fresh = step4.Unknown.Add(key);
            // The result can be ignored here and in the calls above: once the cursor has failed,
            // NextKey returns false and the loop ends.
            cursor.Skip(depth + 1);
        }
        // Noted after the value has been walked. The key can still be read then, because the
        // cursor keeps unescaped texts for as long as it lives.
        if (!fresh) cursor.NoteDuplicate(Duplicate("answers.step4", key));
    }
}

void CollectAnswers(JsonCursor& cursor, AnswersValues& answers, int depth) {
    if (cursor.Peek() != '{') {
        JsonScalar other;
        cursor.Scalar(other, depth);
        answers.What = other.What;
        return;
    }
    answers.What = Kind::Object;
    if (!cursor.EnterObject(depth)) return;
    std::string_view key;
    // Local flags are enough for finding duplicates. Whether a field is missing is told later from
    // its kind, which stays Absent if its key did not come.
    bool seenGre = false, seenStep1 = false, seenStep2 = false, seenStep3 = false,
         seenStep4 = false;
    while (cursor.NextKey(key)) {
        bool fresh = true;
        if (key == "gre"sv) {
            fresh = !std::exchange(seenGre, true);
            // Stores the kind alone if "gre" holds an object or array; YesNoPosition then refuses
            // it like any other wrong value.
            cursor.Scalar(answers.Gre, depth + 1);
        } else if (key == "step1"sv) {
            fresh = !std::exchange(seenStep1, true);
            CollectArray(cursor, answers.Step1, depth + 1);
        } else if (key == "step2"sv) {
            fresh = !std::exchange(seenStep2, true);
            CollectArray(cursor, answers.Step2, depth + 1);
        } else if (key == "step3"sv) {
            fresh = !std::exchange(seenStep3, true);
            CollectArray(cursor, answers.Step3, depth + 1);
        } else if (key == "step4"sv) {
            fresh = !std::exchange(seenStep4, true);
            CollectStep4(cursor, answers.Step4, depth + 1);
        } else {
            fresh = answers.Unknown.Add(key);
            cursor.Skip(depth + 1);
        }
        if (!fresh) cursor.NoteDuplicate(Duplicate("answers", key));
    }
}

// The profile's fields usually come in the table's order, so the search
// starts after the last one found.
std::optional<std::size_t> ProfileFieldIndex(std::string_view key, std::size_t hint) {
    // Built once, on the first call, which the language makes safe between threads. The views
    // point at the table's own names, so these have to last as long as the program.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const ProfileField& field : ProfileFields()) list.emplace_back(field.Name);
        return list;
    }();
    for (std::size_t n = 0; n < names.size(); ++n) {
        // Goes round the table once from the hint. With 26 names and hint 25 it tries 25, then 0,
        // 1 and so on; a hint of 26, left after the last field, starts at 0 again.
        const std::size_t i = (hint + n) % names.size();
        if (key == names[i]) return i;
    }
    return std::nullopt;
}

void CollectProfile(JsonCursor& cursor, ProfileValues& profile, int depth) {
    if (cursor.Peek() != '{') {
        JsonScalar other;
        cursor.Scalar(other, depth);
        profile.What = other.What;
        return;
    }
    profile.What = Kind::Object;
    if (!cursor.EnterObject(depth)) return;
    std::string_view key;
    std::size_t hint = 0;
    while (cursor.NextKey(key)) {
        bool fresh = true;
        if (const auto index = ProfileFieldIndex(key, hint)) {
            const std::uint32_t bit = std::uint32_t{1} << *index;
            // The bit is tested before it is set. A second value overwrites the first, but the
            // duplicate noted below refuses the line before either is used.
            fresh = (profile.Seen & bit) == 0;
            profile.Seen |= bit;
            cursor.Scalar(profile.Values[*index], depth + 1);
            // In a profile written in table order the next key then matches at the first
            // comparison. An unknown key leaves the hint where it was.
            hint = *index + 1;
        } else {
            fresh = profile.Unknown.Add(key);
            cursor.Skip(depth + 1);
        }
        if (!fresh) cursor.NoteDuplicate(Duplicate("profile", key));
    }
}

// --- The second pass --------------------------------------------------------

// What is wrong with the line's form; ReadRequest makes it an InvalidLine.
// Each check returns false once it has set its `invalid`, and its caller
// stops there: the first fault in the forms' order is the line's answer.
struct Invalid {
    // The whole message, with the path already in front when Refuse made it.
    std::string What;
    std::string Path;  // the field at fault, when there is one
};

// Returns false so that a check can record the fault and leave in one return statement.
bool Reject(Invalid found, Invalid* invalid) {
    *invalid = std::move(found);
    return false;
}

// Puts the path into the message and also keeps it apart, as in "answers.step1[2]: expected a
// text" with the path "answers.step1[2]".
bool Refuse(std::string_view path, std::string_view what, Invalid* invalid) {
    return Reject({std::string(path) + ": " + std::string(what), std::string(path)}, invalid);
}

// Paths are put together only for a message: most lines pass.
std::string At(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// The kind comes first, since unknown keys are collected only from an object. Callers ask for
// missing fields after this, so an object with both faults is answered with its unknown field.
bool RequireObject(Kind what, const UnknownKeys& unknown, std::string_view path, Invalid* invalid) {
    if (what != Kind::Object) return Refuse(path, "expected an object", invalid);
    if (unknown.First()) return Refuse(path, "unknown field " + Quoted(*unknown.First()), invalid);
    return true;
}

// The path is that of the object that lacks the key, not of the key itself: without "gre" the
// fault lies at "answers".
bool RequirePresent(bool present, std::string_view path, const char* key, Invalid* invalid) {
    if (!present) return Refuse(path, std::string("missing field \"") + key + "\"", invalid);
    return true;
}

// Asks for exactly N elements. Once it returns true, all N were stored from the present line and
// may be read; before that, some may be left from an earlier one. An absent field fails here too.
template <std::size_t N>
bool RequireArray(const ArrayField<N>& field, std::string_view path, const char* elements,
                  Invalid* invalid) {
    if (field.What != Kind::Array || field.Count != N) {
        return Refuse(path, "expected an array of " + std::to_string(N) + " " + elements, invalid);
    }
    return true;
}

// A JSON number with a whole value from min to max (5 and 5.0 alike).
std::optional<long long> WholeNumber(const JsonScalar& value, long long min, long long max) {
    switch (value.What) {
        case Kind::Unsigned:
            // The bounds are compared before the value is converted. A negative max would turn
            // into a huge unsigned number, and a value above the signed range would not survive
            // the cast to long long.
            if (max >= 0 && value.Unsigned <= static_cast<unsigned long long>(max) &&
                static_cast<long long>(value.Unsigned) >= min) {
                return static_cast<long long>(value.Unsigned);
            }
            return std::nullopt;
        case Kind::Signed:
            if (value.Signed >= min && value.Signed <= max) return value.Signed;
            return std::nullopt;
        case Kind::Real: {
            const double d = value.Real;
            // 5.0 equals its floor and gives 5, while 5.5 has the floor 5 and is refused. The
            // range is tested before the cast, because converting a double that does not fit the
            // integer type is undefined.
            if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) &&
                d <= static_cast<double>(max)) {
                return static_cast<long long>(d);
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::string RangeText(long long min, long long max) {
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// A list position: a whole number from 0 to last, or null for nothing chosen.
bool Position(const JsonScalar& value, std::string_view path, std::size_t index, long long last,
              const char* expectation, int* position, Invalid* invalid) {
    // Null is taken first, as WholeNumber would refuse it.
    if (value.What == Kind::Null) {
        *position = checks::kNoSelection;
        return true;
    }
    if (const auto n = WholeNumber(value, 0, last)) {
        *position = static_cast<int>(*n);
        return true;
    }
    return Refuse(At(path, index), expectation, invalid);
}

constexpr const char* kYesNo = "expected \"Yes\", \"No\" or null";

// The list position of "Yes", "No" or null (nothing chosen); none for anything else.
std::optional<int> YesNoPosition(const JsonScalar& value) {
    // The comparison is exact, so "yes" or "YES" is refused. "No" is the entry right after "Yes"
    // in the list, hence the plus one. An empty optional means a wrong value, while kNoSelection
    // is a proper answer.
    if (value.What == Kind::Null) return checks::kNoSelection;
    if (value.What == Kind::String && value.Text == "Yes") return checks::kYesPosition;
    if (value.What == Kind::String && value.Text == "No") return checks::kYesPosition + 1;
    return std::nullopt;
}

// Copies the texts into the request one at a time and stops at the first element that is no
// string. Null is refused as well; an empty string is accepted.
template <std::size_t N>
bool ReadTexts(const ArrayField<N>& field, std::string_view path, std::array<std::string, N>& texts,
               Invalid* invalid) {
    if (!RequireArray(field, path, "texts", invalid)) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (field.Elements[i].What != Kind::String) {
            return Refuse(At(path, i), "expected a text", invalid);
        }
        // A copy is needed: Text may point into the cursor's storage, which goes when ReadLine
        // returns, while the request lives on.
        texts[i].assign(field.Elements[i].Text);
    }
    return true;
}

bool CheckStep3(const ArrayField<4>& step3, std::array<Int16, 4>& sliders, Invalid* invalid) {
    constexpr std::string_view path = "answers.step3";
    if (!RequireArray(step3, path, "slider values", invalid)) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // Unlike the positions in step4, a slider has no empty state, so null is refused here.
        const auto value = WholeNumber(step3.Elements[i], kLowestRating, kHighestRating);
        if (!value) return Refuse(At(path, i), RangeText(kLowestRating, kHighestRating), invalid);
        sliders[i] = static_cast<Int16>(*value);
    }
    return true;
}

bool CheckStep4(const Step4Values& values, checks::Step4Entries& entries, Invalid* invalid) {
    constexpr std::string_view path = "answers.step4";
    // Both keys must be there before the content of either is checked. With a wrong position in
    // "projects" and no "yesno", the answer is the missing field.
    if (!RequireObject(values.What, values.Unknown, path, invalid) ||
        !RequirePresent(values.HasProjects, path, "projects", invalid) ||
        !RequirePresent(values.HasYesNo, path, "yesno", invalid)) {
        return false;
    }
    constexpr std::string_view projects = "answers.step4.projects";
    if (!RequireArray(values.Projects, projects, "list positions", invalid)) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        // The message spells out the range, so it has to change together with kLastProjectChoice.
        if (!Position(values.Projects.Elements[i], projects, i, kLastProjectChoice,
                      "expected a position from 0 to 6 or null", &entries.Projects[i], invalid)) {
            return false;
        }
    }
    constexpr std::string_view yesno = "answers.step4.yesno";
    if (!RequireArray(values.YesNo, yesno, "answers", invalid)) return false;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::optional<int> position = YesNoPosition(values.YesNo.Elements[i]);
        if (!position) return Refuse(At(yesno, i), kYesNo, invalid);
        entries.YesNo[i] = *position;
    }
    return true;
}

bool CheckAnswers(const AnswersValues& answers, AnswersRequest& request, Invalid* invalid) {
    constexpr std::string_view path = "answers";
    // "step3" is missing from this list on purpose, as it may be left out. If given, its content
    // is checked further down, between step2 and step4.
    if (!RequireObject(answers.What, answers.Unknown, path, invalid) ||
        !RequirePresent(answers.Gre.What != Kind::Absent, path, "gre", invalid) ||
        !RequirePresent(answers.Step1.What != Kind::Absent, path, "step1", invalid) ||
        !RequirePresent(answers.Step2.What != Kind::Absent, path, "step2", invalid) ||
        !RequirePresent(answers.Step4.What != Kind::Absent, path, "step4", invalid)) {
        return false;
    }
    const std::optional<int> gre = YesNoPosition(answers.Gre);
    if (!gre) return Refuse("answers.gre", kYesNo, invalid);
    request.Step1.GreChoice = *gre;
    if (!ReadTexts(answers.Step1, "answers.step1", request.Step1.Texts, invalid) ||
        !ReadTexts(answers.Step2, "answers.step2", request.Step2.Texts, invalid)) {
        return false;
    }
    // Without step3 the sliders stand where the screen opens them.
    if (answers.Step3.What != Kind::Absent &&
        !CheckStep3(answers.Step3, request.Step3.Sliders, invalid)) {
        return false;
    }
    return CheckStep4(answers.Step4, request.Step4, invalid);
}

// One field of the profile by its kind, into the profile.
bool CheckProfileField(const ProfileField& field, const JsonScalar& value,
                       ApplicantProfile& profile, Invalid* invalid) {
    const auto where = [&field] { return "profile." + std::string(field.Name); };
    // The field's kind decides which of its member pointers is used, so a table entry must set the
    // one that belongs to its kind.
    switch (field.Kind) {
        case FieldKind::Flag:
            // Only the JSON literals count: 0, 1 and "true" are refused.
            if (value.What != Kind::True && value.What != Kind::False) {
                return Refuse(where(), "expected true or false", invalid);
            }
            profile.*field.FlagMember = ToFlag(value.What == Kind::True);
            return true;
        case FieldKind::Integer: {
            const auto n = WholeNumber(value, field.Min, field.Max);
            if (!n) return Refuse(where(), RangeText(field.Min, field.Max), invalid);
            profile.*field.IntegerMember = static_cast<Int16>(*n);
            return true;
        }
        case FieldKind::Real:
            // Whole numbers pass as well, so 3 is stored as 3.0. The finite test follows the kind
            // test because AsDouble is meant for numbers only.
            if (!value.IsNumber() || !std::isfinite(value.AsDouble())) {
                return Refuse(where(), "expected a finite number", invalid);
            }
            profile.*field.RealMember = value.AsDouble();
            return true;
    }
    return true;
}

bool CheckProfile(const ProfileValues& values, ProfileRequest& request, Invalid* invalid) {
    constexpr std::string_view path = "profile";
    if (!RequireObject(values.What, values.Unknown, path, invalid)) return false;
    const auto table = ProfileFields();
    // Missing and wrong fields are found in the same loop, so the first field in table order with
    // either fault is the one named. If field 2 is wrong and field 5 is missing, the answer is
    // about field 2.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ProfileField& field = table[i];
        if ((values.Seen & (std::uint32_t{1} << i)) == 0) {
            return Refuse(path, std::string("missing field \"") + field.Name + "\"", invalid);
        }
        if (!CheckProfileField(field, values.Values[i], request.Profile, invalid)) return false;
    }
    return true;
}

// Answers a line that is no object, one with neither form, and one with two or more keys besides
// "columns".
constexpr const char* kOneField = "expected an object with one field, \"answers\" or \"profile\"";
constexpr const char* kColumnsForm = "\"columns\" must be an object of texts";

// "columns": an object whose values are all texts; false (with `columns`
// left as far as it got) otherwise.
bool CollectColumns(JsonCursor& cursor, LineColumns& columns, int depth) {
    if (cursor.Peek() != '{') {
        // The value is walked even though it is refused, so that the cursor stands behind it and
        // any syntax error in it is found.
        cursor.Skip(depth);
        return false;
    }
    if (!cursor.EnterObject(depth)) return false;
    bool texts = true;
    std::string_view key;
    while (cursor.NextKey(key)) {
        JsonScalar value;
        const std::string name(key);
        cursor.Scalar(value, depth + 1);
        if (value.What != Kind::String) {
            // The walk goes on after a value that is no text, since a later syntax error or
            // duplicate key is reported ahead of the columns' form.
            texts = false;
            continue;
        }
        // Compares with each column stored so far. The cursor keeps only the first message, so
        // further repeats change nothing.
        for (const auto& column : columns) {
            if (column.first == name)
                cursor.NoteDuplicate("duplicate key " + Quoted(name) + " in columns");
        }
        columns.emplace_back(name, std::string(value.Text));
    }
    // This may be true even when the walk broke off; SyntaxProblem looks at the cursor before this
    // result counts.
    return texts;
}

}  // namespace

namespace {

// The line's own object: its keys, the forms' values collected as they
// come, and its columns.
struct LineObject {
    bool IsObject = false;
    std::size_t KeyCount = 0;  // of the request's forms and unknown keys
    // The first key counted, and the only one just when KeyCount is 1. It is a view into the line
    // or the cursor, so it may be used only while both live.
    std::string_view OnlyKey;
    LineColumns Columns;
    bool SeenColumns = false;
    bool ColumnsAreTexts = true;
};

void CollectLine(JsonCursor& cursor, AnswersValues& answers, ProfileValues& profile,
                 LineObject& line) {
    if (!cursor.Begin()) return;
    // A line such as [1,2] is walked to its end first. It is then refused as not being an object,
    // whereas [1, gets the syntax message.
    if (cursor.Peek() != '{') {
        cursor.Skip(1);
        cursor.End();
        return;
    }
    line.IsObject = true;
    cursor.EnterObject(1);
    // Serves to find repeated keys only. The unknown key a message may name is kept in OnlyKey.
    UnknownKeys others;
    std::string_view key;
    while (cursor.NextKey(key)) {
        bool fresh = true;
        if (key == "answers"sv) {
            // The kind doubles as the mark for a seen key: any value that was read, null included,
            // leaves it other than Absent. It has to be read before the call below sets it.
            fresh = answers.What == Kind::Absent;
            CollectAnswers(cursor, answers, 2);
        } else if (key == "profile"sv) {
            fresh = profile.What == Kind::Absent;
            CollectProfile(cursor, profile, 2);
        } else if (key == "columns"sv) {
            fresh = !std::exchange(line.SeenColumns, true);
            // CollectColumns stands on the left so that it runs in any case. Behind a flag that is
            // already false, the && would skip it and leave the cursor in front of an unread
            // value.
            line.ColumnsAreTexts = CollectColumns(cursor, line.Columns, 2) && line.ColumnsAreTexts;
            if (!fresh) cursor.NoteDuplicate("duplicate key " + Quoted(key));
            continue;  // beside the request, not one of its forms
        } else {
            fresh = others.Add(key);
            cursor.Skip(2);
        }
        // Unknown keys count like the forms, repeated ones do not. So {"foo":1} ends with one key
        // and is answered as an unknown field, while "answers" beside "foo" makes two and gets
        // kOneField.
        if (!fresh) {
            cursor.NoteDuplicate("duplicate key " + Quoted(key));
        } else if (++line.KeyCount == 1) {
            line.OnlyKey = key;
        }
    }
    // Finds text after the closing brace. If the walk has already failed, this returns false and
    // the first problem stays.
    cursor.End();
}

// What is wrong with the line as JSON, before its meaning is read.
std::optional<InvalidLine> SyntaxProblem(const JsonCursor& cursor, std::string_view line) {
    switch (cursor.WhatFailed()) {
        case JsonCursor::Problem::None:
            break;
        // The line is level 1, "answers" 2, "step4" 3 and "projects" 4, so a further array inside
        // "projects" would open level 5 and is refused. Unknown fields and columns are held to the
        // same limit.
        case JsonCursor::Problem::TooDeep:
            return InvalidLine{"nested deeper than " + std::to_string(kMaxNesting) +
                                   " levels; the forms need no more",
                               {},
                               {},
                               {}};
        case JsonCursor::Problem::Syntax:
        case JsonCursor::Problem::NulByte:
            return InvalidLine{
                SyntaxErrorMessage(line, cursor.WhatFailed() == JsonCursor::Problem::NulByte,
                                   cursor.FailedAt()),
                {},
                {},
                {}};
    }
    // Looked at only when the walk reached the end, so a syntax error wins over a duplicate key
    // that came before it.
    if (cursor.HasDuplicate()) return InvalidLine{cursor.DuplicateMessage(), {}, {}, {}};
    return std::nullopt;
}

// The one form the line holds, checked into its request.
bool CheckRequest(LineObject& line, const AnswersValues& answers, const ProfileValues& profile,
                  ReadResult& result, Invalid* invalid) {
    // From here on exactly one key besides "columns" is known to be there, which lets the tests
    // below rely on OnlyKey.
    if (!line.IsObject || line.KeyCount != 1) return Reject({kOneField, {}}, invalid);
    // Comes before the form itself, so wrong columns are reported even when the answers or the
    // profile have faults too.
    if (!line.ColumnsAreTexts) return Reject({kColumnsForm, "columns"}, invalid);
    // Each request starts from the defaults.
    if (line.OnlyKey == "answers") {
        // The request is filled in place inside the result. If a check fails it is left half
        // filled, and ReadRequest then replaces it with the InvalidLine.
        auto& request = result.emplace<AnswersRequest>();
        request.Columns = std::move(line.Columns);
        return CheckAnswers(answers, request, invalid);
    }
    if (line.OnlyKey == "profile") {
        auto& request = result.emplace<ProfileRequest>();
        request.Columns = std::move(line.Columns);
        return CheckProfile(profile, request, invalid);
    }
    return Reject(
        {"unknown field " + Quoted(line.OnlyKey) + "; expected \"answers\" or \"profile\"", {}},
        invalid);
}

void ReadRequest(LineObject& line, const AnswersValues& answers, const ProfileValues& profile,
                 ReadResult& result) {
    Invalid invalid;
    if (CheckRequest(line, answers, profile, result, &invalid)) return;
    // Named as a refusal names its answer: "step1[2]", "profile.ClassRank".
    std::string_view column = invalid.Path;
    // Drops the eight characters of "answers.", so "answers.step1[2]" becomes "step1[2]". The path
    // "answers" has no dot and stays whole, as do paths under "profile". The view reads from
    // invalid.Path, so it is copied before that goes.
    if (column.starts_with("answers.")) column.remove_prefix(8);
    result = InvalidLine{invalid.What, std::string(column), {}, {}};
}

}  // namespace

void ReadLine(std::string_view line, ReadResult& result) {
    // ProfileValues::Seen has 32 bits, one for each field; a shift by 32 or more would be
    // undefined.
    static_assert(std::tuple_size_v<decltype(ProfileValues::Values)> <= 32);
    JsonCursor cursor(line);
    // Kept from line to line (one set per thread): clearing them costs less
    // than making them. The texts they hold are views into this line.
    thread_local AnswersValues answers;
    thread_local ProfileValues profile;
    // Has to come before the walk whatever became of the last line, since a refused line leaves
    // its values behind too.
    answers.Clear();
    profile.Clear();
    LineObject object;
    CollectLine(cursor, answers, profile, object);
    // The checks take for granted that the walk reached the end and met no key twice, so they run
    // only after this test.
    if (auto problem = SyntaxProblem(cursor, line)) {
        result = std::move(*problem);
        return;
    }
    ReadRequest(object, answers, profile, result);
}

// Reads and checks the whole line, so the names come only from a line that is valid throughout. A
// refused line gives an empty list, just like one without columns.
std::vector<std::string> ColumnNamesOfLine(std::string_view line) {
    const ReadResult read = ReadLine(line);
    const LineColumns* columns = nullptr;
    if (const auto* answers = std::get_if<AnswersRequest>(&read)) columns = &answers->Columns;
    if (const auto* profile = std::get_if<ProfileRequest>(&read)) columns = &profile->Columns;
    std::vector<std::string> names;
    if (columns) {
        for (const auto& column : *columns) names.push_back(column.first);
    }
    return names;
}

ReadResult ReadLine(std::string_view line) {
    ReadResult result;
    ReadLine(line, result);
    return result;
}

}  // namespace telvaro::eval::json
