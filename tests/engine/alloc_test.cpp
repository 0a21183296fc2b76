// Drawing allocates nothing: every heap allocation of this executable goes
// through the counting operator new below.

#include "testview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) {
    ++allocations;
    if (size == 0) size = 1;
    void* p = alignment ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                        : std::malloc(size);
    return p;
}
} // namespace

// None inlined: the compiler would take malloc meeting operator delete, or free meeting
// operator new, for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = Allocate(size, static_cast<std::size_t>(alignment))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// Allocations made while f runs.
template <class F> long AllocationsDuring(F&& f) {
    const long before = allocations.load();
    f();
    return allocations.load() - before;
}

TEST(Allocation, CounterSeesAllocations) {
    static int* volatile escaped; // keeps the compiler from pairing away the new and delete
    EXPECT_EQ(AllocationsDuring([] {
                  escaped = new int(1);
                  delete escaped;
              }),
              1);
}

TEST(Allocation, DrawingAllocatesNothing) {
    TestView view;
    DrawTally tally;
    tally.curves.reserve(4096); // the tally's own list of curves is not the drawing's
    view->Observer = &tally;
    view.Store(DefaultParameterTexts());
    EXPECT_EQ(AllocationsDuring([&] { view->DrawSurface(); }), 0);
    EXPECT_EQ(tally.linesDrawn, 20000);

    // Other bounds, a second run on the same view, and a line and a fill alone.
    view.Store(DefaultTextsWith({{"fi1", "-3.14"}, {"fi2", "3.14"}, {"psi2", "100"}}));
    EXPECT_EQ(AllocationsDuring([&] { view->DrawSurface(); }), 0);
    EXPECT_EQ(AllocationsDuring([&] {
                  view->FillCanvas(1, 2, 3);
                  view->DrawLine({0, 0}, {599, 321}, 4, 5, 6);
              }),
              0);
}

} // namespace
