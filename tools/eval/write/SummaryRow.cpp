// The summary: one row per student over every target at once. After the
// figures (the mid-range target's limits, the results screen's first view),
// how many universities each category holds, the best few of each by
// reputation, how many the mid-range query's conditions turn away and what
// would change the mid-range list.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "eval/write/CsvWriter.h"
#include "eval/write/Explained.h"
#include "eval/write/NumberOutput.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/matching/WhyCounts.h"

using telvaro::model::ApplicantProfile;

namespace telvaro::eval::write {
namespace {

// The header and the rows both walk this list, so its order fixes the order of the count columns
// and of the name columns; byCategory is indexed by the same positions.
constexpr std::array<matching::Target, 3> kCategories{
    matching::Target::Safety, matching::Target::MidRange, matching::Target::LongShot};

// AppendSummary writes the five cells by hand in this order, and takes the size of this list for
// the empty cells of a row without counts, so a change here needs one there.
constexpr std::array<const char*, 5> kWhyColumns{
    "why_quantitative", "why_analytical", "why_acceptance", "why_reputation", "why_expenditure"};

// Falls back to the first target when none is mid range, and gives null only for an empty list.
// AppendSummary dereferences the result unchecked, so it must be given at least one target.
const TargetMatch* MidRangeOf(const Evaluated& evaluated) {
    for (const TargetMatch& match : evaluated.Targets) {
        if (match.Query.TargetKind == matching::Target::MidRange) return &match;
    }
    return evaluated.Targets.empty() ? nullptr : &evaluated.Targets.front();
}

}  // namespace

std::vector<std::string> CsvWriter::SummaryColumnNames() const {
    std::vector<std::string> names(kFigureColumns.begin(), kFigureColumns.end());
    names.emplace_back("AcceptanceLimit");
    for (const matching::Target category : kCategories) {
        names.push_back(std::string(TargetName(category)) + "_count");
    }
    for (const matching::Target category : kCategories) {
        for (unsigned i = 1; i <= options_.Top; ++i) {
            names.push_back(std::string(TargetName(category)) + "_" + std::to_string(i));
        }
    }
    names.insert(names.end(), kWhyColumns.begin(), kWhyColumns.end());
    for (std::size_t i = 1; i <= matching::kMostChanges; ++i)
        names.push_back("what_if_" + std::to_string(i));
    if (options_.Explain) {
        static const ApplicantProfile kAny{};
        for (const ExplainedFigure& figure : ExplainFigures(kAny)) {
            names.push_back(std::string(figure.Name) + "_steps");
        }
    }
    return names;
}

// The summary's best universities: by reputation, or by the key --sort names.
UniversityOrder CsvWriter::BestFirst() const {
    return options_.Order == UniversityOrder::Query ? UniversityOrder::Reputation : options_.Order;
}

void CsvWriter::AppendSummary(std::string& out, const CarriedColumns& carried,
                              const Evaluated& evaluated, const FaultPlace& notes) const {
    // Each category's count and best: read in one pass when the rows were
    // not kept, else from the union of the three lists.
    matching::CategorySummary categories;
    if (evaluated.Categories) {
        categories = *evaluated.Categories;
        // By another figure: each category read again in that order.
        if (options_.Order != UniversityOrder::Query && evaluated.StreamCategory) {
            for (std::size_t c = 0; c < kCategories.size(); ++c) {
                std::vector<std::string>& best = categories.Best[c];
                best.clear();
                evaluated.StreamCategory(kCategories[c], [&](std::span<const data::Value> row) {
                    if (best.size() >= options_.Top || row.empty()) return;
                    const auto* text = std::get_if<std::string>(&row[0]);
                    best.push_back(text ? *text : std::string());
                });
            }
        }
    } else {
        const std::vector<ClassifiedUniversity> universities =
            ClassifiedUniversitiesOf(evaluated, BestFirst());
        std::size_t place = SIZE_MAX;  // the University column, if the rows were kept
        if (const auto& rows = evaluated.Targets.front().Universities) {
            if (const auto at = rows->ColumnIndex("University")) place = *at;
        }
        for (const ClassifiedUniversity& university : universities) {
            for (std::size_t c = 0; c < kCategories.size(); ++c) {
                if (university.Category != kCategories[c]) continue;
                ++categories.Counts[c];
                if (categories.Best[c].size() >= options_.Top) continue;
                const std::string* text = place < university.Row->size()
                                              ? std::get_if<std::string>(&(*university.Row)[place])
                                              : nullptr;
                categories.Best[c].push_back(text ? *text : std::string());
            }
        }
    }
    const TargetMatch* mid = MidRangeOf(evaluated);
    const std::int64_t listed = categories.Counts[0] + categories.Counts[1] + categories.Counts[2];
    AppendStart(out, carried, "ok", listed == 0 ? kNoUniversityMessage : "", "", notes);
    AppendFigures(out, evaluated.Result, *mid);
    AppendNumber(out, matching::LimitAsQueried(mid->Query.AcceptanceLimit));
    for (const std::int64_t count : categories.Counts) AppendNumber(out, count);
    for (const std::vector<std::string>& best : categories.Best) {
        for (unsigned i = 0; i < options_.Top; ++i) {
            Separate(out);
            if (i >= best.size()) continue;
            std::string cleaned;
            AppendField(out, CleanText(best[i], cleaned));
        }
    }
    if (mid->Why) {
        const matching::WhyCounts& why = *mid->Why;
        AppendNumber(out, why.QuantitativeAbove);
        AppendNumber(out, why.AnalyticalAbove);
        AppendNumber(out, why.AcceptanceBelow);
        Separate(out);
        if (mid->Query.MatchReputation) AppendInteger(out, why.ReputationBelow);
        Separate(out);
        if (why.ExpenditureBelow) AppendInteger(out, *why.ExpenditureBelow);
    } else {
        out.append(kWhyColumns.size(), dialect_.Separator);
    }
    // What would change the mid-range list, the largest gain per step first.
    for (std::size_t i = 0; i < matching::kMostChanges; ++i) {
        Separate(out);
        if (!evaluated.Advice) continue;
        const std::vector<matching::ListChange>& changes = (*evaluated.Advice)[1].Changes;
        if (i < changes.size()) AppendField(out, changes[i].Text);
    }
    if (options_.Explain) {
        for (const ExplainedFigure& figure : ExplainFigures(evaluated.Profile)) {
            Separate(out);
            // The steps' numbers with the sheet's decimal mark, as its figures.
            const std::string steps = ExplainedText(figure);
            AppendField(out, dialect_.DecimalComma ? WithDecimalComma(steps) : steps);
        }
    }
    out += '\n';
}

}  // namespace telvaro::eval::write
