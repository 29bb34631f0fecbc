#include "JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "PlainBytes.h"
#include "RecordFields.h"

namespace telvaro::eval {
namespace {

// A literal without a strlen.
template <std::size_t N>
void Put(std::string& out, const char (&text)[N]) {
    out.append(text, N - 1);
}

// The writers below put a value at `at` and return its end; 32 bytes are
// always enough.
char* WriteInteger(char* at, std::int64_t value) {
    return std::to_chars(at, at + 24, value).ptr;
}

// The shortest text that reads back the same double (std::to_chars); a
// negative zero keeps its point, as "-0" would read back as 0. A value that is
// not finite is written as null.
char* WriteDouble(char* at, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    if (value == 0.0 && std::signbit(value)) {
        std::memcpy(at, "-0.0", 4);
        return at + 4;
    }
    // Whole values below 100000 have no shorter form than their digits (from
    // 100000 on, "1e+05" is shorter); most percentages and scores are such.
    if (value > -100000.0 && value < 100000.0 &&
        value == static_cast<double>(static_cast<int>(value))) {
        return WriteInteger(at, static_cast<int>(value));
    }
    return std::to_chars(at, at + 32, value).ptr;
}

char* WriteBool(char* at, bool value) {
    if (value) {
        std::memcpy(at, "true", 4);
        return at + 4;
    }
    std::memcpy(at, "false", 5);
    return at + 5;
}

void AppendInteger(std::string& out, std::int64_t value) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteInteger(text, value) - text));
}

void AppendDouble(std::string& out, double value) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteDouble(text, value) - text));
}

void AppendBool(std::string& out, bool value) {
    char text[8];
    out.append(text, static_cast<std::size_t>(WriteBool(text, value) - text));
}

// The length of the UTF-8 sequence at `i` when it is well formed, or the
// number of bytes (at least 1) found bad before it broke off.
struct Utf8Step {
    std::size_t Length;
    bool Valid;
};

Utf8Step Utf8At(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) return {k, false};  // cut off by the end
        const auto byte = static_cast<unsigned char>(text[i + k]);
        const bool fits = k == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        // The byte that broke the sequence is read again on its own.
        if (!fits) return {k, false};
    }
    return {length, true};
}

// A JSON string: quotes, backslashes and control characters escaped (\b \t
// \n \f \r by name, the rest as \u00xx), everything else as it is. Texts from
// the database or the input may hold bytes that are not UTF-8: each broken
// sequence becomes one U+FFFD rather than failing the line.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // The run of bytes that need nothing.
        const std::size_t run = i + PlainRunLength(text.data() + i, text.size() - i);
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const Utf8Step step = Utf8At(text, i);
            if (step.Valid) {
                out.append(text.data() + i, step.Length);
            } else {
                Put(out, "\xEF\xBF\xBD");
            }
            i += step.Length;
            continue;
        }
        switch (c) {
            case '"':
                Put(out, "\\\"");
                break;
            case '\\':
                Put(out, "\\\\");
                break;
            case '\b':
                Put(out, "\\b");
                break;
            case '\t':
                Put(out, "\\t");
                break;
            case '\n':
                Put(out, "\\n");
                break;
            case '\f':
                Put(out, "\\f");
                break;
            case '\r':
                Put(out, "\\r");
                break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                Put(out, "\\u00");
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        ++i;
    }
    out += '"';
}

// Keys are this program's own field names: nothing to escape.
void AppendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    Put(out, "\":");
}

// ",\"Name\":" for each field of a table ("{" opens the first), padded so
// that each is copied as one fixed move of kKeyBytes.
constexpr std::size_t kKeyBytes = 32;
struct KeyText {
    std::array<char, kKeyBytes> Text{};
    std::size_t Length = 0;
};

template <typename Fields>
std::vector<KeyText> KeyTexts(Fields fields) {
    std::vector<KeyText> keys;
    for (const auto& field : fields) {
        const std::string text = (keys.empty() ? "{\"" : ",\"") + std::string(field.Name) + "\":";
        if (text.size() > kKeyBytes) std::abort();  // a field name this long is a build mistake
        KeyText key;
        std::memcpy(key.Text.data(), text.data(), text.size());
        key.Length = text.size();
        keys.push_back(key);
    }
    return keys;
}

// A record is written into a buffer on the stack, then appended at once:
// every key and value has a bound (kKeyBytes and 32 bytes).
template <typename Fields, typename Record, typename WriteField>
void AppendRecord(std::string& out, const std::vector<KeyText>& keys, Fields fields,
                  const Record& record, WriteField writeField) {
    std::array<char, 26 * (kKeyBytes + 32) + 1> buffer;
    if (fields.size() > 26) std::abort();
    char* at = buffer.data();
    std::size_t k = 0;
    for (const auto& field : fields) {
        std::memcpy(at, keys[k].Text.data(), kKeyBytes);
        at += keys[k++].Length;
        at = writeField(at, field, record);
    }
    *at++ = '}';
    out.append(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

void AppendProfile(std::string& out, const ApplicantProfile& profile) {
    static const std::vector<KeyText> keys = KeyTexts(ProfileFields());
    AppendRecord(out, keys, ProfileFields(), profile,
                 [](char* at, const ProfileField& field, const ApplicantProfile& record) {
                     switch (field.Kind) {
                         case FieldKind::Flag:
                             return WriteBool(at, IsTrue(record.*field.IntegerMember));
                         case FieldKind::Integer:
                             return WriteInteger(at, record.*field.IntegerMember);
                         case FieldKind::Real:
                             break;
                     }
                     return WriteDouble(at, record.*field.RealMember);
                 });
}

void AppendResult(std::string& out, const EvaluationResult& result) {
    static const std::vector<KeyText> keys = KeyTexts(ResultFields());
    AppendRecord(out, keys, ResultFields(), result,
                 [](char* at, const ResultField& field, const EvaluationResult& record) {
                     if (field.Kind == FieldKind::Real) {
                         return WriteDouble(at, record.*field.RealMember);
                     }
                     return WriteInteger(at, record.*field.IntegerMember);
                 });
}

void AppendValue(std::string& out, const data::Value& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                Put(out, "null");
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                AppendInteger(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                AppendDouble(out, v);
            } else {
                AppendString(out, v);
            }
        },
        value);
}

// The grid's five columns, by the names the query gives them.
constexpr std::array<const char*, 5> kUniversityColumns{"University", "Reputation", "Quantitative",
                                                        "Analytical", "Acceptance"};

void AppendUniversities(std::string& out, const data::Recordset& rows) {
    std::array<std::optional<std::size_t>, kUniversityColumns.size()> columnOf;
    for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
        columnOf[c] = rows.ColumnIndex(kUniversityColumns[c]);
    }
    out += '[';
    bool firstRow = true;
    for (const auto& row : rows.Rows()) {
        if (!firstRow) out += ',';
        firstRow = false;
        out += '{';
        for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
            if (c > 0) out += ',';
            AppendKey(out, kUniversityColumns[c]);
            if (columnOf[c] && *columnOf[c] < row.size()) {
                AppendValue(out, row[*columnOf[c]]);
            } else {
                Put(out, "null");
            }
        }
        out += '}';
    }
    out += ']';
}

void AppendMatching(std::string& out, const Evaluated& evaluated) {
    const MatchingQuery& query = evaluated.Query;
    const ResultLabels& labels = evaluated.Labels;
    Put(out, "{\"ProbabilityType\":");
    AppendInteger(out, CodeOf(query.ProbabilityType));
    Put(out, ",\"MatchReputation\":");
    AppendBool(out, query.MatchReputation);
    Put(out, ",\"MatchExpenditure\":");
    AppendBool(out, query.MatchExpenditure);
    Put(out, ",\"AnalyticalLimit\":");
    AppendInteger(out, query.AnalyticalLimit);
    Put(out, ",\"QuantitativeLimit\":");
    AppendInteger(out, query.QuantitativeLimit);
    Put(out, ",\"query\":");
    AppendString(out, query.Text);
    // Keyed by the results screen's label names; the number of universities
    // (Label10) is "count" below.
    Put(out, ",\"labels\":{\"Label2\":");
    AppendString(out, labels.AnalyticalScore);
    Put(out, ",\"Label4\":");
    AppendString(out, labels.AnalyticalLimit);
    Put(out, ",\"Label6\":");
    AppendString(out, labels.QuantitativeScore);
    Put(out, ",\"Label8\":");
    AppendString(out, labels.QuantitativeLimit);
    Put(out, ",\"Label12\":");
    AppendString(out, labels.OverallScore);
    Put(out, ",\"Label15\":");
    AppendString(out, labels.AcceptanceLevel);
    out += '}';
    if (evaluated.Universities) {
        Put(out, ",\"count\":");
        AppendInteger(out, evaluated.Universities->RecordCount());
        Put(out, ",\"universities\":");
        AppendUniversities(out, *evaluated.Universities);
    }
    out += '}';
}

struct OutcomeWriter {
    std::string& out;

    void operator()(const ScreenError& error) const {
        Put(out, "{\"error\":{\"screen\":");
        AppendString(out, error.Screen);
        Put(out, ",\"message\":");
        AppendString(out, error.Failure.Message);
        Put(out, ",\"focus\":");
        AppendString(out, error.Failure.Control);
        Put(out, "}}");
    }
    void operator()(const Evaluated& evaluated) const {
        Put(out, "{\"profile\":");
        AppendProfile(out, evaluated.Profile);
        Put(out, ",\"result\":");
        AppendResult(out, evaluated.Result);
        Put(out, ",\"matching\":");
        AppendMatching(out, evaluated);
        out += '}';
    }
};

}  // namespace

void AppendOutcome(std::string& out, const RunOutcome& outcome) {
    std::visit(OutcomeWriter{out}, outcome);
}

void AppendInvalid(std::string& out, std::string_view what) {
    Put(out, "{\"invalid\":");
    AppendString(out, what);
    out += '}';
}

std::string WriteOutcome(const RunOutcome& outcome) {
    std::string out;
    AppendOutcome(out, outcome);
    return out;
}

std::string WriteInvalid(std::string_view what) {
    std::string out;
    AppendInvalid(out, what);
    return out;
}

}  // namespace telvaro::eval
