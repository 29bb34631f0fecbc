#pragma once
// What the results screen offers beside its design controls: "Why?" (how
// the figures were worked out and how many universities each condition turns
// away), "Chart..." (the universities against the limits), "Save list..."
// (Ctrl+S: CSV, or a one-page PDF report for a name ending in .pdf) and
// "Print..." (Ctrl+P: the same report through the print dialog). The
// controls sit on the line of the count, right of it; no design control
// moves.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "telvaro/data/Connector.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/model/Records.h"

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRectF;
class QWidget;

namespace telvaro::toolkit {
class DataGrid;
}

namespace telvaro::results {

class ChartWidget;
using UniversityFiguresTable = std::shared_ptr<const std::vector<matching::UniversityFigures>>;

// Where the results screen and its extras find the connector they query:
// the owner's own holder, read at each use, so that the connector the
// owner replaces or releases is never used again. Empty for none.
using ConnectorHolder = std::unique_ptr<data::DataConnector>;

// The kind of target and the conditions of the run the screen shows.
struct ShownQuery {
    matching::Target Kind = matching::Target::MidRange;
    bool MatchReputation = false;
    bool MatchExpenditure = false;
};

// What the grid holds, as the status line, the saved list and the report
// say it: "Shown: Mid range · reputation matched".
QString ShownLine(const ShownQuery& shown);

// The form a list is saved in.
enum class ListForm { Csv, Pdf };
// The form a name asks for: ".pdf" (any case) a PDF report, ".csv" CSV;
// any other name takes the form chosen in the dialog.
ListForm FormOfName(const QString& path, ListForm chosen);

// Where the "Why?" view opens: beside the results window `window` (frame,
// screen coordinates), where its buttons and grid stay in sight: to its
// right, else to its left, else at the right edge of `room` (the screen's
// free area), never above or below it.
QPoint PlaceBeside(const QRect& window, const QSize& view, const QRect& room);

class ResultsExtras {
  public:
    explicit ResultsExtras(const model::Records& records);
    ~ResultsExtras();
    ResultsExtras(const ResultsExtras&) = delete;
    ResultsExtras& operator=(const ResultsExtras&) = delete;

    void SetConnector(const ConnectorHolder& connector);

    // Adds the controls and shortcuts to the results window.
    void AddTo(QWidget& window, toolkit::DataGrid& grid);
    // After each display step: the open views follow the new run, whose
    // query is `run` (the one the screen's rows came from).
    void Shown(const ShownQuery& shown, const matching::MatchingQuery& run);
    // The same with the query built from the records (tests).
    void Shown(const ShownQuery& shown);
    // The window is going: its views go with it.
    void Unloaded();

    // What the controls do.
    void ShowWhy();
    void ShowChart();
    // Asks for the file name, in a dialog over `over` (the results window
    // when null).
    void SaveList(QWidget* over = nullptr);
    void Print(QWidget* over = nullptr);  // the print dialog, with a preview
    // What the print dialog prints: the report on `printer`.
    void PrintOn(QPagedPaintDevice& printer) const;

    // The explanation as the "Why?" view shows it.
    QString WhyText() const;
    // Writes the shown rows, in the grid's order, with the applicant's
    // figures, in the form the name asks for (FormOfName, CSV for a name
    // without either ending). The file is replaced only once the new one is
    // complete. A failure shows the "Error" box with the path and the cause
    // and returns false.
    bool SaveListTo(const QString& path, ListForm chosen = ListForm::Csv);
    // The list as CSV: the figures' columns of telvaro-eval's CSV, then the
    // university columns of its one-row-per-university form, one row per
    // university shown, and last what the grid shows (ShownLine).
    std::string ListCsv() const;
    // The one-page report on a painter's device, inside `page` (device units,
    // `scale` device units per screen pixel).
    void PaintReport(QPainter& painter, const QRectF& page, double scale) const;

  private:
    const data::DataConnector* Connector() const;
    // The shown run's query; before any run, the one the screen would run.
    matching::MatchingQuery Query() const;
    std::optional<matching::WhyCounts> Counts() const;  // nothing when the database cannot say
    const UniversityFiguresTable& Figures() const;
    void RefreshWhy();
    // What would change the shown target's list; nothing without figures.
    std::optional<matching::TargetAdvice> ShownAdvice() const;
    QString WhatIfText() const;  // the shown target's changes and near misses
    void PlaceWhyView();
    void RefreshChart();
    void PointClicked(std::size_t figureRow);
    void GridRowChanged();

    const model::Records& records_;
    const ConnectorHolder* connector_ = nullptr;
    ShownQuery shown_;
    matching::MatchingQuery query_;  // the shown run's
    bool anyShown_ = false;

    QPointer<QWidget> window_;
    QPointer<toolkit::DataGrid> grid_;
    QPointer<QLabel> shownLine_;  // "ShownLine", right of the buttons
    QPointer<QWidget> whyView_;
    QPointer<QPlainTextEdit> whyText_;
    QPointer<QWidget> chartWindow_;
    QPointer<ChartWidget> chart_;

    // Every university's figures, read once per connector.
    mutable const data::DataConnector* figuresFrom_ = nullptr;
    mutable UniversityFiguresTable figures_;
    // The same figures laid out for the what-if counts.
    mutable std::shared_ptr<const matching::FigureTable> table_;
    mutable const void* tableOf_ = nullptr;
};

}  // namespace telvaro::results
