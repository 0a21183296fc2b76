// The torus as a technical drawing: visibility against dense ray marching, the outline
// against the contour solved another way, hidden lines by style, and clipping against a
// larger canvas cropped.

#include "dashes.h"
#include "floatmath.h"
#include "testview.h"
#include "views.h"
#include "visibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <tuple>

namespace {

using Real = long double;
constexpr Real kR = kTorusMajorRadius, kr = kTorusMinorRadius;

// Exact both ways whichever type Extended is: the reference stays in long double, and a
// 64-bit significand is a double and the double its remainder rounds to.
Extended Ext(Real x) {
    const double high = static_cast<double>(x);
    return Extended(high) + Extended(static_cast<double>(x - high));
}
Real Re(Extended x) {
    const double high = static_cast<double>(x);
    return Real(high) + static_cast<double>(x - Extended(high));
}

// The six projection texts of a view: the standard ones, then random ones (oblique, most of
// them: rows neither unit nor perpendicular).
std::vector<std::pair<std::string, ParameterTexts>> Views() {
    std::vector<std::pair<std::string, ParameterTexts>> views;
    for (const StandardView& v : kStandardViews) {
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, v, kCanvasWidth, kCanvasHeight);
        views.emplace_back(v.key, texts);
    }
    std::mt19937 random(22);
    std::uniform_real_distribution<double> entry(-1, 1);
    for (int k = 0; k < 12; ++k) {
        ParameterTexts texts = DefaultTextsWith({{"i1", ProjectionText(entry(random))},
                                                 {"i2", ProjectionText(entry(random))},
                                                 {"j1", ProjectionText(entry(random))},
                                                 {"j2", ProjectionText(entry(random))},
                                                 {"k1", ProjectionText(entry(random))},
                                                 {"k2", ProjectionText(entry(random))}});
        EXPECT_TRUE(FitTexts(texts, kCanvasWidth, kCanvasHeight));
        views.emplace_back("random " + std::to_string(k), texts);
    }
    return views;
}

// The signed distance from the torus surface (negative inside), by its geometry.
Real TorusDistance(Real x, Real y, Real z) {
    const Real across = std::sqrt(x * x + y * y) - kR;
    return std::sqrt(across * across + z * z) - kr;
}

// Whether the point at (fi, psi) is seen along the unit direction u, by marching the ray in
// small steps: nullopt where the march cannot tell within its margin (close to a boundary).
std::optional<bool> MarchedVisibility(Real fi, Real psi, const Real u[3]) {
    constexpr Real kMargin = 0.02L, kStep = 0.004L;
    const Real px = std::sin(fi) * (kR + kr * std::cos(psi)), py = std::cos(fi) * (kR + kr * std::cos(psi)),
               pz = kr * std::sin(psi);
    const Real facing = std::cos(psi) * (std::sin(fi) * u[0] + std::cos(fi) * u[1]) + std::sin(psi) * u[2];
    if (facing < -kMargin) return false;
    if (facing < kMargin) return std::nullopt;
    bool clear = true;
    for (Real t = kStep; t < 2 * (kR + kr) + 1; t += kStep) {
        const Real dist = TorusDistance(px + t * u[0], py + t * u[1], pz + t * u[2]);
        if (dist < -kMargin) return false;
        if (dist <= kMargin * std::min<Real>(t, 1)) clear = false;
    }
    if (clear) return true;
    return std::nullopt;
}

TEST(Visibility, AgreesWithMarchedRaysOnStandardAndRandomViews) {
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView view;
        view.Store(texts);
        Real u[3];
        UnitDirection(*view, u);
        const Vec3 d = ViewDirection(*view);
        int compared = 0, seen = 0;
        constexpr int kSteps = 48;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                // Off the grid of the sweep and of the standard views' symmetries.
                const Real fi = 2 * std::numbers::pi_v<Real> * (i + 0.37L) / kSteps;
                const Real psi = 2 * std::numbers::pi_v<Real> * (j + 0.61L) / kSteps;
                const std::optional<bool> expected = MarchedVisibility(fi, psi, u);
                if (!expected) continue;
                ++compared;
                const bool got = SeenAlong(
                    TorusPointOf(Sine(Ext(fi)), Cosine(Ext(fi)), Sine(Ext(psi)), Cosine(Ext(psi))), d);
                seen += got;
                ASSERT_EQ(got, *expected) << "fi " << double(fi) << " psi " << double(psi);
            }
        EXPECT_GT(compared, kSteps * kSteps * 3 / 4); // the margins leave most points to compare
        EXPECT_GT(seen, 0);
        EXPECT_LT(seen, compared);
    }
}

TEST(Visibility, ContourPointsOfStandardViewsAgreeWithMarchedRays) {
    // On the contour the facing test cannot decide: the march tells whether the tangent ray
    // passes through the solid.
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView view;
        view.Store(texts);
        Real u[3];
        UnitDirection(*view, u);
        const Vec3 d = ViewDirection(*view);
        int compared = 0;
        for (int i = 0; i < 90; ++i) {
            const Real fi = 2 * std::numbers::pi_v<Real> * (i + 0.29L) / 90;
            for (const int branch : {1, -1}) {
                Extended c = 0, s = 0;
                if (!ContourPsi(Sine(Ext(fi)), Cosine(Ext(fi)), d, branch, c, s)) continue;
                const Vec3 p = TorusPointOf(Sine(Ext(fi)), Cosine(Ext(fi)), s, c);
                // The tangent ray leaves the surface at second order: the margins grow with t^2.
                constexpr Real kMargin = 0.02L;
                bool hidden = false, clear = true;
                for (Real t = 0.004L; t < 10; t += 0.004L) {
                    const Real dist =
                        TorusDistance(Re(p.x) + t * u[0], Re(p.y) + t * u[1], Re(p.z) + t * u[2]);
                    const Real margin = kMargin * std::min<Real>(t * t, 1);
                    hidden = hidden || dist < -margin;
                    clear = clear && dist > margin;
                }
                if (!hidden && !clear) continue;
                ++compared;
                EXPECT_EQ(SeenAlong(p, d, OnTorus::OnContour), !hidden)
                    << "fi " << double(fi) << " branch " << branch;
                // Not told it is on the contour, the test finds the ray grazing there all the
                // same, however cheaply it rules grazing out elsewhere.
                EXPECT_EQ(SeenAlong(p, d), !hidden) << "fi " << double(fi) << " branch " << branch;
            }
        }
        EXPECT_GT(compared, 60);
    }
}

// The contour by another method: psi from atan2 of the contour condition.
struct ContourSample {
    Real x, y; // on the canvas, pixel units (a pixel's centre at its column + 0.5)
};

std::vector<ContourSample> ExactContour(const TDraw3D& v, int samples) {
    std::vector<ContourSample> points;
    Real u[3];
    UnitDirection(v, u);
    auto add = [&](Real fi, Real psi) {
        const Real rho = kR + kr * std::cos(psi);
        const Real X = std::sin(fi) * rho, Y = std::cos(fi) * rho, Z = kr * std::sin(psi);
        const Real U = v.I1 * X + v.J1 * Y + v.K1 * Z, V = v.I2 * X + v.J2 * Y + v.K2 * Z;
        points.push_back({v.ScaleX * U + v.OffsetX + 0.5L, v.OffsetY - v.ScaleY * V + 0.5L});
    };
    if (std::abs(u[2]) < 1e-12L) {
        // A horizontal view: the two meridian circles across it are contour, whole.
        const Real fi0 = std::atan2(-u[1], u[0]);
        for (int i = 0; i < samples; ++i)
            for (const Real fi : {fi0, fi0 + std::numbers::pi_v<Real>})
                add(fi, 2 * std::numbers::pi_v<Real> * i / samples);
    }
    for (int i = 0; i < samples; ++i) {
        const Real fi = 2 * std::numbers::pi_v<Real> * i / samples;
        const Real a = std::sin(fi) * u[0] + std::cos(fi) * u[1];
        if (std::abs(a) < 1e-9L && std::abs(u[2]) < 1e-9L) continue; // a whole meridian circle
        // (cos psi, sin psi) is perpendicular to (a, u_z).
        for (const Real psi0 : {std::atan2(u[2], a) + std::numbers::pi_v<Real> / 2,
                                std::atan2(u[2], a) - std::numbers::pi_v<Real> / 2}) {
            add(fi, psi0);
        }
    }
    return points;
}

// Keeps the runs of every kind that a styled drawing reports.
class PartLog : public DrawObserver {
  public:
    void PartDrawn(PartKind kind, const std::vector<TPixel>& pixels, const DashedRun&) override {
        runs.push_back({kind, pixels});
    }
    std::vector<std::pair<PartKind, std::vector<TPixel>>> runs;
};

Real SegmentDistance(Real px, Real py, Real ax, Real ay, Real bx, Real by) {
    const Real ex = bx - ax, ey = by - ay, ll = ex * ex + ey * ey;
    Real f = ll > 0 ? ((px - ax) * ex + (py - ay) * ey) / ll : 0;
    f = std::clamp<Real>(f, 0, 1);
    return std::hypot(px - (ax + f * ex), py - (ay + f * ey));
}

TEST(Outline, LiesOnDrawnPixelsAndFollowsTheExactContour) {
    Real largest = 0;
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView view;
        view.Store(texts);
        view->Style.outline = true;
        PartLog log;
        view->Observer = &log;
        view->DrawSurface();
        std::vector<std::vector<TPixel>> outline;
        for (const auto& [kind, pixels] : log.runs)
            if (kind == PartKind::Outline) outline.push_back(pixels);
        ASSERT_FALSE(outline.empty());
        // Every vertex of the outline is a black pixel, and lies within a rounding of the contour.
        const std::vector<ContourSample> exact = ExactContour(*view, 8000);
        // Cells of 4 px, with the points and segments near each, so that the searches stay local.
        constexpr int kCell = 4;
        auto cell = [](Real x, Real y) {
            return std::pair<int, int>(std::floor(x / kCell), std::floor(y / kCell));
        };
        std::map<std::pair<int, int>, std::vector<ContourSample>> exactNear;
        for (const ContourSample& q : exact) {
            const auto [cx, cy] = cell(q.x, q.y);
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    exactNear[{cx + i, cy + j}].push_back(q);
        }
        std::map<std::pair<int, int>, std::vector<std::pair<TPixel, TPixel>>> segmentsNear;
        for (const auto& run : outline)
            for (std::size_t i = 0; i + 1 < run.size(); ++i) {
                const auto [ax, ay] =
                    cell(std::min(run[i].X, run[i + 1].X), std::min(run[i].Y, run[i + 1].Y));
                const auto [bx, by] =
                    cell(std::max(run[i].X, run[i + 1].X), std::max(run[i].Y, run[i + 1].Y));
                for (int x = ax - 1; x <= bx + 1; ++x)
                    for (int y = ay - 1; y <= by + 1; ++y)
                        segmentsNear[{x, y}].push_back({run[i], run[i + 1]});
            }
        for (const auto& run : outline)
            for (const TPixel p : run) {
                ASSERT_EQ(view.Pixel(p.X, p.Y), (Rgb{0, 0, 0})) << p.X << ',' << p.Y;
                Real nearest = 1e9L;
                for (const ContourSample& q : exactNear[cell(p.X + 0.5L, p.Y + 0.5L)])
                    nearest = std::min(nearest, std::hypot(q.x - (p.X + 0.5L), q.y - (p.Y + 0.5L)));
                ASSERT_LE(nearest, 0.75L) << p.X << ',' << p.Y; // half a pixel's diagonal, and a little
            }
        // Every point of the exact contour on the canvas is near the drawn polylines: the
        // chords are within half a pixel of the curve, the vertices within a rounding.
        for (const ContourSample& q : exact) {
            if (q.x < 0 || q.y < 0 || q.x > kCanvasWidth || q.y > kCanvasHeight) continue;
            Real nearest = 1e9L;
            for (const auto& [a, b] : segmentsNear[cell(q.x, q.y)])
                nearest = std::min(nearest,
                                   SegmentDistance(q.x, q.y, a.X + 0.5L, a.Y + 0.5L, b.X + 0.5L, b.Y + 0.5L));
            largest = std::max(largest, nearest);
            ASSERT_LE(nearest, 0.5L + 0.71L) << q.x << ',' << q.y;
        }
    }
    RecordProperty("LargestOutlineDistancePx", std::to_string(double(largest)));
    std::cout << "largest distance from the exact contour to the drawn outline: " << double(largest)
              << " px\n";
}

TEST(Outline, IsTangentToTheWireCurvesThroughIt) {
    // Where a wire curve crosses the outline its projection touches it: the outline is the
    // envelope of both families. Tangents by central differences on the projected curves.
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView view;
        view.Store(texts);
        const Vec3 d = ViewDirection(*view);
        auto screen = [&](Real fi, Real psi) {
            const Real rho = kR + kr * std::cos(psi);
            const Real X = std::sin(fi) * rho, Y = std::cos(fi) * rho, Z = kr * std::sin(psi);
            return std::pair<Real, Real>{view->I1 * X + view->J1 * Y + view->K1 * Z,
                                         view->I2 * X + view->J2 * Y + view->K2 * Z};
        };
        auto contourPsi = [&](Real fi, int branch) {
            Extended c = 0, s = 0;
            if (!ContourPsi(Sine(Ext(fi)), Cosine(Ext(fi)), d, branch, c, s)) return std::optional<Real>();
            return std::optional<Real>(std::atan2(Re(s), Re(c)));
        };
        constexpr Real h = 1e-6L;
        for (int i = 0; i < 40; ++i) {
            const Real fi = 2 * std::numbers::pi_v<Real> * (i + 0.43L) / 40;
            for (const int branch : {1, -1}) {
                const auto psi = contourPsi(fi, branch), before = contourPsi(fi - h, branch),
                           after = contourPsi(fi + h, branch);
                if (!psi || !before || !after) continue;
                const auto [u0, v0] = screen(fi - h, *before);
                const auto [u1, v1] = screen(fi + h, *after);
                const auto [a0, b0] = screen(fi - h, *psi); // the wire curve of constant psi
                const auto [a1, b1] = screen(fi + h, *psi);
                const Real ou = u1 - u0, ov = v1 - v0, wu = a1 - a0, wv = b1 - b0;
                const Real sine = (ou * wv - ov * wu) / (std::hypot(ou, ov) * std::hypot(wu, wv));
                if (std::hypot(ou, ov) < 1e-9L) continue; // a cusp of the outline: no tangent
                EXPECT_LT(std::abs(sine), 1e-4L) << "fi " << double(fi) << " branch " << branch;
            }
        }
    }
}

TEST(Outline, ReachingBeyondThePixelRangeIsCutNotRefused) {
    // Squashed a billion times across, the torus's outline runs far beyond the pixels' range
    // while the drawn circle psi = 0 stays on the canvas: the outline adds only black to it.
    for (const char* k2 : {"1e9", "1e12"}) {
        for (const bool clip : {false, true}) {
            SCOPED_TRACE(std::string(k2) + (clip ? " clip" : ""));
            const ParameterTexts texts = DefaultTextsWith({{"k2", k2}, {"psi2", "0"}});
            TestView plain, outlined;
            plain.Store(texts);
            plain->Style.clip = clip;
            plain->DrawSurface();
            outlined.Store(texts);
            outlined->Style.clip = clip;
            outlined->Style.outline = true;
            ASSERT_NO_THROW(outlined->DrawSurface());
            for (int y = 0; y < kCanvasHeight; ++y)
                for (int x = 0; x < kCanvasWidth; ++x)
                    if (outlined.Pixel(x, y) != Rgb{0, 0, 0}) {
                        ASSERT_EQ(outlined.Pixel(x, y), plain.Pixel(x, y)) << x << ',' << y;
                    }
            EXPECT_GT(kCanvasWidth * kCanvasHeight - plain.CountPixels(kWhite), 500);
        }
    }
}

TEST(Outline, FarBeyondThePixelRangeIsSampledOnlyNearTheCanvas) {
    // Squashed 10^18 times, the torus is seen along a horizontal direction: the outline is the
    // two meridian circles seen face on, each crossing the canvas as two straight lines, and
    // elsewhere lies some 10^20 pixels off it. The finding a torus 10^9 pixels across is
    // likewise mostly off the canvas. Sampled only near the canvas, each takes no more points
    // than a few times the default view's; refined everywhere, a million or more.
    TestView standard;
    standard.Store(DefaultParameterTexts());
    DrawTally tally;
    standard->Observer = &tally;
    standard->Style.outline = true;
    standard->DrawSurface();
    const long usual = tally.outlinePoints;
    ASSERT_GT(usual, 100);

    struct Case {
        std::vector<std::pair<std::string, std::string>> texts;
        int lines; // straight lines across the canvas: vertical for k2, horizontal for k1; 0: none asked
        bool vertical;
    };
    const Case cases[] = {
        {{{"k2", "1e18"}}, 4, true},
        {{{"k2", "-1e18"}}, 4, true},
        {{{"k1", "1e18"}}, 4, false},
        {{{"i1", "-7.0382032052470446e-26"},
          {"i2", "43467.635155975819"},
          {"j1", "2.4687642036547897e-22"},
          {"j2", "-3202270.8238677979"},
          {"k1", "-3202269.8144302368"},
          {"k2", "2.8070219429758918e-17"}},
         0,
         false},
        // Seen straight along y, 10^37 pixels across: the outline's meridian circles at its
        // jumps lie far off the canvas along a screen axis their plane is nearly across.
        {{{"i1", "1e35"},
          {"i2", "-1e38"},
          {"j1", "0"},
          {"j2", "0"},
          {"k1", "1"},
          {"k2", "-5"},
          {"x1", "5"},
          {"x2", "-3"},
          {"y1", "3"},
          {"y2", "0"},
          {"fi1", "6.28"},
          {"fi2", "0"},
          {"psi1", "6.28"}},
         0,
         false},
    };
    for (const Case& c : cases) {
        for (const HiddenLines hidden : {HiddenLines::Show, HiddenLines::Dashed, HiddenLines::Hide}) {
            SCOPED_TRACE(c.texts.front().first + "=" + c.texts.front().second + " " +
                         HiddenLinesWord(hidden));
            TestView view;
            view.Store(DefaultTextsWith(c.texts));
            view->Style.outline = true;
            view->Style.clip = true;
            view->Style.hidden = hidden;
            // The outline alone: no wire curve, and the whole torus, whose outline it is.
            view->Style.fiCurves = view->Style.psiCurves = 0;
            tally.Reset();
            view->Observer = &tally;
            ASSERT_NO_THROW(view->DrawSurface());
            EXPECT_LE(tally.outlinePoints, 4 * usual);
            if (c.lines == 0 || hidden != HiddenLines::Show) continue;
            // Every row (or column) is crossed by the same runs of black: straight lines.
            const int across = c.vertical ? kCanvasWidth : kCanvasHeight;
            const int along = c.vertical ? kCanvasHeight : kCanvasWidth;
            auto black = [&](int a, int b) {
                return (c.vertical ? view.Pixel(a, b) : view.Pixel(b, a)) == Rgb{0, 0, 0};
            };
            int runs = 0;
            for (int a = 0; a < across; ++a) {
                if (black(a, 0) && (a == 0 || !black(a - 1, 0))) ++runs;
                for (int b = 1; b < along; ++b)
                    ASSERT_EQ(black(a, b), black(a, 0)) << a << " at " << b;
            }
            EXPECT_EQ(runs, c.lines);
        }
    }
}

TEST(Visibility, GrazingRaysAreJudgedByWhatTheyMeetFurtherOn) {
    // Points where the ray toward the viewer is tangent to the torus, on curves that lie on
    // the contour: the sign of the facing test is rounding there.
    const Real half = std::numbers::pi_v<Real> / 2, pi = std::numbers::pi_v<Real>;
    const struct {
        const char* view;
        Real fi, psi;
        bool seen;
    } cases[] = {
        {"top", 0.3L, 0, true},            // the outer equator, the silhouette from above
        {"top", 2.1L, pi, true},           // the inner equator, the hole's rim
        {"front", 0, 0.4L, true},          // the meridian circle seen face on: its outer half,
        {"front", pi, -0.4L, true},        //
        {"front", 0, pi - 0.4L, false},    // and its inner half, behind the tube across the hole
        {"side", half, 0.2L, true},        // the same in the side view, its cosine of fi not 0
        {"side", -half, pi + 0.2L, false}, // but for rounding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " fi " << double(c.fi) << " psi " << double(c.psi));
        const auto views = Views();
        const auto view =
            std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.first == c.view; });
        ASSERT_NE(view, views.end());
        TestView drawing;
        drawing.Store(view->second);
        const Vec3 d = ViewDirection(*drawing);
        const Vec3 p = TorusPointOf(Sine(Ext(c.fi)), Cosine(Ext(c.fi)), Sine(Ext(c.psi)), Cosine(Ext(c.psi)));
        EXPECT_EQ(SeenAlong(p, d), c.seen);
    }
}

TEST(HiddenLines, TheOuterEquatorSeenFromAboveIsDrawnWhole) {
    // From above the outer equator is the silhouette: with hidden lines dashed and only the
    // curves of constant psi, every column across its top has the curve's pixel (or one
    // beside it), where a dashed equator leaves the gaps of its dashes.
    const auto views = Views();
    const auto top = std::find_if(views.begin(), views.end(), [](const auto& v) { return v.first == "top"; });
    ASSERT_NE(top, views.end());
    TestView view;
    view.Store(top->second);
    view->Style = {false, HiddenLines::Dashed, false, 0, 8};
    view->DrawSurface();
    ASSERT_EQ(view->J1, 1); // columns follow y, rows x: the equator's top is at x = -4
    int columns = 0, missing = 0;
    for (int c = 0; c < kCanvasWidth; ++c) {
        const double y = (c - view->OffsetX) / view->ScaleX;
        if (std::fabs(y) > 2) continue;
        const double row = view->OffsetY + view->ScaleY * -std::sqrt(16 - y * y);
        const int r = static_cast<int>(std::lround(row));
        ++columns;
        missing +=
            view.Pixel(c, r - 1) == kWhite && view.Pixel(c, r) == kWhite && view.Pixel(c, r + 1) == kWhite;
    }
    EXPECT_GT(columns, 100);
    EXPECT_EQ(missing, 0);
}

TEST(HiddenLines, DashesOfAShortPartAreShortenedNeverSolid) {
    // In eighths of a width: 12 and 3 widths down to two dashes and a gap, then two shorter
    // dashes about the whole gap, then nothing below two dashes of a width.
    const struct {
        Real widths;
        DashPattern dashes;
    } cases[] = {
        {1000, {96, 24}}, {27, {96, 24}}, {26.99L, {95, 24}}, {19.2L, {64, 24}},
        {13, {40, 24}},   {5, {8, 24}},   {4.99L, {0, 24}},   {0, {0, 24}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DashesAlong(Ext(c.widths)), c.dashes) << double(c.widths);
}

TEST(HiddenLines, DashRemainderIsThePhaseWithinOnePeriod) {
    // Below a period a length is its own phase, also just below it, where the quotient rounds
    // up to 1; above, a whole number of periods is taken away. Periods of the patterns drawn.
    const Extended below = 1 - Extended(0x1p-64); // the largest number under 1
    for (const Extended p : {Extended(15), Extended(45) / 8, Extended(36), Extended(0.125)}) {
        SCOPED_TRACE(double(p));
        for (const Extended x : {Extended(0), Extended(-0.0), p / 3, p * below, p - p * Extended(0x1p-60)})
            EXPECT_EQ(DashRemainder(x, p), x) << double(x);
        const struct {
            Extended x, phase;
        } whole[] = {{p, 0}, {p * 2 + p / 4, p / 4}, {p * 1000 + p / 2, p / 2}, {p * Extended(0x1p63), 0}};
        for (const auto& c : whole)
            EXPECT_EQ(DashRemainder(c.x, p), c.phase) << double(c.x);
    }
}

TEST(HiddenLines, EveryHiddenPartIsNarrowAndDashed) {
    // The outline alone, dashed where hidden, in every view: each hidden run leaves a gap on
    // its path (no run is drawn solid however short, the ends of a cavalier's hole included)
    // and its ink is that of a narrow line, at most its length.
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView dashed, hidden;
        PartLog log;
        for (TestView* view : {&dashed, &hidden}) {
            view->Store(texts);
            (*view)->Style = {true, view == &dashed ? HiddenLines::Dashed : HiddenLines::Hide, false, 0, 0};
        }
        dashed->Observer = &log;
        dashed->DrawSurface();
        hidden->DrawSurface();
        auto inked = [&](TestView& v, TPixel p) {
            return p.X >= 0 && p.Y >= 0 && p.X < kCanvasWidth && p.Y < kCanvasHeight &&
                   v.Pixel(p.X, p.Y) != kWhite;
        };
        long hiddenInk = 0;
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                hiddenInk += dashed.Pixel(x, y) != hidden.Pixel(x, y);
        Extended length = 0;
        for (const auto& [kind, run] : log.runs) {
            if (kind != PartKind::HiddenOutline) continue;
            length = length + RunLength(run);
            // A gap: a pixel of the run's path, off the visible outline, left white. The path's
            // pixels are those of a line between each two of its pixels, found by small steps.
            bool gap = false, open = false; // open: a pixel of the path off the visible outline
            for (std::size_t i = 0; i + 1 < run.size() && !gap; ++i)
                for (int k = 0; k <= 64 && !gap; ++k) {
                    const auto step = [&](std::int32_t from, std::int32_t to) {
                        return from + static_cast<std::int32_t>(std::lround((to - from) * k / 64.0));
                    };
                    const TPixel p{step(run[i].X, run[i + 1].X), step(run[i].Y, run[i + 1].Y)};
                    open = open || !inked(hidden, p);
                    gap = !inked(dashed, p) && !inked(hidden, p);
                }
            // A run wholly over the visible outline (the back of a circle seen edge on) shows none.
            EXPECT_TRUE(gap || !open) << "a hidden run of " << double(RunLength(run)) << " px from "
                                      << run[0].X << ',' << run[0].Y << " is drawn solid";
        }
        EXPECT_LE(hiddenInk, static_cast<double>(length) + 8.0 * log.runs.size());
    }
}

TEST(HiddenLines, ShowDrawsTheWireFrameOfTodayUnderTheOutline) {
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView plain, outlined;
        plain.Store(texts);
        plain->DrawSurface();
        outlined.Store(texts);
        outlined->Style.outline = true;
        outlined->DrawSurface();
        int black = 0;
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x) {
                const Rgb got = outlined.Pixel(x, y);
                if (got == Rgb{0, 0, 0})
                    ++black;
                else
                    ASSERT_EQ(got, plain.Pixel(x, y)) << x << ',' << y;
            }
        EXPECT_GT(black, 500);
    }
}

TEST(HiddenLines, HideLeavesOutWhatDashedDrawsInPieces) {
    // The visible parts are the same in both; dashing adds pieces of the hidden ones.
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView dashed, hidden, shown;
        DrawTally tallies[3];
        const HiddenLines styles[3] = {HiddenLines::Dashed, HiddenLines::Hide, HiddenLines::Show};
        TestView* views[3] = {&dashed, &hidden, &shown};
        for (int k = 0; k < 3; ++k) {
            views[k]->Store(texts);
            (*views[k])->Style.hidden = styles[k];
            (*views[k])->Observer = &tallies[k];
            (*views[k])->DrawSurface();
        }
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (hidden.Pixel(x, y) != kWhite) {
                    ASSERT_NE(dashed.Pixel(x, y), kWhite) << x << ',' << y;
                }
        const int blank = kCanvasWidth * kCanvasHeight;
        EXPECT_LT(blank - hidden.CountPixels(kWhite), blank - dashed.CountPixels(kWhite));
        EXPECT_LT(blank - hidden.CountPixels(kWhite), blank - shown.CountPixels(kWhite));
        EXPECT_GT(tallies[0].partsHidden, 0);                        // dashed, the hidden parts are drawn
        EXPECT_EQ(tallies[1].partsHidden, 0);                        // hidden, they are not
        EXPECT_EQ(tallies[0].partsVisible, tallies[1].partsVisible); // the same visible parts either way
        EXPECT_EQ(tallies[2].partsHidden, 0);                        // shown, nothing is told apart
    }
}

TEST(HiddenLines, DashesKeepTheClippingRuleOfTheSolidLines) {
    // Without clipping a segment with an end off the canvas draws nothing, dashed or not: every
    // pixel of the dashed wire frame is one that the wire frame shown whole draws, or beside one
    // (a split between a visible and a hidden part rounds the line's steps anew).
    const std::pair<const char*, ParameterTexts> windows[] = {
        {"default", DefaultParameterTexts()},
        {"edge", DefaultTextsWith({{"x1", "-0.3"}, {"x2", "0.7"}, {"y1", "-1.5"}, {"y2", "-0.7"}})},
        {"zoomed", DefaultTextsWith({{"x1", "-1.56"}, {"x2", "-1.44"}, {"y1", "-0.55"}, {"y2", "-0.45"}})},
    };
    for (const auto& [name, texts] : windows) {
        SCOPED_TRACE(name);
        TestView dashed, shown;
        dashed.Store(texts);
        dashed->Style.hidden = HiddenLines::Dashed;
        dashed->DrawSurface();
        shown.Store(texts);
        shown->DrawSurface();
        int drawn = 0;
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (dashed.Pixel(x, y) != kWhite) {
                    ++drawn;
                    bool beside = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            beside =
                                beside || (x + dx >= 0 && x + dx < kCanvasWidth && y + dy >= 0 &&
                                           y + dy < kCanvasHeight && shown.Pixel(x + dx, y + dy) != kWhite);
                    ASSERT_TRUE(beside) << x << ',' << y;
                }
        EXPECT_GT(drawn, 0);
    }
}

TEST(HiddenLines, DashesOfANarrowWindowAreWalkedOnTheCanvasOnly) {
    // A window a few millionths wide puts the torus some 10^8 pixels across; walking every
    // dash of its lines took minutes. The drawing is that of Hide and the dashes on top.
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        const ParameterTexts narrow =
            DefaultTextsWith({{"x1", "2"}, {"x2", "2.000003"}, {"y1", "0"}, {"y2", "0.0000025"}});
        TestView dashed, hidden;
        for (TestView* view : {&dashed, &hidden}) {
            view->Store(narrow);
            (*view)->Style.clip = clip;
            (*view)->Style.hidden = view == &dashed ? HiddenLines::Dashed : HiddenLines::Hide;
            (*view)->DrawSurface();
        }
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (hidden.Pixel(x, y) != kWhite) {
                    ASSERT_NE(dashed.Pixel(x, y), kWhite) << x << ',' << y;
                }
    }
}

// The projection of from, the rows of its matrix, given to to; the window stays.
void CopyProjection(const TDraw3D& from, TDraw3D& to) {
    to.I1 = from.I1, to.J1 = from.J1, to.K1 = from.K1;
    to.I2 = from.I2, to.J2 = from.J2, to.K2 = from.K2;
}

// The runs of each wire curve, with the curve's own fixed angle.
class WireRuns : public DrawObserver {
  public:
    explicit WireRuns(const TDraw3D& v) : v_(v) {}
    void CurveStarting(int family, unsigned) override {
        ++curve_;
        family_ = family;
        fixed_ = family == 1 ? v_.Fi : v_.Psi;
    }
    void PartDrawn(PartKind kind, const std::vector<TPixel>& pixels, const DashedRun&) override {
        if (kind == PartKind::Visible || kind == PartKind::Hidden)
            runs.push_back({curve_, family_, fixed_, kind == PartKind::Visible, pixels});
    }
    struct Run {
        int curve, family;
        double fixed;
        bool seen;
        std::vector<TPixel> pixels;
    };
    std::vector<Run> runs;

  private:
    const TDraw3D& v_;
    int curve_ = -1, family_ = 0;
    double fixed_ = 0;
};

TEST(HiddenLines, CurvesSplitWhereTheirVisibilityChanges) {
    // Where a visible run of a curve meets a hidden one, the curve passes through the shared
    // pixel, and its visibility 2 px before and after it differs.
    // The curve may pass the pixel more than once (a circle seen edge on): each local nearest
    // point within a pixel is a candidate, and one must have the change. The candidates are
    // found among samples of the whole curve: the samples' angles are the same on every
    // curve, and a curve's projected samples serve all its splits.
    constexpr int kSamples = 4000;
    const Real step = 2 * std::numbers::pi_v<Real> / kSamples;
    std::vector<Real> sines(kSamples + 2), cosines(kSamples + 2);
    for (int i = 0; i < kSamples + 2; ++i)
        sines[i] = std::sin(step * (i - 1)), cosines[i] = std::cos(step * (i - 1));
    for (const auto& [name, texts] : Views()) {
        SCOPED_TRACE(name);
        TestView view;
        view.Store(texts);
        view->Style.hidden = HiddenLines::Dashed;
        WireRuns log(*view);
        view->Observer = &log;
        view->DrawSurface();
        const Vec3 d = ViewDirection(*view);
        // The pixel of the point whose varying angle has sine st and cosine ct, on a curve of
        // the family whose fixed angle has sine sf and cosine cf.
        auto project = [&](int family, Real sf, Real cf, Real st, Real ct) {
            const Real sfi = family == 1 ? sf : st, cfi = family == 1 ? cf : ct;
            const Real spsi = family == 1 ? st : sf, cpsi = family == 1 ? ct : cf;
            const Real rho = kR + kr * cpsi;
            const Real X = sfi * rho, Y = cfi * rho, Z = kr * spsi;
            const Real U = view->I1 * X + view->J1 * Y + view->K1 * Z,
                       V = view->I2 * X + view->J2 * Y + view->K2 * Z;
            return std::pair<Real, Real>{view->ScaleX * U + view->OffsetX, view->OffsetY - view->ScaleY * V};
        };
        int splits = 0, sampledCurve = -1;
        std::vector<std::pair<Real, Real>> samples(kSamples + 2); // of sampledCurve
        for (std::size_t k = 0; k + 1 < log.runs.size(); ++k) {
            const WireRuns::Run &a = log.runs[k], &b = log.runs[k + 1];
            if (a.curve != b.curve || a.seen == b.seen) continue;
            const TPixel split = a.pixels.back();
            if (split.X != b.pixels.front().X || split.Y != b.pixels.front().Y) continue; // cut by the edge
            ++splits;
            const Real fixed = a.fixed, sf = std::sin(fixed), cf = std::cos(fixed);
            if (a.curve != sampledCurve) {
                for (int i = 0; i < kSamples + 2; ++i)
                    samples[i] = project(a.family, sf, cf, sines[i], cosines[i]);
                sampledCurve = a.curve;
            }
            auto at = [&](Real t) { return project(a.family, sf, cf, std::sin(t), std::cos(t)); };
            auto seen = [&](Real t) {
                const Extended fi = Ext(a.family == 1 ? fixed : t), psi = Ext(a.family == 1 ? t : fixed);
                return SeenAlong(TorusPointOf(Sine(fi), Cosine(fi), Sine(psi), Cosine(psi)), d);
            };
            auto distance = [&](Real t) {
                const auto [x, y] = at(t);
                return std::hypot(x - split.X, y - split.Y);
            };
            // Squared distances of the samples: the nearest ones are the same.
            std::vector<Real> far(kSamples + 2);
            for (int i = 0; i < kSamples + 2; ++i) {
                const Real dx = samples[i].first - split.X, dy = samples[i].second - split.Y;
                far[i] = dx * dx + dy * dy;
            }
            bool found = false, candidate = false, folded = false;
            for (int i = 1; i <= kSamples && !found; ++i) {
                if (far[i] >= 4 || far[i] > far[i - 1] || far[i] > far[i + 1]) continue;
                // The local minimum to well under a pixel, by ternary search about the sample.
                Real lo = step * (i - 2), hi = step * i;
                for (int k = 0; k < 40; ++k) {
                    const Real m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                    if (distance(m1) < distance(m2))
                        hi = m2;
                    else
                        lo = m1;
                }
                const Real t = (lo + hi) / 2;
                if (distance(t) >= 1) continue;
                candidate = true;
                const auto [x0, y0] = at(t - 1e-6L);
                const auto [x1, y1] = at(t + 1e-6L);
                const Real h = 2 * 2e-6L / std::hypot(x1 - x0, y1 - y0); // 2 px along the curve
                if (h > 0.05L) {
                    folded = true; // the projected curve turns back here: 2 px is no parameter step
                    continue;
                }
                found = seen(t - h) != seen(t + h);
            }
            ASSERT_TRUE(candidate) << "the curve misses the pixel " << split.X << ',' << split.Y;
            EXPECT_TRUE(found || folded) << "curve " << a.curve << " at " << split.X << ',' << split.Y;
        }
        EXPECT_GT(splits, 50);
    }
}

TEST(HiddenLines, TheSecondFamilyIsJudgedForTheViewItIsDrawnIn) {
    // Family 2 takes family 1's looks at the grid's shared points only for the same view: a
    // projection changed between the families, as a Start in a progress step may change it,
    // draws family 2 as a sweep in the new projection does.
    class Switching : public WireRuns {
      public:
        Switching(TDraw3D& v, const TDraw3D& to) : WireRuns(v), v_(v), to_(to) {}
        void CurveStarting(int family, unsigned count) override {
            if (family == 2 && !switched_) {
                CopyProjection(to_, v_);
                switched_ = true;
            }
            WireRuns::CurveStarting(family, count);
        }

      private:
        TDraw3D& v_;
        const TDraw3D& to_;
        bool switched_ = false;
    };
    const auto views = Views();
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{2, 9}, std::pair{10, 11}}) {
        SCOPED_TRACE(views[from].first + " then " + views[to].first);
        TestView switched, target, fresh;
        switched.Store(views[from].second);
        target.Store(views[to].second);
        fresh.Store(views[from].second);
        CopyProjection(*target, *fresh);
        switched->Style.hidden = fresh->Style.hidden = HiddenLines::Dashed;
        Switching switchedRuns(*switched, *target);
        WireRuns freshRuns(*fresh);
        switched->Observer = &switchedRuns;
        fresh->Observer = &freshRuns;
        switched->DrawSurface();
        fresh->DrawSurface();
        auto second = [](const WireRuns& log) {
            std::vector<std::tuple<int, bool, std::vector<std::pair<int, int>>>> runs;
            for (const auto& run : log.runs) {
                if (run.family != 2) continue;
                std::vector<std::pair<int, int>> pixels;
                for (const TPixel& p : run.pixels)
                    pixels.emplace_back(p.X, p.Y);
                runs.emplace_back(run.curve, run.seen, pixels);
            }
            return runs;
        };
        const auto expected = second(freshRuns);
        EXPECT_GT(expected.size(), 100u);
        EXPECT_TRUE(second(switchedRuns) == expected);
    }
}

// A small canvas, and a larger one around it by kBorder on every side.
constexpr int kSmallW = 40, kSmallH = 30, kBorder = 200;

struct ClipCase {
    const char* name;
    TPixel a, b;
};

constexpr ClipCase kClipCases[] = {
    {"ShallowThroughBothEdges", {-120, 5}, {150, 20}}, {"ShallowRightToLeft", {150, 28}, {-40, -3}},
    {"SteepThroughTopAndBottom", {3, -90}, {25, 100}}, {"SteepUpward", {35, 120}, {10, -60}},
    {"DiagonalIntoTheCorner", {-50, -50}, {20, 20}},   {"VerticalFromAbove", {7, -80}, {7, 12}},
    {"HorizontalFromTheLeft", {-190, 9}, {17, 9}},     {"MissesTheCanvas", {-100, -20}, {100, -5}},
    {"OneEndOnTheCanvas", {20, 15}, {180, -170}},      {"NearlyFlatLong", {-199, 0}, {199, 29}},
    {"ExactHalvesAtTheEdge", {-10, 0}, {50, 30}},
};

class Clipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clipping, DrawsTheLargerCanvasCropped) {
    const ClipCase& c = GetParam();
    TestView small(kSmallW, kSmallH), large(kSmallW + 2 * kBorder, kSmallH + 2 * kBorder);
    small->DrawClippedLine(c.a, c.b, 1, 2, 3);
    large->DrawLine({c.a.X + kBorder, c.a.Y + kBorder}, {c.b.X + kBorder, c.b.Y + kBorder}, 1, 2, 3);
    for (int y = 0; y < kSmallH; ++y)
        for (int x = 0; x < kSmallW; ++x)
            ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + kBorder, y + kBorder)) << x << ',' << y;
}

INSTANTIATE_TEST_SUITE_P(Segments, Clipping, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clipping, RandomSegmentsDrawTheLargerCanvasCropped) {
    std::mt19937 random(128);
    std::uniform_int_distribution<int> x(-kBorder, kSmallW + kBorder - 1), y(-kBorder, kSmallH + kBorder - 1);
    TestView small(kSmallW, kSmallH), large(kSmallW + 2 * kBorder, kSmallH + 2 * kBorder);
    for (int k = 0; k < 400; ++k) {
        const TPixel a{x(random), y(random)}, b{x(random), y(random)};
        const std::uint8_t shade = static_cast<std::uint8_t>(k % 250);
        small->DrawClippedLine(a, b, shade, 0, 0);
        large->DrawLine({a.X + kBorder, a.Y + kBorder}, {b.X + kBorder, b.Y + kBorder}, shade, 0, 0);
    }
    for (int yy = 0; yy < kSmallH; ++yy)
        for (int xx = 0; xx < kSmallW; ++xx)
            ASSERT_EQ(small.Pixel(xx, yy), large.Pixel(xx + kBorder, yy + kBorder)) << xx << ',' << yy;
}

TEST(Clipping, FarEndpointsStillDrawTheirPixelsOnTheCanvas) {
    // The whole signed range: a line across the canvas from far outside, in a few steps.
    TestView view(kSmallW, kSmallH);
    view->DrawClippedLine({INT32_MIN, 15}, {INT32_MAX, 15}, 0, 0, 0);
    view->DrawClippedLine({7, INT32_MIN}, {7, INT32_MAX}, 0, 0, 0);
    for (int x = 0; x < kSmallW; ++x)
        EXPECT_EQ(view.Pixel(x, 15), (Rgb{0, 0, 0}));
    for (int y = 0; y < kSmallH; ++y)
        EXPECT_EQ(view.Pixel(7, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(view.CountPixels(Rgb{0, 0, 0}), kSmallW + kSmallH - 1);
}

TEST(Clipping, KeepsAZoomedViewDrawn) {
    // Zoomed in on the tube, most segments have an end off the canvas.
    const ParameterTexts zoomed =
        DefaultTextsWith({{"x1", "-1.56"}, {"x2", "-1.44"}, {"y1", "-0.55"}, {"y2", "-0.45"}});
    TestView refused, clipped;
    refused.Store(zoomed);
    refused->DrawSurface();
    clipped.Store(zoomed);
    clipped->Style.clip = true;
    clipped->DrawSurface();
    const int blank = kCanvasWidth * kCanvasHeight;
    std::cout << "zoomed: " << blank - refused.CountPixels(kWhite) << " pixels drawn, clipped "
              << blank - clipped.CountPixels(kWhite) << '\n';
    EXPECT_GT(blank - clipped.CountPixels(kWhite), 5 * (blank - refused.CountPixels(kWhite)) + 1000);
}

} // namespace
