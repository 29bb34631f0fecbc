#pragma once
// The shown list kept and printed: as CSV in the number forms of
// telvaro-eval, and as a one-page report (figures, explanation, chart, list)
// painted on a PDF writer or a printer.

#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/model/Records.h"

class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace telvaro::toolkit {
class DataGrid;
}

namespace telvaro::results {

// The figures' columns of telvaro-eval's CSV (OverallScore ...
// QuantitativeLimit), then the columns of its one-row-per-university form
// (University, Category, Reputation, Quantitative, Analytical, Acceptance),
// one row per university in the grid's current order, and last "Shown":
// what the grid shows.
std::string ListCsv(const model::EvaluationResult& result, const matching::MatchingQuery& query,
                    const toolkit::DataGrid& grid, const std::string& shown);

// The grid row (in the shown order) holding this university; -1 for none.
int GridRowOf(const toolkit::DataGrid& grid, const matching::UniversityFigures& university);
// The figures' row of the university on a grid row.
std::optional<std::size_t> FigureRowOf(const toolkit::DataGrid& grid, int row,
                                       const std::vector<matching::UniversityFigures>& figures);

// Paints a page inside `page` (device units), `scale` device units a pixel.
using PagePainter = std::function<void(QPainter&, const QRectF& page, double scale)>;

// The page on a printer or PDF writer, scaled to its resolution.
void PaintOn(QPagedPaintDevice& device, const PagePainter& paint);
// One A4 page of PDF on `device`.
void WriteReportPdf(QIODevice& device, const PagePainter& paint);
// Qt's print dialog with a preview of the page.
void PrintWithPreview(QWidget* parent, const PagePainter& paint);

struct ReportContent {
    const model::Records* Applicant = nullptr;
    matching::MatchingQuery Query;
    QString Shown;  // what the grid shows: "Shown: Mid range · reputation matched"
    std::optional<matching::WhyCounts> Counts;
    QPointer<toolkit::DataGrid> Grid;
    chart::Layout Chart;
    // What would change the list and the near misses, one line each.
    std::vector<QString> WhatIf;
};
void PaintListReport(QPainter& painter, const QRectF& page, double scale,
                     const ReportContent& content);

}  // namespace telvaro::results
