/*
 * Turns a chart layout and its table of figures into eight columns, one row for each point. A
 * model row is an index into the layout's points, and that point's Row leads on to the figures, so
 * a cell is read through two lookups. Show swaps layout and figures together under a model reset.
 * Until both are set the model reports no rows, which keeps data() and FigureRow() from reading
 * either.
 */
#include "ChartTable.h"

#include <utility>

#include "telvaro/model/Explanation.h"

namespace telvaro::results {
namespace {

// The captions below follow this order; kColumns comes last so that it counts the columns.
enum Column {
    kUniversity,
    kQuantitative,
    kAnalytical,
    kAcceptance,
    kReputation,
    kMoney,
    kState,
    kReason,
    kColumns
};

const char* const kCaptions[kColumns] = {"University", "Quantitative",  "Analytical",
                                         "Acceptance", "Reputation",    "Research money",
                                         "State",      "Why not listed"};

// Gives the raw value for sorting and text for display. A missing figure displays blank and sorts
// as -1e300, below real figures. Rounding to six decimals hides binary noise: 0.07 * 100 comes out
// as 7.000000000000001 and is passed on as 7.
QVariant Figure(const std::optional<double>& value, bool percent, int role) {
    if (!value) return role == ChartTableModel::kSortRole ? QVariant(-1e300) : QVariant();
    if (role == ChartTableModel::kSortRole) return *value;
    const double shown = percent ? *value * 100 : *value;
    return QString::fromStdString(model::ExplainedNumber(std::round(shown * 1e6) / 1e6)) +
           (percent ? QStringLiteral(" %") : QString());
}

}  // namespace

void ChartTableModel::Show(std::shared_ptr<const chart::Layout> layout,
                           UniversityFiguresTable figures) {
    // The chart window calls this after a resize too, with the same layout; a reset then would
    // drop the table's selection.
    if (layout == layout_ && figures == figures_) return;
    beginResetModel();
    layout_ = std::move(layout);
    figures_ = std::move(figures);
    endResetModel();
}

std::optional<std::size_t> ChartTableModel::FigureRow(int row) const {
    // Expects a row of this model, already mapped back from any sorting. An invalid index has row
    // -1 and gives no value.
    if (!layout_ || row < 0 || row >= rowCount()) return std::nullopt;
    return layout_->Points[static_cast<std::size_t>(row)].Row;
}

int ChartTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !layout_ || !figures_) return 0;
    return static_cast<int>(layout_->Points.size());
}

int ChartTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ChartTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != kSortRole) ||
        index.row() >= rowCount())
        return {};
    const chart::Point& point = layout_->Points[static_cast<std::size_t>(index.row())];
    // A point whose row lies outside the figures gets blank cells.
    if (point.Row >= figures_->size()) return {};
    const matching::UniversityFigures& u = (*figures_)[point.Row];
    switch (index.column()) {
        case kUniversity:
            return QString::fromStdString(u.University);
        case kQuantitative:
            return Figure(u.Quantitative, false, role);
        case kAnalytical:
            return Figure(u.Analytical, false, role);
        case kAcceptance:
            return Figure(u.Acceptance, true, role);
        case kReputation:
            return Figure(u.Reputation, false, role);
        case kMoney:
            return Figure(u.Expenditure, false, role);
        case kState:
            return QString::fromUtf8(chart::StateText(point.State));
        case kReason:
            return QString::fromStdString(chart::TurnedAwayReason(*layout_, u, point.State));
        default:
            return {};
    }
}

QVariant ChartTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return QString::fromLatin1(kCaptions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace telvaro::results
