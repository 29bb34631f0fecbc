#pragma once
// What would change the list: for the answers a student can still change
// before applying (retaking a GRE section, the subject test, publishing,
// work experience, teaching or research), the smallest change that adds
// universities to each target's list; and the universities each target
// misses by one condition alone. Worked out from every university's figures
// (LoadUniversityFigures) with the same model, limits and conditions as the
// matching query, each candidate evaluated exactly: the model is not
// monotonic, so more is never assumed to be better. The figures are either
// kept in a table or read a block at a time, once per applicant: the same
// counts and the same advice either way.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "telvaro/matching/Conditions.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/model/Records.h"

namespace telvaro::matching {

// The limits of one query as it compares them, by condition in the query's
// order (IndexOf): each limit as its text in the query reads, and whether
// the query holds the condition at all.
struct QueryLimits {
    std::array<double, kConditions.size()> Limit{};
    std::array<bool, kConditions.size()> Applies{};

    bool operator==(const QueryLimits&) const = default;
};
QueryLimits LimitsOf(const MatchingQuery& query);

// Every university's figures laid out for counting many queries quickly.
// A university with an empty figure among the four the query always tests
// can never be listed and is left out.
class FigureTable {
  public:
    FigureTable() = default;
    explicit FigureTable(const std::vector<UniversityFigures>& figures);
    // One more university, as the figures are read.
    void Add(const UniversityFigures& university);
    // No university, the storage kept for the next block.
    void Clear();

    // The universities the query with these limits lists: its row count.
    std::int64_t Count(const QueryLimits& limits) const;
    std::size_t Size() const { return names_.size(); }

    // The universities missing the limits by one condition alone, the
    // smallest shortfall (relative to the limit) first, at most `most`.
    struct Miss {
        std::string University;
        ConditionKind Missed = ConditionKind::Quantitative;
        double Needed = 0.0;  // the university's figure
        double Yours = 0.0;   // the limit it misses
    };
    std::vector<Miss> NearMisses(const QueryLimits& limits, std::size_t most) const;

  private:
    std::vector<std::string> names_;
    // Each condition's figures, by IndexOf, an at-most figure negated; NaN
    // where empty.
    std::array<std::vector<double>, kConditions.size()> figures_;
};

// One field of the applicant's profile set to a new value, named as the
// profile names it ("QuantitativeScore", "HasPublished": -1 yes, 0 no).
struct FieldChange {
    std::string Field;
    int Value = 0;
    bool YesNo = false;  // a yes/no answer: Value is -1 or 0

    bool operator==(const FieldChange&) const = default;
};

// A change of answers and what it does to one target's list.
struct ListChange {
    std::vector<FieldChange> Changes;  // every field that changes, percentiles included
    std::string Text;           // "Quantitative 760 instead of 720: 47 universities instead of 35"
    std::int64_t Count = 0;     // universities listed with the change
    std::int64_t CountNow = 0;  // and without
};

struct TargetAdvice {
    Target Kind = Target::MidRange;
    std::int64_t CountNow = 0;
    std::vector<ListChange> Changes;            // at most three, the largest gain per step first
    std::vector<FigureTable::Miss> NearMisses;  // at most five
};

inline constexpr std::size_t kMostChanges = 3;
inline constexpr std::size_t kMostNearMisses = 5;

// For each target (safety, mid range, long shot, in that order) under the
// given conditions. A target's list is its query's rows, as the results
// screen lists them with that target chosen (the safety schools are in the
// mid-range list too). `profile` holds the answers as evaluated.
std::array<TargetAdvice, 3> Advise(const model::ApplicantProfile& profile, bool matchReputation,
                                   bool matchExpenditure, const FigureTable& table);

// Every university's figures, a block at a time: the source hands each
// block to the visitor, in table order, and may reuse it afterwards.
using FigureBlocks = std::function<void(const std::function<void(const FigureTable&)>&)>;

// The same advice from the figures read once, as blocks: every candidate
// change is counted in that one pass, so nothing that follows the size of
// the database is kept.
std::array<TargetAdvice, 3> Advise(const model::ApplicantProfile& profile, bool matchReputation,
                                   bool matchExpenditure, const FigureBlocks& blocks);

// The profile with the changes applied (unknown fields are left alone).
model::ApplicantProfile Applied(model::ApplicantProfile profile,
                                const std::vector<FieldChange>& changes);

// One near miss in words: "Varnstead College: expects Quantitative 740,
// your limit is 729".
std::string NearMissText(const FigureTable::Miss& miss);

}  // namespace telvaro::matching
