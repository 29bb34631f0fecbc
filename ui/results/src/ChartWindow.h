#pragma once
// The chart's own window, a dialog of the results window (kept above it):
// the chart, and one keystroke away (Ctrl+Tab) the same universities as a
// sortable table, the chart's text alternative. It opens beside the results
// window with the chart focused; Escape and Ctrl+W close it; Ctrl+S and
// Ctrl+P save and print the list as in the results window.

#include <QDialog>
#include <QPointer>
#include <functional>

class QSortFilterProxyModel;
class QTabWidget;
class QTableView;

namespace telvaro::results {

class ChartTableModel;
class ChartWidget;

struct ChartWindowActions {
    std::function<void(std::size_t figureRow)> PointChosen;  // a click, or Enter
    std::function<void(QWidget* over)> Save;
    std::function<void(QWidget* over)> Print;
};

class ChartWindow final : public QDialog {
  public:
    ChartWindow(QWidget* results, ChartWindowActions actions);

    ChartWidget* Chart() const { return chart_; }
    QTableView* Table() const { return table_; }

    // Shows the window (beside the results window the first time), in
    // front, with the chart or the table focused as last shown.
    void Open();
    // Between the chart and the table.
    void SwitchView();

  private:
    void TableRowChosen(const QModelIndex& index);

    ChartWindowActions actions_;
    QTabWidget* views_ = nullptr;
    ChartWidget* chart_ = nullptr;
    QTableView* table_ = nullptr;
    ChartTableModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    bool placed_ = false;
};

}  // namespace telvaro::results
