// A style and fourteen values (fuzz/styled_check.h): the outline only adds black, clipping
// only adds pixels, hiding draws a subset of the dashes, and where nothing is hidden the
// styled wire frame is the plain one.

#include "styled_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StyledInput input = DecodeStyledInput(data, size);
    static StyledChecker checker;
    if (const std::string fault = checker.Run(input); !fault.empty()) {
        std::fprintf(stderr, "styled drawing fault: %s\ninput: %s\n", fault.c_str(),
                     DescribeStyledInput(input).c_str());
        std::abort();
    }
    return 0;
}
