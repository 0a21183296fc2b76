#include "hugeheap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void PutTheHeapOnAHugePage() {
    constexpr std::uintptr_t kHuge = 2 << 20;
    // Every block from the heap (no mapping of its own), and no trimming of the heap's top.
    mallopt(M_MMAP_THRESHOLD, 8 * kHuge);
    mallopt(M_TRIM_THRESHOLD, 8 * kHuge);

    // A spacer up to the next 2 MB boundary, then a block that grows the heap past the
    // following one; freed, the block leaves the heap's free top on that boundary, where the
    // next allocations go.
    const auto low = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t aligned = (low + kHuge - 1) & ~(kHuge - 1);
    // The spacer holds its place for the life of the process.
    static void* spacer = std::malloc(aligned - low > 64 ? aligned - low - 64 : 1);
    void* block = std::malloc(2 * kHuge);
    asm volatile("" ::"r"(spacer), "r"(block) : "memory"); // the pair must not be optimised away
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHuge - 1);
    if (block && end > aligned) madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
    std::free(block);
}
