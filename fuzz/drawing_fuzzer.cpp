// Fourteen texts or fourteen raw doubles through a whole drawing on a headless view: it ends,
// in a picture or one of the three arithmetic messages of the engine's float layer
// (engine/floatmath.h), exactly as the replay of the loop rules says.

#include "drawing_replay.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DrawingInput input = DecodeDrawingInput(data, size);
    // Fresh view objects for every input, so that a finding reproduces alone; the platform and
    // the canvases are kept, as allocating them would dominate the run.
    static DrawingChecker checker;
    checker.Reset();
    if (const std::string fault = checker.Run(input); !fault.empty()) {
        std::fprintf(stderr, "drawing fault: %s\ninput: %s\n", fault.c_str(),
                     DescribeDrawingInput(input).c_str());
        std::abort();
    }
    return 0;
}
