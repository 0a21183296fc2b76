/*
 * Checks the program as it stands right after launch, before any Start is clicked: the places of
 * the two windows, the white canvas, and the panel's controls with their texts, fonts and tab
 * order. Each test builds its own StartedProgram, so nothing carries over between tests. The
 * kControls table is the expected layout and is walked in step with the panel's direct children,
 * so the order of its rows counts as much as their contents. Tests that need the screen or
 * keyboard focus first assert program.exposed.
 */
#include "uitest.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StartUp, WindowsStandWhereAndAsThePersonSeesThem) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow* view = program.view();
    TControl_Panel* panel = program.panel.get();

    EXPECT_EQ(view->windowTitle(), "Parametric Surface");
    EXPECT_EQ(view->frameGeometry().topLeft(), QPoint(200, 155));
    EXPECT_EQ(view->size(), QSize(600, 500));
    EXPECT_EQ(view->Panel->geometry(), QRect(0, 0, 600, 500));
    EXPECT_EQ(view->Image->geometry(), QRect(1, 1, 600, 500));

    // The comparison is exact, so the trailing space is part of the expected title.
    EXPECT_EQ(panel->windowTitle(), "Control Panel ");
    EXPECT_EQ(panel->objectName(), "Control_Panel");
    // The client size is the panel's: the frame, whatever its size, comes on top of it.
    EXPECT_EQ(panel->frameGeometry().topLeft(), QPoint(202, 8));
    EXPECT_EQ(panel->size(), QSize(429, 146));
    EXPECT_TRUE(panel->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), panel->Start_Button);

    // A white canvas, shown from client (1, 1) on.
    const Bitmap& canvas = program.canvas();
    ASSERT_EQ(canvas.Width(), 600);
    ASSERT_EQ(canvas.Height(), 500);
    // Walks bytes, not pixels: three per pixel make 1800 for a row of 600. The ASSERT stops at the
    // first wrong byte instead of reporting up to 900,000 of them.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < 3 * canvas.Width(); ++x)
            ASSERT_EQ(canvas.ScanLine(y)[x], 255) << "byte " << x << " of row " << y;
    const QImage screen = onScreen(*view);
    EXPECT_EQ(screen.pixelColor(1, 1), QColor(Qt::white));
    // With the image one pixel in from the corner, at scale factor 1 this is canvas pixel (598,
    // 498); the canvas's last column and row fall outside the window.
    EXPECT_EQ(screen.pixelColor(599, 499), QColor(Qt::white));
}

struct ControlPlace {
    const char* name;
    QRect place; // labels: only the top-left corner is fixed, they take their text's size
    const char* text;
};

// In tab order.
constexpr ControlPlace kControls[] = {
    {"Start_Button", {319, 91, 39, 20}, "Start"},
    {"StaticText10", {33, 7, 0, 0}, "Projection"},
    {"StaticText11", {13, 33, 0, 0}, "i'  ="},
    {"StaticText12", {13, 59, 0, 0}, "j'  ="},
    {"StaticText13", {13, 85, 0, 0}, "k' ="},
    {"EditI1", {46, 33, 39, 21}, "-0.5"},
    {"EditI2", {98, 33, 39, 21}, "-0.5"},
    {"EditJ1", {46, 59, 39, 21}, "1"},
    {"EditJ2", {98, 59, 39, 21}, "0"},
    {"EditK1", {46, 85, 39, 21}, "0"},
    {"EditK2", {98, 85, 39, 21}, "1"},
    {"StaticText14", {208, 7, 0, 0}, "Scale"},
    {"StaticText15", {156, 33, 0, 0}, "x ="},
    {"StaticText16", {156, 59, 0, 0}, "y ="},
    {"EditX1", {189, 33, 39, 21}, "-5"},
    {"EditX2", {241, 33, 39, 21}, "5"},
    {"EditY1", {189, 59, 39, 21}, "-3"},
    {"EditY2", {241, 59, 39, 21}, "3"},
    {"Exit_Button", {371, 91, 39, 20}, "Exit"},
    {"StaticText1", {272, 7, 0, 0}, "Parameter Boundaries"},
    {"EditFi1", {319, 33, 39, 21}, "0"},
    {"EditFi2", {371, 33, 39, 21}, "6.28"},
    {"EditPsi1", {319, 59, 39, 21}, "0"},
    {"EditPsi2", {371, 59, 39, 21}, "6.28"},
    {"StaticText2", {293, 33, 0, 0}, "fi ="},
    {"StaticText3", {286, 59, 0, 0}, "psi="},
};

// Tries each kind of control in turn. Another kind of widget gives an empty string, which fails
// the comparison because every row of kControls has a text.
QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

TEST(StartUp, ControlsHaveTheirPlacesTextsAndFonts) {
    StartedProgram program;
    TControl_Panel* panel = program.panel.get();
    const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Must stop the test on a mismatch: the loop indexes both lists with the same i, and a shorter
    // child list would be read past its end.
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(kControls)));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlPlace& want = kControls[i];
        // findChildren follows the parent's child order, so creating controls in another order, or
        // raising one, shifts the rows.
        QWidget* w = children[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(w->objectName(), want.name);
        EXPECT_EQ(textOf(w), want.text);
        if (qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(w->pos(), want.place.topLeft());
            EXPECT_EQ(w->font().pixelSize(), TControl_Panel::kLabelFontPixels);
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
        } else {
            EXPECT_EQ(w->geometry(), want.place);
            EXPECT_EQ(w->font().pixelSize(), TControl_Panel::kControlFontPixels);
        }
    }
    // In a dialog, Enter pressed in a field would click a default button; with both flags off it
    // starts or exits nothing.
    for (QPushButton* button : {panel->Start_Button, panel->Exit_Button}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    for (QLineEdit* edit : panel->parameterEdits()) {
        // Without a validator, a text such as "6,28" can be typed and reaches Start, which reports
        // it.
        EXPECT_EQ(edit->validator(), nullptr);
        // A line edit cuts off at 32767 characters unless the limit is raised.
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max());
    }
}

// Whatever sans-serif face the machine has, every static text shows all of its
// text inside the panel without running into another control.
TEST(StartUp, StaticTextsShowTheirWholeTextClearOfOtherControls) {
    StartedProgram program;
    TControl_Panel* panel = program.panel.get();
    const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        // contentsRect leaves out the frame but not the label's own margin, so that is taken off
        // each side here.
        const QRect content = label->contentsRect().marginsRemoved(QMargins(1, 1, 1, 1) * label->margin());
        EXPECT_GE(content.width(), metrics.horizontalAdvance(label->text()));
        EXPECT_GE(content.height(), metrics.height());
        EXPECT_TRUE(panel->rect().contains(label->geometry()));
        for (QWidget* other : children) {
            if (other == label) continue;
            // Touching edges do not intersect: StaticText11 starts at x = 13 and EditI1 at 46, so
            // the label may be up to 33 pixels wide.
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << "meets " << other->objectName().toStdString();
        }
    }
}

// "fi" is two letters, not the ligature whose i has no dot: the label looks exactly as it
// does when a zero-width non-joiner keeps the letters apart.
TEST(StartUp, StaticTextsDrawNoLigatures) {
    StartedProgram program;
    QLabel* label = program.panel->StaticText2;
    ASSERT_EQ(label->text(), "fi =");
    const QImage shown = label->grab().toImage();
    label->setText(QStringLiteral("f\u200Ci ="));
    EXPECT_EQ(shown, label->grab().toImage());
}

TEST(StartUp, TabVisitsTheControlsInOrderAndSelectsEachEditsText) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    TControl_Panel* panel = program.panel.get();
    // The 16 controls that are not labels, beginning after Start_Button, which has the focus at
    // launch; the last Tab closes the circle.
    const QStringList expected = {"EditI1",  "EditI2",   "EditJ1",   "EditJ2",      "EditK1",      "EditK2",
                                  "EditX1",  "EditX2",   "EditY1",   "EditY2",      "Exit_Button", "EditFi1",
                                  "EditFi2", "EditPsi1", "EditPsi2", "Start_Button"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(QApplication::focusWidget(), panel->Start_Button);
}

} // namespace
