// torusplot-render: the picture that Start draws, without a display, written to a file
// or to standard output.

#include "hugeheap.h"
#include "render.h"
#include "standardstreams.h"

#include <csignal>
#include <new>

int main(int argc, char* argv[]) try {
    // Beyond a file size limit (ulimit -f) a write then fails with EFBIG and is reported and
    // cleaned up like any failed write, instead of the signal ending the process mid-file.
    std::signal(SIGXFSZ, SIG_IGN);
    PutTheHeapOnAHugePage();
    HoldStandardDescriptors();
    return RunRenderer({argv + 1, argv + argc});
} catch (const std::bad_alloc&) {
    WriteStandardError("torusplot-render: out of memory\n"); // no allocation: there may be none left
    return WriteFailed;
}
