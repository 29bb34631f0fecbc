#pragma once
// The class's index: the tally first (answered, refused, invalid, each
// refused or unread row with its column and value), one compact class chart
// that stays one screen tall for any class (the spread of the overall scores
// and how many students each category serves), then a table of the students
// with links to their pages. The same page sorted by name, by overall score
// and by number of universities, each its own file; no script.

#include <string>
#include <vector>

#include "eval/report/Page.h"
#include "eval/report/StudentReport.h"

namespace telvaro::eval::report {

enum class IndexOrder { Rows, Name, OverallScore, Universities };

struct IndexView {
    IndexOrder Order;
    const char* FileName;  // "index.html", "by-name.html", ...
    const char* Label;     // "row order", "name", ...
};
extern const IndexView kIndexViews[4];

std::string IndexPage(const std::vector<IndexEntry>& entries, const PageFacts& facts,
                      IndexOrder order = IndexOrder::Rows);

}  // namespace telvaro::eval::report
