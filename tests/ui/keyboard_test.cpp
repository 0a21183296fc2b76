/*
 * Sends Return, Enter and Tab to the control panel and checks that the keyboard starts a drawing
 * just as a click on Start does. A drawing is recognised by its 201 progress steps, and its result
 * by comparing the canvas with that of a headless engine given the same texts. Error reports are
 * recorded and compared as text.
 */
#include "uitest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Qt gives the main key and the keypad key separate codes, so a handler for one would miss the
// other.
constexpr Qt::Key kReturnKeys[] = {Qt::Key_Return, Qt::Key_Enter};

TEST(Keyboard, ReturnAndEnterOnTheFocusedStartRunAStart) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    for (Qt::Key key : kReturnKeys) {
        // The counter runs on across drawings, so each pass measures from its current value: 0 to
        // 201, then 201 to 402.
        const int steps = program.progress.count;
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(program.progress.count, steps + 201) << QTest::toString(key);
    }
    EXPECT_EQ(QApplication::focusWidget(), program.panel->Start_Button);
}

// Return in any field is a click on Start: the fields as typed, read through the
// same path, give the engine's picture of those texts.
TEST(Keyboard, ReturnOrEnterInEveryFieldRunsStartWithTheFieldsAsTyped) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    const auto edits = program.panel->parameterEdits();
    for (int i = 0; i < kParameterCount; ++i) {
        for (Qt::Key key : kReturnKeys) {
            SCOPED_TRACE(std::string(kParameterFields[i].key) + " " + QTest::toString(key));
            const int steps = program.progress.count;
            edits[i]->setFocus();
            QTest::keyClick(edits[i], key);
            EXPECT_EQ(program.progress.count, steps + 201);
            EXPECT_EQ(QApplication::focusWidget(), edits[i]);
        }
    }

    // Index 5 is the k2 field. Selecting all first makes the typed 0.8 replace the old text
    // instead of being added to it.
    edits[5]->setFocus();
    edits[5]->selectAll();
    QTest::keyClicks(edits[5], "0.8");
    RecordedReports reports;
    QTest::keyClick(edits[5], Qt::Key_Return);
    HeadlessProgram reference;
    reference.start(DefaultTextsWith({{"k2", "0.8"}}));
    EXPECT_TRUE(reports.reports.empty());
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

TEST(Keyboard, ReturnInAFieldReportsAnErrorAsStartDoes) {
    StartedProgram program;
    // 1e39 is beyond the largest single-precision number, about 3.4e38.
    program.setTexts({{"x1", "1e39"}});
    RecordedReports reports;
    QTest::keyClick(program.panel->EditX1, Qt::Key_Return);
    EXPECT_EQ(reports.texts(), QStringList{"Floating point overflow."});
}

// The frame that Tab would show is there from start-up, and Tab order is unchanged.
TEST(Keyboard, StartShowsItsFocusFrameFromStartUp) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QPushButton* start = program.panel->Start_Button;
    const QImage atStartUp = start->grab().toImage();

    QTest::keyClick(start, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), program.panel->EditPsi2);
    const QImage unfocused = start->grab().toImage();
    QTest::keyClick(program.panel->EditPsi2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), start);

    // Without this check the next one would prove nothing: if focus changed no pixel, all the
    // grabs would be equal.
    EXPECT_NE(atStartUp, unfocused);
    EXPECT_EQ(atStartUp, start->grab().toImage());
}

} // namespace
