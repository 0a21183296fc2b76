#include "uitest.h"
#include "viewnavigation.h"
#include "views.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// ---------------------------------------------------------------- in the program

void press(StartedProgram& program, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(program.view()->Image, button, {}, at);
}
void moveTo(StartedProgram& program, QPoint at) {
    QTest::mouseMove(program.view()->Image, at);
}
void release(StartedProgram& program, Qt::MouseButton button, QPoint at) {
    QTest::mouseRelease(program.view()->Image, button, {}, at);
}
// At a point of the image. Qt passes a wheel event on to the parent only when it
// comes from the window system, so this one goes to the view window itself.
void wheel(StartedProgram& program, QPoint at, int angle) {
    ViewWindow* view = program.view();
    const QPoint pos = view->Image->mapTo(view, at);
    QWheelEvent event(pos, view->mapToGlobal(pos), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}
// A key in the view window, which takes the keyboard first.
void key(StartedProgram& program, QKeyCombination combination) {
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), combination.key(), combination.keyboardModifiers());
}

// Counts the paint events of the view's image.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

ParameterTexts turnedFrom(ParameterTexts texts, double turn, double tilt) {
    TurnTexts(texts, turn, tilt);
    return texts;
}

// A gesture's drawing is the sweep of Start, shown once: the same canvas as Start's,
// one paint instead of one a curve.
TEST(Navigation, LeftDragDrawsTheTurnedFieldsWholeAsStartDrawsThem) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.setTexts({{"i1", "-0.50001"}}); // the start values, not their rounding, are turned
    const ParameterTexts atStart = fieldsOf(program);
    RecordedReports reports;
    PaintCount paints(program.view()->Image);

    press(program, Qt::LeftButton, {300, 250});
    moveTo(program, {320, 240});
    EXPECT_EQ(program.progress.count, 201);
    EXPECT_EQ(paints.count, 1);
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
    moveTo(program, {450, 250});
    release(program, Qt::LeftButton, {450, 250});

    // 150 pixels across: a quarter turn about z, which keeps k' as typed.
    EXPECT_EQ(fieldsOf(program), turnedFrom(atStart, 90, 0));
    EXPECT_EQ(program.fieldTexts().mid(4, 2), (QStringList{"0", "1"}));
    EXPECT_EQ(program.progress.count, 402);
    EXPECT_EQ(paints.count, 2);
    EXPECT_TRUE(reports.reports.empty());
    const std::vector<std::uint8_t> gestureCanvas = program.canvasCopy();
    program.clickStart();
    EXPECT_TRUE(program.canvasCopy() == gestureCanvas);
    EXPECT_EQ(paints.count, 2 + 201);

    moveTo(program, {500, 300}); // released: no more turning
    EXPECT_EQ(program.progress.count, 603);
}

struct TiltCase {
    const char* name;
    ParameterChanges projection;
    int dragY;
};

// Dragging down brings the top toward the viewer: the model direction that pointed at
// the viewer (mapped to a point before) now shows below the centre, and dragging up
// above it; for the oblique cabinet view as for the default one.
TEST(Navigation, VerticalDragTiltsTheTopTowardTheViewerWhenDraggingDown) {
    const TiltCase cases[] = {
        {"default down", {}, 30},
        {"default up", {}, -30},
        {"cabinet down",
         {{"i1", "-0.353553"}, {"i2", "-0.353553"}, {"j1", "1"}, {"j2", "0"}, {"k1", "0"}, {"k2", "1"}},
         20},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program;
        program.setTexts(c.projection);
        const ParameterTexts atStart = fieldsOf(program);
        const Projection p = ProjectionOf(atStart);
        // Toward the viewer: the cross product of the rows of the projection.
        const double d[3] = {p.j1 * p.k2 - p.k1 * p.j2, p.k1 * p.i2 - p.i1 * p.k2, p.i1 * p.j2 - p.j1 * p.i2};

        press(program, Qt::LeftButton, {300, 250});
        moveTo(program, {300, 250 + c.dragY});
        release(program, Qt::LeftButton, {300, 250 + c.dragY});

        EXPECT_EQ(fieldsOf(program), turnedFrom(atStart, 0, 360.0 * c.dragY / 600));
        const Projection q = ProjectionOf(fieldsOf(program));
        const double up = d[0] * q.i2 + d[1] * q.j2 + d[2] * q.k2;
        EXPECT_LT(c.dragY > 0 ? up : -up, -0.1);
        expectPictureOfTheFields(program);
    }
}

// A jiggle that ends where it began leaves the typed texts exactly as typed.
TEST(Navigation, DragWithNoNetMovementChangesNothing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.setTexts({{"i1", "-0.35355339"}, {"x1", "-5.000001"}});
    const QStringList typed = program.fieldTexts();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        const int steps = program.progress.count;
        press(program, button, {300, 250});
        release(program, button, {300, 250});
        EXPECT_EQ(program.progress.count, steps);
        press(program, button, {300, 250});
        moveTo(program, {301, 251});
        moveTo(program, {300, 250});
        release(program, button, {300, 250});
        EXPECT_EQ(program.fieldTexts(), typed);
    }
    expectPictureOfTheFields(program);
}

TEST(Navigation, WheelZoomsAboutThePointerAndMiddleDragMovesTheWindow) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);

    wheel(program, {300, 250}, 120);
    EXPECT_EQ(program.fieldTexts().mid(6, 4), (QStringList{"-4", "4", "-2.4", "2.4"}));
    EXPECT_EQ(program.progress.count, 201);
    expectPictureOfTheFields(program);

    wheel(program, {300, 250}, -120);
    EXPECT_EQ(program.fieldTexts().mid(6, 4), (QStringList{"-5", "5", "-3", "3"}));

    press(program, Qt::MiddleButton, {100, 100});
    moveTo(program, {160, 50});
    release(program, Qt::MiddleButton, {160, 50});
    EXPECT_EQ(program.fieldTexts().mid(6, 4), (QStringList{"-6", "4", "-3.6", "2.4"}));
    EXPECT_EQ(program.progress.count, 603);
    expectPictureOfTheFields(program);
    EXPECT_EQ(program.fieldTexts().mid(0, 6), (QStringList{"-0.5", "-0.5", "1", "0", "0", "1"}));
}

bool canvasHasLines(const StartedProgram& program) {
    const Bitmap& canvas = program.canvas();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < 3 * canvas.Width(); ++x)
            if (canvas.ScanLine(y)[x] != 255) return true;
    return false;
}

// A pixel the picture shown draws, nearest the canvas's centre along its middle row or column.
std::optional<QPoint> drawnPixel(const StartedProgram& program) {
    const Bitmap& canvas = program.canvas();
    for (int d = 0; d < 250; ++d)
        for (const QPoint p :
             {QPoint(300 + d, 250), QPoint(300 - d, 250), QPoint(300, 250 + d), QPoint(300, 250 - d)})
            if (canvas.ScanLine(p.y())[3 * p.x()] != 255) return p;
    return std::nullopt;
}

// Zooming in stops at the last window that still shows a line of the torus, wherever the
// pointer is (on a line, in the hole), and zooming out where the torus is a few pixels wide;
// the view says why in its status line, without a box.
TEST(Navigation, ZoomStopsWhereThePictureStopsBeingUsefulAndSaysWhy) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    RecordedReports reports;
    wheel(program, {300, 250}, 120);
    const std::optional<QPoint> onLine = drawnPixel(program);
    ASSERT_TRUE(onLine);
    for (const QPoint at : {*onLine, QPoint(300, 250)}) {
        SCOPED_TRACE(at.x());
        key(program, Qt::Key_Home);
        QStringList before;
        int notches = 0;
        for (; notches < 70 && before != program.fieldTexts(); ++notches) {
            before = program.fieldTexts();
            wheel(program, at, 120);
        }
        EXPECT_LT(notches, 40); // long before the fields' precision ends it
        EXPECT_EQ(program.fieldTexts(), before);
        EXPECT_TRUE(program.view()->statusText().startsWith("Zoom stops here: closer in, no line"))
            << program.view()->statusText().toStdString();
        EXPECT_TRUE(canvasHasLines(program));
        expectPictureOfTheFields(program);
        key(program, Qt::Key_Plus);
        EXPECT_EQ(program.fieldTexts(), before);
    }
    EXPECT_EQ(program.progress.count % 201, 0); // every drawing ran to its end

    for (int notch = 0; notch < 100; ++notch)
        wheel(program, {0, 0}, -120);
    EXPECT_EQ(program.view()->statusText(),
              "Zoom stops here: further out, the torus would be less than 8 pixels wide.");
    const ParameterTexts out = fieldsOf(program);
    const double size = TorusPixelSize(ProjectionOf(out), WindowOf(out), 600, 500);
    EXPECT_GE(size, kSmallestTorusPixels);
    EXPECT_LT(size, kSmallestTorusPixels * kZoomPerNotch);
    EXPECT_TRUE(canvasHasLines(program));
    expectPictureOfTheFields(program);
    // The next picture drawn takes the line away.
    key(program, Qt::Key_Home);
    EXPECT_EQ(program.view()->statusText(), "");
    EXPECT_TRUE(reports.reports.empty());
}

// With Clip at the Edge, the lines that leave the canvas keep their part on it, so zooming
// in about a line goes on past where the plain picture would be blank.
TEST(Navigation, ZoomWithClippingGoesDeeperAndStillShowsLines) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    RecordedReports reports;
    wheel(program, {300, 250}, 120);
    const std::optional<QPoint> onLine = drawnPixel(program);
    ASSERT_TRUE(onLine);
    const auto notchesIn = [&] {
        key(program, Qt::Key_Home);
        QStringList before;
        int notches = 0;
        for (; notches < 200 && before != program.fieldTexts(); ++notches) {
            before = program.fieldTexts();
            wheel(program, *onLine, 120);
        }
        return notches;
    };
    const int plain = notchesIn();
    program.view()->clipAction()->trigger();
    ASSERT_TRUE(program.view()->draw3d().Style.clip);
    const int clipped = notchesIn();
    EXPECT_GT(clipped, plain);
    EXPECT_TRUE(canvasHasLines(program));
    EXPECT_TRUE(reports.reports.empty());
}

struct KeyCase {
    const char* name;
    QKeyCombination key;
    ParameterTexts expected;
};

TEST(Navigation, ArrowKeysTurnAndTiltAndPlusAndMinusZoomAboutTheCentre) {
    const ParameterTexts defaults = DefaultParameterTexts();
    const KeyCase cases[] = {
        {"left", Qt::Key_Left, turnedFrom(defaults, -15, 0)},
        {"right", Qt::Key_Right, turnedFrom(defaults, 15, 0)},
        {"shift right", Qt::SHIFT | Qt::Key_Right, turnedFrom(defaults, 1, 0)},
        {"down", Qt::Key_Down, turnedFrom(defaults, 0, 15)},
        {"shift up", Qt::SHIFT | Qt::Key_Up, turnedFrom(defaults, 0, -1)},
        {"plus", Qt::Key_Plus, DefaultTextsWith({{"x1", "-4"}, {"x2", "4"}, {"y1", "-2.4"}, {"y2", "2.4"}})},
        {"minus", Qt::Key_Minus,
         DefaultTextsWith({{"x1", "-6.25"}, {"x2", "6.25"}, {"y1", "-3.75"}, {"y2", "3.75"}})},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program;
        key(program, c.key);
        EXPECT_EQ(fieldsOf(program), c.expected);
        EXPECT_EQ(program.progress.count, 201);
        expectPictureOfTheFields(program);
    }
}

// Every segment's endpoints were on the canvas.
struct RefusedLines : ProgressSteps {
    void LineHandled(TPixel, TPixel, bool drawn) override { refused += !drawn; }
    int refused = 0;
};

void expectFittedWindow(StartedProgram& program, RefusedLines& lines) {
    const PlaneWindow w = WindowOf(fieldsOf(program));
    EXPECT_NEAR(std::abs(w.x2 - w.x1) / 600, std::abs(w.y2 - w.y1) / 500, 1e-6 * std::abs(w.x2 - w.x1));
    EXPECT_EQ(lines.refused, 0);
    expectPictureOfTheFields(program);
}

// The digits choose the menu's views: the six values as the table writes them, and the
// window fitted with equal scales.
TEST(Navigation, DigitKeysWriteTheStandardViewsAndFitTheWindow) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    for (int v = 0; v < static_cast<int>(kStandardViews.size()); ++v) {
        const StandardView& view = kStandardViews[v];
        SCOPED_TRACE(view.key);
        RefusedLines lines;
        program.draw3d().Observer = &lines;
        key(program, Qt::Key(Qt::Key_1 + v));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(program.fieldTexts()[i], view.texts[i]);
        ParameterTexts expected = fieldsOf(program);
        ApplyView(expected, view, 600, 500);
        EXPECT_EQ(fieldsOf(program), expected);
        EXPECT_EQ(lines.count, 201);
        expectFittedWindow(program, lines);
    }
    // The menu shows each view with its key.
    QStringList shown;
    for (QAction* action : program.view()->actions())
        if (!action->shortcut().isEmpty()) shown << action->text() + " " + action->shortcut().toString();
    EXPECT_TRUE(shown.contains("Isometric 1") && shown.contains("Side (from the left) 8"))
        << shown.join(", ").toStdString();
}

TEST(Navigation, FitKeepsTheTorusOnTheCanvasWithEqualScalesAndHomeResets) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.setTexts({{"i1", "-0.7"}, {"j2", "0.3"}, {"y1", "4"}, {"y2", "-4"}, {"psi2", "3"}});
    RefusedLines lines;
    program.draw3d().Observer = &lines;
    key(program, Qt::Key_F);
    EXPECT_EQ(program.fieldTexts()[0], "-0.7");
    const PlaneWindow w = WindowOf(fieldsOf(program));
    EXPECT_GT(w.y1, w.y2); // the window's orientation stays
    expectFittedWindow(program, lines);
    // Shift+F is F: the menu shows a capital.
    const ParameterTexts fitted = fieldsOf(program);
    program.setTexts({{"x1", "-9"}, {"y2", "-2"}});
    key(program, Qt::SHIFT | Qt::Key_F);
    EXPECT_EQ(fieldsOf(program), fitted);

    key(program, Qt::Key_Home);
    EXPECT_EQ(fieldsOf(program), DefaultTextsWith({{"psi2", "3"}}));
    expectPictureOfTheFields(program);
}

// Back and Forward walk the drawings' texts, from both windows; Ctrl+Z in a field
// stays the field's own undo.
TEST(Navigation, BackAndForwardWriteAndDrawTheNeighbouringViews) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    const ParameterTexts defaults = DefaultParameterTexts();
    key(program, Qt::Key_Right);
    const ParameterTexts turned = fieldsOf(program);
    program.panel->navigator()->endBurst(); // the pause after a key
    key(program, Qt::Key_Plus);
    const ParameterTexts zoomedIn = fieldsOf(program);

    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), turned);
    expectPictureOfTheFields(program);
    key(program, Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(fieldsOf(program), defaults);
    expectPictureOfTheFields(program);
    const int steps = program.progress.count;
    key(program, Qt::CTRL | Qt::Key_Z); // nothing before the start-up view
    EXPECT_EQ(program.progress.count, steps);
    key(program, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(fieldsOf(program), turned);

    program.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.panel.get()));
    QTest::keyClick(program.panel->Start_Button, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(fieldsOf(program), zoomedIn);
    expectPictureOfTheFields(program);
    QTest::keyClick(program.panel->Start_Button, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(fieldsOf(program), turned);

    // Ctrl+Z in a field undoes its typing and draws nothing.
    QLineEdit* x1 = program.panel->EditX1;
    x1->setFocus();
    x1->selectAll();
    QTest::keyClicks(x1, "-7");
    const int drawn = program.progress.count;
    QTest::keyClick(x1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(x1->text(), "-5");
    EXPECT_EQ(program.progress.count, drawn);

    // A new view after a step back: what lay ahead is gone.
    key(program, Qt::Key_Minus);
    const ParameterTexts zoomedOut = fieldsOf(program);
    key(program, Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(fieldsOf(program), zoomedOut);
}

// Any of the fourteen fields: a gesture that cannot act says why, as Start does; a drag when
// it ends, and a click that does not move says nothing.
TEST(Navigation, GesturesReportAFieldThatIsNotANumberAsStartDoes) {
    const ParameterChanges cases[] = {{{"k2", "one"}}, {{"x1", "5,0"}}, {{"y2", "1e39"}}, {{"psi1", ""}}};
    for (const ParameterChanges& c : cases) {
        SCOPED_TRACE(c[0].first);
        StartedProgram program;
        program.setTexts(c);
        const QStringList texts = program.fieldTexts();
        RecordedReports reports;
        program.clickStart();
        ASSERT_EQ(reports.reports.size(), 1u);
        const QString startReport = reports.reports[0].text;
        const int startSteps = program.progress.count;

        press(program, Qt::LeftButton, {300, 250});
        release(program, Qt::LeftButton, {300, 250});
        EXPECT_EQ(reports.reports.size(), 1u); // a click, no drag
        press(program, Qt::LeftButton, {300, 250});
        moveTo(program, {350, 250});
        moveTo(program, {360, 250});
        EXPECT_EQ(reports.reports.size(), 1u); // not while the button is held
        release(program, Qt::LeftButton, {360, 250});
        press(program, Qt::MiddleButton, {300, 250});
        moveTo(program, {350, 250});
        release(program, Qt::MiddleButton, {350, 250});
        wheel(program, {300, 250}, 120);
        const QKeyCombination keys[] = {Qt::Key_Left, Qt::SHIFT | Qt::Key_Up, Qt::Key_Plus,
                                        Qt::Key_F,    Qt::SHIFT | Qt::Key_F,  Qt::Key_1};
        for (QKeyCombination k : keys)
            key(program, k);

        EXPECT_EQ(reports.reports.size(), 1u + 3 + std::size(keys));
        for (const RecordedReports::Report& r : reports.reports)
            EXPECT_EQ(r.text, startReport);
        EXPECT_EQ(program.progress.count, startSteps);
        EXPECT_EQ(program.fieldTexts(), texts);
    }
}

// Moves that arrive while Start's drawing runs only write the fields; one whole drawing
// follows when it ends, and what stays on screen is the picture of the last move's fields.
TEST(Navigation, MovesDuringAStartAreCoalescedIntoOneDrawingAfterIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    int deepest = 0;
    std::vector<std::uint8_t> canvasAtFirstEnd;
    program.progress.atStep = [&](int step) {
        deepest = std::max(deepest, program.view()->drawingDepth());
        if (step == 10) {
            postToEventQueue([&program] { press(program, Qt::LeftButton, {300, 250}); });
            for (int x : {330, 340, 350, 360})
                postToEventQueue([&program, x] { moveTo(program, {x, 260}); });
            postToEventQueue([&program] { release(program, Qt::LeftButton, {360, 260}); });
        }
        if (step == 201) canvasAtFirstEnd = program.canvasCopy();
    };
    PaintCount paints(program.view()->Image);

    program.clickStart();

    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(program.progress.count, 402);
    HeadlessProgram start;
    start.start(DefaultParameterTexts());
    EXPECT_TRUE(canvasAtFirstEnd == start.canvas());
    EXPECT_EQ(fieldsOf(program), turnedFrom(DefaultParameterTexts(), 36, 6));
    expectPictureOfTheFields(program);
    EXPECT_EQ(paints.count, 201 + 1);
}

// A gesture's drawing processes no events: a click on Start that arrives meanwhile runs
// after it, not nested in it.
TEST(Navigation, StartClickedDuringAGesturesDrawingRunsAfterIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    int deepest = 0;
    program.progress.atStep = [&](int step) {
        deepest = std::max(deepest, program.view()->drawingDepth());
        if (step == 10) postToEventQueue([&] { program.clickStart(); });
    };
    press(program, Qt::LeftButton, {300, 250});
    moveTo(program, {320, 250});
    release(program, Qt::LeftButton, {320, 250});
    EXPECT_EQ(program.progress.count, 201);
    QCoreApplication::processEvents();

    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(program.progress.count, 402);
    expectPictureOfTheFields(program);
}

// ---------------------------------------------------------------- turns that close

// The digit key of a standard view.
Qt::Key viewKey(const char* view) {
    return Qt::Key(Qt::Key_1 + static_cast<int>(FindStandardView(view) - kStandardViews.data()));
}

ParameterTexts viewTexts(const char* key) {
    ParameterTexts texts = DefaultParameterTexts();
    ApplyView(texts, *FindStandardView(key), 600, 500);
    return texts;
}

struct ClosingCase {
    const char* name;
    const char* view; // chosen with its digit key first
    std::vector<QKeyCombination> keys;
    int times;                 // the keys, this many times over
    QKeyCombination sameAsOne; // what they come to, pressed once; Key_unknown: nothing at all
};

// Keys step from the exact orientation reached, not from its four-decimal texts: steps that
// add up to nothing, or to a full turn, give back the texts the view began with, its six
// decimals included, and steps that add up to one give that one's texts.
TEST(Navigation, TurnsThatCloseEndOnTheTextsTheyBeganFrom) {
    const ClosingCase cases[] = {
        {"24 x Right from isometric", "isometric", {Qt::Key_Right}, 24, Qt::Key_unknown},
        {"360 x Shift+Right from isometric", "isometric", {Qt::SHIFT | Qt::Key_Right}, 360, Qt::Key_unknown},
        {"Right Right Left is Right",
         "isometric",
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left},
         1,
         Qt::Key_Right},
        {"25 x Right is Right", "dimetric", {Qt::Key_Right}, 25, Qt::Key_Right},
        {"down and up again from cabinet",
         "cabinet",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up},
         3,
         Qt::Key_unknown},
        {"turned and tilted, then back",
         "dimetric",
         {Qt::Key_Left, Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Up, Qt::Key_Right},
         5,
         Qt::Key_unknown},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program;
        key(program, viewKey(c.view));
        const ParameterTexts start = fieldsOf(program);
        ASSERT_EQ(start, viewTexts(c.view));
        ParameterTexts expected = start;
        if (c.sameAsOne.key() != Qt::Key_unknown) {
            key(program, c.sameAsOne);
            expected = fieldsOf(program);
            key(program, Qt::Key_Home);
            key(program, viewKey(c.view));
        }
        for (int n = 0; n < c.times; ++n)
            for (QKeyCombination k : c.keys)
                key(program, k);
        EXPECT_EQ(fieldsOf(program), expected);
        expectPictureOfTheFields(program);
    }
}

// Drags too: two drags that cancel, and a drag of a whole turn.
TEST(Navigation, DragsThatCloseEndOnTheTypedTexts) {
    StartedProgram program;
    key(program, Qt::Key_1);
    const ParameterTexts start = fieldsOf(program);
    press(program, Qt::LeftButton, {300, 250});
    moveTo(program, {307, 263});
    release(program, Qt::LeftButton, {307, 263});
    EXPECT_NE(fieldsOf(program), start);
    press(program, Qt::LeftButton, {200, 200});
    moveTo(program, {193, 187});
    release(program, Qt::LeftButton, {193, 187});
    EXPECT_EQ(fieldsOf(program), start);

    press(program, Qt::LeftButton, {0, 250});
    moveTo(program, {300, 250});
    moveTo(program, {600, 250}); // 600 pixels: one turn
    EXPECT_EQ(fieldsOf(program), start);
    release(program, Qt::LeftButton, {600, 250});

    // A step back lands on the exact orientation of its view, not on its texts.
    const auto dragBy = [&](int dx, int dy) {
        press(program, Qt::LeftButton, {300, 250});
        moveTo(program, {300 + dx, 250 + dy});
        release(program, Qt::LeftButton, {300 + dx, 250 + dy});
    };
    dragBy(37, 11);
    dragBy(50, -20);
    key(program, Qt::ALT | Qt::Key_Left);
    dragBy(-37, -11);
    EXPECT_EQ(fieldsOf(program), start);
}

// Typing a projection text starts the exact state again from what is typed.
TEST(Navigation, TypedTextsAreWhereTheNextTurnStarts) {
    StartedProgram program;
    key(program, Qt::Key_1);
    key(program, Qt::Key_Right);
    program.setTexts({{"i1", "-0.70711"}});
    const ParameterTexts typed = fieldsOf(program);
    key(program, Qt::Key_Right);
    EXPECT_EQ(fieldsOf(program), turnedFrom(typed, 15, 0));
    key(program, Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), typed);
}

// The tilt stops at the top and the bottom view: the image of z never points down, and a
// key past the stop draws nothing.
TEST(Navigation, TiltStopsAtTheTopAndBottomViews) {
    for (const Qt::Key direction : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(direction == Qt::Key_Down ? "down" : "up");
        for (const char* view : {"isometric", "dimetric", "front"}) {
            SCOPED_TRACE(view);
            StartedProgram program;
            key(program, viewKey(view));
            for (int n = 0; n < 12; ++n) {
                key(program, direction);
                EXPECT_GE(ProjectionOf(fieldsOf(program)).k2, 0);
            }
            // z level: end-on (within the six decimals of the table's views)
            EXPECT_EQ(program.fieldTexts()[5], "0");
            EXPECT_LT(std::abs(ProjectionOf(fieldsOf(program)).k1), 0.01);
            const int steps = program.progress.count;
            key(program, direction);
            EXPECT_EQ(program.progress.count, steps);
            // A drag past the stop stays there too.
            press(program, Qt::LeftButton, {300, 250});
            moveTo(program, {300, direction == Qt::Key_Down ? 500 : 0});
            release(program, Qt::LeftButton, {300, direction == Qt::Key_Down ? 500 : 0});
            EXPECT_EQ(program.fieldTexts()[5], "0");
            EXPECT_EQ(program.progress.count, steps);
            // The other way turns away from the stop.
            key(program, direction == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_GT(ProjectionOf(fieldsOf(program)).k2, 0.2);
            expectPictureOfTheFields(program);
        }
    }
}

// At a stop, the status line says why, for the tilt as for the zoom; zoomed out to a dot in
// a corner, the refused + points to Fit, which brings the torus back where + works again.
TEST(Navigation, TheTiltStopAndARefusedZoomInSayWhyAndWhatToDo) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    RecordedReports reports;
    for (int n = 0; n < 12; ++n)
        key(program, Qt::Key_Down);
    EXPECT_EQ(program.view()->statusText(),
              "Tilt stops here: the z axis is seen end-on, and further the torus would turn over.");
    key(program, Qt::Key_Up);
    EXPECT_EQ(program.view()->statusText(), "");

    key(program, Qt::Key_Home);
    for (int notch = 0; notch < 100; ++notch)
        wheel(program, {0, 0}, -120);
    const QStringList out = program.fieldTexts();
    key(program, Qt::Key_Plus);
    EXPECT_EQ(program.fieldTexts(), out);
    EXPECT_TRUE(program.view()->statusText().startsWith("Zoom stops here: closer in, no line"));
    EXPECT_TRUE(program.view()->statusText().contains("Fit")) << program.view()->statusText().toStdString();
    key(program, Qt::Key_F);
    key(program, Qt::Key_Plus);
    EXPECT_NE(program.fieldTexts(), out);
    EXPECT_EQ(program.view()->statusText(), "");
    EXPECT_TRUE(reports.reports.empty());
}

// ---------------------------------------------------------------- history by gesture

QAction* viewAction(const StartedProgram& program, const QString& text) {
    for (QAction* action : program.view()->actions())
        if (action->text() == text) return action;
    return nullptr;
}

void expectSteps(const StartedProgram& program, bool back, bool forward) {
    EXPECT_EQ(viewAction(program, "Back")->isEnabled(), back);
    EXPECT_EQ(viewAction(program, "Forward")->isEnabled(), forward);
}

// One drag, with all its moves, is one step back; so is a burst of keys or notches.
TEST(Navigation, OneBackUndoesAWholeDragOrBurst) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    const ParameterTexts atStart = fieldsOf(program);
    press(program, Qt::LeftButton, {300, 250});
    for (int x = 302; x <= 420; x += 2)
        moveTo(program, {x, 250 + (x - 300) / 4});
    release(program, Qt::LeftButton, {420, 280});
    const ParameterTexts dragged = fieldsOf(program);
    for (int n = 0; n < 5; ++n)
        key(program, Qt::Key_Right);
    for (int n = 0; n < 3; ++n)
        wheel(program, {100, 100}, 120);
    const ParameterTexts burst = fieldsOf(program);

    key(program, Qt::ALT | Qt::Key_Left); // ends the burst first
    EXPECT_EQ(fieldsOf(program), dragged);
    expectPictureOfTheFields(program);
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), atStart);
    key(program, Qt::ALT | Qt::Key_Right);
    key(program, Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(fieldsOf(program), burst);
}

// A pause ends a burst: the keys after it are a step of their own.
TEST(Navigation, APauseEndsABurst) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewNavigator& navigator = *program.panel->navigator();
    key(program, Qt::Key_Right);
    key(program, Qt::Key_Right);
    const ParameterTexts first = fieldsOf(program);
    navigator.endBurst();
    key(program, Qt::Key_Minus);
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), first);

    // The timer ends it by itself.
    navigator.setBurstPause(1);
    key(program, Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !navigator.canGoForward() && navigator.history().canGoBack() &&
               *navigator.history().current() == fieldsOf(program);
    }));
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), first);
}

// Each menu action and each Start is a step; Back and Forward are enabled only where
// there is a view to go to.
TEST(Navigation, MenuActionsAndStartAreStepsAndBackAndForwardShowWhereTheyCanGo) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    expectSteps(program, false, false);
    const ParameterTexts atStart = fieldsOf(program);
    key(program, Qt::Key_2);
    const ParameterTexts dimetric = fieldsOf(program);
    expectSteps(program, true, false);
    key(program, Qt::Key_Plus);
    const ParameterTexts zoomedIn = fieldsOf(program);
    key(program, Qt::Key_F);
    const ParameterTexts fitted = fieldsOf(program);
    program.setTexts({{"x2", "7"}});
    program.clickStart();
    const ParameterTexts typed = fieldsOf(program);
    key(program, Qt::Key_Right);
    key(program, Qt::Key_Home);
    EXPECT_EQ(fieldsOf(program), DefaultTextsWith({}));

    const ParameterTexts* expected[] = {&typed, &fitted, &zoomedIn, &dimetric, &atStart};
    key(program, Qt::ALT | Qt::Key_Left); // the turn
    for (const ParameterTexts* texts : expected) {
        key(program, Qt::ALT | Qt::Key_Left);
        EXPECT_EQ(fieldsOf(program), *texts);
    }
    expectSteps(program, false, true);
    const int steps = program.progress.count;
    viewAction(program, "Back")->trigger();
    EXPECT_EQ(program.progress.count, steps);
    key(program, Qt::ALT | Qt::Key_Right);
    expectSteps(program, true, true);
    key(program, Qt::Key_Right); // a new view: nothing lies ahead
    expectSteps(program, true, false);
}

// Typing into a field and then Back shows the view drawn first, and Forward brings the typing
// back: nothing typed is lost, and no view is skipped.
TEST(Navigation, BackAfterTypingShowsTheViewDrawnAndForwardTheTyping) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    key(program, Qt::Key_2);
    const ParameterTexts dimetric = fieldsOf(program);
    QLineEdit* x2 = program.panel->parameterEdits()[FieldIndex("x2")];
    x2->selectAll();
    QTest::keyClicks(x2, "7");
    const ParameterTexts typed = fieldsOf(program);
    ASSERT_EQ(typed[FieldIndex("x2")], "7");
    expectSteps(program, true, false);
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), dimetric);
    expectPictureOfTheFields(program);
    expectSteps(program, true, true);
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), DefaultParameterTexts());
    key(program, Qt::ALT | Qt::Key_Right);
    key(program, Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(fieldsOf(program), typed);
    expectSteps(program, true, false);
}

// The history begins with the view shown at start, the command line's; Home goes back to it.
TEST(Navigation, TheStartViewFromTheCommandLineIsWhereBackAndHomeEnd) {
    const ParameterTexts top = viewTexts("top");
    StartedProgram program(top);
    ASSERT_TRUE(program.exposed);
    expectSteps(program, false, false);
    key(program, Qt::Key_Down);
    key(program, Qt::Key_Minus);
    key(program, Qt::Key_Home);
    EXPECT_EQ(fieldsOf(program), top);
    expectPictureOfTheFields(program);
    key(program, Qt::ALT | Qt::Key_Left);
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(fieldsOf(program), top);
    expectSteps(program, false, true);
}

} // namespace
