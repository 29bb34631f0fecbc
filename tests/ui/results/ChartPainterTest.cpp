// The chart as painted: the key and the ticks laid out with the font in use
// (a larger desktop font wraps the key rather than cutting it or running it
// into the top tick), every mark whole on the axes' ends, and colours that
// stand out on white and on every region's fill.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <optional>
#include <string>
#include <vector>

#include "ChartPainter.h"
#include "telvaro/chart/ChartStyle.h"
#include "telvaro/fixtures/WorkedApplicant.h"

namespace telvaro::results {
namespace {

using chart::PointState;
using matching::Target;
using matching::UniversityFigures;

chart::Layout WorkedLayout(Target target, const std::vector<UniversityFigures>& figures) {
    const model::Records records = fixtures::WorkedApplicant();
    return chart::LayOut(
        matching::BuildMatchingQuery(records.Profile, records.Result, target, true, true), figures);
}

const std::vector<UniversityFigures> kEnds{
    {"Lowest", 550, 500, 0.5, 4, 200},
    {"Highest", 800, 900, 0.0, 4, 200},
    {"Listed", 700, 650, 0.6, 4, 200},
};

QFont FontOfPixels(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(ChartKey, WrapsWithinTheAreaAndKeepsClearOfTheTopTickWhateverTheFont) {
    const chart::Layout layout = WorkedLayout(Target::MidRange, kEnds);
    struct Case {
        std::optional<QSizeF> size;  // none: the least the chart takes in that font
        int pixels;
    };
    // The chart's least size and a usual one; the design's font, a desktop's
    // larger one, a large one.
    const Case cases[] = {{std::nullopt, 11},     {std::nullopt, 15},     {std::nullopt, 20},
                          {QSizeF(760, 540), 11}, {QSizeF(760, 540), 15}, {QSizeF(760, 540), 20}};
    for (const Case& c : cases) {
        const QFont font = FontOfPixels(c.pixels);
        const QSizeF size = c.size ? *c.size : ChartPainter::LeastSize(font, layout);
        SCOPED_TRACE(std::to_string(c.pixels) + " px in " + std::to_string(size.width()) + " x " +
                     std::to_string(size.height()));
        const QRectF area(QPointF(0, 0), size);
        const QFontMetricsF metrics(font);
        const ChartFrame frame = ChartPainter::Arrange(area, font, layout);
        ASSERT_EQ(frame.Key.size(), 8u);  // three regions and five marks
        const QRectF topTick(0, frame.Plot.Top - metrics.height() / 2, area.width(),
                             metrics.height());
        for (std::size_t i = 0; i < frame.Key.size(); ++i) {
            const KeyEntry& entry = frame.Key[i];
            EXPECT_TRUE(area.contains(entry.Box)) << entry.Text.toStdString();
            EXPECT_FALSE(entry.Box.intersects(topTick)) << entry.Text.toStdString();
            EXPECT_GE(entry.Box.top(), frame.Title.bottom()) << entry.Text.toStdString();
            for (std::size_t j = i + 1; j < frame.Key.size(); ++j)
                EXPECT_FALSE(entry.Box.intersects(frame.Key[j].Box))
                    << entry.Text.toStdString() << " and " << frame.Key[j].Text.toStdString();
        }
        EXPECT_GE(frame.Plot.Left, metrics.horizontalAdvance(QStringLiteral("100%")));
        EXPECT_GE(frame.Plot.Height, 120.0);
        EXPECT_GE(frame.Plot.Width, 200.0);
    }
}

TEST(ChartKey, NamesEveryKindOfMarkApart) {
    const ChartFrame frame = ChartPainter::Arrange(QRectF(0, 0, 760, 540), FontOfPixels(11),
                                                   WorkedLayout(Target::LongShot, kEnds));
    std::vector<std::string> texts;
    for (const KeyEntry& entry : frame.Key) texts.push_back(entry.Text.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Long Shot (shown)", "Mid range", "Safety Schools",
                                               "in the list", "turned away by the Analytical limit",
                                               "turned away by the reputation or research money",
                                               "outside the limits", "row selected in the list"}));
}

TEST(ChartPicture, PointsOnTheAxesEndsAreDrawnWhole) {
    const chart::Layout layout = WorkedLayout(Target::MidRange, kEnds);
    QImage image(400, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setFont(FontOfPixels(11));
    const QRectF area(0, 0, 400, 300);
    ChartPainter().Paint(painter, layout, area);
    const chart::Mapping mapping(layout, ChartPainter::PlotArea(area, painter.font(), layout));
    painter.end();
    for (const chart::Point& point : layout.Points) {
        const int x = static_cast<int>(std::lround(mapping.X(point.Quantitative)));
        const int y = static_cast<int>(std::lround(mapping.Y(point.Acceptance)));
        SCOPED_TRACE(kEnds[point.Row].University);
        // Some of the mark on either side of its centre, across and up.
        auto inked = [&](int dx, int dy) {
            for (int d = 1; d <= 3; ++d) {
                const QColor c = image.pixelColor(x + dx * d, y + dy * d);
                if (c != QColor(Qt::white) && c.red() + c.green() + c.blue() < 600) return true;
            }
            return false;
        };
        const bool cross = point.State == PointState::TurnedAwayByAnalytical;
        for (const auto& [dx, dy] :
             std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            // A cross has its ink on the diagonals.
            EXPECT_TRUE(cross ? inked(dx + dy, dy - dx) || inked(dx - dy, dy + dx) : inked(dx, dy))
                << dx << "," << dy;
        }
    }
}

TEST(ChartColours, TextReadsAndMarksStandOutOnWhiteAndOnEveryRegion) {
    using chart::ContrastRatio;
    const chart::Rgb white{255, 255, 255};
    for (const Target kind : {Target::Safety, Target::MidRange, Target::LongShot})
        EXPECT_GE(ContrastRatio(chart::RegionColour(kind), white), 4.5) << static_cast<int>(kind);
    EXPECT_GE(ContrastRatio(chart::kTextColour, white), 4.5);
    // The innermost region shows through every one above it, whichever is
    // shown (and filled deeper).
    for (const Target shown : {Target::Safety, Target::MidRange, Target::LongShot}) {
        chart::Rgb deepest = white;
        for (const Target kind : {Target::LongShot, Target::MidRange, Target::Safety})
            deepest = chart::Blend(
                chart::RegionColour(kind),
                kind == shown ? chart::kSelectedRegionFillOpacity : chart::kRegionFillOpacity,
                deepest);
        for (const chart::Rgb mark :
             {chart::kListedColour, chart::kTurnedAwayColour, chart::kOtherColour}) {
            EXPECT_GE(ContrastRatio(mark, white), 3.0);
            EXPECT_GE(ContrastRatio(mark, deepest), 3.0) << static_cast<int>(shown);
        }
    }
    EXPECT_NEAR(ContrastRatio({255, 0, 0}, {240, 240, 240}), 3.50, 0.01);
}

}  // namespace
}  // namespace telvaro::results
