// The encoders of torusplot-render: PNG at each zlib level and strategy (time and
// file size, the table the default was chosen from), BMP and PPM.

#include "imagefile.h"

#include "draw3d.h"
#include "headlessplatform.h"
#include "parameters.h"

#include <benchmark/benchmark.h>

#include <memory>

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

} // namespace

BENCHMARK_MAIN();
