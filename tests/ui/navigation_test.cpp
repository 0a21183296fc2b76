#include "uitest.h"
#include "viewnavigation.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr QSize kCanvas{600, 500};
constexpr Projection kDefaultProjection{-0.5, -0.5, 1, 0, 0, 1};

struct TurnCase {
    const char* name;
    QPoint drag;
    Projection expected;
};

// The default projection turned: a quarter turn about z takes x to y and y to -x; a
// quarter turn about x takes y to z and z to -y.
TEST(Turned, RotatesModelSpaceAboutZForXAndAboutXForY) {
    const TurnCase cases[] = {
        {"none", {0, 0}, kDefaultProjection},
        {"quarter right", {150, 0}, {1, 0, 0.5, 0.5, 0, 1}},
        {"quarter down", {0, 150}, {-0.5, -0.5, 0, 1, -1, 0}},
        {"full turn left", {-600, 0}, kDefaultProjection},
        {"half turn up", {0, -300}, {-0.5, -0.5, -1, 0, 0, -1}},
        // Rz(90) Rx(90): x to y, y to z, z to x.
        {"quarter right and down", {150, 150}, {1, 0, 0, 1, -0.5, -0.5}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Projection p = turned(kDefaultProjection, c.drag);
        const double got[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
        const double want[] = {c.expected.i1, c.expected.i2, c.expected.j1,
                               c.expected.j2, c.expected.k1, c.expected.k2};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-12) << i;
    }
}

TEST(ProjectionText, RoundsToFourDecimalsWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {-0.5, "-0.5"}, {0.70710678, "0.7071"}, {-0.70716, "-0.7072"},
        {1, "1"},       {0.99996, "1"},         {-0.00004, "0"},
        {0, "0"},       {12.25, "12.25"},       {-3.1e-3, "-0.0031"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(projectionText(value), text) << value;
}

TEST(Zoomed, KeepsThePlanePointUnderThePointer) {
    const PlaneWindow w{-5, 5, -3, 3};
    const PlaneWindow centre = zoomed(w, {300, 250}, kCanvas, 1.25);
    EXPECT_DOUBLE_EQ(centre.x1, -4);
    EXPECT_DOUBLE_EQ(centre.x2, 4);
    EXPECT_DOUBLE_EQ(centre.y1, -2.4);
    EXPECT_DOUBLE_EQ(centre.y2, 2.4);
    // The top-left corner shows (x1, y2), which stays where it is.
    const PlaneWindow corner = zoomed(w, {0, 0}, kCanvas, 1 / 1.25);
    EXPECT_DOUBLE_EQ(corner.x1, -5);
    EXPECT_DOUBLE_EQ(corner.y2, 3);
    EXPECT_DOUBLE_EQ(corner.x2, 7.5);
    EXPECT_DOUBLE_EQ(corner.y1, -4.5);

    const PlaneWindow moved = panned(w, {60, -50}, kCanvas);
    EXPECT_DOUBLE_EQ(moved.x1, -6);
    EXPECT_DOUBLE_EQ(moved.x2, 4);
    EXPECT_DOUBLE_EQ(moved.y1, -3.6);
    EXPECT_DOUBLE_EQ(moved.y2, 2.4);
}

TEST(WindowTexts, SixDigitsWhereTheyKeepTheWindowMoreWhereNeeded) {
    using Texts = std::array<QString, 4>;
    EXPECT_EQ(windowTexts({-4, 4, -2.4, 2.4}), (Texts{"-4", "4", "-2.4", "2.4"}));
    EXPECT_EQ(windowTexts({-1.23456789, 2.5, 0, 1e-3}), (Texts{"-1.23457", "2.5", "0", "0.001"}));
    // A window a millionth wide at 2: six digits would make its edges equal.
    const auto deep = windowTexts({2.0000001, 2.0000011, -1, 1});
    ASSERT_TRUE(deep);
    EXPECT_EQ((*deep)[0], "2.0000001");
    EXPECT_EQ((*deep)[1], "2.0000011");
    EXPECT_EQ(windowTexts({1, 1 + 1e-15, -1, 1}), std::nullopt); // beyond the stored precision
    EXPECT_EQ(windowTexts({-2e38, 2e38, -1, 1}), std::nullopt);  // beyond the fields' range
}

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

ParameterTexts fieldsOf(const StartedProgram& program) {
    ParameterTexts texts;
    const QStringList shown = program.fieldTexts();
    for (int i = 0; i < kParameterCount; ++i)
        texts[i] = shown[i].toStdString();
    return texts;
}

// What the screen shows is the engine's picture of the fields shown, byte for byte.
void expectPictureOfTheFields(const StartedProgram& program) {
    HeadlessProgram reference;
    ASSERT_EQ(reference.start(fieldsOf(program)), "");
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

TEST(Navigation, LeftDragTurnsFromTheValuesAtItsStart) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.setTexts({{"i1", "-0.50001"}}); // the start values, not their rounding, are turned
    RecordedReports reports;

    press(program, Qt::LeftButton, {300, 250});
    moveTo(program, {320, 240});
    EXPECT_EQ(program.progress.count, 201);
    moveTo(program, {450, 250});
    release(program, Qt::LeftButton, {450, 250});

    const Projection p = turned({-0.50001, -0.5, 1, 0, 0, 1}, {150, 0});
    EXPECT_EQ(program.fieldTexts().mid(0, 6),
              (QStringList{projectionText(p.i1), projectionText(p.i2), projectionText(p.j1),
                           projectionText(p.j2), projectionText(p.k1), projectionText(p.k2)}));
    EXPECT_EQ(program.fieldTexts()[0], "1");
    EXPECT_EQ(program.progress.count, 402);
    EXPECT_TRUE(reports.reports.empty());
    expectPictureOfTheFields(program);

    moveTo(program, {500, 300}); // released: no more turning
    EXPECT_EQ(program.progress.count, 402);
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

// Any of the fourteen fields: the gesture's Start would only report the field.
TEST(Navigation, FieldsThatAreNotNumbersMakeGesturesDoNothing) {
    const ParameterChanges cases[] = {{{"k2", "one"}}, {{"x1", "5,0"}}, {{"y2", "1e39"}}, {{"psi1", ""}}};
    for (const ParameterChanges& c : cases) {
        SCOPED_TRACE(c[0].first);
        StartedProgram program;
        program.setTexts(c);
        const QStringList texts = program.fieldTexts();
        RecordedReports reports;

        press(program, Qt::LeftButton, {300, 250});
        moveTo(program, {350, 250});
        release(program, Qt::LeftButton, {350, 250});
        press(program, Qt::MiddleButton, {300, 250});
        moveTo(program, {350, 250});
        release(program, Qt::MiddleButton, {350, 250});
        wheel(program, {300, 250}, 120);

        EXPECT_EQ(program.progress.count, 0);
        EXPECT_EQ(program.fieldTexts(), texts);
        EXPECT_TRUE(reports.reports.empty());
    }
}

// The texts a left drag from the default projection writes.
ParameterChanges turnedTexts(QPoint drag) {
    const Projection p = turned(kDefaultProjection, drag);
    const double values[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    const char* keys[] = {"i1", "i2", "j1", "j2", "k1", "k2"};
    ParameterChanges changes;
    for (int i = 0; i < 6; ++i)
        changes.emplace_back(keys[i], projectionText(values[i]).toStdString());
    return changes;
}

// Moves that arrive while a drawing runs only write the fields; one Start follows
// when it ends, and what stays on screen is the picture of the last move's fields.
TEST(Navigation, MovesDuringADrawingAreCoalescedIntoOneStartAfterIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    int deepest = 0;
    std::vector<std::uint8_t> canvasAtFirstEnd;
    program.progress.atStep = [&](int step) {
        deepest = std::max(deepest, program.view()->drawingDepth());
        if (step == 10)
            for (int x : {330, 340, 350, 360})
                postToEventQueue([&program, x] { moveTo(program, {x, 260}); });
        if (step == 201) canvasAtFirstEnd = program.canvasCopy();
    };

    press(program, Qt::LeftButton, {300, 250});
    moveTo(program, {320, 250});
    release(program, Qt::LeftButton, {360, 260});

    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(program.progress.count, 402);
    HeadlessProgram firstMove;
    firstMove.start(DefaultTextsWith(turnedTexts({20, 0})));
    EXPECT_TRUE(canvasAtFirstEnd == firstMove.canvas());
    ParameterTexts lastMove = DefaultTextsWith(turnedTexts({60, 10}));
    EXPECT_EQ(fieldsOf(program), lastMove);
    expectPictureOfTheFields(program);
}

// A click on Start during a drawing a drag began is a nested Start, as always: the
// engine replaying the same Start nested at the same step gives the same picture.
TEST(Navigation, StartClickedDuringADragsDrawingRunsNested) {
    const ParameterTexts turnedFields = DefaultTextsWith(turnedTexts({20, 0}));
    HeadlessProgram reference;
    reference.platform.events.onProcess = [&] {
        if (reference.platform.events.calls == 10) reference.start(turnedFields);
    };
    reference.start(turnedFields);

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

    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(program.progress.count, reference.platform.events.calls);
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

} // namespace
