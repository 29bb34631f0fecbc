/*
 * Puts the chart and a sortable table of the same points on two tabs and joins them to the
 * caller's actions. Each picture the chart shows is handed on to the table's model, so the two
 * views keep to the same layout and figures. A choice in either view ends in PointChosen with a
 * row of the figures, never a table position. Keyboard shortcuts switch the views, close the
 * window, and save or print through the actions, which may be left empty.
 */
#include "ChartWindow.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "ChartTable.h"
#include "telvaro/results/ChartWidget.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::results {
namespace {

// The window owns the shortcut and is also the connection's context, so both end with it.
void OnKeys(QWidget* window, const QKeySequence& keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}

}  // namespace

ChartWindow::ChartWindow(QWidget* results, ChartWindowActions actions)
    : QDialog(results), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Where the universities lie"));
    setAccessibleName(windowTitle());
    setPalette(toolkit::DesignPalette());
    setAutoFillBackground(true);
    resize(760, 580);
    auto* layout = new QVBoxLayout(this);
    views_ = new QTabWidget(this);
    views_->setObjectName(QStringLiteral("ChartViews"));
    views_->setFocusPolicy(Qt::NoFocus);  // the keys switch views; Tab goes to what they show
    layout->addWidget(views_);

    // The chart is added first and the table second; SwitchView relies on their indexes being 0
    // and 1.
    chart_ = new ChartWidget(views_);
    views_->addTab(chart_, QStringLiteral("&Chart"));
    table_ = new QTableView(views_);
    table_->setObjectName(QStringLiteral("ChartTable"));
    table_->setAccessibleName(QStringLiteral("Universities drawn on the chart"));
    model_ = new ChartTableModel(table_);
    sorted_ = new QSortFilterProxyModel(table_);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(ChartTableModel::kSortRole);
    table_->setModel(sorted_);
    // Turning sorting on sorts at once by the header's current column, so the reset to column -1
    // has to come after it.
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);  // the chart's order until a header is clicked
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);  // Tab leaves the table, as everywhere else
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    views_->addTab(table_, QStringLiteral("&Table"));

    chart_->OnPointClicked([this](std::size_t row) {
        if (actions_.PointChosen) actions_.PointChosen(row);
    });
    // This also runs after a resize, when the layout is unchanged and the model ignores the call.
    chart_->OnPictureShown([this] { model_->Show(chart_->SharedLayout(), chart_->Figures()); });
    connect(table_, &QTableView::activated, this, &ChartWindow::TableRowChosen);
    connect(views_, &QTabWidget::currentChanged, this,
            [this] { views_->currentWidget()->setFocus(); });

    OnKeys(this, QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    OnKeys(this, QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { SwitchView(); });
    // Qt reports Tab with Shift held as Backtab. With two views, backwards and forwards are the
    // same switch.
    OnKeys(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { SwitchView(); });
    OnKeys(this, QKeySequence::Save, [this] {
        if (actions_.Save) actions_.Save(this);
    });
    OnKeys(this, QKeySequence::Print, [this] {
        if (actions_.Print) actions_.Print(this);
    });
    // Closed, the results window has the keyboard again.
    connect(this, &QDialog::finished, this, [results] {
        if (results) results->activateWindow();
    });
}

void ChartWindow::Open() {
    // Placed once, before it is first shown, so it does not jump on screen and later stays where
    // the user moved it.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        const QWidget* results = parentWidget()->window();
        if (const QScreen* screen = results->screen())
            move(toolkit::PlaceBeside(results->frameGeometry(), frameGeometry().size(),
                                      screen->availableGeometry()));
    }
    show();
    raise();
    activateWindow();
    // Focus goes to the view inside the tabs, since the tab widget itself takes none.
    views_->currentWidget()->setFocus();
}

void ChartWindow::SwitchView() {
    views_->setCurrentIndex(views_->currentIndex() == 0 ? 1 : 0);
    views_->currentWidget()->setFocus();
}

void ChartWindow::TableRowChosen(const QModelIndex& index) {
    // The index counts rows as sorted. If the top row shows the model's row 5, mapToSource gives
    // 5, and FigureRow turns that into the figures row of point 5.
    const std::optional<std::size_t> row = model_->FigureRow(sorted_->mapToSource(index).row());
    if (row && actions_.PointChosen) actions_.PointChosen(*row);
}

}  // namespace telvaro::results
