// Every target at once: the union of three result sets with each row's most
// certain target, when the sets nest and when they do not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/base/TargetUnion.h"
#include "telvaro/matching/Matching.h"

namespace telvaro::eval {
namespace {

std::vector<data::Value> Row(const char* name, double acceptance = 0.5) {
    return {std::string(name), 3.5, std::int64_t{700}, std::int64_t{650}, acceptance};
}

// "name:category" for each listed row, in order.
std::vector<std::string> Listed(const Rows& safety, const Rows& mid, const Rows& longShot) {
    std::vector<std::string> out;
    for (const ClassifiedUniversity& u : ClassifyUniversities(safety, mid, longShot)) {
        out.push_back(std::get<std::string>((*u.Row)[0]) + ":" +
                      std::string(TargetName(u.Category)));
    }
    return out;
}

TEST(TargetUnion, NestedSetsListEachRowOnceUnderItsMostCertainTarget) {
    const Rows safety{Row("B"), Row("A")};
    const Rows mid{Row("A"), Row("C"), Row("B")};
    const Rows longShot{Row("D"), Row("C"), Row("A"), Row("B")};
    EXPECT_EQ(Listed(safety, mid, longShot),
              (std::vector<std::string>{"B:safety", "A:safety", "C:mid", "D:long"}));
}

// Negative adjustments can give safety a row mid range lacks, and mid range
// one that long shot lacks: still each row once, safety first.
TEST(TargetUnion, SetsThatDoNotNestAreJoined) {
    const Rows safety{Row("S")};
    const Rows mid{Row("M")};
    const Rows longShot{Row("L"), Row("S")};
    EXPECT_EQ(Listed(safety, mid, longShot),
              (std::vector<std::string>{"S:safety", "M:mid", "L:long"}));
    EXPECT_EQ(Listed({}, {}, {}), std::vector<std::string>{});
}

// Rows are the same university only when every value is equal; one query
// listing a row twice (a hand-made database) keeps both.
TEST(TargetUnion, RowsMatchByAllTheirValuesAndRepeatsStay) {
    const Rows safety{Row("A", 0.5)};
    const Rows mid{Row("A", 0.4), Row("A", 0.5)};
    const Rows longShot{Row("T"), Row("T")};
    EXPECT_EQ(Listed(safety, mid, longShot),
              (std::vector<std::string>{"A:safety", "A:mid", "T:long", "T:long"}));
}

}  // namespace
}  // namespace telvaro::eval
