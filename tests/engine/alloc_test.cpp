// Drawing allocates nothing: every heap allocation of this executable is counted.

#include "testview.h"

#include <gtest/gtest.h>

#include "../allocationhook.h"

#include <atomic>

namespace {
std::atomic<long> allocations{0};
} // namespace

bool AllocationAllowed(std::size_t) noexcept {
    ++allocations;
    return true;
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
