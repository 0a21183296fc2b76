// A style and fourteen values drawn in the hardware's extended type and in the software one
// (fuzz/exact_check.h): the same fields, bytes, plot state and error, bit for bit.

#include "exact_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StyledInput input = DecodeStyledInput(data, size);
    if (const std::string fault = CheckExactDrawing(input); !fault.empty()) {
        std::fprintf(stderr, "extended type fault: %s\ninput: %s\n", fault.c_str(),
                     DescribeStyledInput(input).c_str());
        std::abort();
    }
    return 0;
}
