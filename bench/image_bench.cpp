// The encoders of torusplot-render: PNG at each zlib level and strategy (time and
// file size, the table the default was chosen from), BMP and PPM, and the animated GIF
// of a turntable.

#include "animatedgif.h"
#include "imagefile.h"

#include "draw3d.h"
#include "headlessplatform.h"
#include "parameters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The default picture, drawn once.
const Bitmap& DefaultPicture() {
    static const std::unique_ptr<HeadlessDrawing> drawing = [] {
        auto d = std::make_unique<HeadlessDrawing>(DefaultParameterTexts());
        d->draw3d.DrawSurface();
        return d;
    }();
    return drawing->Canvas();
}

void EncodePng(benchmark::State& state, const PngCompression& compression) {
    const Bitmap& picture = DefaultPicture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = EncodeImage(picture, ImageFormat::Png, compression);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Arguments: zlib level, strategy (PngCompression::Strategy as an int); zlib's own window
// and memory level (15, 8).
void BM_EncodePng(benchmark::State& state) {
    PngCompression compression;
    compression.level = static_cast<int>(state.range(0));
    compression.strategy = static_cast<PngCompression::Strategy>(state.range(1));
    compression.windowBits = 15;
    compression.memoryLevel = 8;
    EncodePng(state, compression);
}
BENCHMARK(BM_EncodePng)
    ->ArgNames({"level", "strategy"})
    ->ArgsProduct({{1, 3, 6, 9}, {0, 1, 2, 3}}) // Default, Filtered, HuffmanOnly, Rle
    ->Unit(benchmark::kMillisecond);

// Arguments: window bits, memory level, with the default level and strategy. The last pair
// is the default.
void BM_EncodePngWindow(benchmark::State& state) {
    PngCompression compression;
    compression.windowBits = static_cast<int>(state.range(0));
    compression.memoryLevel = static_cast<int>(state.range(1));
    EncodePng(state, compression);
}
BENCHMARK(BM_EncodePngWindow)
    ->ArgNames({"window", "memory"})
    ->Args({15, 8})
    ->Args({13, 8})
    ->Args({15, 6})
    ->Args({13, 6})
    ->Unit(benchmark::kMillisecond);

void BM_EncodeRaw(benchmark::State& state) {
    const Bitmap& picture = DefaultPicture();
    const auto format = static_cast<ImageFormat>(state.range(0));
    for (auto _ : state) {
        const std::string file = EncodeImage(picture, format);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_EncodeRaw)->ArgName("bmp1_ppm2")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

constexpr int kTurntableFrames = 72;
constexpr double kTurnDegrees = 5;
constexpr int kFrameDelayMs = 40;

std::string Decimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The default view turned k times 5 degrees about the vertical axis: the projections of
// the two horizontal axes turn into each other.
ParameterTexts TurnedView(int k) {
    const double i1 = -0.5, i2 = -0.5, j1 = 1, j2 = 0;
    const double a = k * kTurnDegrees * std::acos(-1.0) / 180;
    const double c = std::cos(a), s = std::sin(a);
    return DefaultTextsWith({{"i1", Decimals(c * i1 + s * j1)},
                             {"i2", Decimals(c * i2 + s * j2)},
                             {"j1", Decimals(c * j1 - s * i1)},
                             {"j2", Decimals(c * j2 - s * i2)}});
}

// The turntable's frames, drawn once.
const std::vector<Bitmap>& Turntable() {
    static const std::vector<Bitmap> frames = [] {
        std::vector<Bitmap> result;
        for (int k = 0; k < kTurntableFrames; ++k) {
            auto d = std::make_unique<HeadlessDrawing>();
            ReadParameters(d->draw3d, TurnedView(k));
            d->draw3d.DrawSurface();
            result.push_back(d->platform.image.Picture());
        }
        return result;
    }();
    return frames;
}

// The whole turntable: indexing and compressing 72 frames. Argument: the threads that
// compress (0: one a core).
void BM_EncodeGif(benchmark::State& state) {
    const std::vector<Bitmap>& frames = Turntable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        AnimatedGif gif(static_cast<int>(state.range(0)));
        for (const Bitmap& frame : frames)
            gif.AddFrame(frame, kFrameDelayMs);
        const std::string file = gif.Finish();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeGif)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The turntable as the renderer makes it: each frame drawn on one canvas and handed over,
// compressed meanwhile on the other cores.
void BM_DrawAndEncodeGif(benchmark::State& state) {
    std::vector<ParameterTexts> views;
    for (int k = 0; k < kTurntableFrames; ++k)
        views.push_back(TurnedView(k));
    const auto drawing = std::make_unique<HeadlessDrawing>();
    std::size_t bytes = 0;
    for (auto _ : state) {
        AnimatedGif gif;
        for (const ParameterTexts& view : views) {
            ReadParameters(drawing->draw3d, view);
            drawing->draw3d.DrawSurface();
            gif.AddFrame(drawing->platform.image.Picture(), kFrameDelayMs);
        }
        const std::string file = gif.Finish();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawAndEncodeGif)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame, the default picture, on the calling thread.
void BM_EncodeGifFrame(benchmark::State& state) {
    const Bitmap& picture = DefaultPicture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        AnimatedGif gif(1);
        gif.AddFrame(picture, kFrameDelayMs);
        const std::string file = gif.Finish();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeGifFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
