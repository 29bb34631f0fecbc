// The chart with 100,000 universities (the generated benchmark database):
// laying it out after a run, painting its picture anew (a new layout or
// size), and a repaint (hover, a marked row), beside a bare QPainter loop
// drawing the same number of points straight onto an image.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "../matching/GeneratedDatabase.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/results/ChartWidget.h"

namespace {

using telvaro::matching::Target;
using telvaro::matching::UniversityFigures;

constexpr QSize kChartSize(1200, 800);

const std::vector<UniversityFigures>& Figures() {
    static const std::vector<UniversityFigures> figures = [] {
        telvaro::bench::EnsureGeneratedDatabase(TELVARO_GENERATED_DATABASE);
        telvaro::data::DataConnector connector;
        connector.SetDatabasePath(TELVARO_GENERATED_DATABASE);
        connector.ConnectToDataBase("bench", "", "");
        return telvaro::matching::LoadUniversityFigures(&connector);
    }();
    return figures;
}

telvaro::chart::Layout MidRangeLayout() {
    const telvaro::Records records = telvaro::fixtures::WorkedApplicant();
    return telvaro::chart::LayOut(records.Profile, records.Result, Target::MidRange, false, false,
                                  Figures());
}

void BM_ChartLayOut(benchmark::State& state) {
    const telvaro::Records records = telvaro::fixtures::WorkedApplicant();
    for (auto _ : state) {
        benchmark::DoNotOptimize(telvaro::chart::LayOut(records.Profile, records.Result,
                                                        Target::Safety, true, false, Figures()));
    }
    state.counters["points"] = static_cast<double>(Figures().size());
}
BENCHMARK(BM_ChartLayOut)->Unit(benchmark::kMillisecond);

std::unique_ptr<telvaro::results::ChartWidget> Chart() {
    auto chart = std::make_unique<telvaro::results::ChartWidget>();
    chart->resize(kChartSize);
    chart->SetLayout(MidRangeLayout(), &Figures());
    chart->MarkRow(0);
    return chart;
}

// A new layout or a new size: every point painted into the picture.
void BM_ChartPicture(benchmark::State& state) {
    const auto chart = Chart();
    for (auto _ : state) chart->RebuildPicture();
}
BENCHMARK(BM_ChartPicture)->Unit(benchmark::kMillisecond);

// What a repaint costs on screen: the widget's paint event onto a device.
void BM_ChartRepaint(benchmark::State& state) {
    const auto chart = Chart();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) chart->render(&target);
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMillisecond);

// The peer: a bare QPainter loop drawing as many antialiased points.
void BM_BareQPainterPoints(benchmark::State& state) {
    const telvaro::chart::Layout layout = MidRangeLayout();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255));
        const double spanX = layout.X.Max - layout.X.Min, spanY = layout.Y.Max - layout.Y.Min;
        for (const telvaro::chart::Point& point : layout.Points) {
            painter.drawEllipse(
                QPointF((point.Quantitative - layout.X.Min) / spanX * kChartSize.width(),
                        (layout.Y.Max - point.Acceptance) / spanY * kChartSize.height()),
                3.5, 3.5);
        }
    }
}
BENCHMARK(BM_BareQPainterPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
