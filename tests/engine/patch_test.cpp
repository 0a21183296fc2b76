// A part of the torus drawn alone (fi and psi each within bounds): only that part hides
// anything, its outline is the part's own, and its bounds' curves are edges. Checked against
// rays marched past the part's points only, and on the pixels of the drawings.

#include "floatmath.h"
#include "testview.h"
#include "views.h"
#include "visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Named, so that its helpers stay apart from those of the files compiled with it.
namespace patch_test {

using Real = long double;
constexpr Real kR = kTorusMajorRadius, kr = kTorusMinorRadius;
constexpr Real kPi = std::numbers::pi_v<Real>;

// The bounds of a range as the texts give them.
struct Range {
    Real low, high;
    bool Whole() const { return high - low >= 2 * kPi - 0.01L; }
    // 1 inside by the margin, -1 outside by it, 0 near a bound.
    int Side(Real angle, Real margin) const {
        if (Whole()) return 1;
        Real x = std::fmod(angle - low, 2 * kPi);
        if (x < 0) x += 2 * kPi;
        const Real width = high - low;
        if (x >= margin && x <= width - margin) return 1;
        if (x > width + margin && x < 2 * kPi - margin) return -1;
        return 0;
    }
};

struct Point3 {
    Real x, y, z;
};

Point3 At(Real fi, Real psi) {
    const Real rho = kR + kr * std::cos(psi);
    return {std::sin(fi) * rho, std::cos(fi) * rho, kr * std::sin(psi)};
}

Real TorusDistance(Point3 p) {
    const Real across = std::sqrt(p.x * p.x + p.y * p.y) - kR;
    return std::sqrt(across * across + p.z * p.z) - kr;
}

// Whether (fi, psi) is seen along the unit direction u when only the points of the part
// between the bounds can hide it: the ray is marched and each crossing of the surface looked
// at. Nullopt where the march cannot tell (a crossing near a bound, a ray grazing the
// surface, a point close to the contour).
std::optional<bool> MarchedPastThePart(Real fi, Real psi, const Real u[3], Range fis, Range psis) {
    constexpr Real kMargin = 0.02L, kStep = 0.004L;
    const Point3 p = At(fi, psi);
    const Real facing = std::cos(psi) * (std::sin(fi) * u[0] + std::cos(fi) * u[1]) + std::sin(psi) * u[2];
    if (std::abs(facing) < kMargin) return std::nullopt;
    auto along = [&](Real t) { return Point3{p.x + t * u[0], p.y + t * u[1], p.z + t * u[2]}; };
    bool undecided = false;
    Real before = TorusDistance(along(kStep)), now = TorusDistance(along(2 * kStep));
    // Up to where the ray leaves the ball about the torus.
    const Real along0 = p.x * u[0] + p.y * u[1] + p.z * u[2];
    const Real exit =
        -along0 + std::sqrt(along0 * along0 - (p.x * p.x + p.y * p.y + p.z * p.z) + (kR + kr) * (kR + kr)) +
        2 * kStep;
    for (Real t = 3 * kStep; t < exit; t += kStep) {
        const Real after = TorusDistance(along(t));
        if ((now < 0) != (after < 0)) {
            const Point3 q = along(t - kStep / 2);
            const int side = std::min(fis.Side(std::atan2(q.x, q.y), kMargin),
                                      psis.Side(std::atan2(q.z, std::hypot(q.x, q.y) - kR), kMargin));
            if (side == 1) return false;
            undecided = undecided || side == 0;
        } else if ((before < 0) == (now < 0) && std::abs(now) < kMargin * std::min<Real>(t, 1) &&
                   std::abs(now) <= std::abs(before) && std::abs(now) <= std::abs(after)) {
            undecided = true; // it may touch or cross twice between the steps
        }
        before = now, now = after;
    }
    if (undecided) return std::nullopt;
    return true;
}

Extended Ext(Real x) {
    const double high = static_cast<double>(x);
    return Extended(high) + Extended(static_cast<double>(x - high));
}

Vec3 TorusAt(Real fi, Real psi) {
    return TorusPointOf(Sine(Ext(fi)), Cosine(Ext(fi)), Sine(Ext(psi)), Cosine(Ext(psi)));
}

struct PatchCase {
    const char* name;
    const char *fi1, *fi2, *psi1, *psi2;
    const char* view;      // a standard view's key, or null for the default projection
    int seenOnlyOnThePart; // at least this many points of the curves checked below
};

// The README's partial torus (the outer half of three quarters), the inner half whole round,
// a sector with its tube whole, a small piece, each from its own side.
const PatchCase kPatches[] = {
    {"OuterHalfOfThreeQuarters", "0", "4.71", "-1.57", "1.57", nullptr, 100},
    {"InnerHalfAllRound", "0", "6.28", "1.57", "4.71", "isometric", 150},
    {"SectorOfTheWholeTube", "1", "4", "0", "6.28", "front", 0},
    {"SmallPieceFromAbove", "-0.5", "1", "2", "4", "dimetric", 500},
};

void PrintTo(const PatchCase& c, std::ostream* os) {
    *os << c.name;
}

Range Bounds(const char* a, const char* b) {
    return {std::stold(a), std::stold(b)};
}

ParameterTexts TextsOf(const PatchCase& c) {
    ParameterTexts texts =
        DefaultTextsWith({{"fi1", c.fi1}, {"fi2", c.fi2}, {"psi1", c.psi1}, {"psi2", c.psi2}});
    if (c.view)
        for (const StandardView& v : kStandardViews)
            if (std::string(v.key) == c.view) ApplyView(texts, v, kCanvasWidth, kCanvasHeight);
    return texts;
}

class Patch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(Patch, OnlyItsOwnPointsHideAnything) {
    const PatchCase& c = GetParam();
    const Range fis = Bounds(c.fi1, c.fi2), psis = Bounds(c.psi1, c.psi2);
    TestView view;
    view.Store(TextsOf(c));
    Real u[3];
    UnitDirection(*view, u);
    const Vec3 d = ViewDirection(*view);
    const TorusPatch patch = PatchOf(*view);
    EXPECT_EQ(patch.fi.whole, fis.Whole());
    EXPECT_EQ(patch.psi.whole, psis.Whole());
    // Points all over the torus, off the patch too (the sweep's last curves reach past it).
    int compared = 0, seen = 0, unlikeTheWhole = 0;
    constexpr int kSteps = 40;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const Real fi = 2 * kPi * (i + 0.37L) / kSteps, psi = 2 * kPi * (j + 0.61L) / kSteps;
            const std::optional<bool> expected = MarchedPastThePart(fi, psi, u, fis, psis);
            if (!expected) continue;
            ++compared;
            const bool got = SeenAlong(TorusAt(fi, psi), d, OnTorus::Anywhere, patch);
            ASSERT_EQ(got, *expected) << "fi " << double(fi) << " psi " << double(psi);
            seen += got;
            unlikeTheWhole += got != SeenAlong(TorusAt(fi, psi), d);
        }
    EXPECT_GT(compared, kSteps * kSteps / 2);
    EXPECT_LT(seen, compared);
    EXPECT_GT(unlikeTheWhole, kSteps); // the part hides less than the whole torus would
}

// The canvas pixel of a point of the torus.
std::pair<int, int> PixelAt(const TDraw3D& v, Point3 p) {
    const Real U = v.I1 * p.x + v.J1 * p.y + v.K1 * p.z, V = v.I2 * p.x + v.J2 * p.y + v.K2 * p.z;
    return {static_cast<int>(std::lround(v.ScaleX * U + v.OffsetX)),
            static_cast<int>(std::lround(v.OffsetY - v.ScaleY * V))};
}

bool AnyNear(const TestView& view, std::pair<int, int> at, Rgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = at.first + dx, y = at.second + dy;
            if (x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight && view.Pixel(x, y) == colour)
                return true;
        }
    return false;
}

constexpr Rgb kBlack{0, 0, 0};

TEST_P(Patch, OutlineAndEdgesAreThePartsOwn) {
    const PatchCase& c = GetParam();
    const Range fis = Bounds(c.fi1, c.fi2), psis = Bounds(c.psi1, c.psi2);
    for (const HiddenLines hidden : {HiddenLines::Hide, HiddenLines::Dashed}) {
        SCOPED_TRACE(HiddenLinesWord(hidden));
        // Seven curves of constant fi, five of them off the edges, and no curve of constant psi.
        TestView view;
        view.Store(TextsOf(c));
        view->Style = {true, hidden, false, 6, 0};
        view->DrawSurface();
        Real u[3];
        UnitDirection(*view, u);

        // Every black pixel lies on the part's own picture: near a point of the part.
        std::vector<bool> nearPart(kCanvasWidth * kCanvasHeight);
        constexpr int kDense = 400;
        for (int i = 0; i <= kDense; ++i)
            for (int j = 0; j <= kDense; ++j) {
                const Real fi =
                    fis.Whole() ? 2 * kPi * i / kDense : fis.low + (fis.high - fis.low) * i / kDense;
                const Real psi =
                    psis.Whole() ? 2 * kPi * j / kDense : psis.low + (psis.high - psis.low) * j / kDense;
                const auto [x0, y0] = PixelAt(*view, At(fi, psi));
                for (int y = y0 - 2; y <= y0 + 2; ++y)
                    for (int x = x0 - 2; x <= x0 + 2; ++x)
                        if (x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight)
                            nearPart[y * kCanvasWidth + x] = true;
            }
        int black = 0;
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                if (view.Pixel(x, y) == kBlack) {
                    ++black;
                    ASSERT_TRUE(nearPart[y * kCanvasWidth + x]) << "black off the part at " << x << ',' << y;
                }
        EXPECT_GT(black, 300);

        // The curves between the edges are drawn solid where the part leaves them seen, however
        // much of the whole torus would hide them, and left out where the part hides them (up
        // to their last point, a sample step short of the bound at most).
        const Real psiLow = psis.Whole() ? 0 : psis.low,
                   psiWidth = psis.Whole() ? 2 * kPi : psis.high - psis.low;
        struct Sample {
            Real fi, psi;
            std::pair<int, int> at;
            std::optional<bool> seen;
        };
        std::vector<Sample> samples;
        std::vector<bool> nearDrawn(kCanvasWidth * kCanvasHeight); // by a sample that may be drawn
        for (int k = 1; k < 6; ++k)
            for (int j = 1; j < 200; ++j) {
                const Real fi = fis.low + (fis.high - fis.low) * k / 6;
                const Real psi = psis.low + (psis.high - psis.low) * 0.98L * j / 200;
                const Sample q{fi, psi, PixelAt(*view, At(fi, psi)),
                               MarchedPastThePart(fi, psi, u, fis, psis)};
                samples.push_back(q);
                if (q.seen == false) continue;
                for (int y = q.at.second - 2; y <= q.at.second + 2; ++y)
                    for (int x = q.at.first - 2; x <= q.at.first + 2; ++x)
                        if (x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight)
                            nearDrawn[y * kCanvasWidth + x] = true;
            }
        int seenOnlyOnThePart = 0;
        for (const Sample& q : samples) {
            const auto [x, y] = q.at;
            if (!q.seen || x < 1 || y < 1 || x >= kCanvasWidth - 1 || y >= kCanvasHeight - 1) continue;
            if (*q.seen) {
                EXPECT_TRUE(AnyNear(view, q.at, kRed) || AnyNear(view, q.at, kBlack))
                    << "fi " << double(q.fi) << " psi " << double(q.psi) << " at " << x << ',' << y;
                seenOnlyOnThePart += !SeenAlong(TorusAt(q.fi, q.psi), ViewDirection(*view));
            } else if (hidden == HiddenLines::Hide && !nearDrawn[y * kCanvasWidth + x]) {
                EXPECT_NE(view.Pixel(x, y), kRed)
                    << "fi " << double(q.fi) << " psi " << double(q.psi) << " at " << x << ',' << y;
            }
        }
        EXPECT_GE(seenOnlyOnThePart, c.seenOnlyOnThePart);

        // Each edge is black where the part leaves it seen; with hide, not drawn where hidden.
        std::vector<std::pair<Real, Real>> edge; // (fi, psi) along every edge
        for (int j = 0; j <= 200; ++j) {
            if (!fis.Whole())
                for (const Real f : {fis.low, fis.high})
                    edge.push_back({f, psiLow + psiWidth * j / 200});
            if (!psis.Whole())
                for (const Real p : {psis.low, psis.high})
                    edge.push_back(
                        {fis.Whole() ? 2 * kPi * j / 200 : fis.low + (fis.high - fis.low) * j / 200, p});
        }
        int seenEdge = 0;
        for (const auto& [f, p] : edge) {
            const std::optional<bool> seen = MarchedPastThePart(f, p, u, fis, psis);
            if (!seen || !*seen) continue;
            const auto at = PixelAt(*view, At(f, p));
            if (at.first < 1 || at.second < 1 || at.first >= kCanvasWidth - 1 ||
                at.second >= kCanvasHeight - 1)
                continue;
            ++seenEdge;
            EXPECT_TRUE(AnyNear(view, at, kBlack)) << "edge fi " << double(f) << " psi " << double(p);
        }
        EXPECT_GT(seenEdge, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(, Patch, ::testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatchBounds, WithinASampleStepOfTheTurnAreWhole) {
    // The default bounds 0 .. 6.28 fall short of the turn by less than a sample step: whole.
    const struct {
        double low, high;
        bool whole;
    } cases[] = {
        {0, 6.28, true}, {-1, 5.23, true}, {0, 6.2, false},       {3, 1, false},       {6.28, 0, true},
        {0, 100, true},  {0, 0, false},    {-1e300, 1e300, true}, {0, INFINITY, true}, {NAN, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
        const AngleArc arc = ArcBetween(c.low, c.high);
        EXPECT_EQ(arc.whole, c.whole);
        if (arc.whole || c.low == c.high) continue;
        // Its middle is on it, and a point just outside either bound is not.
        const Real low = std::min(c.low, c.high), high = std::max(c.low, c.high);
        for (const auto& [angle, on] : std::vector<std::pair<Real, bool>>{{(low + high) / 2, true},
                                                                          {low + 0.01L, true},
                                                                          {high - 0.01L, true},
                                                                          {low - 0.01L, false},
                                                                          {high + 0.01L, false}}) {
            EXPECT_EQ(arc.Holds(Sine(Ext(angle)) * 5, Cosine(Ext(angle)) * 5), on) << double(angle);
        }
    }
}

} // namespace patch_test
