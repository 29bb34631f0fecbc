/*
 * Turns one line of JSON into a request for the runner, or into an InvalidLine that says what is
 * wrong and where. ReadLine parses the text and picks ReadAnswers or ReadProfile by the single
 * top-level key. These check shape, keys, types and ranges as they copy values, carrying a path
 * along for the messages. The first problem found is thrown as Invalid and ends the reading, so a
 * request is returned only when the whole line has passed.
 */
#include "LineReader.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "RecordFields.h"

namespace telvaro::eval {
namespace {

using nlohmann::json;

// Thrown inside the reader only; ReadLine turns it into an InvalidLine.
struct Invalid {
    std::string What;
};

// Never returns, which is why Position and YesNoPosition can end with a call to it and need no
// return value after it.
[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
    throw Invalid{path + ": " + what};
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Paths are built from the outside in: Field and At together give "answers.step4.yesno[2]" for the
// third answer of that list. Indexes count from 0.
std::string At(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string Field(const std::string& path, const std::string& name) {
    return path + "." + name;
}

// The object must hold exactly the required keys, plus any of the optional.
void RequireKeys(const json& object, const std::string& path,
                 std::initializer_list<const char*> required,
                 std::initializer_list<const char*> optional = {}) {
    // Comes first so that a list or a number is reported as the wrong type and not as an object
    // with odd or missing keys.
    if (!object.is_object()) Refuse(path, "expected an object");
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* key : required) known = known || item.key() == key;
        for (const char* key : optional) known = known || item.key() == key;
        // Unknown keys are looked for before missing ones, so a misspelt "stp1" is named itself,
        // not reported as a missing "step1".
        if (!known) Refuse(path, "unknown field " + Quoted(item.key()));
    }
    for (const char* key : required) {
        if (!object.contains(key)) Refuse(path, "missing field " + Quoted(key));
    }
}

const json& Array(const json& value, const std::string& path, std::size_t size,
                  const char* elements) {
    // The length must match exactly. Callers index the elements right after this check and rely on
    // it, because reading past the end of a const json array is undefined.
    if (!value.is_array() || value.size() != size) {
        Refuse(path, "expected an array of " + std::to_string(size) + " " + elements);
    }
    return value;
}

// A JSON number with a whole value from min to max (5 and 5.0 alike).
std::optional<long long> WholeNumber(const json& value, long long min, long long max) {
    // Unsigned first: is_number_integer() holds for both kinds, and reading a
    // value above LLONG_MAX as signed would wrap it round.
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        // A negative max has to be ruled out before the cast, which would turn it into a huge
        // unsigned value. Once n is known to be at most max it also fits a signed long long, so
        // the comparison with min is sound.
        if (max >= 0 && n <= static_cast<unsigned long long>(max) &&
            static_cast<long long>(n) >= min) {
            return static_cast<long long>(n);
        }
        return std::nullopt;
    }
    // The parser stores whole numbers without a minus sign as unsigned, so from parsed text it is
    // the ones with a sign, such as -3, that arrive here.
    if (value.is_number_integer()) {
        const long long n = value.get<long long>();
        if (n >= min && n <= max) return n;
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Numbers written with a point or an exponent land here: 5.0 and 1e2 pass as 5 and 100 if
        // the range allows, while 2.5 differs from its floor and is refused. The range is tested
        // before the cast, since converting a double that does not fit is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) &&
            d <= static_cast<double>(max)) {
            return static_cast<long long>(d);
        }
    }
    return std::nullopt;
}

std::string RangeText(long long min, long long max) {
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// A list position: a whole number from 0 to last, or null for nothing chosen.
int Position(const json& value, const std::string& path, long long last, const char* expectation) {
    // Null is a valid answer with its own value, kept apart from position 0, which is a real
    // choice.
    if (value.is_null()) return checks::kNoSelection;
    if (const auto n = WholeNumber(value, 0, last)) return static_cast<int>(*n);
    Refuse(path, expectation);
}

int YesNoPosition(const json& value, const std::string& path) {
    if (value.is_null()) return checks::kNoSelection;
    // The match is exact. "yes", true or 1 compare unequal to both texts and are refused; "No" is
    // the position right after "Yes".
    if (value == "Yes") return checks::kYesPosition;
    if (value == "No") return checks::kYesPosition + 1;
    Refuse(path, "expected \"Yes\", \"No\" or null");
}

template <std::size_t N>
void ReadTexts(const json& value, const std::string& path, std::array<std::string, N>& texts) {
    // N comes from the array being filled, so the number of texts a step requires follows the
    // request's own type.
    Array(value, path, N, "texts");
    for (std::size_t i = 0; i < N; ++i) {
        if (!value[i].is_string()) Refuse(At(path, i), "expected a text");
        texts[i] = value[i].get<std::string>();
    }
}

AnswersRequest ReadAnswers(const json& answers) {
    const std::string path = "answers";
    // Has to precede the lookups below: operator[] on a const json object requires the key to
    // exist. Only "step3" may be left out, and it is tested with contains().
    RequireKeys(answers, path, {"gre", "step1", "step2", "step4"}, {"step3"});
    AnswersRequest request;

    request.Step1.GreChoice = YesNoPosition(answers["gre"], Field(path, "gre"));
    ReadTexts(answers["step1"], Field(path, "step1"), request.Step1.Texts);
    ReadTexts(answers["step2"], Field(path, "step2"), request.Step2.Texts);

    // Without "step3" the sliders keep the values a new AnswersRequest starts with.
    if (answers.contains("step3")) {
        const std::string step3 = Field(path, "step3");
        const json& sliders = Array(answers["step3"], step3, 4, "slider values");
        for (std::size_t i = 0; i < 4; ++i) {
            const auto value = WholeNumber(sliders[i], kLowestRating, kHighestRating);
            if (!value) Refuse(At(step3, i), RangeText(kLowestRating, kHighestRating));
            request.Step3.Sliders[i] = static_cast<Integer>(*value);
        }
    }

    const std::string step4 = Field(path, "step4");
    const json& answers4 = answers["step4"];
    // The nested object follows the same rule as the outer one: both keys are needed and no others
    // are accepted.
    RequireKeys(answers4, step4, {"projects", "yesno"});
    const std::string projects = Field(step4, "projects");
    Array(answers4["projects"], projects, 2, "list positions");
    for (std::size_t i = 0; i < 2; ++i) {
        request.Step4.Projects[i] =
            Position(answers4["projects"][i], At(projects, i), kLastProjectChoice,
                     "expected a position from 0 to 6 or null");
    }
    const std::string yesno = Field(step4, "yesno");
    Array(answers4["yesno"], yesno, 6, "answers");
    for (std::size_t i = 0; i < 6; ++i) {
        request.Step4.YesNo[i] = YesNoPosition(answers4["yesno"][i], At(yesno, i));
    }
    return request;
}

// Driven by the ProfileFields table: it decides which keys are known, which are required (all of
// them) and how each is checked and stored. A field added to the table is therefore demanded of
// every profile line.
ProfileRequest ReadProfile(const json& object) {
    const std::string path = "profile";
    if (!object.is_object()) Refuse(path, "expected an object");
    for (const auto& item : object.items()) {
        bool known = false;
        for (const ProfileField& field : ProfileFields()) known = known || item.key() == field.Name;
        if (!known) Refuse(path, "unknown field " + Quoted(item.key()));
    }
    ProfileRequest request;
    ApplicantProfile& profile = request.Profile;
    for (const ProfileField& field : ProfileFields()) {
        const auto found = object.find(field.Name);
        if (found == object.end()) Refuse(path, "missing field " + Quoted(field.Name));
        const json& value = *found;
        const std::string where = Field(path, field.Name);
        switch (field.Kind) {
            case FieldKind::Flag:
                // Only JSON booleans count; 0 and 1 are refused although the flag is stored in an
                // integer member.
                if (!value.is_boolean()) Refuse(where, "expected true or false");
                profile.*field.IntegerMember = ToFlag(value.get<bool>());
                break;
            case FieldKind::Integer: {
                const auto n = WholeNumber(value, field.Min, field.Max);
                if (!n) Refuse(where, RangeText(field.Min, field.Max));
                profile.*field.IntegerMember = static_cast<Integer>(*n);
                break;
            }
            case FieldKind::Real:
                // The type is tested first because get<double>() throws for a text or null, and
                // the message would then lack the field's path. Whole numbers are accepted here as
                // well, so 720 is stored as 720.0.
                if (!value.is_number() || !std::isfinite(value.get<double>())) {
                    Refuse(where, "expected a finite number");
                }
                profile.*field.RealMember = value.get<double>();
                break;
        }
    }
    return request;
}

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(const char* message) {
    std::string text = message;
    if (!text.empty() && text.front() == '[') {
        // Cuts through the first "] ", so "[json.exception.type_error.302] type must be string"
        // becomes "type must be string". A message without such a tag is returned unchanged.
        const std::size_t end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

}  // namespace

ReadResult ReadLine(std::string_view line) {
    json document;
    try {
        // Parsing has its own try so that only its errors get the "not valid JSON" prefix. The
        // base class is caught because a number too large for a double is reported as
        // out_of_range, not as a parse error.
        document = json::parse(line);
    } catch (const json::exception& error) {
        return InvalidLine{"not valid JSON: " + WithoutExceptionTag(error.what())};
    }
    try {
        // The size is that of the parsed object: a key written twice counts once, with its last
        // value.
        if (!document.is_object() || document.size() != 1) {
            throw Invalid{"expected an object with one field, \"answers\" or \"profile\""};
        }
        const auto only = document.begin();
        if (only.key() == "answers") return ReadAnswers(only.value());
        if (only.key() == "profile") return ReadProfile(only.value());
        throw Invalid{"unknown field " + Quoted(only.key()) +
                      "; expected \"answers\" or \"profile\""};
    } catch (const Invalid& invalid) {
        return InvalidLine{invalid.What};
    } catch (const json::exception& error) {
        // Covers errors the library raises while values are read. Other exceptions, such as
        // std::bad_alloc, pass through to LineHandler::Answer, which handles them.
        return InvalidLine{WithoutExceptionTag(error.what())};
    }
}

}  // namespace telvaro::eval
