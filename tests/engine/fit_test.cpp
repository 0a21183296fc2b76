// A fitted window measured on the drawn picture: at least 5% of the canvas free on every
// side (the pixel that the torus's extreme point lands on is drawn, not free), for every
// standard view and some turned ones, on the canvas and on one that is flipped.

#include "testview.h"
#include "views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct FitCase {
    const char* name;
    const char* view;  // a standard view's key
    double turn, tilt; // then turned, in degrees, as a turntable turns it
    bool flipped;      // from a window whose x and y run the other way
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

// The drawn part of the canvas, inclusive.
struct DrawnBox {
    int left, right, top, bottom;
};

DrawnBox Drawn(const TestView& view) {
    const Bitmap& canvas = view.Canvas();
    DrawnBox box{canvas.Width(), -1, canvas.Height(), -1};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (view.Pixel(x, y) != kWhite) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class FittedPicture : public testing::TestWithParam<FitCase> {};

TEST_P(FittedPicture, LeavesFivePercentOnEverySide) {
    const FitCase& c = GetParam();
    ParameterTexts texts = c.flipped
                               ? DefaultTextsWith({{"x1", "5"}, {"x2", "-5"}, {"y1", "3"}, {"y2", "-3"}})
                               : DefaultParameterTexts();
    ApplyView(texts, *FindStandardView(c.view), kCanvasWidth, kCanvasHeight);
    if (c.turn != 0 || c.tilt != 0) {
        TurnTexts(texts, c.turn, c.tilt);
        ASSERT_TRUE(FitTexts(texts, kCanvasWidth, kCanvasHeight));
    }
    const PlaneWindow window = WindowOf(texts);
    EXPECT_EQ(window.x2 < window.x1, c.flipped);
    EXPECT_EQ(window.y2 < window.y1, c.flipped);

    TestView view;
    view.Store(texts);
    view->DrawSurface();
    const DrawnBox box = Drawn(view);
    const int free[4] = {box.left, kCanvasWidth - 1 - box.right, box.top, kCanvasHeight - 1 - box.bottom};
    const int least[4] = {30, 30, 25, 25}; // 5% of 600 and of 500
    for (int side = 0; side < 4; ++side)
        EXPECT_GE(free[side], least[side]) << "side " << side << " (left, right, top, bottom)";
    // Fitted, not only inside: on one axis the margins are 5% but for the rounding of the
    // scale (up to 1% of the picture) and the drawn curves falling short of the outline.
    const double share = std::min(std::min(free[0], free[1]) / double(kCanvasWidth),
                                  std::min(free[2], free[3]) / double(kCanvasHeight));
    EXPECT_LT(share, 0.06);
}

const FitCase kFitCases[] = {
    {"Isometric", "isometric", 0, 0, false},
    {"Dimetric", "dimetric", 0, 0, false},
    {"Cavalier", "cavalier", 0, 0, false},
    {"Cabinet", "cabinet", 0, 0, false},
    {"Planometric", "planometric", 0, 0, false},
    {"Front", "front", 0, 0, false},
    {"Top", "top", 0, 0, false},
    {"Side", "side", 0, 0, false},
    {"TopFlipped", "top", 0, 0, true},
    {"IsometricFlipped", "isometric", 0, 0, true},
    {"IsometricTurned", "isometric", 30, 0, false},
    {"IsometricTilted", "isometric", 0, 30, false},
    {"FrontTurnedAndTilted", "front", 45, 30, false},
    {"DimetricTiltedBack", "dimetric", 100, -60, false},
    {"TopTilted", "top", 0, 45, false},
    {"CabinetTurned", "cabinet", 200, 10, false},
};

INSTANTIATE_TEST_SUITE_P(, FittedPicture, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
