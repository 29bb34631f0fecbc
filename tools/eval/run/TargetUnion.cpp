#include "eval/run/TargetUnion.h"

#include <array>
#include <map>

namespace telvaro::eval {

using matching::Target;

std::vector<ClassifiedUniversity> ClassifyUniversities(const Rows& safety, const Rows& midRange,
                                                       const Rows& longShot) {
    const std::array<std::pair<Target, const Rows*>, 3> sets{
        {{Target::Safety, &safety}, {Target::MidRange, &midRange}, {Target::LongShot, &longShot}}};
    std::vector<ClassifiedUniversity> listed;
    // How often each row is listed so far: a later set's row is new only when
    // it is listed fewer times than that set holds it.
    std::map<std::vector<data::Value>, std::size_t> listedCount;
    for (const auto& [target, set] : sets) {
        std::map<std::vector<data::Value>, std::size_t> seenInSet;
        for (const std::vector<data::Value>& row : *set) {
            // The count in listedCount stays fixed while one set is read, so a set's own repeats
            // are kept. If safety holds a row twice and mid range holds it three times, the first
            // two are skipped and the third is listed as mid range.
            if (++seenInSet[row] <= listedCount[row]) continue;
            listed.push_back({target, &row});
        }
        for (const auto& [row, count] : seenInSet) {
            // Keeps the largest count of the sets so far, not their sum; a sum would hide repeats
            // that a later set adds.
            if (count > listedCount[row]) listedCount[row] = count;
        }
    }
    return listed;
}

std::string_view TargetName(Target target) {
    switch (target) {
        case Target::Safety:
            return "safety";
        case Target::LongShot:
            return "long";
        case Target::MidRange:
            break;
    }
    return "mid";
}

}  // namespace telvaro::eval
