// Exact angles as a user sets them: Turn By and Axonometry through their dialogs, and the
// multi-view convention chosen in the View menu or on the command line.

#include "angledialogs.h"
#include "commandline.h"
#include "uitest.h"
#include "views.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The view must be the active window before the key is sent. A failed ASSERT leaves only this
// function, so the calling test goes on without the key press.
void key(StartedProgram& program, QKeyCombination combination) {
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), combination.key(), combination.keyboardModifiers());
}

// Replaces a dialog field's text by typing, as a user selects it and types over it.
void typeInto(QDialog* dialog, const char* name, const QString& text) {
    // The field is found by its object name; a wrong name fails here and leaves the dialog as it
    // was.
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void clickButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(which), Qt::LeftButton);
}

// The substitute text lets a missing label show up as a readable mismatch instead of a null
// dereference.
QString noteOf(QDialog* dialog) {
    auto* note = dialog->findChild<QLabel*>(QStringLiteral("note"));
    return note ? note->text() : QStringLiteral("(no note)");
}

// One dialog is answered twice: first with text that must be refused, then with valid angles. The
// second attempt works only if the refusal left the dialog open.
TEST(TurnBy, TurnsAndTiltsByTheTypedDegreesAndSaysWhatIsNotANumber) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QString refusal;
    // The answer is set up before the key press that opens the dialog, and dialog.seen is checked
    // afterwards, so a dialog that never opens fails the test.
    WhenOpen<QDialog> dialog([&](QDialog* d) {
        typeInto(d, "turn", "abc");
        clickButton(d, QDialogButtonBox::Ok);
        // Read between the two attempts, while the refusal is still on show. Had OK closed the
        // dialog, "(closed)" would fail the check on the wording below.
        refusal = d->isVisible() ? noteOf(d) : QStringLiteral("(closed)");
        typeInto(d, "turn", "30");
        typeInto(d, "tilt", "-12.5");
        clickButton(d, QDialogButtonBox::Ok);
    });
    key(program, Qt::Key_T);
    EXPECT_TRUE(dialog.seen);
    EXPECT_TRUE(refusal.startsWith("Type the angles as numbers")) << refusal.toStdString();
    ParameterTexts expected = DefaultParameterTexts();
    TurnTexts(expected, 30, -12.5);
    EXPECT_EQ(fieldsOf(program), expected);
    expectPictureOfTheFields(program);

    // The second round opens the dialog through its action instead of its key. Cancel must leave
    // the fields as the first round set them, not at the defaults.
    WhenOpen<QDialog> cancelled([&](QDialog* d) {
        typeInto(d, "turn", "90");
        clickButton(d, QDialogButtonBox::Cancel);
    });
    program.view()->turnByAction()->trigger();
    EXPECT_TRUE(cancelled.seen);
    EXPECT_EQ(fieldsOf(program), expected);
}

// The dialog opens on the isometric preset: OK as it stands is the isometric view; the
// projection's true reduction is the orthographic isometric; typed angles and scales give
// the view they describe.
TEST(Axonometry, WritesTheProjectionOfTheAnglesAndScalesThenFits) {
    // Each case pairs an answer to the dialog with the six projection texts it should write. In
    // the true reduction the axes come out equally long: X is the root of 0.707107² + 0.408248²,
    // which is 0.816497, the length of Z.
    const struct {
        const char* name;
        std::function<void(QDialog*)> answer;
        ProjectionTexts expected;
    } cases[] = {
        {"preset", [](QDialog*) {}, kStandardViews[0].texts},
        {"true reduction",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("projection")), Qt::LeftButton);
         },
         {"-0.707107", "-0.408248", "0.707107", "-0.408248", "0", "0.816497"}},
        {"typed dimetric",
         [](QDialog* d) {
             // Only X is given a new scale, so Y keeps the preset's 1. X becomes -0.5 cos 42° =
             // -0.371572 and -0.5 sin 42° = -0.334565; Y becomes cos 7° = 0.992546 and -sin 7° =
             // -0.121869.
             typeInto(d, "alpha", "42");
             typeInto(d, "beta", "7");
             typeInto(d, "sx", "0.5");
         },
         FindStandardView("dimetric")->texts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program for each case, so that the dialog starts from the preset and the fields
        // from the defaults.
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        WhenOpen<QDialog> dialog([&](QDialog* d) {
            c.answer(d);
            clickButton(d, QDialogButtonBox::Ok);
        });
        key(program, Qt::Key_X);
        EXPECT_TRUE(dialog.seen);
        ParameterTexts expected = DefaultParameterTexts();
        // The projection takes the first six fields. It has to be in place before FitTexts, which
        // works out the fit from the texts it is given.
        for (int i = 0; i < 6; ++i)
            expected[i] = c.expected[i];
        ASSERT_TRUE(FitTexts(expected, kCanvasWidth, kCanvasHeight));
        EXPECT_EQ(fieldsOf(program), expected);
        expectPictureOfTheFields(program);
    }
}

TEST(Axonometry, RefusesAnglesNoOrthographicProjectionDrawsAndStaysOpen) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QString note;
    WhenOpen<QDialog> dialog([&](QDialog* d) {
        // In an orthographic view the three drawn axes lie more than 90° apart, pair by pair. With
        // X 50° and Y 45° below the horizontal, only 180 - 50 - 45 = 85° is left between them, so
        // no such projection exists.
        typeInto(d, "alpha", "50");
        typeInto(d, "beta", "45");
        QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("projection")), Qt::LeftButton);
        clickButton(d, QDialogButtonBox::Ok);
        // The note is taken before Cancel closes the dialog.
        note = d->isVisible() ? noteOf(d) : QStringLiteral("(closed)");
        clickButton(d, QDialogButtonBox::Cancel);
    });
    program.view()->axonometryAction()->trigger();
    EXPECT_TRUE(note.startsWith("No orthographic projection draws the axes")) << note.toStdString();
    // Neither the refused OK nor the Cancel may have touched a field.
    EXPECT_EQ(fieldsOf(program), DefaultParameterTexts());
}

// Third angle changes which view Side is (from the right instead of the left); Top is the
// view from above in both, sharing Front's y to the right.
TEST(Convention, TheMenusChoiceDecidesTheSideViewOfKeySeven) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow* view = program.view();
    EXPECT_EQ(view->convention(), Convention::FirstAngle);
    // Reads the fields anew at each call, so the same helper serves before and after every key
    // press.
    const auto projectionShown = [&] { return program.fieldTexts().mid(0, 6); };
    const auto listed = [](const ProjectionTexts& t) {
        QStringList list;
        for (const char* text : t)
            list << text;
        return list;
    };
    // The number keys follow the order of the standard views, in which top is the seventh and side
    // the eighth.
    key(program, Qt::Key_8);
    EXPECT_EQ(projectionShown(), (QStringList{"1", "0", "0", "0", "0", "1"}));
    key(program, Qt::Key_7);
    EXPECT_EQ(projectionShown(), listed(FindStandardView("top")->texts));

    // The choice is made between key presses, and the side view is then asked for again: its first
    // coefficient turns from 1 to -1, while top gives the same texts as before.
    view->conventionAction(Convention::ThirdAngle)->trigger();
    EXPECT_EQ(view->convention(), Convention::ThirdAngle);
    key(program, Qt::Key_8);
    EXPECT_EQ(projectionShown(), (QStringList{"-1", "0", "0", "0", "0", "1"}));
    key(program, Qt::Key_7);
    EXPECT_EQ(projectionShown(), listed(FindStandardView("top")->texts));
    expectPictureOfTheFields(program);
}

// The convention alone gives no texts, so nothing is drawn for it. Together with a view it does
// affect the texts: the side view starts with -1, as it does after the menu's choice. Both the
// separate and the attached form of the value are covered.
TEST(Convention, CommandLineSetsTheMenusChoiceWithoutDrawing) {
    const ProgramOptions alone = parseCommandLine({"--convention", "third-angle"});
    EXPECT_EQ(alone.convention, Convention::ThirdAngle);
    EXPECT_FALSE(alone.texts);
    const ProgramOptions withView = parseCommandLine({"--convention=third-angle", "--view", "side"});
    ASSERT_TRUE(withView.texts);
    EXPECT_EQ((*withView.texts)[0], "-1");
}

// Show Axes has its key.
TEST(ShowAxesKey, AToggles) {
    // Two presses, so that switching off by the key is checked as well as switching on.
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    key(program, Qt::Key_A);
    EXPECT_TRUE(program.view()->showAxesAction()->isChecked());
    key(program, Qt::Key_A);
    EXPECT_FALSE(program.view()->showAxesAction()->isChecked());
}

} // namespace
