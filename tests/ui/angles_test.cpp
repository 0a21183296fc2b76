// Exact angles as a user sets them: Turn By and Axonometry through their dialogs, and the
// multi-view convention chosen in the View menu or on the command line.

#include "angledialogs.h"
#include "commandline.h"
#include "uitest.h"
#include "viewoptions.h"
#include "views.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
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

// What Turn By refuses: the dialog stays open with a note that says how to type the angle,
// the view unchanged, and the angles typed next are taken.
struct TurnByRefusal {
    const char* field;
    const char* typed;
    const char* note;
};

const TurnByRefusal kTurnByRefusals[] = {
    {"turn", "abc", "Type the angles as numbers of degrees, for instance 30 or -7.5."},
    // A decimal comma is answered with how to write the number.
    {"tilt", "7,5",
     "Type the angles as numbers of degrees, for instance 30 or -7.5. Type the decimal separator as a point: "
     "42.5, not 42,5."},
};

TEST(TurnBy, SaysWhatIsNotANumberThenTurnsAndTiltsByTheTypedDegrees) {
    for (const TurnByRefusal& c : kTurnByRefusals) {
        SCOPED_TRACE(c.typed);
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        QString note;
        bool unchangedWhileRefused = false;
        WhenOpen<QDialog> dialog([&](QDialog* d) {
            typeInto(d, c.field, c.typed);
            clickButton(d, QDialogButtonBox::Ok);
            note = d->isVisible() ? noteOf(d) : QStringLiteral("(closed)");
            unchangedWhileRefused = fieldsOf(program) == DefaultParameterTexts();
            typeInto(d, "turn", "30");
            typeInto(d, "tilt", "-12.5");
            clickButton(d, QDialogButtonBox::Ok);
        });
        key(program, Qt::Key_T);
        EXPECT_TRUE(dialog.seen);
        EXPECT_EQ(note.toStdString(), c.note);
        EXPECT_TRUE(unchangedWhileRefused);
        ParameterTexts expected = DefaultParameterTexts();
        TurnTexts(expected, 30, -12.5);
        EXPECT_EQ(fieldsOf(program), expected);
        expectPictureOfTheFields(program);
    }
}

TEST(TurnBy, CancelChangesNothing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    WhenOpen<QDialog> cancelled([&](QDialog* d) {
        typeInto(d, "turn", "90");
        clickButton(d, QDialogButtonBox::Cancel);
    });
    program.view()->turnByAction()->trigger();
    EXPECT_TRUE(cancelled.seen);
    EXPECT_EQ(fieldsOf(program), DefaultParameterTexts());
}

// Chooses the preset in the dialog's list with the keyboard, as a user goes down the list.
void choosePreset(QDialog* d, const QString& title) {
    auto* presets = d->findChild<QComboBox*>(QStringLiteral("preset"));
    ASSERT_NE(presets, nullptr);
    presets->setFocus();
    QTest::keyClick(presets, Qt::Key_Home);
    for (int i = 0; i < presets->count() && presets->currentText() != title; ++i)
        QTest::keyClick(presets, Qt::Key_Down);
    ASSERT_EQ(presets->currentText(), title);
}

void clickRadio(QDialog* d, const char* name) {
    auto* radio = d->findChild<QRadioButton*>(QString::fromLatin1(name));
    ASSERT_NE(radio, nullptr) << name;
    QTest::mouseClick(radio, Qt::LeftButton);
}

// The dialog opens at the view's axonometry, the start-up view's (45 degrees at the scale of
// i' = (-0.5, -0.5)): OK as it stands keeps the view; a preset at its drawing scales or its
// true reduction, and typed angles and scales, give the view they describe.
TEST(Axonometry, WritesTheProjectionOfTheAnglesAndScalesThenFits) {
    const struct {
        const char* name;
        std::function<void(QDialog*)> answer;
        ProjectionTexts expected;
    } cases[] = {
        {"as it opens", [](QDialog*) {}, {"-0.5", "-0.5", "1", "0", "0", "1"}},
        {"preset", [](QDialog* d) { choosePreset(d, "Isometric"); }, kStandardViews[0].texts},
        {"true reduction",
         [](QDialog* d) {
             choosePreset(d, "Isometric");
             clickRadio(d, "projection");
         },
         {"-0.707107", "-0.408248", "0.707107", "-0.408248", "0", "0.816497"}},
        // Back from the true reduction, the preset's drawing scales again.
        {"reduced and back",
         [](QDialog* d) {
             choosePreset(d, "Dimetric");
             clickRadio(d, "projection");
             clickRadio(d, "drawing");
         },
         FindStandardView("dimetric")->texts},
        {"typed dimetric",
         [](QDialog* d) {
             typeInto(d, "alpha", "42");
             typeInto(d, "beta", "7");
             typeInto(d, "sx", "0.5");
         },
         FindStandardView("dimetric")->texts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        WhenOpen<QDialog> dialog([&](QDialog* d) {
            c.answer(d);
            clickButton(d, QDialogButtonBox::Ok);
        });
        key(program, Qt::Key_X);
        EXPECT_TRUE(dialog.seen);
        ParameterTexts expected = DefaultParameterTexts();
        for (int i = 0; i < 6; ++i)
            expected[i] = c.expected[i];
        ASSERT_TRUE(FitTexts(expected, kCanvasWidth, kCanvasHeight));
        EXPECT_EQ(fieldsOf(program), expected);
        expectPictureOfTheFields(program);
    }
}

// What the dialog shows as it opens: the preset's title and the five values, and whether the
// true reduction is chosen.
QString shownIn(QDialog* d) {
    QStringList shown{d->findChild<QComboBox*>(QStringLiteral("preset"))->currentText()};
    for (const char* name : {"alpha", "beta", "sx", "sy", "sz"})
        shown << d->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    shown << (d->findChild<QRadioButton*>(QStringLiteral("projection"))->isChecked() ? "reduced" : "drawing");
    return shown.join(' ');
}

// The dialog opens at the axonometry of the picture shown: a preset, its true reduction, or
// values of its own; a view that is no axonometry opens it at isometric.
TEST(Axonometry, OpensAtTheViewsAxonometry) {
    const struct {
        const char* name;
        std::function<void(StartedProgram&)> before; // the gestures that make the view
        const char* shown;
    } cases[] = {
        {"StartUp", [](StartedProgram&) {}, "Other 45 0 0.707107 1 1 drawing"},
        {"Dimetric", [](StartedProgram& p) { key(p, Qt::Key_2); }, "Dimetric 42 7 0.5 1 1 drawing"},
        {"Planometric", [](StartedProgram& p) { key(p, Qt::Key_5); }, "Planometric 30 60 1 1 1 drawing"},
        {"TrueIsometric",
         [](StartedProgram& p) {
             WhenOpen<QDialog> dialog([](QDialog* d) {
                 choosePreset(d, "Isometric");
                 clickRadio(d, "projection");
                 clickButton(d, QDialogButtonBox::Ok);
             });
             key(p, Qt::Key_X);
         },
         "Isometric 30 30 0.816497 0.816497 0.816497 reduced"},
        {"Typed",
         [](StartedProgram& p) {
             WhenOpen<QDialog> dialog([](QDialog* d) {
                 typeInto(d, "alpha", "20");
                 typeInto(d, "beta", "12.5");
                 typeInto(d, "sz", "0.9");
                 clickButton(d, QDialogButtonBox::Ok);
             });
             key(p, Qt::Key_X);
         },
         "Other 20 12.5 0.707107 1 0.9 drawing"},
        {"FrontIsNone", [](StartedProgram& p) { key(p, Qt::Key_6); }, "Isometric 30 30 1 1 1 drawing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        c.before(program);
        QString shown;
        WhenOpen<QDialog> dialog([&](QDialog* d) {
            shown = shownIn(d);
            clickButton(d, QDialogButtonBox::Cancel);
        });
        key(program, Qt::Key_X);
        EXPECT_TRUE(dialog.seen);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

// A decimal comma is answered with how to write the number: the fields read a point in every
// locale.
TEST(Axonometry, SaysToTypeAPointForADecimalComma) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QStringList notes;
    WhenOpen<QDialog> dialog([&](QDialog* d) {
        for (const auto& [field, text] : {std::pair{"alpha", "42,5"}, std::pair{"alpha", "42x"}}) {
            typeInto(d, "alpha", "30");
            typeInto(d, "sx", "1");
            typeInto(d, field, text);
            clickButton(d, QDialogButtonBox::Ok);
            notes << (d->isVisible() ? noteOf(d) : QStringLiteral("(closed)"));
        }
        typeInto(d, "alpha", "30");
        typeInto(d, "sx", "0,5");
        clickButton(d, QDialogButtonBox::Ok);
        notes << (d->isVisible() ? noteOf(d) : QStringLiteral("(closed)"));
        clickButton(d, QDialogButtonBox::Cancel);
    });
    key(program, Qt::Key_X);
    EXPECT_EQ(notes,
              (QStringList{"The angles are numbers of degrees from 0 to 90. Type the decimal separator "
                           "as a point: 42.5, not 42,5.",
                           "The angles are numbers of degrees from 0 to 90.",
                           "The scales are numbers above 0, up to 100. Type the decimal separator as a "
                           "point: 42.5, not 42,5."}));
    EXPECT_EQ(fieldsOf(program), DefaultParameterTexts());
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
QAction* menuAction(const StartedProgram& program, const QString& title) {
    for (QAction* action : program.view()->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Curves... and Mark Point...: a refusal is the option's message in the dialog, which stays
// open; what is taken is drawn, kept in the view's style for Back and Forward and written by
// Copy View as Command; Clear Point takes the point away and is offered only while there is one.
TEST(StyleDialogs, DrawTheTypedCurvesAndPointKeptWithTheView) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.clickStart();
    ViewWindow& view = *program.view();
    EXPECT_FALSE(view.clearPointAction()->isEnabled());
    const struct {
        QAction* action;
        const char* option;
        const char* opensWith[2];
        const char* refused[2];
        const char* taken[2];
    } steps[] = {
        {view.curvesAction(), "--curves", {"100", "100"}, {"24", "x"}, {"24", "12"}},
        {view.markPointAction(), "--point", {"0", "0"}, {"1", "2,5"}, {"1", "-2.5"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.option);
        QStringList opened;
        QString note;
        bool openAfterRefusal = false;
        WhenOpen<QDialog> dialog([&](QDialog* d) {
            for (const char* name : {"first", "second"}) {
                auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(name));
                opened << (edit ? edit->text() : QStringLiteral("(none)"));
            }
            typeInto(d, "first", step.refused[0]);
            typeInto(d, "second", step.refused[1]);
            clickButton(d, QDialogButtonBox::Ok);
            openAfterRefusal = d->isVisible();
            note = noteOf(d);
            typeInto(d, "first", step.taken[0]);
            typeInto(d, "second", step.taken[1]);
            clickButton(d, QDialogButtonBox::Ok);
        });
        step.action->trigger();
        ASSERT_TRUE(dialog.seen);
        EXPECT_EQ(opened, (QStringList{step.opensWith[0], step.opensWith[1]}));
        EXPECT_TRUE(openAfterRefusal);
        ViewOptions byOption;
        try {
            ApplyOptionWords(byOption,
                             {std::string(step.option) + '=' + step.refused[0] + ',' + step.refused[1]});
            ADD_FAILURE() << "the option takes what the dialog refused";
        } catch (const UsageError& e) {
            EXPECT_EQ(note.toStdString(), e.what());
        }
    }
    const DrawStyle marked{.fiCurves = 24, .psiCurves = 12, .point = TorusAngles{1, -2.5}};
    EXPECT_EQ(program.draw3d().Style, marked);
    HeadlessProgram reference;
    reference.draw3d.Style = marked;
    ASSERT_EQ(reference.start(fieldsOf(program)), "");
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
    QGuiApplication::clipboard()->clear();
    menuAction(program, QStringLiteral("Copy View as Command"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(" --curves 24,12 --point 1,-2.5 -o torus.png"))
        << QGuiApplication::clipboard()->text().toStdString();

    ASSERT_TRUE(view.clearPointAction()->isEnabled());
    view.clearPointAction()->trigger();
    DrawStyle unmarked = marked;
    unmarked.point.reset();
    EXPECT_EQ(program.draw3d().Style, unmarked);
    EXPECT_FALSE(view.clearPointAction()->isEnabled());
    menuAction(program, QStringLiteral("Back"))->trigger();
    EXPECT_EQ(program.draw3d().Style, marked);
    EXPECT_TRUE(view.clearPointAction()->isEnabled());
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
    menuAction(program, QStringLiteral("Back"))->trigger();
    menuAction(program, QStringLiteral("Back"))->trigger();
    EXPECT_EQ(program.draw3d().Style, DrawStyle{});
}

TEST(Convention, TheMenusChoiceDecidesTheSideViewOfKeySeven) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow* view = program.view();
    EXPECT_EQ(view->convention(), Convention::FirstAngle);
    const auto projectionShown = [&] { return program.fieldTexts().mid(0, 6); };
    const auto listed = [](const ProjectionTexts& t) {
        QStringList list;
        for (const char* text : t)
            list << text;
        return list;
    };
    key(program, Qt::Key_8);
    EXPECT_EQ(projectionShown(), (QStringList{"1", "0", "0", "0", "0", "1"}));
    // The menu names Side by where it is seen from, as the sheet does.
    const auto sideTitle = [&] { return view->standardViewAction(7)->text().toStdString(); };
    EXPECT_EQ(sideTitle(), "Side (from the left)");
    key(program, Qt::Key_7);
    EXPECT_EQ(projectionShown(), listed(FindStandardView("top")->texts));

    view->conventionAction(Convention::ThirdAngle)->trigger();
    EXPECT_EQ(view->convention(), Convention::ThirdAngle);
    key(program, Qt::Key_8);
    EXPECT_EQ(projectionShown(), (QStringList{"-1", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(sideTitle(), "Side (from the right)");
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
