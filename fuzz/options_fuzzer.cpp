// A command line of the renderer, a line of --views or a text quoted as a shell word
// (fuzz/options_check.h): parsed or refused alike every time, and quoted words split back.

#include "options_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::string fault = CheckOptions(bytes); !fault.empty()) {
        std::fprintf(stderr, "options fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
