// Where the axes tripod goes, for both faces: the corner that hides the least of the picture.

#include "axestripod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Seven pixels a character, sixteen a line: any font the faces measure with.
const TripodFont kFont{[](std::string_view text) { return static_cast<int>(7 * text.size()); }, 16};
const Projection kOblique{-0.5, -0.5, 1, 0, 0, 1};
const TripodBox kCanvas{0, 0, 600, 500};

// A white canvas with ink over the quarters named: 'l' left, 'r' right, 't' top, 'b' bottom.
Bitmap Inked(const std::string& quarters) {
    Bitmap canvas;
    canvas.SetSize(600, 500);
    for (int y = 0; y < 500; ++y)
        std::memset(canvas.ScanLine(y), 255, 3 * 600);
    for (std::size_t q = 0; q + 1 < quarters.size(); q += 2) {
        const bool right = quarters[q] == 'r', bottom = quarters[q + 1] == 'b';
        for (int y = bottom ? 250 : 0; y < (bottom ? 500 : 250); ++y)
            for (int x = right ? 300 : 0; x < (right ? 600 : 300); ++x)
                canvas.ScanLine(y)[3 * x] = 0;
    }
    return canvas;
}

TEST(TripodPlacement, TakesTheCornerThatHidesTheLeastBottomLeftFirst) {
    const struct {
        const char* inked; // quarters, two letters each
        bool left, bottom; // where the tripod goes
    } cases[] = {
        {"", true, true},         // a tie: bottom left
        {"lb", false, true},      // bottom right
        {"lbrb", true, false},    // top left
        {"lbrbltrt", true, true}, // everywhere alike: bottom left again
        {"lbrblt", false, false}, // top right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inked);
        const Bitmap canvas = Inked(c.inked);
        const TripodPlacement p = PlaceTripod(kFont, kCanvas, kOblique, &canvas);
        EXPECT_EQ(p.tripod.x < 300, c.left);
        EXPECT_EQ(p.tripod.y > 250, c.bottom);
        // Side by side, inside the canvas.
        EXPECT_EQ(p.tripod.right() + 1, p.legend.x);
        EXPECT_EQ(p.tripod.y, p.legend.y);
        EXPECT_GE(p.tripod.x, 0);
        EXPECT_LE(p.legend.right(), 599);
        EXPECT_LE(p.tripod.bottom(), 499);
    }
    // Without a canvas: bottom left.
    const TripodPlacement plain = PlaceTripod(kFont, kCanvas, kOblique);
    EXPECT_TRUE(plain.tripod.x < 300 && plain.tripod.y > 250);
}

// The shapes are drawn where the placement says, and their SVG holds each of them.
TEST(TripodShapes, LieInThePlacementsBoxesAndAreWrittenWhole) {
    const Bitmap canvas = Inked("lb");
    const TripodPlacement p = PlaceTripod(kFont, kCanvas, kOblique, &canvas);
    const TripodShapes shapes = TripodShapesOf(kFont, kCanvas, kOblique, &canvas);
    ASSERT_EQ(shapes.frames.size(), 1u);
    EXPECT_EQ(shapes.frames[0],
              (TripodBox{p.tripod.x, p.tripod.y, p.tripod.width + p.legend.width, p.tripod.height}));
    ASSERT_EQ(shapes.lines.size(), 3u);
    for (const TripodShapes::Line& line : shapes.lines)
        EXPECT_TRUE(p.tripod.contains(int(line.to.x), int(line.to.y)));
    ASSERT_EQ(shapes.labels.size(), 12u); // three names by the arms, three rows of three cells
    const std::string svg = TripodSvg(shapes, {"sans & serif", 13, 12, 3});
    EXPECT_EQ(svg.rfind("<g class=\"axes\" font-family=\"sans &amp; serif\" font-size=\"13.00\">\n", 0), 0u);
    EXPECT_NE(svg.find("<rect x=\"" + std::to_string(p.tripod.x) + ".50\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">1.000</text>"), std::string::npos) << svg;
    // Nothing drawn yet: no tripod.
    EXPECT_TRUE(TripodShapesOf(kFont, kCanvas, Projection{}, &canvas).lines.empty());
    EXPECT_EQ(TripodSvg({}, {}), "");
}

} // namespace
