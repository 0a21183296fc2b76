// Through the real widgets on Qt's offscreen platform: a Start with the control
// panel's defaults, from the click until the last curve is on screen, with a repaint
// and event processing after every curve; and one step of turning the model with the
// mouse, from the drag's move until its whole picture is on screen, shown once.

#include "application.h"
#include "controlpanel.h"
#include "drawobserver.h"
#include "viewwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

struct ProgressCount : DrawObserver {
    void ProgressStep() override { ++steps; }
    long steps = 0;
};

// The paint events of the view's image: what reached the screen.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    long paints = 0;
};

// The program on screen, with its progress steps counted; false (the benchmark skipped)
// when the view never showed.
bool Watch(benchmark::State& state, TControl_Panel& panel, ProgressCount& progress) {
    if (!QTest::qWaitForWindowExposed(panel.Draw3D.get())) {
        state.SkipWithError("view window not exposed");
        return false;
    }
    panel.Draw3D->draw3d().Observer = &progress;
    return true;
}

void BM_StartWithDefaults(benchmark::State& state) {
    TControl_Panel panel;
    ProgressCount progress;
    if (!Watch(state, panel, progress)) return;
    PaintCount paints(panel.Draw3D->Image);
    for (auto _ : state)
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
    state.counters["repaints/start"] =
        benchmark::Counter(static_cast<double>(paints.paints) / state.iterations());
}
BENCHMARK(BM_StartWithDefaults)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A left drag in the view, one move per iteration: the fields are written and the
// turned picture is drawn whole and shown once. Each move goes one pixel further, so
// every step draws a new picture.
// state.range(0): 1 draws with the outline and hidden lines dashed.
void BM_GestureStep(benchmark::State& state) {
    TControl_Panel panel;
    ProgressCount progress;
    if (!Watch(state, panel, progress)) return;
    if (state.range(0) == 1) panel.Draw3D->setDrawStyle({true, HiddenLines::Dashed, false});
    QWidget* image = panel.Draw3D->Image;
    constexpr QPoint kDragStart{100, 250};
    QTest::mousePress(image, Qt::LeftButton, {}, kDragStart);
    PaintCount paints(image);
    int offset = 0;
    for (auto _ : state) {
        ++offset;
        QTest::mouseMove(image, kDragStart + QPoint(offset % 400, offset % 7));
    }
    QTest::mouseRelease(image, Qt::LeftButton, {}, kDragStart);
    state.counters["repaints/step"] =
        benchmark::Counter(static_cast<double>(paints.paints) / state.iterations());
    state.counters["curves/step"] =
        benchmark::Counter(static_cast<double>(progress.steps) / state.iterations());
}
BENCHMARK(BM_GestureStep)
    ->ArgName("outlineDashed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    useScaleFactor();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
