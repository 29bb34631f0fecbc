/*
 * Turns a query result into what the grid takes and shows. GridRowsOf converts the cells through
 * ToVariant, and the columns carry PlainText or PercentText as their formatter. The formatters
 * choose by the QVariant's type or by whether it converts to a number, so the types ToVariant
 * produces and the cases in PlainText have to agree.
 */
#include "telvaro/results/GridRows.h"

#include <optional>
#include <type_traits>
#include <variant>

#include "telvaro/matching/Matching.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/toolkit/Geometry.h"

namespace telvaro::results {

using matching::IntegerText;
using matching::NumberText;

QList<toolkit::DataGridColumn> ResultGridColumns() {
    struct Design {
        const char* Field;
        int WidthTwips;
    };
    static constexpr Design kColumns[] = {
        {"University", 3735}, {"Reputation", 1740}, {"Quantitative", 1740},
        {"Analytical", 1740}, {"Acceptance", 1740},
    };
    QList<toolkit::DataGridColumn> columns;
    for (const Design& design : kColumns) {
        const QString field = QString::fromLatin1(design.Field);
        columns.append({field, field, toolkit::TwipsToPixels(design.WidthTwips), &PlainText});
    }
    // Relies on Acceptance being the last entry of kColumns; a column added after it would take
    // the percent format instead.
    columns.last().Format = &PercentText;
    return columns;
}

QString PlainText(const QVariant& value) {
    switch (value.typeId()) {
        // An empty value arrives as an invalid QVariant, which has this type.
        case QMetaType::UnknownType:
            return {};
        case QMetaType::Double:
            return QString::fromStdString(NumberText(value.toDouble()));
        case QMetaType::LongLong:
            return QString::fromStdString(IntegerText(value.toLongLong()));
        default:
            return value.toString();
    }
}

QString PercentText(const QVariant& value) {
    if (value.isNull()) {
        return {};
    }
    bool isNumber = false;
    const double fraction = value.toDouble(&isNumber);
    // 0.4567 becomes 45.67 and shows "46%". When the rounding gives no integer, the value is shown
    // unscaled, like text.
    const auto percent = isNumber ? RoundToInt64(fraction * 100.0) : std::nullopt;
    if (!percent) {
        return value.toString();
    }
    return QString::fromStdString(IntegerText(*percent)) + QLatin1Char('%');
}

QVariant ToVariant(const data::Value& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // The cast fixes the type as LongLong, the case PlainText tests for; where
                // std::int64_t is `long`, the QVariant would otherwise have another type.
                return QVariant::fromValue(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                return v;
            } else {
                return QString::fromStdString(v);
            }
        },
        value);
}

toolkit::DataGridRows GridRowsOf(const data::Recordset& resultSet) {
    toolkit::DataGridRows rows;
    for (const std::string& name : resultSet.ColumnNames()) {
        rows.FieldNames.append(QString::fromStdString(name));
    }
    rows.Rows.reserve(static_cast<qsizetype>(resultSet.Rows().size()));
    // Cells are appended in the recordset's order, so a cell's position matches that of its name
    // in FieldNames.
    for (const std::vector<data::Value>& row : resultSet.Rows()) {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(row.size()));
        for (const data::Value& value : row) {
            values.append(ToVariant(value));
        }
        rows.Rows.append(std::move(values));
    }
    return rows;
}

}  // namespace telvaro::results
