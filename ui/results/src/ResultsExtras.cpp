/*
 * Adds to the results window the buttons and keys that explain, chart, save and print the shown
 * list. AddTo hands over the window and the grid. Shown stores the choices and the query of a run
 * and renews the views that are open; the text, the chart, the CSV and the report are then built
 * from that stored query, with the counts and the university figures fetched through the
 * connector. The figures are kept between uses. Chart and grid follow each other: a clicked point
 * selects its row, and a new current row marks its point.
 */
#include "telvaro/results/ResultsExtras.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include "ChartWindow.h"
#include "ListFiles.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Explanation.h"
#include "telvaro/model/Readable.h"
#include "telvaro/results/ChartWidget.h"
#include "telvaro/toolkit/Accessibility.h"
#include "telvaro/toolkit/Anchors.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/MessageBox.h"
#include "telvaro/toolkit/Window.h"

using telvaro::model::Figure;
using telvaro::model::OverallStep;
using telvaro::model::Readable;
using telvaro::model::Records;
using telvaro::model::ScoreStep;
using telvaro::model::Steps;

namespace telvaro::results {
namespace {

using matching::BuildMatchingQuery;
using matching::CountWhy;
using matching::LimitAsQueried;
using matching::LoadUniversityFigures;
using matching::MatchingError;
using matching::MatchingQuery;
using matching::Target;
using matching::UniversityFigures;
using matching::WhyCounts;

using toolkit::TwipsRect;

QString Caption(Target target) {
    const std::string_view caption = matching::TargetCaption(target);
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

QString YesNo(bool value) {
    return value ? QStringLiteral("matched") : QStringLiteral("not matched");
}

QString Number(double value) {
    return QString::fromStdString(Readable(value));
}

// `steps` must not be empty: the score in the heading is the value of the last step.
void AppendScore(QString& text, const char* name, const std::vector<ScoreStep>& steps) {
    text += QStringLiteral("\n%1: %2\n").arg(QLatin1String(name)).arg(steps.back().Value);
    for (const ScoreStep& step : steps) {
        text +=
            QStringLiteral("  %1  (%2)\n").arg(QString::fromStdString(step.Rule)).arg(step.Value);
    }
}

// The chart of the shown run. It holds its own copies, since it runs on the
// chart's worker while the screen may run again.
LayOutJob ChartJob(MatchingQuery query, UniversityFiguresTable figures) {
    // Taking the figures along copies only a shared pointer, not the universities. It must not be
    // null; Figures() gives an empty table where it has none.
    return [query = std::move(query), figures = std::move(figures)] {
        return chart::LayOut(query, *figures);
    };
}

}  // namespace

QString ShownLine(const ShownQuery& shown) {
    QString line = QStringLiteral("Shown: ") + Caption(shown.Kind);
    // Both flags are tested together first, or the single tests would catch the case and name one
    // condition alone.
    if (shown.MatchReputation && shown.MatchExpenditure)
        line += QStringLiteral(" \u00b7 reputation and research money matched");
    else if (shown.MatchReputation)
        line += QStringLiteral(" \u00b7 reputation matched");
    else if (shown.MatchExpenditure)
        line += QStringLiteral(" \u00b7 research money matched");
    return line;
}

ListForm FormOfName(const QString& path, ListForm chosen) {
    // The ending typed wins over the type chosen: list.PDF is a PDF even with CSV chosen, while
    // list.txt takes the chosen type. Just the part after the last dot counts, so list.csv.pdf is
    // a PDF too.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) return ListForm::Pdf;
    if (suffix.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0) return ListForm::Csv;
    return chosen;
}

ResultsExtras::ResultsExtras(const Records& records) : records_(records) {}

// The Why view and the chart window call back into this object, so they must not outlive it.
ResultsExtras::~ResultsExtras() {
    Unloaded();
}

void ResultsExtras::SetConnectorSource(ConnectorSource connector) {
    connector_ = std::move(connector);
}

// Asks the source at each call and keeps no connector, so a changed connection is noticed at the
// next use. Null when no source was set or the source has none.
const data::DataConnector* ResultsExtras::Connector() const {
    return connector_ ? connector_() : nullptr;
}

std::optional<WhyCounts> ResultsExtras::Counts() const {
    try {
        return CountWhy(Query(), Connector());
    } catch (const MatchingError&) {
        return std::nullopt;  // the run itself reported why
    }
}

const UniversityFiguresTable& ResultsExtras::Figures() const {
    const data::DataConnector* connector = Connector();
    // The figures are loaded again when the connector is another one or the last load brought
    // nothing, so a failed load is tried again at the next call. Figures once loaded stay as long
    // as the connector's address does.
    if (connector != figuresFrom_ || !figures_ || figures_->empty()) {
        figuresFrom_ = connector;
        try {
            figures_ = std::make_shared<const std::vector<UniversityFigures>>(
                LoadUniversityFigures(connector));
        } catch (const MatchingError&) {
            // An empty table instead of null, so callers can read through the pointer after a
            // failure.
            figures_ = std::make_shared<const std::vector<UniversityFigures>>();
        }
    }
    return figures_;
}

void ResultsExtras::AddTo(QWidget& window, toolkit::DataGrid& grid) {
    window_ = &window;
    grid_ = &grid;
    // On the count's line, right of it, between the line above and the grid.
    QPushButton* why = toolkit::MakeButton(&window, QStringLiteral("WhyButton"),
                                           QStringLiteral("Why?"), TwipsRect(3600, 3420, 855, 345));
    QPushButton* chart =
        toolkit::MakeButton(&window, QStringLiteral("ChartButton"), QStringLiteral("Chart..."),
                            TwipsRect(4560, 3420, 1095, 345));
    QPushButton* save =
        toolkit::MakeButton(&window, QStringLiteral("SaveListButton"),
                            QStringLiteral("Save list..."), TwipsRect(5760, 3420, 1335, 345));
    QPushButton* print =
        toolkit::MakeButton(&window, QStringLiteral("PrintButton"), QStringLiteral("Print..."),
                            TwipsRect(7200, 3420, 1095, 345));
    why->setAccessibleDescription(
        QStringLiteral("How your figures were worked out and why the list is this long"));
    chart->setAccessibleDescription(
        QStringLiteral("The universities drawn against your limits, in a window of its own"));
    save->setToolTip(QStringLiteral("Save the list as CSV, or as a PDF report (Ctrl+S)"));
    print->setToolTip(QStringLiteral("Print the report (Ctrl+P)"));
    // After the design's tab order: grid, options, check boxes, then these.
    for (QPushButton* button : {why, chart, save, print}) button->setFocusPolicy(Qt::TabFocus);
    // What the grid holds, since the check boxes run the mid-range query
    // whatever option is selected. Two lines fit between the line above and
    // the grid when the window is at its least width.
    shownLine_ = toolkit::MakeStatusLine(&window, QStringLiteral("ShownLine"),
                                         TwipsRect(8400, 3375, 3135, 450));
    toolkit::GrowWithWindow(shownLine_, window.size(), toolkit::Growth::Across);
    QObject::connect(why, &QPushButton::clicked, &window, [this] { ShowWhy(); });
    QObject::connect(chart, &QPushButton::clicked, &window, [this] { ShowChart(); });
    QObject::connect(save, &QPushButton::clicked, &window, [this] { SaveList(); });
    QObject::connect(print, &QPushButton::clicked, &window, [this] { Print(); });
    // A shortcut of this window works while this window is the active one; the Why view is a
    // window of its own and makes its own pair.
    auto* saveKey = new QShortcut(QKeySequence::Save, &window);
    QObject::connect(saveKey, &QShortcut::activated, &window, [this] { SaveList(); });
    auto* printKey = new QShortcut(QKeySequence::Print, &window);
    QObject::connect(printKey, &QShortcut::activated, &window, [this] { Print(); });

    // This is the selection model the grid has now. Qt gives a view a new one with a new model, so
    // the grid needs its model before AddTo and must keep it for the chart to follow.
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &window,
                     [this] { GridRowChanged(); });
}

MatchingQuery ResultsExtras::Query() const {
    // After a run its own query is given, so the text, the chart and the report describe the list
    // on screen even if the records have changed since. Before the first run one is built from the
    // records as they are.
    if (anyShown_) return query_;
    return BuildMatchingQuery(records_.Profile, records_.Result, shown_.Kind,
                              shown_.MatchReputation, shown_.MatchExpenditure);
}

void ResultsExtras::Shown(const ShownQuery& shown) {
    Shown(shown, BuildMatchingQuery(records_.Profile, records_.Result, shown.Kind,
                                    shown.MatchReputation, shown.MatchExpenditure));
}

void ResultsExtras::Shown(const ShownQuery& shown, const MatchingQuery& run) {
    // The state is stored before the views are renewed, since they read it back through Query()
    // and shown_. Views that do not exist are passed over, so a run may be told before AddTo or
    // with nothing open.
    shown_ = shown;
    query_ = run;
    anyShown_ = true;
    if (shownLine_) toolkit::SetStatusLine(shownLine_, ShownLine(shown_));
    if (whyView_) RefreshWhy();
    if (chartWindow_) RefreshChart();
}

void ResultsExtras::Unloaded() {
    delete whyView_.data();
    delete chartWindow_.data();
}

QString ResultsExtras::WhyText() const {
    const MatchingQuery query = Query();
    QString text =
        QStringLiteral("Why these universities\n\nShown: %1; reputation %2; research money %3.\n")
            .arg(Caption(shown_.Kind), YesNo(shown_.MatchReputation),
                 YesNo(shown_.MatchExpenditure));
    // What each limit means, before the counts that use it.
    const double level = LimitAsQueried(query.AcceptanceLimit);
    text += QStringLiteral(
                "Your limits: universities expecting a Quantitative score up to %1 and an "
                "Analytical score up to %2 (your scores with their allowances); %3.\n")
                .arg(query.QuantitativeLimit)
                .arg(query.AnalyticalLimit)
                .arg(level > 0 ? QStringLiteral("universities admitting at least %1 of applicants")
                                     .arg(QString::fromStdString(Readable(level, Figure::Percent)))
                               : QStringLiteral("no limit on the acceptance rate"));
    if (const std::optional<WhyCounts> why = Counts()) {
        text += QStringLiteral("Of the %1 universities in the database:\n").arg(why->Universities);
        text += QStringLiteral("  %1 expect a Quantitative score above your limit of %2\n")
                    .arg(why->QuantitativeAbove)
                    .arg(query.QuantitativeLimit);
        text += QStringLiteral("  %1 expect an Analytical score above your limit of %2\n")
                    .arg(why->AnalyticalAbove)
                    .arg(query.AnalyticalLimit);
        const double acceptance = LimitAsQueried(query.AcceptanceLimit);
        // With no limit the condition still turns away universities that have no rate, so the line
        // is worded for those.
        text += acceptance > 0
                    ? QStringLiteral("  %1 accept fewer than %2 of applicants\n")
                          .arg(why->AcceptanceBelow)
                          .arg(QString::fromStdString(Readable(acceptance, Figure::Percent)))
                    : QStringLiteral(
                          "  %1 have no acceptance rate (your level sets no limit on "
                          "it)\n")
                          .arg(why->AcceptanceBelow);
        // Without the reputation condition the mean is still compared with 0,
        // which only a university without both ratings fails.
        text += query.MatchReputation
                    ? QStringLiteral("  %1 have a reputation below your level of %2\n")
                          .arg(why->ReputationBelow)
                          .arg(Number(query.ReputationLimit))
                    : QStringLiteral("  %1 have no reputation rating, or one below 0\n")
                          .arg(why->ReputationBelow);
        if (why->ExpenditureBelow)
            text += QStringLiteral("  %1 spend less research money per faculty member than %2\n")
                        .arg(*why->ExpenditureBelow)
                        .arg(records_.Result.ExpenditureThreshold);
        text += QStringLiteral("  %1 pass every condition and are listed.\n").arg(why->PassAll);
        // Say 100 universities with 30 passing: 70 are turned away, yet 50 over one limit and 40
        // over another make 90, as 20 fail both.
        text += QStringLiteral(
                    "One university can be turned away by several conditions, so the counts "
                    "above may add up to more than the %1 turned away. A university with an "
                    "empty figure is turned away by the condition on it.\n")
                    .arg(why->Universities - why->PassAll);
    } else {
        text += QStringLiteral(
            "The database could not say how many universities each condition "
            "turns away.\n");
    }

    text += WhatIfText();

    const Steps explanation = Explain(records_.Profile);
    text += QStringLiteral("\nHow your figures were worked out\n");
    AppendScore(text, "Personal score", explanation.Personal);
    AppendScore(text, "Academic score", explanation.Academic);
    AppendScore(text, "Achievement score", explanation.Achievement);
    AppendScore(text, "Grade score", explanation.Grade);
    text += QStringLiteral("\nOverall evaluation\n");
    for (const OverallStep& step : explanation.Overall)
        text += QStringLiteral("  %1\n").arg(QString::fromStdString(step.Rule));
    return text;
}

std::optional<matching::TargetAdvice> ResultsExtras::ShownAdvice() const {
    const UniversityFiguresTable& figures = Figures();
    if (!figures || figures->empty()) return std::nullopt;
    // The table is built from the figures once and used again until Figures() returns another
    // vector; tableOf_ remembers by address which one it came from.
    if (tableOf_ != figures.get()) {
        table_ = std::make_shared<const matching::FigureTable>(*figures);
        tableOf_ = figures.get();
    }
    auto advice = matching::Advise(records_.Profile, shown_.MatchReputation,
                                   shown_.MatchExpenditure, *table_);
    // The answers are looked up by the target's code, which counts from 1: code 3 is element 2.
    // Only the shown target's answer is moved out.
    return std::move(advice[static_cast<std::size_t>(CodeOf(shown_.Kind) - 1)]);
}

QString ResultsExtras::WhatIfText() const {
    const std::optional<matching::TargetAdvice> advice = ShownAdvice();
    if (!advice) return {};
    const matching::TargetAdvice& shown = *advice;
    QString text = QStringLiteral("\nWhat would change the list (%1)\n").arg(Caption(shown_.Kind));
    text += QStringLiteral(
        "The smallest change of an answer you can still change that adds universities, the "
        "largest gain per step first; a retaken GRE section counts with the percentile the "
        "model's table gives the new score.\n");
    // An empty list of changes gets a sentence of its own; with no near misses their heading is
    // left out too.
    if (shown.Changes.empty())
        text += QStringLiteral("  No single change of these answers adds a university.\n");
    for (const matching::ListChange& change : shown.Changes)
        text += QStringLiteral("  %1\n").arg(QString::fromStdString(change.Text));
    if (!shown.NearMisses.empty()) {
        text += QStringLiteral("Missed by one condition alone, the nearest first:\n");
        for (const matching::FigureTable::Miss& miss : shown.NearMisses)
            text += QStringLiteral("  %1\n").arg(QString::fromStdString(NearMissText(miss)));
    }
    return text;
}

QPoint PlaceBeside(const QRect& window, const QSize& view, const QRect& room) {
    constexpr int kGap = 8;
    // QRect's right() is the last column inside, hence the + 1. A window at 100 and 800 wide has
    // right() 899, so the view starts at 908, 8 pixels clear.
    int left = window.right() + 1 + kGap;
    // Without room on the right the left side is tried, and failing that the view is set against
    // the room's right edge, over the window. With that window, a view 640 wide and a room from 0
    // to 1440, the right would need 1548 and the left -548, so it goes to 800.
    if (left + view.width() > room.right() + 1) {
        left = window.left() - kGap - view.width() >= room.left()
                   ? window.left() - kGap - view.width()
                   : std::max(room.left(), room.right() + 1 - view.width());
    }
    // Level with the window, but moved up if it would pass the bottom: a view 560 high in a room
    // of 0 to 900 starts at 340 at the lowest. The max keeps the upper bound from falling below
    // the lower, which std::clamp requires; a view taller than the room starts at its top.
    const int top = std::clamp(window.top(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - view.height()));
    return {left, top};
}

void ResultsExtras::PlaceWhyView() {
    // Called only when the view is made, so a view the user has moved stays there when it is
    // opened again.
    if (!window_ || !whyView_) return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    whyView_->move(PlaceBeside(window_->frameGeometry(), whyView_->frameGeometry().size(),
                               screen->availableGeometry()));
}

void ResultsExtras::ShowWhy() {
    if (!window_) return;
    // Made at the first use and kept: closing only hides the dialog, so the next click shows the
    // same one with new text. It is not modal, so the list can be used beside it.
    if (!whyView_) {
        auto* view = new QDialog(window_);
        view->setObjectName(QStringLiteral("WhyView"));
        view->setWindowTitle(QStringLiteral("Why these universities"));
        view->setPalette(toolkit::DesignPalette());
        view->resize(640, 560);
        auto* layout = new QVBoxLayout(view);
        whyText_ = new QPlainTextEdit(view);
        whyText_->setObjectName(QStringLiteral("WhyText"));
        whyText_->setReadOnly(true);
        // setReadOnly sets the interaction flags itself, so these must come after it. They let the
        // text be walked through and selected by keyboard.
        whyText_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        whyText_->setAccessibleName(QStringLiteral("Why these universities"));
        layout->addWidget(whyText_);
        auto* close = new QPushButton(QStringLiteral("Close"), view);
        close->setObjectName(QStringLiteral("WhyClose"));
        QObject::connect(close, &QPushButton::clicked, view, &QDialog::close);
        layout->addWidget(close, 0, Qt::AlignRight);
        // The results window's keys work here too.
        auto* saveKey = new QShortcut(QKeySequence::Save, view);
        QObject::connect(saveKey, &QShortcut::activated, view, [this, view] { SaveList(view); });
        auto* printKey = new QShortcut(QKeySequence::Print, view);
        QObject::connect(printKey, &QShortcut::activated, view, [this, view] { Print(view); });
        whyView_ = view;
        RefreshWhy();
        PlaceWhyView();
    } else {
        RefreshWhy();
    }
    whyView_->show();
    whyView_->raise();
    whyView_->activateWindow();
    whyText_->setFocus();
}

// The reader keeps the place: the caret and the scroll position stay where
// they were when the text is renewed.
void ResultsExtras::RefreshWhy() {
    if (!whyText_) return;
    // Read before the text is replaced, as setPlainText puts caret and scroll position back to the
    // start. The anchor is the other end of a selection.
    const int caret = whyText_->textCursor().position();
    const int anchor = whyText_->textCursor().anchor();
    QScrollBar* bar = whyText_->verticalScrollBar();
    const int scrolled = bar ? bar->value() : 0;
    whyText_->setPlainText(WhyText());
    QTextCursor cursor = whyText_->textCursor();
    // The count includes a closing paragraph mark: five letters give 6, and 5 is the last
    // position. A caret past the end of a shorter text is put there.
    const int end = whyText_->document()->characterCount() - 1;
    // Anchor first, then the caret with KeepAnchor: this restores the selection and its direction.
    cursor.setPosition(std::min(anchor, end));
    cursor.setPosition(std::min(caret, end), QTextCursor::KeepAnchor);
    whyText_->setTextCursor(cursor);
    // The editor scrolls its caret into view once the new text is laid out:
    // the position is put back then too.
    if (bar) {
        bar->setValue(scrolled);
        QTimer::singleShot(0, bar, [bar, scrolled] { bar->setValue(scrolled); });
    }
}

void ResultsExtras::ShowChart() {
    if (!window_) return;
    if (!chartWindow_) {
        auto* frame = new results::ChartWindow(
            window_, {.PointChosen = [this](std::size_t row) { PointClicked(row); },
                      .Save = [this](QWidget* over) { SaveList(over); },
                      .Print = [this](QWidget* over) { Print(over); }});
        chart_ = frame->Chart();
        chartWindow_ = frame;
    }
    RefreshChart();
    static_cast<results::ChartWindow*>(chartWindow_.data())->Open();
}

void ResultsExtras::RefreshChart() {
    if (!chart_) return;
    chart_->Draw(ChartJob(Query(), Figures()), Figures());
    // The new picture gets the mark of the grid's current row at once, without waiting for the
    // next move in the grid.
    GridRowChanged();
}

void ResultsExtras::PointClicked(std::size_t figureRow) {
    // The row indexes the figures of the picture clicked.
    const UniversityFiguresTable& figures = chart_ ? chart_->Figures() : nullptr;
    if (!grid_ || !figures || figureRow >= figures->size()) return;
    // Matched by values, since the grid may be sorted otherwise; a university drawn but not listed
    // gives -1 and the selection stays.
    const int row = GridRowOf(*grid_, (*figures)[figureRow]);
    if (row >= 0) {
        // A changed current row calls GridRowChanged, which marks the point in turn.
        grid_->selectRow(row);
        grid_->scrollTo(grid_->model()->index(row, 0));
    }
}

void ResultsExtras::GridRowChanged() {
    if (!chart_ || !grid_) return;
    const QModelIndex current = grid_->selectionModel()->currentIndex();
    // Reads the kept figures_ and not Figures(), so moving through the grid does not go to the
    // database. nullopt takes the place of a row when nothing is current or no figures are there.
    chart_->MarkRow(current.isValid() && figures_ ? FigureRowOf(*grid_, current.row(), *figures_)
                                                  : std::nullopt);
}

std::string ResultsExtras::ListCsv() const {
    if (!grid_) return {};
    return results::ListCsv(records_.Result, Query(), *grid_, ShownLine(shown_).toStdString());
}

bool ResultsExtras::SaveListTo(const QString& path, ListForm chosen) {
    // QSaveFile writes beside the target and replaces it only on commit(), so a failed save leaves
    // an older file as it was.
    QSaveFile file(path);
    QString cause;
    if (!file.open(QIODevice::WriteOnly)) {
        cause = file.errorString();
    } else {
        if (FormOfName(path, chosen) == ListForm::Pdf) {
            WriteReportPdf(file, std::bind_front(&ResultsExtras::PaintReport, this));
        } else {
            const std::string csv = ListCsv();
            file.write(csv.data(), static_cast<qint64>(csv.size()));
        }
        // WriteReportPdf returns nothing, so errors of either form are read from the file.
        // cancelWriting drops what was written.
        if (file.error() != QFileDevice::NoError) {
            cause = file.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            cause = file.errorString();
        }
    }
    if (cause.isEmpty()) return true;
    toolkit::MessageBox::Error(
        window_, QStringLiteral("The list could not be saved to %1: %2").arg(path, cause));
    return false;
}

void ResultsExtras::SaveList(QWidget* over) {
    if (!window_ || !anyShown_) return;
    QFileDialog dialog(over ? over : window_.data(), QStringLiteral("Save list"));
    dialog.setObjectName(QStringLiteral("SaveListDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString csvFilter = QStringLiteral("Spreadsheet (*.csv)");
    const QString pdfFilter = QStringLiteral("PDF report (*.pdf)");
    dialog.setNameFilters({csvFilter, pdfFilter});
    // A name typed without an ending takes the chosen type's.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, pdfFilter](const QString& filter) {
                         dialog.setDefaultSuffix(filter == pdfFilter ? QStringLiteral("pdf")
                                                                     : QStringLiteral("csv"));
                     });
    dialog.selectFile(QStringLiteral("universities.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The chosen type matters only for endings other than csv and pdf. A failure is already told
    // by SaveListTo, so its result is not needed.
    SaveListTo(dialog.selectedFiles().constFirst(),
               dialog.selectedNameFilter() == pdfFilter ? ListForm::Pdf : ListForm::Csv);
}

void ResultsExtras::Print(QWidget* over) {
    if (!window_ || !anyShown_) return;
    PrintWithPreview(over ? over : window_.data(),
                     std::bind_front(&ResultsExtras::PaintReport, this));
}

void ResultsExtras::PrintOn(QPagedPaintDevice& printer) const {
    PaintOn(printer, std::bind_front(&ResultsExtras::PaintReport, this));
}

void ResultsExtras::PaintReport(QPainter& painter, const QRectF& page, double scale) const {
    // Put together anew at each painting, so the counts are fetched again each time. The content
    // only points at the records and the grid, and lives no longer than this call.
    ReportContent content;
    content.Applicant = &records_;
    content.Query = Query();
    content.Shown = ShownLine(shown_);
    content.Counts = Counts();
    content.Grid = grid_;
    // The job runs at once on this thread and not on the chart's worker, as the picture is needed
    // before the page can be painted.
    content.Chart = ChartJob(content.Query, Figures())();
    if (const auto shown = ShownAdvice()) {
        for (const matching::ListChange& change : shown->Changes)
            content.WhatIf.push_back(QString::fromStdString(change.Text));
        // The two nearest misses: the page keeps its room for the list.
        for (std::size_t i = 0; i < shown->NearMisses.size() && i < 2; ++i)
            content.WhatIf.push_back(QStringLiteral("Missed by one condition: ") +
                                     QString::fromStdString(NearMissText(shown->NearMisses[i])));
    }
    PaintListReport(painter, page, scale, content);
}

}  // namespace telvaro::results
