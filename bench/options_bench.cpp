// Reading a command line: what each line of --views pays before its picture is drawn.

#include "renderoptions.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

void BM_ParseViewLine(benchmark::State& state) {
    const std::vector<std::string_view> args{"--view", "isometric", "-o", "out/1.svg"};
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRenderOptions(args, OptionScope::ViewsLine));
}
BENCHMARK(BM_ParseViewLine);

void BM_ParseTurntableCommandLine(benchmark::State& state) {
    const std::vector<std::string_view> args{"--view",   "dimetric", "--output", "frame-%03d.png",
                                             "--frames", "12",       "--hidden", "dashed"};
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRenderOptions(args));
}
BENCHMARK(BM_ParseTurntableCommandLine);

} // namespace

BENCHMARK_MAIN();
