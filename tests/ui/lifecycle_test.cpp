/*
 * Closes and minimises the two windows and checks what becomes of the program and of the other
 * window. Tests that end the program run a real event loop and read its exit code; actions are
 * queued with zero timers, or posted from a progress step to land in the middle of a drawing.
 */
#include "uitest.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Lifecycle, ClosingTheViewWhileIdleEndsTheProgram) {
    StartedProgram program;
    // Queued, so that the close happens once the loop below is running and can be ended by it.
    QTimer::singleShot(0, program.view(), [&] { program.view()->close(); });
    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_EQ(program.progress.count, 0);
}

TEST(Lifecycle, CloseDuringADrawingEndsTheProgramWhenItIsDone) {
    StartedProgram program;
    bool stillShownAfterClose = false;
    program.progress.atStep = [&](int step) {
        // Posted at step 20, the close is handled before step 21, where the view must still be
        // visible: the close waits for the drawing, which runs through all 201 steps.
        if (step == 20) postToEventQueue([&] { program.view()->close(); });
        if (step == 21) stillShownAfterClose = program.view()->isVisible();
    };
    QTimer::singleShot(0, program.panel.get(), [&] { program.clickStart(); });

    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_TRUE(stillShownAfterClose);
    EXPECT_EQ(program.progress.count, 201);
    HeadlessProgram reference;
    reference.start(DefaultParameterTexts());
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

// Closed during a drawing, the panel is hidden; the drawing and the program go on,
// and restoring the view window later does not bring the panel back.
TEST(Lifecycle, ClosingThePanelHidesItForGood) {
    StartedProgram program;
    program.progress.atStep = [&](int step) {
        if (step == 10) postToEventQueue([&] { program.panel->close(); });
    };
    QTimer::singleShot(0, program.panel.get(), [&] {
        program.clickStart();
        // The program is still running then.
        QTimer::singleShot(50, program.panel.get(), [] { QCoreApplication::exit(7); });
    });

    // The 7 comes from the timer set after the drawing; had closing the panel ended the program,
    // the code would not be 7.
    EXPECT_EQ(runEventLoop(), 7);
    EXPECT_EQ(program.progress.count, 201);
    EXPECT_FALSE(program.panel->isVisible());
    EXPECT_TRUE(program.view()->isVisible());

    program.view()->showMinimized();
    program.view()->showNormal();
    EXPECT_FALSE(program.panel->isVisible());
}

TEST(Lifecycle, MinimisingTheViewTakesThePanelAlong) {
    StartedProgram program;
    program.view()->showMinimized();
    EXPECT_FALSE(program.panel->isVisible());
    program.view()->showNormal();
    EXPECT_TRUE(program.panel->isVisible());

    // The link goes one way: minimising the panel leaves the view as it is.
    program.panel->showMinimized();
    EXPECT_TRUE(program.view()->isVisible());
    EXPECT_FALSE(program.view()->isMinimized());
}

} // namespace
