#include "JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "DoubleText.h"
#include "RecordFields.h"
#include "TargetUnion.h"

namespace telvaro::eval {
namespace {

using nlohmann::ordered_json;

// nlohmann's own double output is now and then a digit longer than needed
// (132.677946505365 comes out as 132.67794650536499) and gives whole values a
// ".0" (720.0); DoubleText writes the shortest.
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

using ColumnPlaces = std::array<std::optional<std::size_t>, kUniversityColumns.size()>;

ColumnPlaces PlacesOf(const data::Recordset& rows) {
    ColumnPlaces places;
    for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
        places[c] = rows.ColumnIndex(kUniversityColumns[c]);
    }
    return places;
}

ordered_json UniversityJson(const ColumnPlaces& places, const std::vector<data::Value>& row,
                            const char* category = nullptr) {
    ordered_json university = ordered_json::object();
    for (std::size_t c = 0; c < kUniversityColumns.size(); ++c) {
        const bool present = places[c] && *places[c] < row.size();
        university[kUniversityColumns[c]] = present ? ValueJson(row[*places[c]]) : nullptr;
        if (c == 0 && category) university["Category"] = category;
    }
    return university;
}

ordered_json UniversitiesJson(const data::Recordset& rows) {
    const ColumnPlaces places = PlacesOf(rows);
    ordered_json out = ordered_json::array();
    for (const auto& row : rows.Rows()) out.push_back(UniversityJson(places, row));
    return out;
}

ordered_json MatchingJson(const TargetMatch& match) {
    const MatchingQuery& query = match.Query;
    const ResultLabels& labels = match.Labels;
    ordered_json out = ordered_json::object();
    out["ProbabilityType"] = query.ProbabilityType;
    out["MatchReputation"] = IsTrue(query.MatchReputation);
    out["MatchExpenditure"] = IsTrue(query.MatchExpenditure);
    out["AnalyticalLimit"] = query.AnalyticalLimit;
    out["QuantitativeLimit"] = query.QuantitativeLimit;
    out["query"] = query.Text;
    // Label10, the number of universities, is "count" below.
    out["labels"] = ordered_json{{"Label2", labels.Label2},   {"Label4", labels.Label4},
                                 {"Label6", labels.Label6},   {"Label8", labels.Label8},
                                 {"Label12", labels.Label12}, {"Label15", labels.Label15}};
    if (match.Universities) {
        out["count"] = match.Universities->RecordCount();
        out["universities"] = UniversitiesJson(*match.Universities);
    }
    return out;
}

// Every target at once: each target's matching object, then (with the
// database) the union of their universities, each with its category.
void AddAllTargets(const std::vector<TargetMatch>& targets, ordered_json& out) {
    ordered_json byName = ordered_json::object();
    for (const TargetMatch& match : targets) {
        byName[std::string(TargetName(match.Query.ProbabilityType))] = MatchingJson(match);
    }
    out["targets"] = std::move(byName);
    if (targets.size() != 3 || !targets[0].Universities) return;
    const ColumnPlaces places = PlacesOf(*targets[0].Universities);
    ordered_json universities = ordered_json::array();
    for (const ClassifiedUniversity& university :
         ClassifyUniversities(targets[0].Universities->Rows(), targets[1].Universities->Rows(),
                              targets[2].Universities->Rows())) {
        const std::string category(TargetName(university.Category));
        universities.push_back(UniversityJson(places, *university.Row, category.c_str()));
    }
    out["universities"] = std::move(universities);
}

ordered_json ColumnsJson(const CarriedColumns& carried) {
    ordered_json out = ordered_json::object();
    for (std::size_t i = 0; i < carried.Names.size(); ++i) {
        // A header may name a column twice; both stay, the later one suffixed.
        std::string name = carried.Names[i];
        while (out.contains(name)) name += "_";
        out[name] = std::string(carried.Values[i]);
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
        if (allTargets) {
            AddAllTargets(evaluated.Targets, out);
        } else {
            out["matching"] = MatchingJson(evaluated.Targets.front());
        }
        return out;
    }
    bool allTargets;
};

// The carried-through columns come first.
std::string WithColumns(const CarriedColumns* carried, ordered_json reply) {
    if (!carried) return Dump(reply);
    ordered_json out = ordered_json::object();
    out["columns"] = ColumnsJson(*carried);
    for (auto& item : reply.items()) out[item.key()] = std::move(item.value());
    return Dump(out);
}

}  // namespace

std::string WriteOutcome(const RunOutcome& outcome, bool allTargets,
                         const CarriedColumns* carried) {
    return WithColumns(carried, std::visit(OutcomeJson{allTargets}, outcome));
}

std::string WriteInvalid(std::string_view what, const CarriedColumns* carried) {
    ordered_json out = ordered_json::object();
    out["invalid"] = std::string(what);
    return WithColumns(carried, std::move(out));
}

}  // namespace telvaro::eval
