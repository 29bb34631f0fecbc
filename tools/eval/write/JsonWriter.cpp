#include "eval/write/JsonWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "eval/base/PlainBytes.h"
#include "eval/base/RecordFields.h"
#include "eval/base/TargetUnion.h"
#include "eval/base/Utf8.h"
#include "eval/write/Explained.h"
#include "eval/write/NumberOutput.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;
using telvaro::model::IsTrue;

namespace telvaro::eval::write {

using matching::CodeOf;
using matching::MatchingQuery;
using matching::ResultLabels;
namespace {

// A literal without a strlen.
template <std::size_t N>
void Put(std::string& out, const char (&text)[N]) {
    out.append(text, N - 1);
}

// The writers below put a value at `at` and return its end; 32 bytes are
// always enough. A double that is not finite is written as null.
char* WriteDouble(char* at, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    return WriteShortestDouble(at, value);
}

char* WriteBool(char* at, bool value) {
    if (value) {
        std::memcpy(at, "true", 4);
        return at + 4;
    }
    std::memcpy(at, "false", 5);
    return at + 5;
}

void AppendDouble(std::string& out, double value) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteDouble(text, value) - text));
}

// A JSON string: quotes, backslashes and control characters escaped (\b \t
// \n \f \r by name, the rest as \u00xx), everything else as it is. Texts from
// the database or the input may hold bytes that are not UTF-8: each broken
// sequence becomes one U+FFFD rather than failing the line.
void AppendString(std::string& out, std::string_view text) {
    // Most texts are short and plain: quotes and text go in as one append.
    constexpr std::size_t kShortText = 62;
    std::size_t i = PlainRunLength(text.data(), text.size());
    if (i == text.size() && text.size() <= kShortText) {
        char quoted[kShortText + 2];
        quoted[0] = '"';
        if (!text.empty()) std::memcpy(quoted + 1, text.data(), text.size());
        quoted[text.size() + 1] = '"';
        out.append(quoted, text.size() + 2);
        return;
    }
    out += '"';
    out.append(text.data(), i);
    while (i < text.size()) {
        // The run of bytes that need nothing.
        const std::size_t run = i + PlainRunLength(text.data() + i, text.size() - i);
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += AppendRepairedUtf8(out, text, i);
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
                             return WriteBool(at, IsTrue(record.*field.FlagMember));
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
constexpr std::array<const char*, 5> kGridColumns{"University", "Reputation", "Quantitative",
                                                  "Analytical", "Acceptance"};

using ColumnPlaces = std::array<std::optional<std::size_t>, kGridColumns.size()>;

ColumnPlaces PlacesOf(const data::Recordset& rows) {
    ColumnPlaces places;
    for (std::size_t c = 0; c < kGridColumns.size(); ++c) {
        places[c] = rows.ColumnIndex(kGridColumns[c]);
    }
    return places;
}

// One row as an object; with every target at once its category follows the name.
void AppendUniversity(std::string& out, const ColumnPlaces& places,
                      std::span<const data::Value> row, std::string_view category = {}) {
    out += '{';
    for (std::size_t c = 0; c < kGridColumns.size(); ++c) {
        if (c > 0) out += ',';
        AppendKey(out, kGridColumns[c]);
        if (places[c] && *places[c] < row.size()) {
            AppendValue(out, row[*places[c]]);
        } else {
            Put(out, "null");
        }
        if (c == 0 && !category.empty()) {
            Put(out, ",\"Category\":");
            AppendString(out, category);
        }
    }
    out += '}';
}

void AppendUniversities(std::string& out, const data::Recordset& rows) {
    const ColumnPlaces places = PlacesOf(rows);
    out += '[';
    bool firstRow = true;
    for (const auto& row : rows.Rows()) {
        if (!firstRow) out += ',';
        firstRow = false;
        AppendUniversity(out, places, row);
    }
    out += ']';
}

// A literal at `at`; its end.
template <std::size_t N>
char* PutAt(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + (N - 1);
}

// A text known to be plain, in quotes, at `at`; its end.
char* PutPlainString(char* at, std::string_view text) {
    *at++ = '"';
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '"';
    return at;
}

// The query's part up to its labels, put together on the stack and appended
// at once. None of its texts needs escaping and together they always fit:
// the query text is the query builder's constant pieces and number texts,
// the labels are number texts (digits, '-', '.', "E+", "NaN", "Infinity"),
// at most about 1 KiB in all.
void AppendMatchingHead(std::string& out, const TargetMatch& match) {
    const MatchingQuery& query = match.Query;
    const ResultLabels& labels = match.Labels;
    constexpr std::size_t kBufferBytes = 4096;
    std::array<char, kBufferBytes> buffer;
    char* at = buffer.data();
    at = PutAt(at, "{\"ProbabilityType\":");
    at = WriteInteger(at, CodeOf(query.TargetKind));
    at = PutAt(at, ",\"MatchReputation\":");
    at = WriteBool(at, query.MatchReputation);
    at = PutAt(at, ",\"MatchExpenditure\":");
    at = WriteBool(at, query.MatchExpenditure);
    at = PutAt(at, ",\"AnalyticalLimit\":");
    at = WriteInteger(at, query.AnalyticalLimit);
    at = PutAt(at, ",\"QuantitativeLimit\":");
    at = WriteInteger(at, query.QuantitativeLimit);
    at = PutAt(at, ",\"query\":");
    at = PutPlainString(at, query.Text);
    at = PutAt(at, ",\"labels\":{\"Label2\":");
    at = PutPlainString(at, labels.AnalyticalScore);
    at = PutAt(at, ",\"Label4\":");
    at = PutPlainString(at, labels.AnalyticalLimit);
    at = PutAt(at, ",\"Label6\":");
    at = PutPlainString(at, labels.QuantitativeScore);
    at = PutAt(at, ",\"Label8\":");
    at = PutPlainString(at, labels.QuantitativeLimit);
    at = PutAt(at, ",\"Label12\":");
    at = PutPlainString(at, labels.OverallScore);
    at = PutAt(at, ",\"Label15\":");
    at = PutPlainString(at, labels.AcceptanceLevel);
    *at++ = '}';
    out.append(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

// How many universities each condition turns away, keyed as the counts are named.
void AppendWhy(std::string& out, const matching::WhyCounts& why) {
    Put(out, ",\"why\":{\"Universities\":");
    AppendInteger(out, why.Universities);
    Put(out, ",\"QuantitativeAbove\":");
    AppendInteger(out, why.QuantitativeAbove);
    Put(out, ",\"AnalyticalAbove\":");
    AppendInteger(out, why.AnalyticalAbove);
    Put(out, ",\"AcceptanceBelow\":");
    AppendInteger(out, why.AcceptanceBelow);
    Put(out, ",\"ReputationBelow\":");
    AppendInteger(out, why.ReputationBelow);
    Put(out, ",\"ExpenditureBelow\":");
    if (why.ExpenditureBelow) {
        AppendInteger(out, *why.ExpenditureBelow);
    } else {
        Put(out, "null");
    }
    Put(out, ",\"PassAll\":");
    AppendInteger(out, why.PassAll);
    out += '}';
}

void AppendExplanation(std::string& out, const ApplicantProfile& profile) {
    Put(out, ",\"explanation\":{");
    bool firstFigure = true;
    for (const ExplainedFigure& figure : ExplainFigures(profile)) {
        if (!firstFigure) out += ',';
        firstFigure = false;
        AppendKey(out, figure.Name);
        out += '[';
        for (std::size_t i = 0; i < figure.Steps.size(); ++i) {
            if (i > 0) out += ',';
            Put(out, "{\"rule\":");
            AppendString(out, figure.Steps[i].Rule);
            Put(out, ",\"value\":");
            AppendDouble(out, figure.Steps[i].Value);
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

// What would change each target's list and its near misses, keyed by target
// as --target names them; each change lists every profile field it sets.
void AppendAdvice(std::string& out, const std::array<matching::TargetAdvice, 3>& advice) {
    Put(out, ",\"what_if\":{");
    for (std::size_t t = 0; t < advice.size(); ++t) {
        if (t > 0) out += ',';
        AppendKey(out, TargetName(advice[t].Kind));
        out += '[';
        for (std::size_t i = 0; i < advice[t].Changes.size(); ++i) {
            const matching::ListChange& change = advice[t].Changes[i];
            if (i > 0) out += ',';
            Put(out, "{\"changes\":{");
            for (std::size_t f = 0; f < change.Changes.size(); ++f) {
                if (f > 0) out += ',';
                const matching::FieldChange& field = change.Changes[f];
                AppendKey(out, field.Field);
                // As the profile writes its answers: yes/no as true or false.
                if (field.YesNo) {
                    out += field.Value == model::Stored(model::kTrue) ? "true" : "false";
                } else {
                    AppendInteger(out, field.Value);
                }
            }
            Put(out, "},\"text\":");
            AppendString(out, change.Text);
            Put(out, ",\"count\":");
            AppendInteger(out, change.Count);
            Put(out, ",\"count_now\":");
            AppendInteger(out, change.CountNow);
            out += '}';
        }
        out += ']';
    }
    Put(out, "},\"near_misses\":{");
    for (std::size_t t = 0; t < advice.size(); ++t) {
        if (t > 0) out += ',';
        AppendKey(out, TargetName(advice[t].Kind));
        out += '[';
        for (std::size_t i = 0; i < advice[t].NearMisses.size(); ++i) {
            const matching::FigureTable::Miss& miss = advice[t].NearMisses[i];
            if (i > 0) out += ',';
            Put(out, "{\"University\":");
            AppendString(out, miss.University);
            Put(out, ",\"condition\":");
            AppendString(out, matching::ConditionName(miss.Missed));
            Put(out, ",\"needed\":");
            AppendDouble(out, miss.Needed);
            Put(out, ",\"yours\":");
            AppendDouble(out, miss.Yours);
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

void AppendMatching(std::string& out, const TargetMatch& match, bool explain) {
    AppendMatchingHead(out, match);
    if (match.Universities) {
        Put(out, ",\"count\":");
        AppendInteger(out, match.Universities->RecordCount());
        Put(out, ",\"universities\":");
        AppendUniversities(out, *match.Universities);
    } else if (match.StreamRows) {
        // The rows were not kept: they are read again, in the same state,
        // and written as they come. The query's columns are the grid's.
        Put(out, ",\"count\":");
        AppendInteger(out, match.Count);
        Put(out, ",\"universities\":[");
        ColumnPlaces places;
        for (std::size_t c = 0; c < places.size(); ++c) places[c] = c;
        bool firstRow = true;
        match.StreamRows([&](std::span<const data::Value> row) {
            if (!firstRow) out += ',';
            firstRow = false;
            AppendUniversity(out, places, row);
        });
        out += ']';
    }
    if (explain && match.Why) AppendWhy(out, *match.Why);
    out += '}';
}

// Every target at once: each target's matching object, then (with the
// database) the union of their universities, each with its category.
void AppendAllTargets(std::string& out, const Evaluated& evaluated, const MatchOptions& options) {
    const std::vector<TargetMatch>& targets = evaluated.Targets;
    Put(out, ",\"targets\":{");
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (t > 0) out += ',';
        AppendKey(out, TargetName(targets[t].Query.TargetKind));
        AppendMatching(out, targets[t], options.Explain);
    }
    out += '}';
    if (targets.size() == 3 && evaluated.StreamCategory) {
        // Read again category by category, in the union's order.
        ColumnPlaces places;
        for (std::size_t c = 0; c < places.size(); ++c) places[c] = c;
        Put(out, ",\"universities\":[");
        bool first = true;
        for (const matching::Target category :
             {matching::Target::Safety, matching::Target::MidRange, matching::Target::LongShot}) {
            evaluated.StreamCategory(category, [&](std::span<const data::Value> row) {
                if (!first) out += ',';
                first = false;
                AppendUniversity(out, places, row, TargetName(category));
            });
        }
        out += ']';
        return;
    }
    if (targets.size() != 3 || !targets[0].Universities) return;
    const ColumnPlaces places = PlacesOf(*targets[0].Universities);
    Put(out, ",\"universities\":[");
    bool first = true;
    for (const ClassifiedUniversity& university :
         ClassifiedUniversitiesOf(evaluated, options.Order)) {
        if (!first) out += ',';
        first = false;
        AppendUniversity(out, places, *university.Row, TargetName(university.Category));
    }
    out += ']';
}

// A spreadsheet row's other columns, first in the reply. A header may name a
// column twice; both stay, the later one's name suffixed with "_".
void AppendColumns(std::string& out, const CarriedColumns* carried) {
    if (!carried) {
        out += '{';
        return;
    }
    Put(out, "{\"columns\":{");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < carried->Names.size(); ++i) {
        std::string name = carried->Names[i];
        while (std::find(names.begin(), names.end(), name) != names.end()) name += '_';
        if (i > 0) out += ',';
        AppendString(out, name);
        out += ':';
        AppendString(out, carried->Values[i]);
        names.push_back(std::move(name));
    }
    Put(out, "},");
}

void AppendPlace(std::string& out, const FaultPlace& place) {
    Put(out, ",\"column\":");
    AppendString(out, place.Column);
    Put(out, ",\"value\":");
    AppendString(out, place.Value);
    // A sheet's cell, and the other cells at fault, only where there are any.
    if (!place.Cell.empty()) {
        Put(out, ",\"cell\":");
        AppendString(out, place.Cell);
    }
    if (!place.Also.empty()) {
        Put(out, ",\"also\":");
        AppendString(out, place.Also);
    }
}

void AppendWarnings(std::string& out, const FaultPlace& place) {
    if (!place.Warnings) return;
    Put(out, ",\"warnings\":[");
    for (std::size_t i = 0; i < place.Warnings->size(); ++i) {
        if (i > 0) out += ',';
        AppendString(out, (*place.Warnings)[i]);
    }
    out += ']';
}

struct OutcomeWriter {
    std::string& out;
    const MatchOptions& options;
    const FaultPlace& place;

    void operator()(const ScreenError& error) const {
        Put(out, "\"error\":{\"screen\":");
        AppendString(out, error.Screen);
        Put(out, ",\"message\":");
        AppendString(out, error.Failure.Message);
        Put(out, ",\"focus\":");
        AppendString(out, error.Failure.Control);
        AppendPlace(out, place);
        out += '}';
        AppendWarnings(out, place);
        out += '}';
    }
    void operator()(const Evaluated& evaluated) const {
        Put(out, "\"profile\":");
        AppendProfile(out, evaluated.Profile);
        Put(out, ",\"result\":");
        AppendResult(out, evaluated.Result);
        if (options.Explain) AppendExplanation(out, evaluated.Profile);
        if (options.AllTargets) {
            AppendAllTargets(out, evaluated, options);
        } else {
            Put(out, ",\"matching\":");
            AppendMatching(out, evaluated.Targets.front(), options.Explain);
        }
        if (options.Explain && evaluated.Advice) AppendAdvice(out, *evaluated.Advice);
        AppendWarnings(out, place);
        out += '}';
    }
};

}  // namespace

void AppendOutcome(std::string& out, const RunOutcome& outcome, const MatchOptions& options,
                   const CarriedColumns* carried, const FaultPlace& place) {
    AppendColumns(out, carried);
    std::visit(OutcomeWriter{out, options, place}, outcome);
}

void AppendInvalid(std::string& out, std::string_view what, const CarriedColumns* carried,
                   const FaultPlace& place) {
    AppendColumns(out, carried);
    Put(out, "\"invalid\":");
    AppendString(out, what);
    AppendPlace(out, place);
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

}  // namespace telvaro::eval::write
