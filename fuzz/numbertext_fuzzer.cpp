// Any bytes as the text of a panel field: a stored value, or the field's "is not a number"
// message or the float layer's overflow (engine/floatmath.h), the same each time.

#include "conversion_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::string fault = CheckConversion(text); !fault.empty()) {
        std::fprintf(stderr, "conversion fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
