/*
 * Turns the rows of the grid, in the order shown, into CSV text and into a one-page report. The
 * report is painted through a callback that takes a painter, a page rectangle and a scale, so one
 * routine serves both the PDF writer and the print preview. A shared position moves down the page
 * from block to block, so their order matters: the list comes last and takes the height that text
 * and chart leave. Grid rows and university figures are matched by their values, since the two may
 * be in different orders.
 */
#include "ListFiles.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <charconv>
#include <cmath>

#include "ChartPainter.h"
#include "telvaro/model/Explanation.h"
#include "telvaro/model/Readable.h"
#include "telvaro/text/CsvField.h"
#include "telvaro/toolkit/DataGrid.h"

using telvaro::model::EvaluationResult;
using telvaro::model::Figure;
using telvaro::model::Readable;
using telvaro::model::Records;
using telvaro::model::Steps;

namespace telvaro::results {
namespace {

using matching::MatchingQuery;
using matching::UniversityFigures;

// The grid's columns: University, Reputation, Quantitative, Analytical, Acceptance.
constexpr int kUniversityColumn = 0, kQuantitativeColumn = 2, kAnalyticalColumn = 3,
              kAcceptanceColumn = 4, kColumns = 5;

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) return;  // empty, as telvaro-eval writes it
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc()) out.append(buffer, end);
}

// Numbers go out as bare digits and the rest as CSV text. An empty cell adds nothing, and the
// caller's commas still hold its column open.
void AppendVariant(std::string& out, const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
            AppendDouble(out, value.toDouble());
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
            out += std::to_string(value.toLongLong());
            break;
        default:
            if (!value.isNull()) text::AppendCsvField(out, value.toString().toStdString());
    }
}

std::optional<double> NumberOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int)
        return value.toDouble();
    return std::nullopt;
}

// The name alone does not decide: three figures must agree as well, and doubles are compared
// exactly. That is why the cells' values are read here and not their shown text, which need not
// carry every digit. Reputation is not compared.
bool SameUniversity(const toolkit::DataGrid& grid, int row, const UniversityFigures& u) {
    return grid.CellValue(row, kUniversityColumn).toString().toStdString() == u.University &&
           NumberOf(grid.CellValue(row, kQuantitativeColumn)) == u.Quantitative &&
           NumberOf(grid.CellValue(row, kAnalyticalColumn)) == u.Analytical &&
           NumberOf(grid.CellValue(row, kAcceptanceColumn)) == u.Acceptance;
}

QString Number(double value) {
    return QString::fromStdString(Readable(value));
}

}  // namespace

std::string ListCsv(const EvaluationResult& result, const MatchingQuery& query,
                    const toolkit::DataGrid& grid, const std::string& shown) {
    // Sixteen columns: nine figures of the run, University, Category, the grid's other four
    // columns and Shown. The code below appends its fields in this same order, so a change here
    // needs one there.
    std::string out =
        "OverallScore,AcceptanceLevel,ReputationLevel,PersonalScore,AcademicScore,"
        "AchievementScore,GradeScore,AnalyticalLimit,QuantitativeLimit,University,Category,"
        "Reputation,Quantitative,Analytical,Acceptance,Shown\n";
    std::string figures;
    AppendDouble(figures, result.OverallScore);
    figures += ',';
    AppendDouble(figures, result.AcceptanceLevel);
    for (const long long value :
         {static_cast<long long>(result.ReputationLevel), (long long)result.PersonalScore,
          (long long)result.AcademicScore, (long long)result.AchievementScore,
          (long long)result.GradeScore, (long long)query.AnalyticalLimit,
          (long long)query.QuantitativeLimit})
        figures += ',' + std::to_string(value);
    for (int row = 0; row < grid.RowCount(); ++row) {
        out += figures;
        out += ',';
        AppendVariant(out, grid.CellValue(row, kUniversityColumn));
        out += ',';
        out += matching::TargetName(query.TargetKind);
        for (int column = 1; column < kColumns; ++column) {
            out += ',';
            AppendVariant(out, grid.CellValue(row, column));
        }
        out += ',';
        text::AppendCsvField(out, shown);
        out += '\n';
    }
    return out;
}

// Searches from the top and stops at the first match, so of two rows alike in name and figures the
// upper one is given.
int GridRowOf(const toolkit::DataGrid& grid, const UniversityFigures& university) {
    for (int row = 0; row < grid.RowCount(); ++row)
        if (SameUniversity(grid, row, university)) return row;
    return -1;
}

std::optional<std::size_t> FigureRowOf(const toolkit::DataGrid& grid, int row,
                                       const std::vector<UniversityFigures>& figures) {
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (SameUniversity(grid, row, figures[i])) return i;
    return std::nullopt;
}

// Sizes are thought of in pixels at 96 to the inch and scaled to the device: 192 dots per inch
// give a scale of 2. The painter ends when the function returns, which finishes the page before
// the caller goes on with the device.
void PaintOn(QPagedPaintDevice& device, const PagePainter& paint) {
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / 96.0;
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    paint(painter, page, scale);
}

void WriteReportPdf(QIODevice& device, const PagePainter& paint) {
    QPdfWriter writer(&device);
    writer.setTitle(QStringLiteral("Your Admission Results"));
    writer.setCreator(QStringLiteral("TELVARO"));
    // Resolution and layout are set before painting starts, since PaintOn reads the page size and
    // the scale from them. A4 less 15 mm on each side leaves 180 by 267 mm to paint on.
    writer.setResolution(192);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    PaintOn(writer, paint);
}

void PrintWithPreview(QWidget* parent, const PagePainter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The preview asks for the page whenever it needs it drawn, so `paint` may run several times.
    // Holding it by reference works because exec() returns only once the dialog is closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) { PaintOn(*target, paint); });
    preview.exec();
}

namespace {

// The report's lines one under the other, each wrapped at the page's width
// and taking the height it needs.
struct ReportLines {
    QPainter& Painter;
    const QRectF& Page;
    double Scale;
    double Y;

    // Measures first, then draws with the same flags and width, so the text wraps as it was
    // measured. Y moves down by that height and 15% of a line as a gap. The page's bottom is not
    // checked here; PaintList does that for its rows.
    void Line(const QString& text, const QFont& font) {
        Painter.setFont(font);
        const QFontMetricsF metrics(font);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF needed =
            metrics.boundingRect(QRectF(Page.left(), Y, Page.width(), Page.height()), flags, text);
        Painter.drawText(QRectF(Page.left(), Y, Page.width(), needed.height()), flags, text);
        Y += needed.height() + metrics.height() * 0.15;
    }
};

// The screen's figures: the scores and limits, the overall score and the
// acceptance level.
void PaintFigures(ReportLines& lines, const ReportContent& content, const QFont& font) {
    const Records& records = *content.Applicant;
    const MatchingQuery& query = content.Query;
    lines.Line(QStringLiteral("Your Analytical %1    Effective Analytical %2    Your Quantitative "
                              "%3    Effective Quantitative %4")
                   .arg(records.Profile.AnalyticalScore)
                   .arg(matching::ShownLimit(query.AnalyticalLimit))
                   .arg(records.Profile.QuantitativeScore)
                   .arg(matching::ShownLimit(query.QuantitativeLimit)),
               font);
    const double acceptance = matching::LimitAsQueried(query.AcceptanceLimit);
    // Both texts go into one arg call, so nothing inside the first is searched for a place marker
    // of the second.
    lines.Line(
        QStringLiteral("Your overall score: %1 out of 100    Your acceptance level: %2")
            .arg(Number(records.Result.OverallScore),
                 acceptance > 0
                     ? QStringLiteral("universities admitting at least %1 of applicants fit")
                           .arg(QString::fromStdString(Readable(acceptance, Figure::Percent)))
                     : QStringLiteral("no limit on the acceptance rate")),
        font);
}

// How many universities each condition turned away.
void PaintCounts(ReportLines& lines, const matching::WhyCounts& why, const QFont& font) {
    QString counts = QStringLiteral(
                         "Of %1 universities: %2 above your Quantitative limit, %3 above your "
                         "Analytical limit, %4 below the acceptance limit, %5 below the "
                         "reputation limit")
                         .arg(why.Universities)
                         .arg(why.QuantitativeAbove)
                         .arg(why.AnalyticalAbove)
                         .arg(why.AcceptanceBelow)
                         .arg(why.ReputationBelow);
    if (why.ExpenditureBelow)
        counts += QStringLiteral(", %1 below the research money").arg(*why.ExpenditureBelow);
    lines.Line(counts + QStringLiteral("; %1 listed.").arg(why.PassAll), font);
}

// The component scores and the overall evaluation's steps.
void PaintExplanation(ReportLines& lines, const model::ApplicantProfile& profile, const QFont& font,
                      const QFont& small) {
    // The last step of each component carries its score, so each of the four lists must hold at
    // least one step.
    const Steps explanation = Explain(profile);
    lines.Line(
        QStringLiteral("Component scores: personal %1, academic %2, achievement %3, grade %4.")
            .arg(explanation.Personal.back().Value)
            .arg(explanation.Academic.back().Value)
            .arg(explanation.Achievement.back().Value)
            .arg(explanation.Grade.back().Value),
        font);
    // Starts at 1: the first overall step stays off the page, though the window's text has it.
    for (std::size_t i = 1; i < explanation.Overall.size(); ++i)
        lines.Line(QString::fromStdString(explanation.Overall[i].Rule), small);
}

// The list, as many rows as the page holds.
void PaintList(ReportLines& lines, const toolkit::DataGrid& grid, const QFont& small) {
    const double widths[] = {0.44, 0.14, 0.14, 0.14, 0.14};
    const QString headers[] = {QStringLiteral("University"), QStringLiteral("Reputation"),
                               QStringLiteral("Quantitative"), QStringLiteral("Analytical"),
                               QStringLiteral("Acceptance")};
    const QRectF& page = lines.Page;
    const double scale = lines.Scale;
    const double lineHeight = QFontMetricsF(small).height();
    const double pad = lineHeight * 0.1;
    // A cell wraps within its column; its row is as high as its tallest cell.
    auto rowHeight = [&](auto cell, bool bold) {
        QFont f = small;
        f.setBold(bold);
        const QFontMetricsF metrics(f);
        double height = lineHeight;
        for (int c = 0; c < 5; ++c) {
            // 4 pixels stay free between columns. The drawing below takes off the same amount;
            // with another width the text could wrap into more lines than were measured.
            const double w = widths[c] * page.width() - 4 * scale;
            height = std::max(
                height,
                metrics.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, cell(c)).height());
        }
        // Not less than one line even if the cells are empty, with padding above and below: at
        // least 1.2 line heights.
        return height + 2 * pad;
    };
    auto row = [&](auto cell, bool bold, double height) {
        QFont f = small;
        f.setBold(bold);
        lines.Painter.setFont(f);
        double x = page.left();
        for (int c = 0; c < 5; ++c) {
            const double w = widths[c] * page.width();
            lines.Painter.drawText(
                QRectF(x, lines.Y + pad, w - 4 * scale, height - 2 * pad),
                Qt::AlignVCenter | Qt::TextWordWrap | (c == 0 ? Qt::AlignLeft : Qt::AlignRight),
                cell(c));
            x += w;
        }
        lines.Y += height;
    };
    auto header = [&](int c) { return headers[c]; };
    row(header, true, rowHeight(header, true));
    // Room is kept for the line that says how many more there are.
    const double bottom = page.bottom() - lineHeight * 1.2;
    int shown = 0;
    for (; shown < grid.RowCount(); ++shown) {
        auto cell = [&](int c) { return grid.CellText(shown, c); };
        const double height = rowHeight(cell, false);
        // The last row may reach the page's bottom, since no line follows it; the others stop 1.2
        // line heights higher. If the row at index 37 of 40 does not fit, the loop ends with 37
        // painted and the line below says 3 more.
        if (lines.Y + height > (shown + 1 == grid.RowCount() ? page.bottom() : bottom)) break;
        row(cell, false, height);
    }
    if (shown < grid.RowCount())
        lines.Line(QStringLiteral("... and %1 more; Save list... as CSV keeps them all.")
                       .arg(grid.RowCount() - shown),
                   small);
}

}  // namespace

void PaintListReport(QPainter& painter, const QRectF& page, double scale,
                     const ReportContent& content) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Pixel sizes, because `scale` already holds the device's resolution: at a scale of 2 this
    // font is 22 units high. A fraction is cut off.
    font.setPixelSize(static_cast<int>(11 * scale));
    QFont title = font;
    title.setPixelSize(static_cast<int>(18 * scale));
    title.setBold(true);
    QFont small = font;
    small.setPixelSize(static_cast<int>(9 * scale));
    painter.setPen(Qt::black);

    ReportLines lines{painter, page, scale, page.top()};
    lines.Line(QStringLiteral("Your Admission Results !!"), title);
    lines.Y += 4 * scale;
    PaintFigures(lines, content, font);
    lines.Line(content.Shown, font);
    if (content.Counts) PaintCounts(lines, *content.Counts, font);
    if (!content.WhatIf.empty()) {
        QFont bold = small;
        bold.setBold(true);
        lines.Line(QStringLiteral("What would change the list"), bold);
        for (const QString& text : content.WhatIf) lines.Line(text, small);
    }
    PaintExplanation(lines, content.Applicant->Profile, font, small);

    lines.Y += 6 * scale;
    // The chart starts where the text ended and takes 36% of the page's height whatever was
    // written above, so each extra line of text shortens the list and not the chart.
    const QRectF chartArea(page.left(), lines.Y, page.width(), page.height() * 0.36);
    painter.setFont(small);
    ChartPainter(scale).Paint(painter, content.Chart, chartArea);
    lines.Y = chartArea.bottom() + 8 * scale;

    if (content.Grid) PaintList(lines, *content.Grid, small);
}

}  // namespace telvaro::results
