// torusplot-render: the picture that Start draws, without a display, written to a file
// or to standard output.

#include "hugeheap.h"
#include "render.h"
#include "standardstreams.h"

int main(int argc, char* argv[]) {
    PutTheHeapOnAHugePage();
    HoldStandardDescriptors();
    return RunRenderer({argv + 1, argv + argc});
}
