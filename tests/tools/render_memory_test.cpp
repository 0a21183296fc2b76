// A --views line whose picture runs out of memory, in process: every allocation of this
// executable can be refused above a size, as a full address space refuses them.

#include "rendertool.h"

#include <gtest/gtest.h>

#include "../allocationhook.h"

#include <atomic>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {
std::atomic<std::size_t> refusedFrom{std::numeric_limits<std::size_t>::max()}; // the least refused
std::atomic<std::size_t> largest{0};                                           // the largest request so far
} // namespace

bool AllocationAllowed(std::size_t size) noexcept {
    std::size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
    return size < refusedFrom.load();
}

namespace {

using namespace rendertest;

class RenderMemory : public RenderTool {
  protected:
    void TearDown() override {
        refusedFrom = std::numeric_limits<std::size_t>::max();
        RenderTool::TearDown();
    }
    std::string WriteViews(const std::string& text, const char* name) {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The largest single allocation of a run.
    std::size_t LargestDuring(const std::vector<std::string>& args) {
        largest = 0;
        EXPECT_EQ(Run(args).status, 0);
        return largest.load();
    }
};

// A line whose picture runs out of memory is that line's fault, as a line that cannot be
// used is: reported with its line, with the status a single picture's would have, and every
// other line drawn, before and after it and beside it on the other worker (first on a
// worker, then alone). A BMP file is one block of the canvas's pixels and a header, more at
// once than an SVG picture ever asks for (the canvas itself): refused from there, the BMP
// line runs out and the SVG lines do not.
TEST_F(RenderMemory, LineOutOfMemoryIsThatLinesFault) {
    std::string text, svgText;
    std::vector<std::string> expectedFiles;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "top" + std::to_string(i) + ".svg";
        const std::string line = "--view top --hidden dashed --outline -o " + (out_ / name).string() + "\n";
        text += line;
        svgText += line;
        expectedFiles.push_back(name);
        if (i == 3) text += "--view top -o " + (out_ / "hungry.bmp").string() + "\n";
    }
    const std::string views = WriteViews(text, "views.txt"), svgViews = WriteViews(svgText, "svg.txt");
    const std::size_t svgLargest = LargestDuring({"--views", svgViews, "-j", "2"});
    const std::size_t bmpLargest = LargestDuring({"--view", "top", "-o", (root_ / "alone.bmp").string()});
    ASSERT_GT(bmpLargest, svgLargest) << "no request of the BMP line is larger than every SVG line's";
    fs::remove_all(out_);
    fs::create_directory(out_);

    refusedFrom = bmpLargest;
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const RunResult run = Run({"--views", views, "-j", jobs});
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, views + ":4: out of memory\n");
        EXPECT_EQ(OutputFiles(), expectedFiles);
        fs::remove_all(out_);
        fs::create_directory(out_);
    }
}

} // namespace
