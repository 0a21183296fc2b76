// Projection, the window map and its pixel rounding, segments and polylines.

#include "floatmath.h"
#include "numbertext.h"
#include "testview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs f and returns the fault it raised; fails the test when it raised none.
template <class F> MathFault FaultOf(F&& f) {
    try {
        f();
    } catch (const MathError& e) {
        return e.Fault();
    }
    ADD_FAILURE() << "no MathError";
    return MathFault::Overflow;
}

// A view whose window is the default one: -5..5 by -3..3 on 600 x 500.
class DefaultWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        view.Store(DefaultParameterTexts());
        view->SetWindow(view->X1, view->X2, view->Y1, view->Y2);
    }
    TestView view;
};

struct WindowCase {
    const char* name;
    const char *x1, *x2, *y1, *y2; // as entered
    double scaleX, scaleY, offsetX, offsetY;
    friend void PrintTo(const WindowCase& c, std::ostream* os) {
        *os << "x " << c.x1 << " to " << c.x2 << ", y " << c.y1 << " to " << c.y2;
    }
};

class SetWindowCases : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SetWindowCases, Coefficients) {
    const WindowCase& c = GetParam();
    TestView view;
    view->SetWindow(ConvertEntry(c.x1, "x1"), ConvertEntry(c.x2, "x2"), ConvertEntry(c.y1, "y1"),
                    ConvertEntry(c.y2, "y2"));
    EXPECT_EQ(view->ScaleX, c.scaleX);
    EXPECT_EQ(view->ScaleY, c.scaleY);
    EXPECT_EQ(view->OffsetX, c.offsetX);
    EXPECT_EQ(view->OffsetY, c.offsetY);
}

// OffsetX of the second case comes out as 172.11796246646125 when taken from
// the unrounded quotient instead of the stored ScaleX.
INSTANTIATE_TEST_SUITE_P(
    , SetWindowCases,
    ::testing::Values(WindowCase{"Defaults", "-5", "5", "-3", "3", 60, 83.33333333333333, 300, 250},
                      WindowCase{"OffsetFromStoredScale", "-1.07", "2.66", "-3", "3", 160.85790884720382,
                                 83.33333333333333, 172.11796246646128, 250},
                      WindowCase{"MirroredLeftRight", "5", "-5", "-3", "3", -60, 83.33333333333333, 300, 250},
                      WindowCase{"MirroredTopBottom", "-5", "5", "3", "-3", 60, -83.33333333333333, 300,
                                 250}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowErrorCase {
    const char* name;
    double x1, x2, y1, y2;
    MathFault fault;
    bool scaleXStored; // the failure comes after ScaleX
    friend void PrintTo(const WindowErrorCase& c, std::ostream* os) {
        *os << "x " << c.x1 << " to " << c.x2 << ", y " << c.y1 << " to " << c.y2;
    }
};

class SetWindowErrors : public ::testing::TestWithParam<WindowErrorCase> {};

// SetWindow stops at the failing quotient; what it stored before stays.
TEST_P(SetWindowErrors, StopAtTheFailingQuotient) {
    const WindowErrorCase& c = GetParam();
    TestView view;
    view->ScaleX = 11, view->ScaleY = 12, view->OffsetX = 13, view->OffsetY = 14;
    EXPECT_EQ(FaultOf([&] { view->SetWindow(c.x1, c.x2, c.y1, c.y2); }), c.fault);
    EXPECT_EQ(view->ScaleX, c.scaleXStored ? 60 : 11);
    EXPECT_EQ(view->ScaleY, 12);
    EXPECT_EQ(view->OffsetX, 13);
    EXPECT_EQ(view->OffsetY, 14);
}

INSTANTIATE_TEST_SUITE_P(
    , SetWindowErrors,
    ::testing::Values(
        WindowErrorCase{"EqualLeftAndRight", 2, 2, -3, 3, MathFault::DivisionByZero, false},
        WindowErrorCase{"EqualBottomAndTop", -5, 5, 1, 1, MathFault::DivisionByZero, true},
        WindowErrorCase{"ScaleXBeyondDoubleRange", 0, 1e-320, -3, 3, MathFault::Overflow, false},
        WindowErrorCase{"ScaleYBeyondDoubleRange", -5, 5, 0, 1e-320, MathFault::Overflow, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultWindow, MapsDrawingPlanePointsToPixels) {
    struct {
        double u;
        std::int32_t column;
    } const columns[] = {
        {0, 300},     {4, 540},     {-5, 0},       {5, 600}, // origin, torus point, edges
        {0.125, 308}, {0.375, 322}, {-0.125, 292},           // 307.5, 322.5, 292.5: ties to even
        {4.99, 599},  {4.995, 600},                          // 599.4, 599.7
    };
    for (const auto& c : columns)
        EXPECT_EQ(view->ScreenX(c.u), c.column) << "U = " << c.u;

    struct {
        double v;
        std::int32_t row;
    } const rows[] = {{0, 250}, {3, 0}, {-3, 500}, {1.5, 125}, {-1.5, 375}};
    for (const auto& r : rows)
        EXPECT_EQ(view->ScreenY(r.v), r.row) << "V = " << r.v;
}

TEST(ScreenXY, MirroredWindowMapsToTheMirrorColumn) {
    TestView view;
    view->SetWindow(5, -5, -3, 3);
    EXPECT_EQ(view->ScreenX(4), 60);
    EXPECT_EQ(view->ScreenX(-4), 540);
    EXPECT_EQ(view->ScreenX(5), 0);
}

// With identity coefficients both mappings see t = the argument itself.
class IdentityMap : public ::testing::Test {
  protected:
    void SetUp() override {
        view->ScaleX = 1, view->OffsetX = 0;
        view->ScaleY = -1, view->OffsetY = 0;
    }
    TestView view{4, 4};
};

TEST_F(IdentityMap, RoundsTiesToEvenAndAcceptsTheSigned32BitRange) {
    struct {
        double t;
        std::int32_t pixel;
    } const cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {-0.5, 0},
        {1.4999999999999998, 1},
        {-1.5, -2},
        {-2147483648.5, INT32_MIN},                     // the lowest t accepted
        {std::nextafter(2147483647.5, 0.0), INT32_MAX}, // just below the first t refused
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->ScreenX(c.t), c.pixel) << "t = " << c.t;
        EXPECT_EQ(view->ScreenY(c.t), c.pixel) << "t = " << c.t;
    }
}

TEST_F(IdentityMap, OutsideTheRangeIsAnInvalidOperation) {
    const double refused[] = {2147483647.5, std::nextafter(-2147483648.5, -3e9),    1e300, -1e300,
                              kNaN,         std::numeric_limits<double>::infinity()};
    for (double t : refused) {
        EXPECT_EQ(FaultOf([&] { view->ScreenX(t); }), MathFault::InvalidOperation) << "t = " << t;
        EXPECT_EQ(FaultOf([&] { view->ScreenY(t); }), MathFault::InvalidOperation) << "t = " << t;
    }
}

// 3 times the double nearest 5/6 is 2.5 + 2^-53: a tie only if the product were
// rounded to double before the conversion.
TEST_F(IdentityMap, ConvertsTheExtendedResultWithoutRoundingToDouble) {
    view->ScaleX = 3;
    view->ScaleY = -3;
    EXPECT_EQ(view->ScreenX(5.0 / 6.0), 3);
    EXPECT_EQ(view->ScreenY(5.0 / 6.0), 3);
}

TEST(Project, SumsInExtendedPrecisionInTheGivenOrder) {
    TestView view;
    struct {
        const char* name;
        double i, j, k;
        TPoint3D p;
        double expected;
    } const cases[] = {
        {"DefaultTorusPoint", -0.5, 1, 0, {0, 4, 0}, 4},
        {"DefaultOrigin", -0.5, 1, 0, {0, 0, 0}, 0},
        // (1e20 - 1e20) + 1, not 1e20 + (-1e20 + 1)
        {"FirstTwoProductsFirst", 1, 1, 1, {1e20, -1e20, 1}, 1},
        // (1 + 2^-30)^2 - (1 + 2^-29) = 2^-60, lost if the product were rounded to double
        {"ProductsKeptExtended", 1 + 0x1p-30, 1, 0, {1 + 0x1p-30, -(1 + 0x1p-29), 0}, 0x1p-60},
    };
    for (const auto& c : cases) {
        view->I1 = c.i, view->J1 = c.j, view->K1 = c.k;
        view->I2 = c.i, view->J2 = c.j, view->K2 = c.k;
        const TPoint2D q = view->Project(c.p);
        EXPECT_EQ(q.U, c.expected) << c.name;
        EXPECT_EQ(q.V, c.expected) << c.name;
    }
    view->I1 = 1e300;
    EXPECT_EQ(FaultOf([&] { view->Project({1e300, 0, 0}); }), MathFault::Overflow);
}

TEST_F(DefaultWindow, DrawSegmentProjectsMapsAndDrawsOneLine) {
    view->DrawSegment({0, 0, 0}, {0, 4, 0}, 200, 0, 0); // pixels (300, 250) to (540, 250)
    EXPECT_EQ(view.CountPixels(kRed), 241);
    for (int x = 300; x <= 540; ++x)
        EXPECT_EQ(view.Pixel(x, 250), kRed) << x;

    // (0, 0, -3) maps to the bottom edge, row 500, off the canvas.
    DrawTally tally;
    view->Observer = &tally;
    view->DrawSegment({0, 0, 0}, {0, 0, -3}, 0, 180, 0);
    EXPECT_EQ(tally.linesRefused, 1);
    EXPECT_EQ(view.CountPixels(kGreen), 0);
}

// Both points are projected before either is mapped: the overflow of the
// second projection comes before the invalid mapping of the first point.
TEST_F(DefaultWindow, DrawSegmentProjectsBothPointsBeforeMapping) {
    view->I1 = 1e300;
    const TPoint3D offRange{1e-290, 0, 0}; // U = 1e10: beyond the 32-bit range once mapped
    EXPECT_EQ(FaultOf([&] { view->DrawSegment(offRange, {1e300, 0, 0}, 0, 0, 0); }), MathFault::Overflow);
    EXPECT_EQ(FaultOf([&] { view->DrawSegment(offRange, {0, 0, 0}, 0, 0, 0); }), MathFault::InvalidOperation);
}

class Polyline : public DefaultWindow {
  protected:
    void SetUp() override {
        DefaultWindow::SetUp();
        view->Observer = &tally;
        for (int k = 0; k < CurveCapacity; ++k) // a slow spiral, on the canvas everywhere
            points[k] = {0, 0.004 * k * std::cos(k * 0.1), 0.002 * k * std::sin(k * 0.1)};
    }
    DrawTally tally;
    TPoint3D points[CurveCapacity];
};

TEST_F(Polyline, DrawsCountMinusOneSegmentsAndRefusesAnOversizedCount) {
    struct {
        unsigned count;
        int lines;
    } const cases[] = {{0, 0}, {1, 0}, {2, 1}, {101, 100}, {801, 800}, {802, 0}, {65535, 0}};
    for (const auto& c : cases) {
        tally = {};
        view->FillCanvas(255, 255, 255);
        view->DrawPolyline(points, static_cast<std::uint16_t>(c.count), 1, 2, 3);
        EXPECT_EQ(tally.linesDrawn, c.lines) << c.count << " points";
        EXPECT_EQ(tally.linesRefused, 0) << c.count << " points";
        if (c.lines == 0) {
            EXPECT_EQ(view.CountPixels(kWhite), 600 * 500) << c.count << " points";
        }
    }
}

TEST_F(Polyline, APointOffTheCanvasRemovesBothSegmentsAtIt) {
    TestView reference;
    reference.Store(DefaultParameterTexts());
    reference->SetWindow(-5, 5, -3, 3);
    points[2] = {0, 5, 0}; // U = 5: column 600
    view->DrawPolyline(points, 5, 1, 2, 3);
    EXPECT_EQ(tally.linesDrawn, 2);
    EXPECT_EQ(tally.linesRefused, 2);
    // Segments 0-1 and 3-4 are the ones drawn.
    reference->DrawSegment(points[0], points[1], 1, 2, 3);
    reference->DrawSegment(points[3], points[4], 1, 2, 3);
    EXPECT_EQ(view.Bytes(), reference.Bytes());
}

// DrawPolyline reads every point before its first line: changing the caller's array
// while it draws (here from the observer, on the first line) must not reach the drawing.
TEST_F(Polyline, ReadsEveryPointBeforeItsFirstLine) {
    struct Scrambler : DrawObserver {
        void LineHandled(TPixel, TPixel, bool) override {
            if (!done)
                for (TPoint3D& p : draw3d->Points)
                    p = {0, 1e6, 0};
            done = true;
        }
        TDraw3D* draw3d = nullptr;
        bool done = false;
    } scrambler;
    std::copy(std::begin(points), std::end(points), std::begin(view->Points));
    scrambler.draw3d = &*view;
    view->Observer = &scrambler;
    view->DrawPolyline(view->Points, 50, 1, 2, 3);

    TestView reference;
    reference.Store(DefaultParameterTexts());
    reference->SetWindow(-5, 5, -3, 3);
    reference->DrawPolyline(points, 50, 1, 2, 3);
    EXPECT_EQ(view.Bytes(), reference.Bytes());
}

} // namespace
