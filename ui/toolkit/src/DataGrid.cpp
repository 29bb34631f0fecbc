#include "telvaro/toolkit/DataGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <utility>

namespace telvaro::toolkit {
namespace {

// The role that carries a cell's value as delivered; sorting compares it, so
// numbers sort as numbers whatever their display format.
constexpr int kValueRole = Qt::UserRole;

}  // namespace

class DataGrid::RowsModel final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<DataGridColumn>& Columns() const { return columns_; }

    void SetColumns(QList<DataGridColumn> columns) {
        beginResetModel();
        columns_ = std::move(columns);
        MapColumns();
        endResetModel();
    }

    void SetRows(DataGridRows rows) {
        beginResetModel();
        rows_ = std::move(rows);
        MapColumns();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.Rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != kValueRole)) {
            return {};
        }
        const QVariant value = ValueAt(index.row(), index.column());
        if (role == kValueRole) {
            return value;
        }
        const DataGridColumn& column = columns_.at(index.column());
        if (column.Format) {
            return column.Format(value);
        }
        return value.isNull() ? QString() : value.toString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        switch (role) {
            case Qt::DisplayRole:
                return columns_.at(section).Caption;
            case Qt::InitialSortOrderRole:  // the first click on a header sorts ascending
                return static_cast<int>(Qt::AscendingOrder);
            default:
                return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

  private:
    // Which field of the result each design column shows (-1: none).
    void MapColumns() {
        fieldOfColumn_.clear();
        for (const DataGridColumn& column : columns_) {
            int field = -1;
            for (int i = 0; i < rows_.FieldNames.size() && field < 0; ++i) {
                if (rows_.FieldNames.at(i).compare(column.DataField, Qt::CaseInsensitive) == 0) {
                    field = i;
                }
            }
            fieldOfColumn_.append(field);
        }
    }

    QVariant ValueAt(int row, int column) const {
        const int field = fieldOfColumn_.value(column, -1);
        const QVariantList& values = rows_.Rows.at(row);
        return field >= 0 && field < values.size() ? values.at(field) : QVariant();
    }

    QList<DataGridColumn> columns_;
    DataGridRows rows_;
    QList<int> fieldOfColumn_;
};

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), rows_(new RowsModel(this)), order_(new QSortFilterProxyModel(this)) {
    order_->setSourceModel(rows_);
    order_->setSortRole(kValueRole);
    order_->setSortCaseSensitivity(Qt::CaseInsensitive);
    order_->setDynamicSortFilter(false);
    setModel(order_);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);  // with no indicator: the rows keep the order given
}

DataGrid::~DataGrid() = default;

void DataGrid::SetColumns(QList<DataGridColumn> columns) {
    rows_->SetColumns(std::move(columns));
    int designed = 0;
    for (const DataGridColumn& column : rows_->Columns()) designed += column.Width;
    designedWidth_ = std::max(width(), designed);
    ApplyColumnWidths();
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ApplyColumnWidths();
}

// A model reset gives every column the default width again. A grid wider
// than designed (a maximized window) shares the extra width among the
// columns in their designed proportions. Rows are one line of the grid's
// font high.
void DataGrid::ApplyColumnWidths() {
    const double share =
        designedWidth_ > 0 && width() > designedWidth_ ? double(width()) / designedWidth_ : 1.0;
    for (int i = 0; i < rows_->Columns().size(); ++i) {
        setColumnWidth(i, static_cast<int>(rows_->Columns().at(i).Width * share));
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

const QList<DataGridColumn>& DataGrid::Columns() const {
    return rows_->Columns();
}

void DataGrid::SetDataSource(DataGridRows rows) {
    // Back to the order given before the new rows arrive; a header click
    // sorts them again.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    order_->sort(-1);
    rows_->SetRows(std::move(rows));
    ApplyColumnWidths();
    scrollToTop();
}

int DataGrid::RowCount() const {
    return order_->rowCount();
}

QString DataGrid::CellText(int row, int column) const {
    return order_->data(order_->index(row, column), Qt::DisplayRole).toString();
}

QVariant DataGrid::CellValue(int row, int column) const {
    return order_->data(order_->index(row, column), kValueRole);
}

}  // namespace telvaro::toolkit
