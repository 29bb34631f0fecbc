#pragma once
// The chart's text alternative: every university drawn, one row each, with
// its figures, its research money, its state and why it is turned away.
// Sorting compares the values themselves, numbers as numbers.

#include <QAbstractTableModel>
#include <memory>

#include "telvaro/chart/ChartLayout.h"
#include "telvaro/results/ChartWidget.h"

namespace telvaro::results {

class ChartTableModel final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The points of this picture; nothing changes when it is the one shown.
    void Show(std::shared_ptr<const chart::Layout> layout, UniversityFiguresTable figures);
    // The row of the figures a table row shows.
    std::optional<std::size_t> FigureRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The role whose values sorting compares.
    static constexpr int kSortRole = Qt::UserRole;

  private:
    std::shared_ptr<const chart::Layout> layout_;
    UniversityFiguresTable figures_;
};

}  // namespace telvaro::results
