// The surface sweep: how many curves and points the bounds give, the running
// values, the torus points, errors during a drawing and a Start nested in a
// progress step.

#include "floatmath.h"
#include "testview.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The picture a fresh view draws from these texts.
std::vector<std::uint8_t> PictureOf(const ParameterTexts& texts) {
    TestView view;
    view.Store(texts);
    view->DrawSurface();
    return view.Bytes();
}

struct BoundsCase {
    const char* name;
    const char *fi1, *fi2, *psi1, *psi2;
    int curves1;
    unsigned points1;
    int curves2;
    unsigned points2;
    double dFi, dPsi;
    double fiAfter, psiAfter;
    friend void PrintTo(const BoundsCase& c, std::ostream* os) {
        *os << "fi " << c.fi1 << " to " << c.fi2 << ", psi " << c.psi1 << " to " << c.psi2;
    }
};

class SweepBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(SweepBounds, CountsAndFinalValues) {
    const BoundsCase& c = GetParam();
    TestView view;
    DrawTally tally;
    view->Observer = &tally;
    view.Store(DefaultTextsWith({{"fi1", c.fi1}, {"fi2", c.fi2}, {"psi1", c.psi1}, {"psi2", c.psi2}}));
    view->DrawSurface();

    const DrawTally::Family f1 = tally.Summary(1);
    const DrawTally::Family f2 = tally.Summary(2);
    EXPECT_EQ(f1.curves, c.curves1);
    EXPECT_EQ(f1.minPoints, c.points1);
    EXPECT_EQ(f1.maxPoints, c.points1);
    EXPECT_EQ(f2.curves, c.curves2);
    EXPECT_EQ(f2.minPoints, c.points2);
    EXPECT_EQ(f2.maxPoints, c.points2);
    EXPECT_EQ(tally.linesDrawn + tally.linesRefused,
              c.curves1 * int(c.points1 - 1) + c.curves2 * int(c.points2 - 1));
    EXPECT_EQ(tally.progressSteps, c.curves1 + c.curves2);
    EXPECT_EQ(view.platform.image.repaints, c.curves1 + c.curves2);
    EXPECT_EQ(view.platform.events.calls, c.curves1 + c.curves2);

    EXPECT_EQ(view->DFi, c.dFi);
    EXPECT_EQ(view->DPsi, c.dPsi);
    EXPECT_EQ(view->Fi, c.fiAfter);
    EXPECT_EQ(view->Psi, c.psiAfter);
    EXPECT_EQ((Rgb{view->PenRed, view->PenGreen, view->PenBlue}), kGreen);
}

// Where the running sums land decides 100 or 101 values in family 1 and 101 or
// 102 in family 2. Equal bounds end a loop after its first pass.
INSTANTIATE_TEST_SUITE_P(
    , SweepBounds,
    ::testing::Values(
        BoundsCase{"Defaults", "0", "6.28", "0", "6.28", 100, 100, 101, 101, 0.06279999999998837,
                   0.06279999999998837, 6.342799999998832, 6.342799999998832},
        BoundsCase{"ZeroToHundredLandsOnTheBounds", "0", "100", "0", "100", 101, 101, 102, 102, 1, 1, 102,
                   102},
        BoundsCase{"ZeroToTen", "0", "10", "0", "10", 101, 101, 102, 102, 0.1, 0.1, 10.19999999999998,
                   10.19999999999998},
        // 101 points per family-2 curve only when Fi2 + DFi is compared unrounded.
        BoundsCase{"FamilyTwoLimitInExtended", "3.09", "65.67", "0", "6.28", 101, 100, 101, 101,
                   0.6258000000004177, 0.06279999999998837, 66.29580000004233, 6.342799999998832},
        BoundsCase{"FiAcrossZero", "-3.14", "3.14", "0", "6.28", 101, 100, 101, 102, 0.06279999999998837,
                   0.06279999999998837, 3.2655999999993917, 6.342799999998832},
        // DFi is 0.8348999999999069 when one hundredth is held as a double.
        BoundsCase{"HundredthInExtended", "8.87", "92.36", "0", "6.28", 101, 100, 101, 102,
                   0.8348999999999068, 0.06279999999998837, 94.02979999998568, 6.342799999998832},
        BoundsCase{"FiDecreasing", "6.28", "0", "0", "6.28", 1, 100, 101, 1, -0.06279999999998837,
                   0.06279999999998837, 6.217199999998847, 6.342799999998832},
        BoundsCase{"PsiDecreasing", "0", "6.28", "6.28", "0", 100, 1, 1, 101, 0.06279999999998837,
                   -0.06279999999998837, 6.342799999998832, 6.217199999998847},
        BoundsCase{"FiEqual", "1", "1", "0", "6.28", 1, 100, 101, 1, 0, 0.06279999999998837, 1,
                   6.342799999998832},
        BoundsCase{"PsiEqual", "0", "6.28", "2", "2", 100, 1, 1, 101, 0.06279999999998837, 0,
                   6.342799999998832, 2},
        BoundsCase{"BothEqual", "1", "1", "2", "2", 1, 1, 1, 1, 0, 0, 1, 2},
        BoundsCase{"BeyondTrigRange", "1e19", "2e19", "1e19", "2e19", 100, 100, 101, 101,
                   1.0000000000001573e+17, 1.0000000000001573e+17, 2.0100000000003228e+19,
                   2.0100000000003228e+19}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the outer running value (Fi in family 1, Psi in family 2) when each
// curve is handed to DrawPolyline and again at its progress step.
class OuterValues : public DrawObserver {
  public:
    explicit OuterValues(TDraw3D& draw3d) : draw3d_(draw3d) {}
    void CurveStarting(int family, unsigned) override {
        family_ = family;
        atCurve[family].push_back(family == 1 ? draw3d_.Fi : draw3d_.Psi);
    }
    void ProgressStep() override { atStep[family_].push_back(family_ == 1 ? draw3d_.Fi : draw3d_.Psi); }
    std::vector<double> atCurve[3], atStep[3];

  private:
    TDraw3D& draw3d_;
    int family_ = 0;
};

TEST(Sweep, DefaultRunningSums) {
    TestView view;
    OuterValues values(*view);
    view->Observer = &values;
    view.Store(DefaultParameterTexts());
    ASSERT_EQ(view->Fi2, 6.279999999998836);
    view->DrawSurface();

    ASSERT_EQ(values.atCurve[1].size(), 100u);
    EXPECT_EQ(values.atCurve[1].front(), 0);
    EXPECT_EQ(values.atCurve[1].back(), 6.217199999998854); // the 99th running sum
    EXPECT_EQ(values.atStep[1].back(), 6.279999999998843);  // the 100th, just above the bound
    // The outer value has advanced before the progress step.
    EXPECT_EQ(values.atStep[1][0], 0.06279999999998837);
    ASSERT_EQ(values.atCurve[2].size(), 101u);
    EXPECT_EQ(values.atCurve[2].back(), 6.279999999998843);
    EXPECT_EQ(values.atStep[2].back(), 6.342799999998832);
}

TEST(Sweep, DefaultDrawingTotals) {
    TestView view;
    DrawTally tally;
    view->Observer = &tally;
    int outOfOrder = 0;
    view.platform.events.onProcess = [&] {
        outOfOrder += view.platform.image.repaints != view.platform.events.calls; // repaint comes first
    };
    view.Store(DefaultParameterTexts());
    view->DrawSurface();
    EXPECT_EQ(tally.linesDrawn, 20000);
    EXPECT_EQ(tally.linesRefused, 0);
    EXPECT_EQ(tally.progressSteps, 201);
    EXPECT_EQ(outOfOrder, 0);
    // The torus lies inside the default window; the last curves drawn are green.
    EXPECT_GT(view.CountPixels(kRed), 0);
    EXPECT_GT(view.CountPixels(kGreen), 0);
    EXPECT_EQ(view.CountPixels(kRed) + view.CountPixels(kGreen) + view.CountPixels(kWhite), 600 * 500);
}

TEST(TorusPoint, AnglesAndTheTrigLimit) {
    const TPoint3D origin = TorusPoint(3, 1, 0, 0);
    EXPECT_EQ(origin.X, 0);
    EXPECT_EQ(origin.Y, 4);
    EXPECT_EQ(origin.Z, 0);

    const TPoint3D top = TorusPoint(3, 1, 0, std::numbers::pi / 2);
    EXPECT_EQ(top.X, 0);
    EXPECT_NEAR(top.Y, 3, 1e-15);
    EXPECT_EQ(top.Z, 1);

    const TPoint3D side = TorusPoint(3, 1, std::numbers::pi / 2, 0);
    EXPECT_EQ(side.X, 4);
    EXPECT_NEAR(side.Y, 0, 1e-15);

    // From 2^63 on sine and cosine give 0, either sign.
    for (double angle : {0x1p63, -0x1p63, 1e19}) {
        const TPoint3D p = TorusPoint(3, 1, angle, angle);
        EXPECT_EQ(p.X, 0) << angle;
        EXPECT_EQ(p.Y, 0) << angle;
        EXPECT_EQ(p.Z, 0) << angle;
    }
    const TPoint3D below = TorusPoint(3, 1, std::nextafter(0x1p63, 0), 0);
    EXPECT_NE(below.X, 0);
}

// Checks every curve handed to DrawPolyline against TorusPoint, bit for bit,
// at the running values the sweep went through; tallies the drawing as well.
class CurveChecker : public DrawTally {
  public:
    explicit CurveChecker(TDraw3D& draw3d) : draw3d_(draw3d) {}
    void CurveStarting(int family, unsigned count) override {
        DrawTally::CurveStarting(family, count);
        // Family 1 runs psi from Psi1 at a fixed Fi, family 2 fi from Fi1 at a fixed Psi.
        double running = family == 1 ? draw3d_.Psi1 : draw3d_.Fi1;
        const double step = family == 1 ? draw3d_.DPsi : draw3d_.DFi;
        for (unsigned k = 0; k < count; ++k) {
            const TPoint3D want =
                family == 1 ? TorusPoint(3, 1, draw3d_.Fi, running) : TorusPoint(3, 1, running, draw3d_.Psi);
            const TPoint3D got = draw3d_.Points[k];
            ++checked;
            if (std::bit_cast<std::uint64_t>(got.X) != std::bit_cast<std::uint64_t>(want.X) ||
                std::bit_cast<std::uint64_t>(got.Y) != std::bit_cast<std::uint64_t>(want.Y) ||
                std::bit_cast<std::uint64_t>(got.Z) != std::bit_cast<std::uint64_t>(want.Z))
                ++mismatches;
            running = NextRunningValue(running, step);
        }
    }
    int checked = 0;
    int mismatches = 0;

  private:
    TDraw3D& draw3d_;
};

// The sweep keeps sines and cosines from curve to curve and from run to run;
// runs with other bounds in between must not leave it a stale value.
TEST(Sweep, PointsAreTorusPointsBitForBit) {
    TestView view;
    CurveChecker checker(*view);
    view->Observer = &checker;
    const ParameterTexts runs[] = {
        DefaultParameterTexts(),
        DefaultTextsWith({{"fi1", "-3.14"}, {"fi2", "3.14"}}),
        DefaultTextsWith({{"psi1", "0.5"}, {"psi2", "1"}, {"fi1", "0.0314"}}),
        DefaultParameterTexts(),
        DefaultParameterTexts(),
        DefaultTextsWith({{"fi1", "6.28"}, {"fi2", "0"}, {"psi1", "6.28"}, {"psi2", "0"}}),
        DefaultTextsWith({{"fi1", "9e18"}, {"fi2", "1e19"}}), // crosses 2^63
    };
    for (const ParameterTexts& texts : runs) {
        view.Store(texts);
        view->DrawSurface();
    }
    // Every point of every curve: one line per point but the last, and one progress step.
    EXPECT_EQ(checker.checked, checker.linesDrawn + checker.linesRefused + checker.progressSteps);
    EXPECT_GT(checker.checked, 100000);
    EXPECT_EQ(checker.mismatches, 0);
}

// Fewer curves: the counts divide the other bounds' range into that many steps, the limits
// and the points of each curve stay as at the full density.
struct CurvesCase {
    const char* name;
    int fiCurves, psiCurves;
    const char *fi1, *fi2, *psi1, *psi2;
    int curves1;
    unsigned points1;
    int curves2;
    unsigned points2;
    double secondFi, secondPsi; // the outer value of each family's second curve
};

class SweepCurves : public ::testing::TestWithParam<CurvesCase> {};

TEST_P(SweepCurves, CountsPointsAndPlaces) {
    const CurvesCase& c = GetParam();
    TestView view;
    CurveChecker checker(*view);
    OuterValues values(*view);
    ObserverPair both(&checker, &values);
    view->Observer = &both;
    view->Style.fiCurves = c.fiCurves;
    view->Style.psiCurves = c.psiCurves;
    view.Store(DefaultTextsWith({{"fi1", c.fi1}, {"fi2", c.fi2}, {"psi1", c.psi1}, {"psi2", c.psi2}}));
    view->DrawSurface();

    const DrawTally::Family f1 = checker.Summary(1), f2 = checker.Summary(2);
    EXPECT_EQ(f1.curves, c.curves1);
    EXPECT_EQ(f2.curves, c.curves2);
    if (c.curves1 > 0) {
        EXPECT_EQ(f1.minPoints, c.points1);
        EXPECT_EQ(f1.maxPoints, c.points1);
        if (c.curves1 > 1) {
            EXPECT_EQ(values.atCurve[1][1], c.secondFi);
        }
    }
    if (c.curves2 > 0) {
        EXPECT_EQ(f2.minPoints, c.points2);
        EXPECT_EQ(f2.maxPoints, c.points2);
        if (c.curves2 > 1) {
            EXPECT_EQ(values.atCurve[2][1], c.secondPsi);
        }
    }
    EXPECT_EQ(checker.progressSteps, c.curves1 + c.curves2);
    EXPECT_EQ(checker.mismatches, 0); // every point the torus point at its running values
    if (c.curves1 + c.curves2 == 0) {
        EXPECT_EQ(view.CountPixels(kWhite), 600 * 500);
    }
}

// 100 is the sample step itself (the Defaults row is the full drawing's); 0 leaves a family
// out. Over 0 to 100 the steps are exact: N curves of constant fi end on the bound (N + 1),
// family 2 stops one sample step beyond it; over 0 to 6.28 the running sum of 24 steps of
// 0.26166... stays at the bound, of 100 steps of 0.0628 ends just above it. One curve, whatever
// the count, when the bounds are equal or decreasing.
INSTANTIATE_TEST_SUITE_P(
    , SweepCurves,
    ::testing::Values(
        CurvesCase{"Defaults", 100, 100, "0", "6.28", "0", "6.28", 100, 100, 101, 101, 0.06279999999998837,
                   0.06279999999998837},
        CurvesCase{"TwentyFour", 24, 24, "0", "6.28", "0", "6.28", 25, 100, 25, 101, 0.26166666666661815,
                   0.26166666666661815},
        CurvesCase{"ExactQuarters", 25, 4, "0", "100", "0", "100", 26, 101, 5, 102, 4, 25},
        CurvesCase{"OneStep", 1, 1, "0", "100", "-1", "1", 2, 100, 2, 102, 100, 1},
        CurvesCase{"NoFiCurves", 0, 12, "0", "6.28", "0", "6.28", 0, 0, 13, 101, 0, 0.5233333333332363},
        CurvesCase{"NoPsiCurves", 12, 0, "0", "6.28", "0", "6.28", 12, 100, 0, 0, 0.5233333333332363, 0},
        CurvesCase{"Neither", 0, 0, "0", "6.28", "0", "6.28", 0, 0, 0, 0, 0, 0},
        CurvesCase{"Decreasing", 10, 10, "6.28", "0", "6.28", "0", 1, 1, 1, 1, 0, 0},
        CurvesCase{"EqualBounds", 10, 10, "1", "1", "2", "2", 1, 1, 1, 1, 0, 0},
        CurvesCase{"Thousand", 1000, 1000, "0", "1", "0", "1", 1000, 100, 1011, 101, 0.001, 0.001}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawing with fewer curves is the full drawing's curves at the same parameters: over
// 0 to 100 every fourth curve of the full density, point for point.
TEST(Sweep, FewerCurvesAreCurvesOfTheFullDrawing) {
    struct Recorder : DrawObserver {
        explicit Recorder(TDraw3D& v) : v(v) {}
        void CurveStarting(int family, unsigned count) override {
            curves[family].emplace_back(v.Points, v.Points + count);
        }
        TDraw3D& v;
        std::vector<std::vector<TPoint3D>> curves[3];
    };
    const ParameterTexts texts =
        DefaultTextsWith({{"fi1", "0"}, {"fi2", "100"}, {"psi1", "0"}, {"psi2", "100"}});
    TestView full, fewer;
    Recorder all(*full), some(*fewer);
    full->Observer = &all;
    fewer->Observer = &some;
    fewer->Style.fiCurves = 25;
    fewer->Style.psiCurves = 25;
    full.Store(texts);
    fewer.Store(texts);
    full->DrawSurface();
    fewer->DrawSurface();
    for (int family : {1, 2}) {
        ASSERT_EQ(some.curves[family].size(), 26u) << family;
        for (std::size_t k = 0; k < some.curves[family].size(); ++k) {
            const auto &a = some.curves[family][k], &b = all.curves[family][4 * k];
            ASSERT_EQ(a.size(), b.size()) << family << " " << k;
            for (std::size_t i = 0; i < a.size(); ++i)
                ASSERT_TRUE(std::memcmp(&a[i], &b[i], sizeof(TPoint3D)) == 0)
                    << family << " " << k << " " << i;
        }
    }
}

TEST(Sweep, BeyondTheTrigRangeEveryPointIsTheOrigin) {
    TestView view;
    view.Store(DefaultTextsWith({{"fi1", "1e19"}, {"fi2", "2e19"}, {"psi1", "1e19"}, {"psi2", "2e19"}}));
    view->DrawSurface();
    for (int k = 0; k < 101; ++k) {
        EXPECT_EQ(view->Points[k].X, 0) << k;
        EXPECT_EQ(view->Points[k].Y, 0) << k;
        EXPECT_EQ(view->Points[k].Z, 0) << k;
    }
    EXPECT_EQ(view.Pixel(300, 250), kGreen); // the origin's pixel
    EXPECT_EQ(view.CountPixels(kWhite), 600 * 500 - 1);
}

// A large I1 keeps the first red curve (fi = 0, so x = 0) on the canvas and
// sends the next one beyond the 32-bit pixel range.
TEST(Sweep, AnErrorMidwayKeepsWhatWasDrawn) {
    TestView view;
    DrawTally tally;
    view->Observer = &tally;
    std::vector<std::uint8_t> afterFirstCurve;
    view.platform.events.onProcess = [&] {
        if (view.platform.events.calls == 1) afterFirstCurve = view.Bytes();
    };
    view.Store(DefaultTextsWith({{"i1", "1e12"}}));
    try {
        view->DrawSurface();
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(tally.Summary(1).curves, 2);
    EXPECT_EQ(tally.linesDrawn, 99);
    EXPECT_EQ(tally.progressSteps, 1);
    EXPECT_GT(view.CountPixels(kRed), 100);
    EXPECT_EQ(view.Bytes(), afterFirstCurve);
    // The state stays as the error found it: in the second curve, its points built.
    EXPECT_EQ((Rgb{view->PenRed, view->PenGreen, view->PenBlue}), kRed);
    EXPECT_EQ(view->Fi, 0.06279999999998837);
    EXPECT_EQ(view->Psi, 6.279999999998843);

    // The next drawing computes normally.
    view.platform.events.onProcess = nullptr;
    view.Store(DefaultParameterTexts());
    view->DrawSurface();
    EXPECT_EQ(view.Bytes(), PictureOf(DefaultParameterTexts()));
}

struct FailCase {
    const char* name;
    ParameterTexts texts;
    MathFault fault;
    bool inSetWindow;
    friend void PrintTo(const FailCase& c, std::ostream* os) { // the fields changed from the defaults
        const ParameterTexts defaults = DefaultParameterTexts();
        for (int i = 0; i < kParameterCount; ++i)
            if (c.texts[i] != defaults[i]) *os << kParameterFields[i].key << " = \"" << c.texts[i] << "\" ";
    }
};

class SweepFailsBeforeAnyLine : public ::testing::TestWithParam<FailCase> {};

// After a complete default run, a drawing that fails before its first line
// leaves a white canvas; a failing SetWindow also leaves the colour, the steps
// and the running values of the previous run.
TEST_P(SweepFailsBeforeAnyLine, WhiteCanvasOldState) {
    const FailCase& c = GetParam();
    TestView view;
    view.Store(DefaultTextsWith({{"fi2", "3"}, {"psi2", "2"}}));
    view->DrawSurface();
    const double dFi = view->DFi, dPsi = view->DPsi, fi = view->Fi, psi = view->Psi;

    DrawTally tally;
    view->Observer = &tally;
    view.Store(c.texts);
    try {
        view->DrawSurface();
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_EQ(e.Fault(), c.fault);
    }
    EXPECT_EQ(view.CountPixels(kWhite), 600 * 500);
    EXPECT_EQ(tally.linesDrawn + tally.linesRefused, 0);
    EXPECT_EQ(tally.progressSteps, 0);
    if (c.inSetWindow) {
        EXPECT_EQ((Rgb{view->PenRed, view->PenGreen, view->PenBlue}), kGreen);
        EXPECT_EQ(view->DFi, dFi);
        EXPECT_EQ(view->DPsi, dPsi);
        EXPECT_EQ(view->Fi, fi);
        EXPECT_EQ(view->Psi, psi);
    }
}

INSTANTIATE_TEST_SUITE_P(, SweepFailsBeforeAnyLine,
                         ::testing::Values(FailCase{"EqualLeftAndRight", DefaultTextsWith({{"x2", "-5"}}),
                                                    MathFault::DivisionByZero, true},
                                           FailCase{"EqualBottomAndTop", DefaultTextsWith({{"y1", "3"}}),
                                                    MathFault::DivisionByZero, true},
                                           // ScaleX 6e8: the first point, (0, 4, 0), lands near column 2.4e9.
                                           FailCase{"NarrowWindow",
                                                    DefaultTextsWith({{"x1", "0"}, {"x2", "0.000001"}}),
                                                    MathFault::InvalidOperation, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NestedCase {
    const char* name;
    int pressedAtStep;     // the progress step in which Start is pressed
    int stepsBefore;       // progress steps of the outer run before it
    int curvesAfterNested; // curves the outer run draws once the nested one returns
    friend void PrintTo(const NestedCase& c, std::ostream* os) {
        *os << "Start pressed in progress step " << c.pressedAtStep;
    }
};

class NestedStart : public ::testing::TestWithParam<NestedCase> {};

// A Start pressed inside a progress step runs a whole nested drawing there; the
// interrupted run then goes on from the state the nested one left.
TEST_P(NestedStart, RunGoesOnFromNestedState) {
    const NestedCase& c = GetParam();
    // Nested values with other counts than the defaults: 101 curves of 100
    // points, then 101 curves of 102 points.
    const ParameterTexts nested = DefaultTextsWith({{"fi1", "-3.14"}, {"fi2", "3.14"}, {"i1", "-0.3"}});
    TestView view;
    DrawTally tally;
    view->Observer = &tally;
    std::size_t nestedEnd = 0;
    view.platform.events.onProcess = [&] {
        if (view.platform.events.calls != c.pressedAtStep) return;
        view.Store(nested);
        view->DrawSurface();
        nestedEnd = tally.curves.size();
    };
    view.Store(DefaultParameterTexts());
    view->DrawSurface();

    const std::size_t nestedCurves = 101 + 101;
    ASSERT_EQ(nestedEnd, c.stepsBefore + nestedCurves);
    ASSERT_EQ(tally.curves.size(), nestedEnd + c.curvesAfterNested);
    for (std::size_t i = nestedEnd; i < tally.curves.size(); ++i) {
        EXPECT_EQ(tally.curves[i].family, 2) << i;
        EXPECT_EQ(tally.curves[i].count, 102u) << i;
    }
    EXPECT_EQ(tally.progressSteps, long(tally.curves.size()));
    EXPECT_EQ(view.Bytes(), PictureOf(nested));
}

INSTANTIATE_TEST_SUITE_P(, NestedStart,
                         ::testing::Values(NestedCase{"InFamilyOneRedrawsFamilyTwo", 3, 3, 101},
                                           NestedCase{"AtTheLastRedCurve", 100, 100, 101},
                                           NestedCase{"DuringFamilyTwoTheRunEnds", 150, 150, 0},
                                           NestedCase{"AtTheLastGreenCurve", 201, 201, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
