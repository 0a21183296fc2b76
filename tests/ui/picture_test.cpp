#include "picturefile.h"
#include "uitest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs act on the first modal dialog or popup menu of type W that opens; a safety
// timer closes anything left open, so that a failing test does not hang.
template <class W> struct WhenOpen {
    explicit WhenOpen(std::function<void(W*)> act) {
        QObject::connect(&poll, &QTimer::timeout, [this, act] {
            QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::activeModalWidget();
            auto* widget = qobject_cast<W*>(open);
            if (!widget || !widget->isVisible()) return;
            poll.stop();
            seen = true;
            act(widget);
        });
        poll.start(10);
        QTimer::singleShot(10000, [] {
            if (QWidget* open = QApplication::activePopupWidget()) open->close();
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
    }
    QTimer poll;
    bool seen = false;
};

// The program after a drawing whose picture reaches the last row and column, with
// the view as the active window (where the shortcuts live).
struct ProgramWithPicture : StartedProgram {
    ProgramWithPicture() {
        setTexts({{"x1", "-2"}, {"x2", "2"}, {"y1", "-1.5"}, {"y2", "1.5"}});
        clickStart();
        view()->activateWindow();
        active = QTest::qWaitForWindowActive(view());
    }
    bool active = false;
};

bool allWhite(const QImage& image) {
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

// Types the name into the dialog's file name box, picks the filter and presses Return.
void answer(QFileDialog* dialog, const QString& path, const QString& filter) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!name || !types) {
        dialog->reject();
        return;
    }
    // Down the list of types with the keyboard, as a user would.
    for (int i = 0; i < types->count() && !filter.isEmpty() && types->currentText() != filter; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

struct SaveCase {
    const char* name;
    const char* typed;  // the name typed into the dialog
    const char* filter; // the filter chosen, empty for the first (PNG)
    const char* file;   // the file written
    const char* magic;  // its first bytes
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << '"' << c.typed << "\" with filter \"" << c.filter << '"';
}

class SavePicture : public testing::TestWithParam<SaveCase> {};

// Ctrl+S in the view: the whole canvas, every pixel, in the format of the extension
// or, without one, of the chosen filter.
TEST_P(SavePicture, WritesTheWholeCanvas) {
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    const QImage canvas = canvasImage(program.canvas());
    ASSERT_EQ(canvas.size(), QSize(600, 500));
    ASSERT_FALSE(allWhite(canvas.copy(599, 0, 1, 500))); // the picture reaches the last column
    ASSERT_FALSE(allWhite(canvas.copy(0, 499, 600, 1))); // and the last row
    RecordedReports reports;
    WhenOpen<QFileDialog> dialog([&](QFileDialog* d) {
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        answer(d, dir.filePath(QString::fromUtf8(c.typed)), QString::fromUtf8(c.filter));
    });

    QTest::keyClick(program.view(), Qt::Key_S, Qt::ControlModifier);

    ASSERT_TRUE(dialog.seen);
    EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
    QFile file(dir.filePath(QString::fromUtf8(c.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(c.magic));
    const QImage written = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written, canvas);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QString::fromUtf8(c.file)}); // no leftovers
}

INSTANTIATE_TEST_SUITE_P(
    , SavePicture,
    testing::Values(SaveCase{"Png", "torus.png", "", "torus.png", "\x89PNG"},
                    SaveCase{"Bmp", "torus.BMP", "", "torus.BMP", "BM"},
                    SaveCase{"Ppm", "torus.ppm", "", "torus.ppm", "P6"},
                    SaveCase{"BmpByFilter", "torus", "BMP image (*.bmp)", "torus.bmp", "BM"},
                    SaveCase{"PpmByFilter", "torus", "PPM image (*.ppm)", "torus.ppm", "P6"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be written is reported; nothing else happens.
TEST(SavePictureFailure, IsReportedInTheErrorBox) {
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    const std::vector<std::uint8_t> picture = program.canvasCopy();
    const int steps = program.progress.count;
    RecordedReports reports;
    WhenOpen<QFileDialog> dialog([](QFileDialog* d) { answer(d, QStringLiteral("/proc/torus.png"), {}); });

    program.view()->savePictureAs();

    ASSERT_TRUE(dialog.seen);
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0].caption, applicationTitle());
    EXPECT_TRUE(reports.reports[0].text.contains("/proc/torus.png")) << reports.reports[0].text.toStdString();
    EXPECT_FALSE(QFile::exists("/proc/torus.png"));
    EXPECT_TRUE(program.canvasCopy() == picture);
    EXPECT_EQ(program.progress.count, steps);
}

TEST(SavePictureCancelled, WritesNothing) {
    ProgramWithPicture program;
    RecordedReports reports;
    WhenOpen<QFileDialog> dialog([](QFileDialog* d) { d->reject(); });
    program.view()->savePictureAs();
    EXPECT_TRUE(dialog.seen);
    EXPECT_TRUE(reports.reports.empty());
}

TEST(CopyPicture, PutsTheWholeCanvasOnTheClipboard) {
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(program.view(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, canvasImage(program.canvas()));
}

// The shortcuts belong to the view: in the panel, Ctrl+C copies a field's text.
TEST(CopyPicture, CtrlCInThePanelCopiesTheFieldsText) {
    ProgramWithPicture program;
    program.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.panel.get()));
    program.panel->EditX1->setFocus();
    program.panel->EditX1->selectAll();
    QTest::keyClick(program.panel->EditX1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "-2");
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// The right button opens the menu. (The Menu key's context menu event comes from the
// X11 platform; x11_smoke.sh checks it.)
TEST(PictureMenu, OffersThePictureViewAndAxesItemsInOrderWithTheirKeys) {
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    QStringList items;
    QStringList views;
    WhenOpen<QMenu> menu([&](QMenu* m) {
        for (QAction* action : m->actions()) {
            items << action->text() + "\t" + action->shortcut().toString();
            if (action->menu())
                for (QAction* view : action->menu()->actions())
                    views << view->text() + "\t" + view->shortcut().toString();
        }
        m->close();
    });
    QWidget* image = program.view()->Image;
    QContextMenuEvent event(QContextMenuEvent::Mouse, {300, 250}, image->mapToGlobal(QPoint(300, 250)));
    QApplication::sendEvent(image, &event);
    EXPECT_TRUE(menu.seen);
    EXPECT_EQ(items,
              (QStringList{QString::fromUtf8("Save Picture As\u2026\tCtrl+S"), "Copy Picture\tCtrl+C",
                           "Copy View as Command\tCtrl+Shift+C", "\t", "View\t", "Fit\tF", "Reset View\tHome",
                           "\t", "Back\tAlt+Left", "Forward\tAlt+Right", "\t", "Show Axes\t"}));
    EXPECT_EQ(views, (QStringList{"Isometric\t1", "Dimetric\t2", "Cavalier\t3", "Cabinet\t4",
                                  "Planometric\t5", "Front\t6", "Top\t7", "Side\t8"}));
}

} // namespace
