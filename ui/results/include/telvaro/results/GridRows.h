#pragma once
// What the results grid shows: its five columns and a result's rows as the
// grid takes them.

#include <QList>
#include <QString>
#include <QVariant>

#include "telvaro/data/Database.h"
#include "telvaro/toolkit/DataGrid.h"

namespace telvaro::results {

// University, Reputation, Quantitative, Analytical, Acceptance; captions and
// data fields are the query's column names.
QList<toolkit::DataGridColumn> ResultGridColumns();

// The other columns show a value as delivered: a real with at most 15
// significant digits (a mean of 4.2 and 4.4 is 4.3, not 4.300000000000001),
// an empty value as nothing.
QString PlainText(const QVariant& value);

// The "0%" display: the value times 100, rounded to a whole number with a
// half going to the even neighbour (0.125 shows "12%", 0.375 "38%"), then
// "%". An empty value shows nothing; a value that is no number shows as it is.
QString PercentText(const QVariant& value);

QVariant ToVariant(const data::Value& value);
toolkit::DataGridRows GridRowsOf(const data::Recordset& resultSet);

}  // namespace telvaro::results
