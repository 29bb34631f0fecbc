// The chart with 100,000 universities (the generated benchmark database):
// laying it out after a run, painting its picture anew (a new layout or
// size), what a run costs the interface thread (once both on it, now only
// the hand-over and the swap), a repaint (hover, a marked row), a key of the
// keyboard's cursor and a mouse move, beside a bare QPainter loop drawing
// the same number of points onto an image.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <chrono>
#include <memory>
#include <thread>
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

const telvaro::results::UniversityFiguresTable& Figures() {
    static const telvaro::results::UniversityFiguresTable figures = [] {
        telvaro::bench::EnsureGeneratedDatabase(TELVARO_GENERATED_DATABASE);
        telvaro::data::DataConnector connector;
        connector.SetDatabasePath(TELVARO_GENERATED_DATABASE);
        connector.OpenUniversityData();
        return std::make_shared<const std::vector<UniversityFigures>>(
            telvaro::matching::LoadUniversityFigures(&connector));
    }();
    return figures;
}

// What a run hands the chart: the layout for one target, made on the worker.
telvaro::results::LayOutJob Job(Target target) {
    return [target] {
        const telvaro::model::Records records = telvaro::fixtures::WorkedApplicant();
        return telvaro::chart::LayOut(telvaro::matching::BuildMatchingQuery(
                                          records.Profile, records.Result, target, false, false),
                                      *Figures());
    };
}

telvaro::chart::Layout MidRangeLayout() {
    return Job(Target::MidRange)();
}

void BM_ChartLayOut(benchmark::State& state) {
    const telvaro::model::Records records = telvaro::fixtures::WorkedApplicant();
    const telvaro::matching::MatchingQuery query = telvaro::matching::BuildMatchingQuery(
        records.Profile, records.Result, Target::Safety, true, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(telvaro::chart::LayOut(query, *Figures()));
    }
    state.counters["points"] = static_cast<double>(Figures()->size());
}
BENCHMARK(BM_ChartLayOut)->Unit(benchmark::kMillisecond);

void WaitForPicture(const telvaro::results::ChartWidget& chart) {
    while (chart.Drawing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<telvaro::results::ChartWidget> Chart() {
    auto chart = std::make_unique<telvaro::results::ChartWidget>();
    chart->resize(kChartSize);
    chart->Draw(Job(Target::MidRange), Figures());
    chart->MarkRow(0);
    WaitForPicture(*chart);
    return chart;
}

// A new size: every point painted into the picture (on the worker).
void BM_ChartPicture(benchmark::State& state) {
    const auto layout = std::make_shared<const telvaro::chart::Layout>(MidRangeLayout());
    const QFont font = QApplication::font();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            telvaro::results::PaintChartPicture({}, layout, Figures(), kChartSize, 1.0, font));
    }
}
BENCHMARK(BM_ChartPicture)->Unit(benchmark::kMillisecond);

// A run, as the interface thread paid for it when the chart was made there:
// the layout, then the picture.
void BM_ChartRunOnOneThread(benchmark::State& state) {
    const QFont font = QApplication::font();
    const telvaro::results::LayOutJob job = Job(Target::Safety);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            telvaro::results::PaintChartPicture(job, nullptr, Figures(), kChartSize, 1.0, font));
    }
}
BENCHMARK(BM_ChartRunOnOneThread)->Unit(benchmark::kMillisecond);

// A run now, as the interface thread pays for it: handing the job to the
// worker, and every event loop pass until the finished picture is swapped
// in. The sleeps in between, while the interface thread is free, are not
// counted.
void BM_ChartRunInterfaceThread(benchmark::State& state) {
    const auto chart = Chart();
    const Target targets[] = {Target::Safety, Target::LongShot};
    int run = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        chart->Draw(Job(targets[run++ % 2]), Figures());
        chart->MarkRow(0);
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        while (chart->Drawing()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            spent += std::chrono::steady_clock::now() - start;
        }
        state.SetIterationTime(spent.count());
    }
}
BENCHMARK(BM_ChartRunInterfaceThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a repaint costs on screen: the widget's paint event onto a device.
void BM_ChartRepaint(benchmark::State& state) {
    const auto chart = Chart();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) chart->render(&target);
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMillisecond);

// A key of the keyboard's cursor: the nearest point that way among every
// point drawn, and its reading for a screen reader.
void BM_ChartCursorKey(benchmark::State& state) {
    const auto chart = Chart();
    chart->setFocus();
    const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
    int key = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, keys[key++ % 4], Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &press);
        benchmark::DoNotOptimize(chart->ReadoutText());
    }
}
BENCHMARK(BM_ChartCursorKey)->Unit(benchmark::kMillisecond);

// A mouse move over the chart: the point under it found among every point
// drawn (the key's layout measured in the widget's font to find the plot).
void BM_ChartHover(benchmark::State& state) {
    const auto chart = Chart();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(100 + (step++ % 900), 400);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &move);
    }
}
BENCHMARK(BM_ChartHover)->Unit(benchmark::kMillisecond);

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
