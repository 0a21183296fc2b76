// The marked point: its image where the projection puts the torus point, seen or hidden as
// the torus is between it and the viewer, and its mark and label over an unchanged drawing.

#include "pointmark.h"

#include "testview.h"
#include "views.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

// A point and a standard view; opposite points of a pair land on the same pixel, the one
// toward the viewer seen and the other hidden by the solid in front of it.
struct MarkCase {
    const char* view;
    double fi, psi;
    TPixel pixel;
    bool seen;
};

const MarkCase kCases[] = {
    {"front", kHalfPi, 0, {300, 250}, true},   // (4, 0, 0): the viewer is on +x
    {"front", -kHalfPi, 0, {300, 250}, false}, // (-4, 0, 0): behind the tube and the hole
    {"top", 0, kHalfPi, {468, 250}, true},     // (0, 3, 1): the tube's top
    {"top", 0, -kHalfPi, {468, 250}, false},   // (0, 3, -1): its bottom
    {"side", kPi, 0, {300, 250}, true},        // (0, -4, 0): from the left in first angle
    {"side", 0, 0, {300, 250}, false},         // (0, 4, 0)
};

// The black pixels around the point's pixel, from 3 left and 11 up to 9 right and 3 down.
std::vector<std::string> BlackAround(const TestView& view, TPixel at) {
    std::vector<std::string> rows;
    for (int y = at.Y - 11; y <= at.Y + 3; ++y) {
        std::string row;
        for (int x = at.X - 3; x <= at.X + 9; ++x)
            row += view.Pixel(x, y) == Rgb{0, 0, 0} ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The cross and the label P up and to its right; the broken cross leaves out its centre.
const std::vector<std::string> kSolidMark = {
    "........####.", "........#...#", "........#...#", "........####.", "........#....",
    "........#....", "........#....", ".............", "#.....#......", ".#...#.......",
    "..#.#........", "...#.........", "..#.#........", ".#...#.......", "#.....#......",
};
const std::vector<std::string> kBrokenMark = {
    "........####.", "........#...#", "........#...#", "........####.", "........#....",
    "........#....", "........#....", ".............", "#.....#......", ".#...#.......",
    ".............", ".............", ".............", ".#...#.......", "#.....#......",
};
const std::vector<std::string> kNoMark(15, ".............");

void DrawView(TestView& view, const char* key, const DrawStyle& style) {
    ParameterTexts texts = DefaultParameterTexts();
    ApplyView(texts, *FindStandardView(key), kCanvasWidth, kCanvasHeight);
    view.Store(texts);
    ASSERT_EQ(DrawInStyle(*view, style), std::nullopt);
}

TEST(PointMark, ImageLandsOnThePixelAndIsSeenAsTheTorusShowsIt) {
    for (const MarkCase& c : kCases) {
        TestView view;
        DrawView(view, c.view, {});
        const PointImage image = PointImageOf(*view, {c.fi, c.psi});
        ASSERT_TRUE(image.placed) << c.view << ' ' << c.fi << ' ' << c.psi;
        EXPECT_EQ(image.pixel.X, c.pixel.X) << c.view << ' ' << c.fi << ' ' << c.psi;
        EXPECT_EQ(image.pixel.Y, c.pixel.Y) << c.view << ' ' << c.fi << ' ' << c.psi;
        EXPECT_EQ(image.seen, c.seen) << c.view << ' ' << c.fi << ' ' << c.psi;
        // The plain sweep's way to a pixel, through stored doubles, agrees.
        const TPoint2D q = view->Project(TorusPoint(kTorusMajorRadius, kTorusMinorRadius, c.fi, c.psi));
        EXPECT_EQ(view->ScreenX(q.U), c.pixel.X) << c.view;
        EXPECT_EQ(view->ScreenY(q.V), c.pixel.Y) << c.view;
    }
}

// Over the same drawing: the mark as the hidden style draws a hidden line, and every pixel
// but the mark's and the label's as without a point.
TEST(PointMark, DrawsTheMarkAsTheHiddenStyleSaysAndLeavesTheRest) {
    for (const MarkCase& c : kCases) {
        for (const HiddenLines hidden : {HiddenLines::Show, HiddenLines::Dashed, HiddenLines::Hide}) {
            SCOPED_TRACE(std::string(c.view) + ' ' + std::to_string(c.fi) + ' ' + std::to_string(c.psi) +
                         ' ' + HiddenLinesWord(hidden));
            TestView plain, marked;
            DrawView(plain, c.view, {false, hidden, false});
            DrawView(marked, c.view, DrawStyle{.hidden = hidden, .point = TorusAngles{c.fi, c.psi}});
            const std::vector<std::string> expected = c.seen || hidden == HiddenLines::Show ? kSolidMark
                                                      : hidden == HiddenLines::Dashed       ? kBrokenMark
                                                                                            : kNoMark;
            EXPECT_EQ(BlackAround(marked, c.pixel), expected);
            int changed = 0;
            for (int y = 0; y < kCanvasHeight; ++y)
                for (int x = 0; x < kCanvasWidth; ++x)
                    if (marked.Pixel(x, y) != plain.Pixel(x, y)) {
                        ++changed;
                        const int dx = x - c.pixel.X + 3, dy = y - c.pixel.Y + 11;
                        ASSERT_TRUE(dx >= 0 && dx < 13 && dy >= 0 && dy < 15 && expected[dy][dx] == '#')
                            << "changed at " << x << ',' << y;
                    }
            if (expected == kNoMark) {
                EXPECT_EQ(changed, 0);
            }
        }
    }
}

// A point off the canvas draws nothing; one whose cross an edge cuts draws it by the
// clipping rule of every line: left out without --clip, its part on the canvas with it.
TEST(PointMark, AtTheEdgeFollowsTheClippingRule) {
    const struct {
        const char* x1;
        const char* x2;
        bool clip;
        bool centreDrawn;
    } cases[] = {
        {"5", "15", true, false},     // the torus wholly left of the canvas
        {"-4", "4.02", false, false}, // (0, 4, 0) two pixels from the right edge
        {"-4", "4.02", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x1) + ".." + c.x2 + (c.clip ? " clip" : ""));
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("front"), kCanvasWidth, kCanvasHeight);
        texts[FieldIndex("x1")] = c.x1;
        texts[FieldIndex("x2")] = c.x2;
        TestView view;
        view.Store(texts);
        ASSERT_EQ(DrawInStyle(*view, DrawStyle{.clip = c.clip, .point = TorusAngles{0, 0}}), std::nullopt);
        const PointImage image = PointImageOf(*view, {0, 0});
        ASSERT_TRUE(image.placed);
        ASSERT_FALSE(view->OnCanvas({image.pixel.X + kMarkArm, image.pixel.Y})); // cut or off
        if (c.centreDrawn) {
            EXPECT_EQ(view.Pixel(image.pixel.X, image.pixel.Y), (Rgb{0, 0, 0}));
            EXPECT_EQ(view.Pixel(image.pixel.X - kMarkArm, image.pixel.Y - kMarkArm), (Rgb{0, 0, 0}));
        } else {
            EXPECT_EQ(view.CountPixels({0, 0, 0}), 0);
        }
    }
}

} // namespace
