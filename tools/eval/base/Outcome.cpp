/*
 * Joins the kept rows of three targets into one classified list, which is empty unless there are
 * exactly three targets and each holds its rows.
 */
#include "eval/base/Outcome.h"

namespace telvaro::eval {

std::vector<ClassifiedUniversity> ClassifiedUniversitiesOf(const Evaluated& evaluated,
                                                           UniversityOrder order) {
    const std::vector<TargetMatch>& targets = evaluated.Targets;
    if (targets.size() != 3 || !targets[0].Universities || !targets[1].Universities ||
        !targets[2].Universities) {
        return {};
    }
    std::vector<ClassifiedUniversity> universities =
        ClassifyUniversities(targets[0].Universities->Rows(), targets[1].Universities->Rows(),
                             targets[2].Universities->Rows());
    if (const char* column = OrderColumn(order)) {
        // The column's position is looked up in the first list and used for the entries of all
        // three.
        OrderWithinCategories(universities, order, targets[0].Universities->ColumnIndex(column));
    }
    return universities;
}

}  // namespace telvaro::eval
