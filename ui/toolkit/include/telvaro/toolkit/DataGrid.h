#pragma once
// The data grid: a read-only table of the rows of a result, with columns
// fixed at design time (caption, the data field each shows, width, display
// format). Binding a new result replaces every row and shows them in the
// order given; clicking a column header sorts by that column, clicking it
// again reverses the order.
//
// The grid knows nothing of the database: the caller hands it the field
// names and the rows as plain values.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>

class QSortFilterProxyModel;

namespace telvaro::toolkit {

// Turns a cell's value into the text shown; a null value reaches it too.
using DisplayFormat = std::function<QString(const QVariant& value)>;

struct DataGridColumn {
    QString Caption;
    QString DataField;     // matched against the result's field names, case ignored
    int Width = 0;         // pixels
    DisplayFormat Format;  // empty: the value as delivered, null as empty text
};

// A result as the grid takes it: field names and one list of values per row,
// in the same order as the names. A null QVariant is an empty value.
struct DataGridRows {
    QStringList FieldNames;
    QList<QVariantList> Rows;
};

class DataGrid : public QTableView {
    Q_OBJECT

  public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void SetColumns(QList<DataGridColumn> columns);
    const QList<DataGridColumn>& Columns() const;

    // Shows these rows in place of the earlier ones, in the order given, with
    // no sort indicator. A design column whose field the result lacks stays
    // empty.
    void SetDataSource(DataGridRows rows);

    int RowCount() const;
    // The text a cell shows, in the order currently shown; empty outside.
    QString CellText(int row, int column) const;
    // The value behind a cell, in the order currently shown.
    QVariant CellValue(int row, int column) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class RowsModel;
    void ApplyColumnWidths();

    int designedWidth_ = 0;  // the grid's width as designed, when the columns were set

    RowsModel* rows_;
    QSortFilterProxyModel* order_;
};

}  // namespace telvaro::toolkit
