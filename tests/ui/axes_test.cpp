#include "axesoverlay.h"
#include "uitest.h"
#include "views.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- the readings

struct ReadingCase {
    // Used as the name of the generated test, so it must be unique and made of letters and digits.
    const char* name;
    // The end of the unit axis on the picture, u to the right and v upwards. For -0.866025, -0.5
    // the length is 1 and the angle atan(0.5 / 0.866025) = 30° below the horizontal, on the left.
    double u, v;
    const char* text;
};

// The axes of the standard axonometries, and the edges of the definition.
constexpr ReadingCase kReadings[] = {
    {"IsometricX", -0.866025, -0.5, "30.0\u00B0 left  1.000"},
    {"IsometricY", 0.866025, -0.5, "30.0\u00B0 right  1.000"},
    {"DimetricX", -0.371572, -0.334565, "42.0\u00B0 left  0.500"},
    {"DimetricY", 0.992546, -0.121869, "7.0\u00B0 right  1.000"},
    {"CabinetX", -0.353553, -0.353553, "45.0\u00B0 left  0.500"},
    {"PlanometricY", 0.5, -0.866025, "60.0\u00B0 right  1.000"},
    {"UpwardZ", 0, 1, "up  1.000"},
    {"DownwardLong", 0, -2.5, "down  2.500"},
    {"RisingLeft", -1, 1, "45.0\u00B0 above, left  1.414"},
    {"HairAboveHorizontal", 1, 1e-9, "right  1.000"},
    {"SideViewX", -1, 0, "left  1.000"},
    {"HairOffVertical", 1e-9, 1, "up  1.000"},
    {"SeenEndOn", 0, 0, "end-on  0.000"},
};

class AxisReadingText : public testing::TestWithParam<ReadingCase> {};

// A slant too small to show, such as 1e-9 against 1, reads as a plain direction with no angle, and
// an axis of length zero as end-on. The expected texts hold a degree sign, hence the conversion
// from UTF-8.
TEST_P(AxisReadingText, GivesAngleBelowTheHorizontalAndScale) {
    const ReadingCase& c = GetParam();
    EXPECT_EQ(axisReadingText(readAxis(c.u, c.v)), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisReadingText, testing::ValuesIn(kReadings),
                         [](const testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- on screen

// The view's screen in device pixels, and where the tripod lies on it.
QImage viewScreen(ViewWindow& view) {
    // One fixed format of 32 bits a pixel lets two grabs be compared directly and read as QRgb.
    return onScreen(view).convertToFormat(QImage::Format_RGB32);
}

QRect tripodOnScreen(ViewWindow& view) {
    // The place depends on the projection and picture of the moment, so this has to be asked after
    // the drawing it is meant for.
    const TDraw3D& e = view.draw3d();
    const QRect inImage = axesOverlayRect(view.Image->font(), view.Image->visibleRegion().boundingRect(),
                                          {e.I1, e.I2, e.J1, e.J2, e.K1, e.K2}, &view.Image->Picture());
    // From the image widget's coordinates to the window's, then to device pixels: at a ratio of 2
    // the point (10, 20) becomes (20, 40).
    const QRect logical = inImage.translated(view.Image->mapTo(&view, QPoint(0, 0)));
    const qreal ratio = view.devicePixelRatioF();
    return QRect(logical.topLeft() * ratio, logical.size() * ratio);
}

// Where two screens of equal size differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    // Starts empty and grows to the smallest rectangle around all differences; it stays empty when
    // the screens are equal.
    QRect where;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x]) where |= QRect(x, y, 1, 1);
    }
    return where;
}

void triggerShowAxes(ViewWindow& view) {
    view.showAxesAction()->trigger();
    // The repaint waits in the event queue; without this a grab would show the screen from before
    // the trigger.
    QCoreApplication::processEvents();
}

// Show Axes paints the tripod over the bottom-left corner of the view and nothing else;
// the canvas and the copied picture stay the torus alone, and turning it off restores the
// screen.
TEST(ShowAxes, PaintsTheTripodOverTheCornerOnly) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow& view = *program.view();
    EXPECT_FALSE(view.showAxesAction()->isChecked());
    program.clickStart();
    QCoreApplication::processEvents();
    const std::vector<std::uint8_t> canvas = program.canvasCopy();
    // The finished drawing must be on screen before the first grab, or its late arrival would
    // count as a change made by the axes.
    ASSERT_TRUE(screenShowsCanvas(view));
    const QImage before = viewScreen(view);

    triggerShowAxes(view);
    ASSERT_TRUE(view.showAxesAction()->isChecked());
    const QImage withAxes = viewScreen(view);
    const QRect changed = differingPixels(before, withAxes);
    const QRect corner = tripodOnScreen(view);
    EXPECT_FALSE(changed.isEmpty());
    // The changed pixels need only lie within the tripod's rectangle, not fill it.
    EXPECT_TRUE(corner.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                          << changed.width() << "x" << changed.height();
    // The box must lie near one side and near the top or bottom. The margin of 20 is in logical
    // pixels, so it is scaled like the grab.
    const double near = 20 * view.devicePixelRatioF();
    EXPECT_TRUE(corner.left() < near || corner.right() > withAxes.width() - near);
    EXPECT_TRUE(corner.top() < near || corner.bottom() > withAxes.height() - near);
    EXPECT_EQ(program.canvasCopy(), canvas);

    view.copyPicture();
    const Bitmap& b = program.canvas();
    // This image wraps the canvas memory without copying it, and its format matches the canvas's
    // blue, green, red byte order.
    const QImage picture(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(), QImage::Format_BGR888);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));

    triggerShowAxes(view);
    EXPECT_FALSE(view.showAxesAction()->isChecked());
    EXPECT_EQ(viewScreen(view), before);
}

// The tripod follows each drawing's projection, and the Starts draw what they drew
// without it.
TEST(ShowAxes, FollowsTheProjectionOfEachDrawing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow& view = *program.view();
    // Switched on before the first Start, so both drawings are made with the overlay showing.
    triggerShowAxes(view);
    program.clickStart();
    QCoreApplication::processEvents();
    const QImage cavalier = viewScreen(view);

    // Only the X and Y axes change; the Z axis keeps its texts, and so does the reference below.
    program.setTexts({{"i1", "-0.866025"}, {"i2", "-0.5"}, {"j1", "0.866025"}, {"j2", "-0.5"}});
    program.clickStart();
    QCoreApplication::processEvents();
    const QImage isometric = viewScreen(view);
    // The reference is drawn without a window, so equal canvases show that the overlay did not
    // alter the drawing.
    HeadlessProgram headless;
    ASSERT_EQ(headless.start(DefaultTextsWith(
                  {{"i1", "-0.866025"}, {"i2", "-0.5"}, {"j1", "0.866025"}, {"j2", "-0.5"}})),
              "");
    EXPECT_EQ(program.canvasCopy(), headless.canvas());

    // The same rectangle is cut from both screens, since copies of different sizes would differ
    // whatever they showed.
    const QRect corner = tripodOnScreen(view);
    EXPECT_NE(cavalier.copy(corner), isometric.copy(corner));
}

// Counts the pixels whose blue or green is not 255. The bounds of a QRect are inclusive, hence the
// <=, and an empty rectangle counts 0. The rectangle must lie on the canvas, as the lines are read
// without a check.
int drawnPixelsIn(const Bitmap& canvas, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += canvas.ScanLine(y)[3 * x] != 255 || canvas.ScanLine(y)[3 * x + 1] != 255;
    return count;
}

// The views where the box covered the torus in its fixed corner: fitted, each leaves a corner
// free, and the box goes there.
TEST(ShowAxes, StandsClearOfTheFittedTorus) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow& view = *program.view();
    triggerShowAxes(view);
    for (const char* key : {"isometric", "cavalier", "planometric", "top", "side"}) {
        SCOPED_TRACE(key);
        // The view's position in the table gives its key: isometric, at index 0, is Key_1 and top,
        // at index 6, is Key_7.
        const int index = static_cast<int>(FindStandardView(key) - kStandardViews.data());
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        QTest::keyClick(&view, Qt::Key(Qt::Key_1 + index));
        QCoreApplication::processEvents();
        const TDraw3D& e = view.draw3d();
        const AxesPlacement boxes =
            axesOverlayPlacement(view.Image->font(), view.Image->visibleRegion().boundingRect(),
                                 {e.I1, e.I2, e.J1, e.J2, e.K1, e.K2}, &view.Image->Picture());
        // The legend has to stand clear as well as the tripod. Each box is cut to the canvas area
        // first, because it may reach beyond the picture.
        for (const QRect& box : {boxes.tripod, boxes.legend})
            EXPECT_EQ(drawnPixelsIn(program.canvas(), box & QRect(0, 0, 600, 500)), 0)
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
}

// ---------------------------------------------------------------- the tripod's names

struct TripodCase {
    const char* name;
    Projection projection;
};

// The standard views, and the views at a tilt stop, where an axis is seen end-on or nearly.
const TripodCase kTripods[] = {
    {"Isometric", {-0.866025, -0.5, 0.866025, -0.5, 0, 1}},
    {"Dimetric", {-0.371572, -0.334565, 0.992546, -0.121869, 0, 1}},
    {"Cavalier", {-0.707107, -0.707107, 1, 0, 0, 1}},
    {"Planometric", {-0.866025, -0.5, 0.5, -0.866025, 0, 1}},
    {"Front", {0, 0, 1, 0, 0, 1}},
    {"Top", {0, -1, 1, 0, 0, 0}},
    {"Side", {1, 0, 0, 0, 0, 1}},
    // Planometric from above: z end-on, x at 30 degrees below the left, where z's name was.
    {"PlanometricFromAbove", {-0.866025, -0.5, 0.5, -0.866025, 0, 0}},
    {"PlanometricAtTheTopStop", Turned({-0.866025, -0.5, 0.5, -0.866025, 0, 1}, 0, -90)},
    {"PlanometricAtTheBottomStop", Turned({-0.866025, -0.5, 0.5, -0.866025, 0, 1}, 0, 90)},
    {"IsometricAtTheTopStop", Turned({-0.866025, -0.5, 0.866025, -0.5, 0, 1}, 0, -90)},
    {"CavalierFromAbove", {-0.707107, -0.707107, 1, 0, 0, 0}},
    {"TopTurned", Turned({0, -1, 1, 0, 0, 0}, 30, 0)},
};

void PrintTo(const TripodCase& c, std::ostream* os) {
    *os << c.name;
}

class TripodNames : public testing::TestWithParam<TripodCase> {};

// Each axis's name stands clear of the other names and of the other arms, inside the tripod's
// box: it covers none of the picture beside the box.
TEST_P(TripodNames, OverlapNoOtherNameOrArmAndStayInTheBox) {
    const Projection& p = GetParam().projection;
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const TripodParts parts = tripodParts(font, QRect(0, 0, 600, 500), p);
    ASSERT_FALSE(parts.box.isEmpty());
    const auto shown = [](const QRectF& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(std::string("axis ") + "xyz"[a] + " at " + shown(parts.names[a]));
        EXPECT_TRUE(QRectF(parts.box).contains(parts.names[a])) << "box " << shown(parts.box);
        for (int b = 0; b < 3; ++b) {
            if (b == a) continue;
            EXPECT_FALSE(parts.names[a].intersects(parts.names[b]))
                << "xyz"[b] << " at " << shown(parts.names[b]);
            if (parts.endOn[b]) continue;
            const QLineF& arm = parts.arms[b];
            for (int k = 0; k <= 100; ++k)
                ASSERT_FALSE(parts.names[a].contains(arm.pointAt(k / 100.0))) << "on the arm of "
                                                                              << "xyz"[b];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, TripodNames, testing::ValuesIn(kTripods),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the first drawing there is no projection to read: the white canvas stays white.
TEST(ShowAxes, ShowsNothingBeforeTheFirstDrawing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    // Grabbed without a Start, so the comparison is with the empty canvas.
    const QImage before = viewScreen(*program.view());
    triggerShowAxes(*program.view());
    EXPECT_EQ(viewScreen(*program.view()), before);
}

} // namespace
