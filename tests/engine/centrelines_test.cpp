// The centre lines: the axis and the centre circle where the projection puts them, reaching
// a little beyond the torus, a centre cross where the axis is seen end-on, the long dashes,
// gaps and dots of their pattern, the clipping rule of every line, and the circle zoomed far
// in: still on its ellipse, for work bounded by the canvas.

#include "testview.h"
#include "views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace centrelines_test {

constexpr Rgb kBlack{0, 0, 0};

void DrawView(TestView& view, const char* key, const DrawStyle& style) {
    ParameterTexts texts = DefaultParameterTexts();
    if (key) ApplyView(texts, *FindStandardView(key), kCanvasWidth, kCanvasHeight);
    view.Store(texts);
    ASSERT_EQ(DrawInStyle(*view, style), std::nullopt);
}

TPixel PixelOfPoint(TestView& view, double x, double y, double z) {
    const TPoint2D q = view->Project({x, y, z});
    return {view->ScreenX(q.U), view->ScreenY(q.V)};
}

// The rows and columns that hold a pixel other than white.
struct Box {
    int left = kCanvasWidth, top = kCanvasHeight, right = -1, bottom = -1;
};

Box InkBox(const TestView& view) {
    Box box;
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            if (view.Pixel(x, y) != kWhite)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    return box;
}

// Whether a pixel within one of p is black.
bool BlackNear(const TestView& view, TPixel p) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = p.X + dx, y = p.Y + dy;
            if (x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight && view.Pixel(x, y) == kBlack)
                return true;
        }
    return false;
}

// A view, and how far the centre lines reach beyond the torus's own extent: the axis up and
// down in every view here (the z axis is upright in each), and across where a centre cross
// (seen from above) or the circle's trace (seen edge-on) runs that way.
struct ViewCase {
    const char* view; // nullptr: the start-up view
    bool beyondAcross;
};

const ViewCase kViews[] = {
    {nullptr, false}, {"front", true},      {"top", true},
    {"side", true},   {"isometric", false}, {"cavalier", false},
};

// The reach beyond the torus: the overhang of 12 pixels, up to a period more, since a line
// is a whole number of periods and ends in a long dash.
constexpr int kLeastBeyond = kCentreLineOverhangWidths - 2;
constexpr int kMostBeyond = kCentreLineOverhangWidths + kLongDashDotPeriodWidths + 1;

TEST(CentreLines, CrossAtTheCentreReachBeyondTheTorusAndLieOnTheCircle) {
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.view ? c.view : "start-up");
        TestView plain, lined;
        // Clipped, so that a line reaching beyond the canvas is drawn up to its edge.
        DrawView(plain, c.view, {.outline = true, .clip = true});
        DrawView(lined, c.view, {.outline = true, .clip = true, .centreLines = true});
        // They only add black: no other pixel changes.
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (lined.Pixel(x, y) != plain.Pixel(x, y)) {
                    ASSERT_EQ(lined.Pixel(x, y), kBlack) << x << ',' << y;
                }
        // A long dash centred on the centre, beyond which the lines cross.
        const TPixel centre = PixelOfPoint(lined, 0, 0, 0);
        for (int d = -8; d <= 8; ++d)
            EXPECT_EQ(lined.Pixel(centre.X, centre.Y + d), kBlack) << d;
        const Box torus = InkBox(plain), all = InkBox(lined);
        // How far beyond the torus they reach, and how far the canvas lets them.
        const auto reaches = [](int beyond, int room) {
            EXPECT_GE(beyond, std::min(kLeastBeyond, room));
            EXPECT_LE(beyond, kMostBeyond);
        };
        reaches(torus.top - all.top, torus.top);
        reaches(all.bottom - torus.bottom, kCanvasHeight - 1 - torus.bottom);
        if (c.beyondAcross) {
            reaches(torus.left - all.left, torus.left);
            reaches(all.right - torus.right, kCanvasWidth - 1 - torus.right);
        } else {
            EXPECT_EQ(all.left, torus.left);
            EXPECT_EQ(all.right, torus.right);
        }
        // The circle of radius 3 at z = 0 is drawn, or its trace where it is seen edge-on:
        // black beside most of its points, the dashes being 25 of every 31 pixels.
        int near = 0;
        constexpr int kSamples = 120;
        for (int k = 0; k < kSamples; ++k) {
            const double fi = 2 * std::numbers::pi * k / kSamples;
            near += BlackNear(lined, PixelOfPoint(lined, 3 * std::sin(fi), 3 * std::cos(fi), 0));
        }
        EXPECT_GE(near, kSamples * 3 / 4);
    }
}

// The colours along a row or a column, as runs: '#' for black, '.' for white.
std::string Runs(const TestView& view, TPixel from, int dx, int dy, int count) {
    std::string runs;
    for (int k = 0; k < count; ++k) {
        const Rgb p = view.Pixel(from.X + k * dx, from.Y + k * dy);
        runs += p == kBlack ? '#' : p == kWhite ? '.' : '?';
    }
    return runs;
}

// The pattern along a line seen straight, with no curves under it: from one end a long dash
// of 24 pixels, a gap of 3, a dot and a gap of 3, again and again, and the last a long dash,
// the one over the centre centred on it.
TEST(CentreLines, RunLongDashGapDotGapFromEndToEnd) {
    const struct {
        const char* view;
        int dx, dy; // along the line through the centre
    } cases[] = {{"front", 0, 1}, {"front", 1, 0}, {"side", 0, 1}, {"side", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.dx ? " across" : " up"));
        TestView view;
        DrawView(view, c.view, {.fiCurves = 0, .psiCurves = 0, .centreLines = true});
        const TPixel centre = PixelOfPoint(view, 0, 0, 0);
        // The ends: the last black pixels each way with one at most four pixels before them.
        const auto farEnd = [&](int dx, int dy) {
            TPixel end = centre;
            for (;;) {
                int step = 0;
                for (int k = 1; k <= 4 && !step; ++k)
                    if (view.Pixel(end.X + k * dx, end.Y + k * dy) == kBlack) step = k;
                if (!step) return end;
                end = {end.X + step * dx, end.Y + step * dy};
            }
        };
        const TPixel end = farEnd(-c.dx, -c.dy), other = farEnd(c.dx, c.dy);
        const int length = (c.dx ? other.X - end.X : other.Y - end.Y) + 1;
        std::string expected;
        while (static_cast<int>(expected.size()) < length)
            expected += std::string(24, '#') + "...#...";
        expected.resize(length);
        const std::string runs = Runs(view, end, c.dx, c.dy, length);
        EXPECT_EQ(runs, expected);
        EXPECT_EQ(runs.substr(runs.size() - 24), std::string(24, '#')); // ends in a long dash
        // The centre's dash: 24 pixels, the centre the 12th or 13th of them.
        const int at = c.dx ? centre.X - end.X : centre.Y - end.Y;
        const std::size_t first = runs.rfind('.', at) + 1;
        EXPECT_EQ(runs.find('.', at) - first, 24u);
        EXPECT_TRUE(at - first == 11 || at - first == 12) << at - first;
    }
}

// From above the axis is a point, so a cross takes its place; tilted by a little more than
// the tube's height under a pixel, the axis is an upright line again and nothing crosses.
TEST(CentreLines, AxisSeenEndOnIsACross) {
    const struct {
        const char* k2;
        bool cross;
        long runs; // the cross's two lines or the axis, and the circle
    } cases[] = {{"0", true, 3}, {"0.001", true, 3}, {"0.02", false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k2);
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("top"), kCanvasWidth, kCanvasHeight);
        texts[FieldIndex("k2")] = c.k2;
        TestView view;
        view.Store(texts);
        DrawTally tally;
        view->Observer = &tally;
        ASSERT_EQ(DrawInStyle(*view, {.fiCurves = 0, .psiCurves = 0, .centreLines = true}), std::nullopt);
        EXPECT_EQ(tally.centreLineRuns, c.runs);
        const TPixel centre = PixelOfPoint(view, 0, 0, 0);
        // Across the centre, beyond the circle (radius 3, about 160 pixels) but within the torus.
        int across = 0;
        for (int x = centre.X - 200; x < centre.X - 170; ++x)
            across += view.Pixel(x, centre.Y) == kBlack;
        if (c.cross)
            EXPECT_GT(across, 20);
        else
            EXPECT_EQ(across, 0);
    }
}

// A line with an end off the canvas is left out without clipping and drawn up to the edge
// with it; so are the centre lines, a period at a time, however far they reach.
TEST(CentreLines, FollowTheClippingRuleAtTheEdge) {
    const struct {
        const char* x1;
        const char* x2;
    } windows[] = {{"-1", "1"}, {"-1e-6", "1e-6"}, {"1e6", "1000001"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(w.x1) + ".." + w.x2);
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("front"), kCanvasWidth, kCanvasHeight);
        texts[FieldIndex("x1")] = w.x1;
        texts[FieldIndex("x2")] = w.x2;
        texts[FieldIndex("y1")] = "-0.8";
        texts[FieldIndex("y2")] = "0.8";
        TestView left, clipped;
        left.Store(texts);
        clipped.Store(texts);
        const DrawStyle style{.fiCurves = 0, .psiCurves = 0, .centreLines = true};
        ASSERT_EQ(DrawInStyle(*left, style), std::nullopt);
        DrawStyle clipping = style;
        clipping.clip = true;
        ASSERT_EQ(DrawInStyle(*clipped, clipping), std::nullopt);
        const int leftOut = left.CountPixels(kBlack), drawn = clipped.CountPixels(kBlack);
        if (std::string(w.x1) == "1e6") {
            EXPECT_EQ(drawn, 0); // the torus far to the left: nothing to draw
            continue;
        }
        // Every pixel drawn without clipping is drawn with it.
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (left.Pixel(x, y) == kBlack) {
                    ASSERT_EQ(clipped.Pixel(x, y), kBlack) << x << ',' << y;
                }
        EXPECT_GT(leftOut, 0);
        EXPECT_GT(drawn, leftOut);
        // Clipped, the axis reaches both edges: no gap is longer than 3 pixels.
        const TPixel centre = PixelOfPoint(clipped, 0, 0, 0);
        EXPECT_NE(Runs(clipped, {centre.X, 0}, 0, 1, 4), "....");
        EXPECT_NE(Runs(clipped, {centre.X, kCanvasHeight - 4}, 0, 1, 4), "....");
    }
}

// The centre circle on the canvas in long double, from the view's stored values alone: the
// plane z = 0 maps to the canvas by column = a x + b y + offsetX, row = offsetY - (c x + d y).
class TrueEllipse {
  public:
    using Real = long double;
    explicit TrueEllipse(const TDraw3D& v)
        : a_(static_cast<Real>(v.ScaleX) * v.I1), b_(static_cast<Real>(v.ScaleX) * v.J1),
          c_(static_cast<Real>(v.ScaleY) * v.I2), d_(static_cast<Real>(v.ScaleY) * v.J2), offsetX_(v.OffsetX),
          offsetY_(v.OffsetY) {}

    void At(Real fi, Real& column, Real& row) const {
        const Real x = 3 * std::sin(fi), y = 3 * std::cos(fi);
        column = a_ * x + b_ * y + offsetX_;
        row = offsetY_ - (c_ * x + d_ * y);
    }

    // The distance in pixels from a place on the canvas to the ellipse, to first order in
    // its curvature, which zoomed this far is millions of pixels in radius: |f| / |grad f|
    // for f the distance of the place's point in the plane from the circle of radius 3.
    Real Distance(Real column, Real row) const {
        const Real u = column - offsetX_, w = offsetY_ - row;
        const Real det = a_ * d_ - b_ * c_;
        const Real x = (d_ * u - b_ * w) / det, y = (a_ * w - c_ * u) / det;
        const Real rho = std::hypot(x, y);
        const Real nx = x / rho, ny = y / rho;
        // The gradient in (u, w) is the inverse's transpose applied to the radial unit vector.
        const Real gu = (d_ * nx - c_ * ny) / det, gw = (a_ * ny - b_ * nx) / det;
        return std::abs(rho - 3) / std::hypot(gu, gw);
    }

  private:
    Real a_, b_, c_, d_, offsetX_, offsetY_;
};

std::string Text(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A view (nullptr: the start-up view) with its window wide across (and high in the canvas's
// proportion) centred on the circle's point, at one of 16 angles off the round fractions of a
// turn, that lies farthest from the axis's image, or shifted from there by shift widths
// across, or centred on the centre.
struct Zoomed {
    ParameterTexts texts;
    double fi = 0; // the circle's point at the window's centre
};

Zoomed ZoomedOnCircle(const char* view, double wide, double shift, bool onCentre = false) {
    Zoomed zoomed{DefaultParameterTexts()};
    ParameterTexts& texts = zoomed.texts;
    if (view) ApplyView(texts, *FindStandardView(view), kCanvasWidth, kCanvasHeight);
    TestView probe;
    probe.Store(texts);
    const TDraw3D& v = *probe;
    double u = 0, w = 0, farthest = -1;
    for (int k = 0; k < 16 && !onCentre; ++k) {
        const double fi = 0.3 + 2 * std::numbers::pi * k / 16, x = 3 * std::sin(fi), y = 3 * std::cos(fi);
        const double pu = v.I1 * x + v.J1 * y, pw = v.I2 * x + v.J2 * y;
        const double off = std::abs(pu * v.K2 - pw * v.K1) / std::hypot(v.K1, v.K2);
        if (off > farthest) farthest = off, u = pu, w = pw, zoomed.fi = fi;
    }
    u += shift * wide;
    const double high = wide * kCanvasHeight / kCanvasWidth;
    texts[FieldIndex("x1")] = Text(u - wide / 2);
    texts[FieldIndex("x2")] = Text(u + wide / 2);
    texts[FieldIndex("y1")] = Text(w - high / 2);
    texts[FieldIndex("y2")] = Text(w + high / 2);
    return zoomed;
}

const DrawStyle kCircleAlone{.clip = true, .fiCurves = 0, .psiCurves = 0, .centreLines = true};

// Zoomed in until the circle's radius is from millions to trillions of pixels, an arc of
// it crosses the canvas as one run: every pixel drawn lies within a pixel and a half of the
// true ellipse (a chord's end rounded to its pixel, the line's pixels about it, the chord off
// the arc), and most places of the arc on the canvas have ink beside them.
TEST(CentreLines, CircleZoomedFarInStaysOnItsEllipse) {
    const struct {
        const char* view;
        double wide;
    } cases[] = {
        {nullptr, 1e-3}, {nullptr, 1e-5}, {nullptr, 1e-7}, {"isometric", 1e-5}, {"isometric", 1e-10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.view ? c.view : "start-up") << ' ' << c.wide);
        TestView view;
        const Zoomed zoomed = ZoomedOnCircle(c.view, c.wide, 0);
        view.Store(zoomed.texts);
        DrawTally tally;
        view->Observer = &tally;
        ASSERT_EQ(DrawInStyle(*view, kCircleAlone), std::nullopt);
        // The axis is far off: one run crosses the canvas, its pattern's phase running on
        // through the pieces halved near it.
        EXPECT_EQ(tally.centreLineRuns, 1);
        const TrueEllipse ellipse(*view);
        int drawn = 0;
        long double farthest = 0;
        TPixel worst{-1, -1};
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (view.Pixel(x, y) != kWhite) {
                    ++drawn;
                    if (const long double d = ellipse.Distance(x, y); d > farthest)
                        farthest = d, worst = {x, y};
                }
        EXPECT_LE(farthest, 1.5L) << worst.X << ',' << worst.Y;
        // The arc's places a pixel or two apart, at least two pixels inside the canvas: the
        // window is c.wide across and the radius 3, so the arc on the canvas spans c.wide / 3
        // radians about the centred point, give or take its foreshortening; 4 c.wide is ample.
        int places = 0, inked = 0;
        constexpr int kSamples = 4000;
        for (int k = 0; k <= kSamples; ++k) {
            long double column = 0, row = 0;
            ellipse.At(zoomed.fi + static_cast<long double>(c.wide) * (4.0L * k / kSamples - 2), column, row);
            const TPixel p{static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row))};
            if (p.X < 2 || p.Y < 2 || p.X >= kCanvasWidth - 2 || p.Y >= kCanvasHeight - 2) continue;
            ++places;
            inked += BlackNear(view, p);
        }
        EXPECT_GT(places, 100);
        EXPECT_GE(inked, places * 3 / 4);
        EXPECT_GT(drawn, 0);
    }
}

// However far in a view is zoomed, the circle is drawn from about as many of its points as at
// a moderate zoom: those of its first sampling over the whole turn and those near the canvas,
// whether an arc crosses the canvas, passes beside it or lies all about it.
TEST(CentreLines, CircleWorkIsBoundedByTheCanvasAtAnyZoom) {
    const auto points = [](const Zoomed& zoomed) {
        TestView view;
        view.Store(zoomed.texts);
        DrawTally tally;
        view->Observer = &tally;
        EXPECT_EQ(DrawInStyle(*view, kCircleAlone), std::nullopt);
        return tally.centreCirclePoints;
    };
    const long moderate = points(ZoomedOnCircle(nullptr, 1e-3, 0));
    EXPECT_GT(moderate, 0);
    const struct {
        double wide, shift; // the window's width, and how many widths it is beside the circle
        bool onCentre;
    } cases[] = {{1e-6, 0, false},    {1e-9, 0, false}, {1e-11, 0, false}, {1e-6, 1.5, false},
                 {1e-11, 1.5, false}, {1e-6, 0, true},  {1e-20, 0, true},  {1e-30, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.wide << (c.onCentre ? " on the centre" : " beside by ") << c.shift);
        const long taken = points(ZoomedOnCircle(nullptr, c.wide, c.shift, c.onCentre));
        EXPECT_GT(taken, 0);
        EXPECT_LE(taken, 2 * moderate);
    }
}

} // namespace centrelines_test
