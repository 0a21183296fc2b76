// The canvas: its size and memory layout, FillCanvas, and DrawLine's pixels.

#include "testview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels a segment must set, in closed form: n + 1 pixels along the major
// axis from the left endpoint, the minor offset at step k being k*m/n rounded to
// nearest with an exact half going toward the start.
PixelSet ExpectedLine(TPixel p1, TPixel p2) {
    // Ordering by X makes both directions of a segment give the same set, so "start" for the tie
    // rule means the left endpoint. A vertical segment is not swapped; sy then carries the
    // direction, and m is 0.
    if (p2.X < p1.X) std::swap(p1, p2);
    const int dx = p2.X - p1.X;
    const int dy = p2.Y - p1.Y;
    const int sy = dy < 0 ? -1 : 1;
    const int a = std::abs(dy);
    // A single point gives n = 0, so the loop below does not run and its division by 2 * n is
    // never reached with zero.
    const int n = std::max(dx, a);
    const int m = std::min(dx, a);
    PixelSet pixels{{p1.X, p1.Y}};
    for (int k = 1; k <= n; ++k) {
        // Integer form of rounding k*m/n with halves going down: the "- 1" keeps an exact half
        // below the next whole number. For (0, 0) to (4, 2), n = 4 and m = 2, so k = 1..4 give
        // 7/8, 11/8, 15/8, 19/8, that is 0, 1, 1, 2.
        const int minor = (2 * k * m + n - 1) / (2 * n);
        if (dx >= a)
            pixels.insert({p1.X + k, p1.Y + sy * minor});
        else
            pixels.insert({p1.X + minor, p1.Y + sy * k});
    }
    return pixels;
}

// Every pixel of the canvas: those in the set hold the colour, all others are white.
::testing::AssertionResult CanvasHolds(const TestView& view, const PixelSet& painted, Rgb colour) {
    // Stops at the first wrong pixel and names it. Tests that draw without filling first also rely
    // on a new TestView being white.
    for (int y = 0; y < view.Canvas().Height(); ++y)
        for (int x = 0; x < view.Canvas().Width(); ++x) {
            const Rgb want = painted.count({x, y}) ? colour : kWhite;
            if (view.Pixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << view.Pixel(x, y) << ", expected " << want;
        }
    return ::testing::AssertionSuccess();
}

TEST(SetCanvasSize, SizesPanelImageAndBitmapAndFixesThem) {
    HeadlessPlatform platform;
    // The platform is declared before draw, so it is destroyed after it and the controls handed
    // over here outlive the drawing object.
    auto draw = std::make_unique<TDraw3D>(platform.panel, platform.image, platform.events);
    draw->SetCanvasSize(600, 500);

    EXPECT_EQ(platform.panel.Width(), 600);
    EXPECT_EQ(platform.panel.Height(), 500);
    EXPECT_EQ(platform.panel.GetAlign(), Align::None);
    EXPECT_EQ(platform.image.Width(), 600);
    EXPECT_EQ(platform.image.Height(), 500);
    EXPECT_EQ(platform.image.GetAlign(), Align::None);
    EXPECT_TRUE(platform.image.Visible());
    const Bitmap& bitmap = platform.image.Picture();
    EXPECT_EQ(bitmap.Width(), 600);
    EXPECT_EQ(bitmap.Height(), 500);
    // 600 pixels of 3 bytes need no padding, unlike the 7-pixel rows of the next test, whose 21
    // bytes take up 24.
    EXPECT_EQ(bitmap.BytesPerLine(), 1800); // rows follow one another with no gap
    EXPECT_EQ(bitmap.ScanLine(1), bitmap.ScanLine(0) + 1800);
}

TEST(FillCanvas, WritesBlueGreenRedIntoEveryPixelAndSparesRowPadding) {
    TestView view(7, 3); // 21 bytes of pixels in a row of 24
    // An ASSERT, because the padding loop below reads up to byte 23 of each row and makes sense
    // only with this stride.
    ASSERT_EQ(view.Canvas().BytesPerLine(), 24);
    view->FillCanvas(200, 0, 0);
    for (int y = 0; y < 3; ++y) {
        const std::uint8_t* row = view.Canvas().ScanLine(y);
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(row[3 * x], 0) << x << "," << y;
            EXPECT_EQ(row[3 * x + 1], 0) << x << "," << y;
            EXPECT_EQ(row[3 * x + 2], 200) << x << "," << y;
        }
        // A fill that ran on in threes past the seventh pixel would leave 200 in byte 23, the red
        // place of an eighth pixel.
        for (int pad = 21; pad < 24; ++pad)
            EXPECT_EQ(row[pad], 0) << "padding byte " << pad << " of row " << y;
    }
    view->FillCanvas(255, 255, 255);
    EXPECT_EQ(view.CountPixels(kWhite), 7 * 3);
}

// FillCanvas and DrawLine work within the image control's size, not the bitmap's.
TEST(FillCanvas, TakesItsSizeFromTheImageControl) {
    TestView view(6, 4);
    // Shrinks the control alone; the bitmap keeps its 6 x 4 pixels, so the two sizes can be told
    // apart.
    view.platform.image.SetWidth(3);
    view.platform.image.SetHeight(2);
    view->FillCanvas(1, 2, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(view.Pixel(x, y), (x < 3 && y < 2 ? Rgb{1, 2, 3} : kWhite)) << x << "," << y;

    DrawTally tally;
    view->Observer = &tally;
    view->DrawLine({0, 0}, {3, 0}, 9, 9, 9); // column 3 exists in the bitmap but not in the control
    EXPECT_EQ(tally.linesRefused, 1);
    // The start pixel lies within the control, yet it keeps the fill's colour: a refused line is
    // dropped whole, not drawn up to the edge.
    EXPECT_EQ(view.Pixel(0, 0), (Rgb{1, 2, 3}));
}

void PrintSegment(TPixel p1, TPixel p2, std::ostream* os) {
    *os << "(" << p1.X << ", " << p1.Y << ") to (" << p2.X << ", " << p2.Y << ")";
}

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    TPixel p1, p2;
    PixelSet pixels;
    // GoogleTest finds this by argument-dependent lookup and prints the segment in its reports
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LineCase& c, std::ostream* os) { PrintSegment(c.p1, c.p2, os); }
};

class DrawLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineCases, SetsExactlyThesePixels) {
    const LineCase& c = GetParam();
    // Just large enough for the cases listed below, which reach column 7 and row 6; a case that
    // goes further needs a larger canvas, or its line is refused.
    TestView view(8, 7);
    DrawTally tally;
    view->Observer = &tally;
    // Three different channel values, so that any two swapped in memory show up in the byte checks
    // below.
    view->DrawLine(c.p1, c.p2, 10, 20, 30);
    EXPECT_TRUE(CanvasHolds(view, c.pixels, {10, 20, 30}));
    EXPECT_EQ(tally.linesDrawn, 1);
    // Colour bytes in memory: blue, green, red.
    const std::uint8_t* p = view.Canvas().ScanLine(c.p1.Y) + 3 * c.p1.X;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}

// The ties of the shallow and steep cases (the true line halfway between two
// pixels) stay on the starting endpoint's side.
INSTANTIATE_TEST_SUITE_P(
    , DrawLineCases,
    ::testing::Values(
        LineCase{"SinglePoint", {2, 3}, {2, 3}, {{2, 3}}},
        LineCase{"VerticalDown", {3, 1}, {3, 6}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        LineCase{"VerticalUp", {3, 6}, {3, 1}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        LineCase{"HorizontalRightToLeft", {6, 3}, {1, 3}, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        LineCase{"DiagonalDown", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"DiagonalUp", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        LineCase{"SteepDown", {0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        LineCase{"ShallowDown", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"ShallowDownGivenRightToLeft", {4, 2}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"SteepUp", {0, 4}, {2, 0}, {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {2, 0}}},
        LineCase{"ShallowUp", {0, 2}, {4, 0}, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
        LineCase{"LongShallowUp", {1, 5}, {7, 2}, {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}}},
        LineCase{"SteepUpGivenRightToLeft",
                 {5, 0},
                 {3, 6},
                 {{3, 6}, {3, 5}, {4, 4}, {4, 3}, {4, 2}, {5, 1}, {5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every segment between two pixels of a small canvas, both ways round, against
// the closed form.
TEST(DrawLine, EverySegmentOfASmallCanvasMatchesTheClosedForm) {
    constexpr int W = 9, H = 7;
    TestView view(W, H);
    int failures = 0;
    // Runs over all 63 * 63 ordered pairs of pixels, which covers both directions, but gives up
    // after five failures to keep the report readable.
    for (int i = 0; i < W * H && failures < 5; ++i)
        for (int j = 0; j < W * H && failures < 5; ++j) {
            // Pixel numbers count along the rows: with W = 9, number 10 is column 1, row 1.
            const TPixel p1{i % W, i / W}, p2{j % W, j / W};
            // The same view serves every pair, so the previous line has to be wiped before the
            // whole canvas is compared.
            view->FillCanvas(255, 255, 255);
            view->DrawLine(p1, p2, 0, 0, 0);
            const PixelSet expected = ExpectedLine(p1, p2);
            // Checks the reference itself: one pixel for each major step plus the start. A set
            // drops duplicates, so a repeated pixel would make it too small.
            EXPECT_EQ(expected.size(), std::max(std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y)) + 1u);
            // Kept in a variable rather than put straight into EXPECT_TRUE, so that the failure
            // can be counted and reported with its segment.
            const auto result = CanvasHolds(view, expected, {0, 0, 0});
            if (!result) {
                ++failures;
                ADD_FAILURE() << "(" << p1.X << ", " << p1.Y << ") to (" << p2.X << ", " << p2.Y
                              << "): " << result.message();
            }
        }
}

struct OffCanvasCase {
    const char* name;
    TPixel p1, p2;
    friend void PrintTo(const OffCanvasCase& c, std::ostream* os) { PrintSegment(c.p1, c.p2, os); }
};

class DrawLineRefuses : public ::testing::TestWithParam<OffCanvasCase> {};

TEST_P(DrawLineRefuses, AnEndpointOffTheCanvas) {
    TestView view;
    DrawTally tally;
    view->Observer = &tally;
    // A copy of the image bytes, so that even one pixel painted before the refusal would be
    // noticed.
    const auto before = view.Bytes();
    view->DrawLine(GetParam().p1, GetParam().p2, 0, 0, 0);
    EXPECT_EQ(view.Bytes(), before);
    EXPECT_EQ(tally.linesRefused, 1);
    EXPECT_EQ(tally.linesDrawn, 0);
}

// The near cases lie one pixel outside a 600 x 500 canvas, at column 600 or -1 and row 500 or -1.
// In "BothFarOff" the difference of the coordinates does not fit in 32 bits, so it would overflow
// if taken in int before the range check.
INSTANTIATE_TEST_SUITE_P(, DrawLineRefuses,
                         ::testing::Values(OffCanvasCase{"FirstBeyondRightEdge", {600, 10}, {10, 10}},
                                           OffCanvasCase{"SecondBeyondRightEdge", {10, 10}, {600, 10}},
                                           OffCanvasCase{"AboveTopEdge", {10, 10}, {10, -1}},
                                           OffCanvasCase{"LeftOfLeftEdge", {-1, 250}, {20, 250}},
                                           OffCanvasCase{"BelowBottomEdge", {599, 499}, {599, 500}},
                                           OffCanvasCase{
                                               "BothFarOff", {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}},
                                           OffCanvasCase{"OneFarOff", {0, 0}, {INT32_MAX, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the refusals above: 599 and 499 are still inside. X is the major axis with
// 599 steps, hence 600 pixels.
TEST(DrawLine, AcceptsTheLastColumnAndRow) {
    TestView view;
    view->DrawLine({0, 0}, {599, 499}, 0, 0, 0);
    const PixelSet expected = ExpectedLine({0, 0}, {599, 499});
    ASSERT_EQ(expected.size(), 600u);
    EXPECT_TRUE(CanvasHolds(view, expected, {0, 0, 0}));
    EXPECT_EQ(view.Pixel(599, 499), (Rgb{0, 0, 0}));
}

} // namespace
