// Mouse clicks through the window system, where a modal box blocks them, rather
// than straight to the widget.
#define QTEST_QPA_MOUSE_HANDLING
#include "uitest.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* message;
    const char* shown;
};

// The file name, cut at its first dot, lower case after its first letter.
TEST(ApplicationTitle, IsTheFileNameCutAtTheFirstDot) {
    const TextCase cases[] = {
        {"/usr/local/bin/torusplot", "torusplot"},
        {"/opt/TORUSPLOT.EXE", "Torusplot"},
        {"build/Torus.Plot.bin", "Torus"},
        {"QRun", "Qrun"},
        {"x", "x"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(applicationTitle(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

// The default report, for real: a critical box of the application's own, captioned
// with its title, that blocks both windows until OK is pressed.
TEST(ErrorReport, ShowsAnApplicationModalCriticalBox) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.setTexts({{"x1", "1e39"}});

    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
        QObject* owner = nullptr;
        bool panelTookClick = false;
    } seen;
    WhenOpen<QMessageBox> report([&](QMessageBox* box) {
        seen = {box->windowTitle(),     box->text(),           box->icon(),
                box->standardButtons(), box->windowModality(), box->parent()};
        QTest::mouseClick(program.panel->EditI1, Qt::LeftButton);
        seen.panelTookClick = program.panel->focusWidget() == program.panel->EditI1;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });

    program.clickStart();

    ASSERT_TRUE(report.seen);
    EXPECT_EQ(seen.caption, applicationTitle());
    EXPECT_EQ(seen.text, "Floating point overflow.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_FALSE(seen.panelTookClick);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(program.panel.get()));
}

} // namespace
