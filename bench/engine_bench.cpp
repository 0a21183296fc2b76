// The engine's costs: a whole default drawing, the line rasterizer alone, and
// the conversion of the fourteen entered texts.

#include "draw3d.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "parameters.h"
#include "views.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kDefaultSegments = 20000;
constexpr int kLineMixSize = 4096;
constexpr int kTrigArguments = 1024;

// A plot object on the headless platform, set up as the program does it, the defaults read.
struct BenchView : HeadlessDrawing {
    BenchView() : HeadlessDrawing(DefaultParameterTexts()) {}
};

// Start pressed on a freshly set-up view: DrawSurface fills the canvas white and
// sweeps both families, 20,000 segments, 201 progress steps.
void BM_DefaultDrawing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<BenchView>();
        state.ResumeTiming();
        view->draw3d.DrawSurface();
        benchmark::DoNotOptimize(view->platform.image.Picture().Bits());
        benchmark::ClobberMemory();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDefaultSegments);
}
BENCHMARK(BM_DefaultDrawing)->Unit(benchmark::kMicrosecond);

// Start pressed again with the same values on the same view.
void BM_DefaultDrawingRepeated(benchmark::State& state) {
    BenchView view;
    for (auto _ : state) {
        view.draw3d.DrawSurface();
        benchmark::DoNotOptimize(view.platform.image.Picture().Bits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDefaultSegments);
}
BENCHMARK(BM_DefaultDrawingRepeated)->Unit(benchmark::kMicrosecond);

// Segments of every direction: mostly short ones as a torus curve gives, some
// across the canvas, and a tenth with an endpoint off the canvas (refused).
std::vector<std::pair<TPixel, TPixel>> LineMix() {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> column(0, kCanvasWidth - 1), row(0, kCanvasHeight - 1),
        shortStep(-12, 12);
    std::vector<std::pair<TPixel, TPixel>> mix;
    for (int i = 0; i < kLineMixSize; ++i) {
        const TPixel start{column(random), row(random)};
        TPixel end;
        switch (i % 10) {
        case 0:
            end = {start.X + kCanvasWidth, start.Y};
            break;
        case 1:
        case 2:
            end = {column(random), row(random)};
            break;
        default:
            end = {std::clamp(start.X + shortStep(random), 0, kCanvasWidth - 1),
                   std::clamp(start.Y + shortStep(random), 0, kCanvasHeight - 1)};
        }
        mix.push_back({start, end});
    }
    return mix;
}

void BM_DrawLineMix(benchmark::State& state) {
    BenchView view;
    const auto mix = LineMix();
    for (auto _ : state) {
        for (const auto& [p1, p2] : mix)
            view.draw3d.DrawLine(p1, p2, 200, 0, 0);
        benchmark::DoNotOptimize(view.platform.image.Picture().Bits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLineMixSize);
}
BENCHMARK(BM_DrawLineMix)->Unit(benchmark::kMicrosecond);

// ReadParameters on the default texts: fourteen conversions and reductions.
void BM_StoreDefaultTexts(benchmark::State& state) {
    BenchView view;
    const ParameterTexts texts = DefaultParameterTexts();
    for (auto _ : state) {
        ReadParameters(view.draw3d, texts);
        benchmark::DoNotOptimize(view.draw3d.Psi2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
}
BENCHMARK(BM_StoreDefaultTexts);

// Styled drawings that once took far longer than the default one (fuzz/findings): compare
// each with BM_DefaultDrawing of the same run.
struct SlowInput {
    ParameterChanges changes;
    bool outline, clip;
    HiddenLines hidden;
};
const SlowInput kSlowInputs[] = {
    // Steps of 60 rad: every segment crosses the torus and changes visibility.
    {{{"i1", "-0.2"},
      {"i2", "-0."},
      {"j1", "-0.5"},
      {"j2", "1"},
      {"k1", "0"},
      {"k2", "0"},
      {"x1", "1"},
      {"x2", "0"},
      {"y1", "1"},
      {"y2", "05"},
      {"fi1", "-01"},
      {"fi2", "0"},
      {"psi1", "4"},
      {"psi2", "6008"}},
     false,
     true,
     HiddenLines::Dashed},
    {{{"x1", "-7"}, {"psi2", "6028"}}, true, false, HiddenLines::Dashed},
    // The torus some 10^9 pixels across.
    {{{"i1", "-7.0382032052470446e-26"},
      {"i2", "43467.635155975819"},
      {"j1", "2.4687642036547897e-22"},
      {"j2", "-3202270.8238677979"},
      {"k1", "-3202269.8144302368"},
      {"k2", "2.8070219429758918e-17"}},
     true,
     false,
     HiddenLines::Show},
    // Squashed 10^18 times: the outline mostly 10^20 pixels off the canvas.
    {{{"k2", "1e18"}, {"psi2", "0"}}, true, false, HiddenLines::Show},
};

void BM_SlowStyledDrawing(benchmark::State& state) {
    const SlowInput& input = kSlowInputs[state.range(0)];
    HeadlessDrawing view(DefaultTextsWith(input.changes));
    view.draw3d.Style.outline = input.outline;
    view.draw3d.Style.clip = input.clip;
    view.draw3d.Style.hidden = input.hidden;
    for (auto _ : state) {
        view.draw3d.DrawSurface();
        benchmark::DoNotOptimize(view.platform.image.Picture().Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SlowStyledDrawing)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Arguments as the sweep gives them: doubles over a few turns.
std::vector<double> TrigArguments() {
    std::mt19937_64 random(777);
    std::uniform_real_distribution<double> angle(-20, 20);
    std::vector<double> arguments(kTrigArguments);
    for (double& a : arguments)
        a = angle(random);
    return arguments;
}

// Our correctly rounded sine and cosine (what the engine runs on every platform) ...
void BM_SineCosineCorrectlyRounded(benchmark::State& state) {
    const auto arguments = TrigArguments();
    for (auto _ : state)
        for (const double a : arguments) {
            Extended sine, cosine;
            SineCosine(a, sine, cosine); // as the sweep asks for them
            benchmark::DoNotOptimize(sine);
            benchmark::DoNotOptimize(cosine);
        }
    state.SetItemsProcessed(state.iterations() * kTrigArguments * 2);
}
BENCHMARK(BM_SineCosineCorrectlyRounded)->Unit(benchmark::kMicrosecond);

#if !TORUSPLOT_EXTENDED_IS_SOFT
// ... against the C library's long double ones, which the engine used before.
void BM_SineCosineLibm(benchmark::State& state) {
    const auto arguments = TrigArguments();
    for (auto _ : state)
        for (const double a : arguments) {
            benchmark::DoNotOptimize(std::sin(static_cast<long double>(a)));
            benchmark::DoNotOptimize(std::cos(static_cast<long double>(a)));
        }
    state.SetItemsProcessed(state.iterations() * kTrigArguments * 2);
}
BENCHMARK(BM_SineCosineLibm)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

// The check a zoom in makes before it writes the window: the whole drawing again, off
// screen, then a scan for a drawn pixel; at the default window (the scan stops at once)
// and at a blank one (the scan reads the whole canvas).
void BM_DrawsOnCanvas(benchmark::State& state) {
    ParameterTexts texts = DefaultParameterTexts();
    if (state.range(0) == 1) texts = DefaultTextsWith({{"x1", "20"}, {"x2", "30"}});
    const ParameterValues values = ConvertParameters(texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawsOnCanvas(values, kCanvasWidth, kCanvasHeight));
}
BENCHMARK(BM_DrawsOnCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
