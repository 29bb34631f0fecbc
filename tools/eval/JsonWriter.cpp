#include "JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "RecordFields.h"

namespace telvaro::eval {
namespace {

using nlohmann::ordered_json;

// nlohmann's own double output is now and then a digit longer than needed
// (132.677946505365 comes out as 132.67794650536499) and gives whole values a
// ".0" (720.0). std::to_chars writes the shortest text that reads back the
// same double. A negative zero keeps its point: "-0" would read back as 0.
std::string DoubleText(double value) {
    if (value == 0.0 && std::signbit(value)) return "-0.0";
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// One line of JSON with the doubles as above. Texts from the database or the
// input may hold bytes that are not UTF-8; they are written as U+FFFD rather
// than failing the line.
void Dump(const ordered_json& value, std::string& out) {
    switch (value.type()) {
        case ordered_json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& item : value.items()) {
                if (!first) out += ',';
                first = false;
                // Keys are this program's own field names: nothing to escape.
                out += '"';
                out += item.key();
                out += "\":";
                Dump(item.value(), out);
            }
            out += '}';
            break;
        }
        case ordered_json::value_t::array: {
            out += '[';
            bool first = true;
            for (const ordered_json& element : value) {
                if (!first) out += ',';
                first = false;
                Dump(element, out);
            }
            out += ']';
            break;
        }
        case ordered_json::value_t::number_float:
            if (std::isfinite(value.get<double>())) {
                out += DoubleText(value.get<double>());
                break;
            }
            [[fallthrough]];  // written as null, as nlohmann writes it
        default:
            out += value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

std::string Dump(const ordered_json& value) {
    std::string out;
    Dump(value, out);
    return out;
}

ordered_json ProfileJson(const ApplicantProfile& profile) {
    ordered_json out = ordered_json::object();
    for (const ProfileField& field : ProfileFields()) {
        switch (field.Kind) {
            case FieldKind::Flag:
                out[field.Name] = IsTrue(profile.*field.IntegerMember);
                break;
            case FieldKind::Integer:
                out[field.Name] = profile.*field.IntegerMember;
                break;
            case FieldKind::Real:
                out[field.Name] = profile.*field.RealMember;
                break;
        }
    }
    return out;
}

ordered_json ResultJson(const EvaluationResult& result) {
    ordered_json out = ordered_json::object();
    for (const ResultField& field : ResultFields()) {
        if (field.Kind == FieldKind::Real) {
            out[field.Name] = result.*field.RealMember;
        } else {
            out[field.Name] = result.*field.IntegerMember;
        }
    }
    return out;
}

ordered_json ValueJson(const data::Value& value) {
    return std::visit(
        [](const auto& v) -> ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

// The grid's five columns, by the names the query gives them.
constexpr std::array<const char*, 5> kUniversityColumns{"University", "Reputation", "Quantitative",
                                                        "Analytical", "Acceptance"};

ordered_json UniversitiesJson(const data::Recordset& rows) {
    std::array<std::optional<std::size_t>, kUniversityColumns.size()> columnOf;
    for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
        columnOf[c] = rows.ColumnIndex(kUniversityColumns[c]);
    }
    ordered_json out = ordered_json::array();
    for (const auto& row : rows.Rows()) {
        ordered_json university = ordered_json::object();
        for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
            const bool present = columnOf[c] && *columnOf[c] < row.size();
            university[kUniversityColumns[c]] = present ? ValueJson(row[*columnOf[c]]) : nullptr;
        }
        out.push_back(std::move(university));
    }
    return out;
}

ordered_json MatchingJson(const Evaluated& evaluated) {
    const MatchingQuery& query = evaluated.Query;
    const ResultLabels& labels = evaluated.Labels;
    ordered_json out = ordered_json::object();
    out["ProbabilityType"] = CodeOf(query.ProbabilityType);
    out["MatchReputation"] = query.MatchReputation;
    out["MatchExpenditure"] = query.MatchExpenditure;
    out["AnalyticalLimit"] = query.AnalyticalLimit;
    out["QuantitativeLimit"] = query.QuantitativeLimit;
    out["query"] = query.Text;
    // Keyed by the results screen's label names; the number of universities
    // (Label10) is "count" below.
    out["labels"] =
        ordered_json{{"Label2", labels.AnalyticalScore},   {"Label4", labels.AnalyticalLimit},
                     {"Label6", labels.QuantitativeScore}, {"Label8", labels.QuantitativeLimit},
                     {"Label12", labels.OverallScore},     {"Label15", labels.AcceptanceLevel}};
    if (evaluated.Universities) {
        out["count"] = evaluated.Universities->RecordCount();
        out["universities"] = UniversitiesJson(*evaluated.Universities);
    }
    return out;
}

struct OutcomeJson {
    ordered_json operator()(const ScreenError& error) const {
        return ordered_json{{"error", ordered_json{{"screen", error.Screen},
                                                   {"message", error.Failure.Message},
                                                   {"focus", error.Failure.Control}}}};
    }
    ordered_json operator()(const Evaluated& evaluated) const {
        ordered_json out = ordered_json::object();
        out["profile"] = ProfileJson(evaluated.Profile);
        out["result"] = ResultJson(evaluated.Result);
        out["matching"] = MatchingJson(evaluated);
        return out;
    }
};

}  // namespace

std::string WriteOutcome(const RunOutcome& outcome) {
    return Dump(std::visit(OutcomeJson{}, outcome));
}

std::string WriteInvalid(std::string_view what) {
    ordered_json out = ordered_json::object();
    out["invalid"] = std::string(what);
    return Dump(out);
}

}  // namespace telvaro::eval
