// The two windows as a user meets them: their shapes, the panel's way back once closed, the
// shortcuts in either window, and what the first screen says.

#include "rendercommand.h"
#include "uitest.h"
#include "views.h"
#include "windowplacement.h"

#include <QClipboard>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The program with both windows up and the panel active, where its keys go.
struct ProgramInPanel : StartedProgram {
    ProgramInPanel() {
        panel->activateWindow();
        active = exposed && QTest::qWaitForWindowActive(panel.get());
    }
    bool active = false;
};

QLabel* hintOf(ViewWindow& view) {
    return view.findChild<QLabel*>(QStringLiteral("Hint"));
}

// ---------------------------------------------------------------- shapes

TEST(WindowShape, ViewKeepsTheCanvasSizeWhenAskedToResize) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow* view = program.view();
    program.clickStart();
    for (const QSize asked : {QSize(800, 700), QSize(300, 200)}) {
        view->resize(asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->size(), QSize(600, 500)) << asked.width() << "x" << asked.height();
        EXPECT_EQ(view->Image->geometry(), QRect(1, 1, 600, 500));
        EXPECT_TRUE(screenShowsCanvas(*view));
    }
    // What a window manager reads: no size to drag to.
    EXPECT_EQ(view->minimumSize(), QSize(600, 500));
    EXPECT_EQ(view->maximumSize(), QSize(600, 500));
}

TEST(WindowShape, PanelDoesNotShrinkBelowItsControls) {
    StartedProgram program;
    TControl_Panel& panel = *program.panel;
    panel.resize(120, 40);
    QCoreApplication::processEvents();
    for (QWidget* control : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(panel.rect().contains(control->geometry()));
    }
}

// The window manager's close button hides the panel; Ctrl+Shift+P in the view, or the menu's
// Show Control Panel, shows it again as the active window.
TEST(WindowShape, ClosedPanelComesBackWithShowControlPanel) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.panel->close();
    ASSERT_FALSE(program.panel->isVisible());
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));

    QTest::keyClick(program.view(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_TRUE(program.panel->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(program.panel.get()));
    EXPECT_TRUE(program.view()->isVisible());
}

// Shown again, the panel is where the keys go, and the first key edits no field: a field
// with its text selected would lose its text to it.
TEST(WindowShape, ShownPanelTakesTheKeysOnStartAndNoFieldLosesItsText) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QLineEdit* i1 = program.panel->EditI1;
    i1->setFocus(); // where the user last was, the text selected as Tab leaves it
    i1->selectAll();
    program.panel->close();
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    const QString texts = program.fieldTexts().join(' ');

    QTest::keyClick(program.view(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.panel.get()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus, program.panel->Start_Button) << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_O);

    EXPECT_EQ(program.fieldTexts().join(' '), texts);
    EXPECT_EQ(program.progress.count, 0);
}

// What the window manager offers on the caption bars: no maximize button, which would do
// nothing in the view (it keeps the canvas's size) and put the panel over the whole view.
TEST(WindowShape, BothWindowsOfferMinimizeAndCloseButNoMaximize) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    for (QWidget* window :
         {static_cast<QWidget*>(program.view()), static_cast<QWidget*>(program.panel.get())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(window->isVisible());
    }
}

// ---------------------------------------------------------------- on the screen

struct PlaceCase {
    const char* name;
    QRect area, upper, lower, lowerClient;
    QPoint upperAt, lowerAt;
};

// The panel at (202, 8) and the view at (200, 155) as window managers frame them, on the
// available areas of a few screens.
constexpr PlaceCase kPlaces[] = {
    // Room for both: nothing moves, unless the panel covers the view's caption bar.
    {"Roomy",
     {0, 0, 1920, 1080},
     {202, 8, 431, 147},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {202, 8},
     {200, 155}},
    {"CaptionBarCovered",
     {0, 0, 1920, 1080},
     {202, 8, 431, 170},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {202, 8},
     {200, 178}},
    // 1920 x 1080 at a factor of 2, a task bar of 24 below: the view goes to the top-left whole,
    // the panel beside it below the view's caption bar, over the canvas's right edge only.
    {"LaptopAtTwo",
     {0, 0, 960, 516},
     {202, 8, 431, 170},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {529, 21},
     {0, 0}},
    // A task bar at the top and one at the left.
    {"AreaAwayFromTheCorner",
     {48, 30, 912, 500},
     {202, 8, 431, 170},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {529, 51},
     {48, 30}},
    // Room for both side by side.
    {"WideButLow",
     {0, 0, 1400, 600},
     {202, 8, 431, 170},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {602, 21},
     {0, 0}},
    // Smaller than the view: its caption bar and left edge stay on the screen.
    {"Tiny",
     {0, 0, 500, 400},
     {202, 8, 431, 170},
     {200, 155, 602, 522},
     {201, 176, 600, 500},
     {69, 21},
     {0, 0}},
};

class WindowPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlace, KeepsBothFramesOnTheScreensAvailableArea) {
    const PlaceCase& c = GetParam();
    const WindowPlaces places = placeWithin(c.area, c.upper, c.lower, c.lowerClient);
    EXPECT_EQ(places.upper, c.upperAt);
    EXPECT_EQ(places.lower, c.lowerAt);
    const QRect upper(places.upper, c.upper.size()), lower(places.lower, c.lower.size());
    if (c.area.width() >= c.lower.width() && c.area.height() >= c.lower.height()) {
        EXPECT_TRUE(c.area.contains(upper));
        EXPECT_TRUE(c.area.contains(lower));
    }
    // The view's caption bar is free of the panel.
    const QRect caption(lower.topLeft(), QSize(lower.width(), c.lowerClient.top() - c.lower.top()));
    EXPECT_FALSE(upper.intersects(caption));
}

INSTANTIATE_TEST_SUITE_P(, WindowPlace, testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// However large the screen and its scale factor (ctest runs this at 1, and at 2 on a roomy
// screen and on a 1920 x 1080 one), both windows stand on the screen's available area at the size they had,
// the view whole, with its message line.
TEST(WindowPlacement, BothWindowsAndTheMessageLineStandOnTheScreen) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow& view = *program.view();
    const QRect area = view.screen()->availableGeometry();
    const auto onScreen = [&] {
        return area.contains(view.frameGeometry()) && area.contains(program.panel->frameGeometry());
    };
    EXPECT_TRUE(QTest::qWaitFor(onScreen, 5000))
        << "view " << view.frameGeometry().y() << "+" << view.frameGeometry().height() << ", area "
        << area.y() << "+" << area.height() << "; panel " << program.panel->frameGeometry().x() << "+"
        << program.panel->frameGeometry().width() << ", area " << area.x() << "+" << area.width();
    EXPECT_EQ(view.size(), QSize(600, 500));
    EXPECT_EQ(program.panel->size(), QSize(429, 146));
    view.showStatus(QStringLiteral("Zoomed out as far as it goes."));
    auto* status = view.findChild<QLabel*>(QStringLiteral("Status"));
    ASSERT_TRUE(status && status->isVisible());
    EXPECT_TRUE(area.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
}

struct OverlapCase {
    const char* name;
    QRect upper;       // the panel's frame
    QRect lower;       // the view's frame
    QRect lowerClient; // and its client area
    int overlap;
};

// The panel at (202, 8) and the view at (200, 155) as window managers frame them.
constexpr OverlapCase kOverlaps[] = {
    // A 21-pixel caption bar and 1-pixel borders: the panel's frame ends at row 177.
    {"CaptionBarCovered", {202, 8, 431, 170}, {200, 155, 602, 522}, {201, 176, 600, 500}, 23},
    {"CaptionBarTouched", {202, 8, 431, 149}, {200, 155, 602, 522}, {201, 176, 600, 500}, 2},
    // Only the frames' edges meet (Qt's offscreen platform: 2 pixels all round).
    {"EdgesOnly", {202, 8, 433, 150}, {200, 155, 604, 504}, {202, 157, 600, 500}, 0},
    {"ClearOfIt", {202, 8, 431, 147}, {200, 155, 602, 522}, {201, 176, 600, 500}, 0},
    {"SideBySide", {0, 0, 100, 400}, {100, 50, 202, 222}, {101, 71, 200, 200}, 0},
    {"UpperBelowTheTop", {200, 160, 100, 100}, {200, 155, 602, 522}, {201, 176, 600, 500}, 0},
};

class WindowOverlap : public testing::TestWithParam<OverlapCase> {};

// How far the view must move down for the panel to leave its caption bar free.
TEST_P(WindowOverlap, IsThePanelsFrameOverTheViewsCaptionBar) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(overlapAtTop(c.upper, c.lower, c.lowerClient), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(, WindowOverlap, testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- shortcuts in the panel

// Which key, in which of the panel's widgets, and what it must do.
struct PanelKeyCase {
    const char* name;
    const char* focus; // the focused widget's object name
    QKeyCombination key;
    enum Effect { OpensSavePicture, OpensTurntable, CopiesCommand, EditsTheField } effect;
};

constexpr PanelKeyCase kPanelKeys[] = {
    {"CtrlSOnStart", "Start_Button", Qt::CTRL | Qt::Key_S, PanelKeyCase::OpensSavePicture},
    {"CtrlSInAField", "EditX1", Qt::CTRL | Qt::Key_S, PanelKeyCase::OpensSavePicture},
    {"CtrlShiftSInAField", "EditI2", Qt::CTRL | Qt::SHIFT | Qt::Key_S, PanelKeyCase::OpensTurntable},
    {"CtrlShiftCOnExit", "Exit_Button", Qt::CTRL | Qt::SHIFT | Qt::Key_C, PanelKeyCase::CopiesCommand},
    {"CtrlShiftCInAField", "EditPsi2", Qt::CTRL | Qt::SHIFT | Qt::Key_C, PanelKeyCase::CopiesCommand},
    // The view's keys without Ctrl or Alt are the field's own.
    {"DigitInAField", "EditX1", QKeyCombination(Qt::Key_1), PanelKeyCase::EditsTheField},
    {"PlusInAField", "EditX1", QKeyCombination(Qt::Key_Plus), PanelKeyCase::EditsTheField},
    {"MinusInAField", "EditX1", QKeyCombination(Qt::Key_Minus), PanelKeyCase::EditsTheField},
    {"FInAField", "EditX1", QKeyCombination(Qt::Key_F), PanelKeyCase::EditsTheField},
    {"LeftInAField", "EditX1", QKeyCombination(Qt::Key_Left), PanelKeyCase::EditsTheField},
    {"HomeInAField", "EditX1", QKeyCombination(Qt::Key_Home), PanelKeyCase::EditsTheField},
    {"ShiftRightInAField", "EditX1", Qt::SHIFT | Qt::Key_Right, PanelKeyCase::EditsTheField},
};

void PrintTo(const PanelKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PanelKey : public testing::TestWithParam<PanelKeyCase> {};

TEST_P(PanelKey, DoesWhatTheMenuOrTheFieldSays) {
    const PanelKeyCase& c = GetParam();
    ProgramInPanel program;
    ASSERT_TRUE(program.active);
    auto* focus = program.panel->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_TRUE(focus);
    focus->setFocus();
    QGuiApplication::clipboard()->clear();
    const QStringList texts = program.fieldTexts();
    QString opened;
    QWidget* openedOver = nullptr;
    WhenOpen<QDialog> dialog([&](QDialog* d) {
        opened = qobject_cast<QFileDialog*>(d) ? QStringLiteral("file dialog") : d->objectName();
        openedOver = d->parentWidget();
        d->reject();
    });
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (edit) edit->setCursorPosition(1);
    const QString fieldBefore = edit ? edit->text() : QString();
    const int cursorBefore = edit ? edit->cursorPosition() : 0;

    QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());

    EXPECT_EQ(opened, c.effect == PanelKeyCase::OpensSavePicture ? "file dialog"
                      : c.effect == PanelKeyCase::OpensTurntable ? "TurntableDialog"
                                                                 : "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              c.effect == PanelKeyCase::CopiesCommand
                  ? QString::fromStdString(RenderCommand(program.panel->fieldTexts()))
                  : QString());
    EXPECT_EQ(program.progress.count, 0); // nothing drawn
    // Over the window where the key was pressed, which gets the focus back when it closes.
    if (!opened.isEmpty()) {
        EXPECT_EQ(openedOver, program.panel.get());
        return;
    }
    EXPECT_EQ(QApplication::focusWidget(), focus);
    if (c.effect != PanelKeyCase::EditsTheField) {
        EXPECT_EQ(program.fieldTexts(), texts);
        return;
    }
    EXPECT_TRUE(edit->text() != fieldBefore || edit->cursorPosition() != cursorBefore)
        << "the field did not take the key";
    for (int i = 0; i < kParameterCount; ++i) {
        if (program.panel->parameterEdits()[i] == edit) continue;
        EXPECT_EQ(program.fieldTexts()[i], texts[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(, PanelKey, testing::ValuesIn(kPanelKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the first screen

// The hint stands over the empty view, outside the canvas, until the first drawing.
TEST(FirstScreen, HintShowsOverTheEmptyViewUntilTheFirstDrawing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QLabel* hint = hintOf(*program.view());
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Press Start, or drag to turn");
    EXPECT_TRUE(program.view()->Image->rect().contains(hint->geometry()));
    // Not in the canvas, which saved and copied pictures take: it is white.
    HeadlessProgram blank;
    EXPECT_TRUE(program.canvasCopy() == blank.canvas());

    program.clickStart();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
}

TEST(FirstScreen, HintGoesWithAGesturesFirstDrawing) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), Qt::Key_Right);
    ASSERT_GT(program.progress.count, 0);
    QLabel* hint = hintOf(*program.view());
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isVisible());
}

// Every field says what it holds, and no two say the same.
TEST(FirstScreen, EveryFieldSaysWhatItHolds) {
    StartedProgram program;
    QStringList tips;
    for (QLineEdit* edit : program.panel->parameterEdits()) {
        EXPECT_FALSE(edit->toolTip().isEmpty()) << edit->objectName().toStdString();
        tips << edit->toolTip();
    }
    tips.removeDuplicates();
    EXPECT_EQ(tips.size(), kParameterCount);
    EXPECT_EQ(program.panel->EditI1->toolTip(),
              "x-coordinate of the image of the unit vector along the model's x axis");
    EXPECT_EQ(program.panel->EditK2->toolTip(),
              "y-coordinate of the image of the unit vector along the model's z axis");
}

// A text the program writes is shown from its start, sign included; a typed one keeps the
// cursor where the typing left it.
TEST(FirstScreen, FieldsShowTheStartOfWhatTheProgramWrote) {
    ParameterTexts isometric = DefaultParameterTexts();
    ApplyView(isometric, *FindStandardView("isometric"), kCanvasWidth, kCanvasHeight);
    StartedProgram program(isometric);
    ASSERT_TRUE(program.exposed);
    for (QLineEdit* edit : program.panel->parameterEdits())
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString();
    ASSERT_EQ(program.panel->EditI1->text(), "-0.866025");
    // What the field shows starts with the sign: as the field looks with its cursor at the
    // start, not at the end.
    QLineEdit& i1 = *program.panel->EditI1;
    const QImage shown = i1.grab().toImage();
    i1.setCursorPosition(i1.text().size());
    EXPECT_NE(i1.grab().toImage(), shown);

    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), Qt::Key_Right, Qt::ShiftModifier); // a gesture writes i', j', k'
    for (QLineEdit* edit : program.panel->parameterEdits())
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString();

    QLineEdit& x1 = *program.panel->EditX1;
    x1.setFocus();
    x1.selectAll();
    QTest::keyClicks(&x1, "-12.5");
    EXPECT_EQ(x1.cursorPosition(), 5);
}

} // namespace
