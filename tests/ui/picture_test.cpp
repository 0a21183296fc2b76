#include "../manpage.h"
#include "axesoverlay.h"
#include "commandline.h"
#include "picturefile.h"
#include "svgdrawing.h"
#include "uitest.h"

#ifdef TORUSPLOT_TEST_RENDERER
#include "render.h"
#endif

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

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

// Ctrl+S in the view: the whole canvas, every pixel, in the format of the chosen filter,
// under a name with that format's extension.
TEST_P(SavePicture, WritesTheWholeCanvasInTheFiltersFormat) {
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
    EXPECT_EQ(newSavePictureDialog(nullptr)->directory().absolutePath(), QDir(dir.path()).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(
    , SavePicture,
    testing::Values(SaveCase{"Png", "torus.png", "", "torus.png", "\x89PNG"},
                    SaveCase{"PngInCapitals", "torus.PNG", "", "torus.PNG", "\x89PNG"},
                    SaveCase{"BmpByFilter", "torus", "BMP image (*.bmp)", "torus.bmp", "BM"},
                    SaveCase{"PpmByFilter", "torus", "PPM image (*.ppm)", "torus.ppm", "P6"},
                    SaveCase{"UnknownExtension", "torus.jpg", "", "torus.jpg.png", "\x89PNG"},
                    SaveCase{"SvgNameWithPngFilter", "torus.svg", "", "torus.svg.png", "\x89PNG"},
                    SaveCase{"PngNameWithBmpFilter", "torus.png", "BMP image (*.bmp)", "torus.png.bmp",
                             "BM"}),
    [](const auto& info) { return std::string(info.param.name); });

const QString kSvgFilter = QStringLiteral("SVG drawing (*.svg)");

// Saves through the dialog, named name with the SVG filter, and returns the file's bytes.
QByteArray saveSvg(ViewWindow& view, const QString& folder,
                   const QString& name = QStringLiteral("torus.svg")) {
    WhenOpen<QFileDialog> dialog([&](QFileDialog* d) { answer(d, folder + '/' + name, kSvgFilter); });
    view.savePictureAs();
    QFile file(folder + '/' + pathForFormat(name, ImageFormat::Svg));
    return dialog.seen && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef TORUSPLOT_TEST_RENDERER
// What torusplot-render writes as SVG for the default texts with these changes.
QByteArray rendererSvg(const ParameterChanges& changes, const QString& folder) {
    const std::string path = (folder + QStringLiteral("/rendered.svg")).toStdString();
    std::vector<std::string> args;
    for (const auto& [key, text] : changes)
        args.push_back("--" + key + '=' + text);
    args.insert(args.end(), {"-o", path});
    const std::vector<std::string_view> views(args.begin(), args.end());
    if (RunRenderer(views) > 1) return {};
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SvgCase {
    const char* name;
    ParameterChanges drawn;    // the texts of the Start
    int nestedAt;              // the progress step of a Start nested in it; 0 for none
    ParameterChanges nested;   // the texts of that Start
    ParameterChanges onScreen; // the texts whose picture the canvas then shows
};

void PrintTo(const SvgCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveSvg : public testing::TestWithParam<SvgCase> {};

// The SVG drawing is the renderer's, byte for byte, for the texts whose picture is on
// the screen, whatever the last drawing went through.
TEST_P(SaveSvg, IsTheRenderersDrawingOfThePictureOnScreen) {
    const SvgCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray expected = rendererSvg(c.onScreen, dir.path());
    ASSERT_TRUE(expected.startsWith("<?xml"));
    StartedProgram program;
    program.setTexts(c.drawn);
    program.progress.atStep = [&](int step) {
        if (step != c.nestedAt) return;
        postToEventQueue([&] {
            program.setTexts(c.nested);
            program.clickStart();
        });
    };
    RecordedReports reports;
    program.clickStart();
    const std::size_t drawingReports = reports.reports.size();

    EXPECT_EQ(saveSvg(*program.view(), dir.path()), expected);
    EXPECT_EQ(reports.reports.size(), drawingReports) << reports.texts().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , SaveSvg,
    testing::Values(
        SvgCase{"Complete",
                {{"x1", "-2"}, {"x2", "2"}, {"y1", "-1.5"}, {"y2", "1.5"}},
                0,
                {},
                {{"x1", "-2"}, {"x2", "2"}, {"y1", "-1.5"}, {"y2", "1.5"}}},
        // i' so long that the second curve maps beyond the pixel range: the partial picture.
        SvgCase{"EndedByAnError", {{"i1", "1e9"}}, 0, {}, {{"i1", "1e9"}}},
        // The nested drawing's picture stays: the interrupted one only goes over its green curves again.
        SvgCase{"NestedStartDuringRedCurves", {}, 50, {{"k2", "0.8"}}, {{"k2", "0.8"}}},
        SvgCase{"NestedStartDuringGreenCurves", {}, 150, {{"k2", "0.8"}}, {{"k2", "0.8"}}},
        // A nested Start that reads nothing new leaves the first drawing to go on.
        SvgCase{"NestedStartWithABadValue", {}, 50, {{"x1", "1e39"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// Saved while a Start draws: the curves drawn so far, as the canvas shows them.
TEST(SaveSvgWhileDrawing, HoldsTheCurvesDrawnSoFar) {
    constexpr int kStep = 40;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto reference = std::make_unique<HeadlessDrawing>(DefaultParameterTexts());
    SvgDrawing svg(reference->draw3d);
    std::string expected;
    reference->platform.events.onProcess = [&] {
        if (reference->platform.events.calls == kStep) expected = svg.Document();
    };
    reference->draw3d.Observer = &svg;
    reference->draw3d.DrawSurface();

    StartedProgram program;
    QByteArray saved;
    program.progress.atStep = [&](int step) {
        if (step == kStep) postToEventQueue([&] { saved = saveSvg(*program.view(), dir.path()); });
    };
    program.clickStart();

    EXPECT_EQ(saved.toStdString(), expected);
    EXPECT_NE(expected, svg.Document()); // not the whole drawing
}

// A Start nested in a drawing whose values were read only in part (k' changed, x1 not a
// number) leaves the first drawing going on with the new k': no one set of texts draws
// that canvas, so it has no SVG drawing. Saying so beats writing another picture.
TEST(SaveSvgOfAMixture, IsRefusedAndWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StartedProgram program;
    program.progress.atStep = [&](int step) {
        if (step != 50) return;
        postToEventQueue([&] {
            program.setTexts({{"k2", "0.8"}, {"x1", "1e39"}});
            program.clickStart();
        });
    };
    RecordedReports reports;
    program.clickStart();
    ASSERT_EQ(reports.reports.size(), 1u); // x1

    EXPECT_TRUE(saveSvg(*program.view(), dir.path()).isEmpty());
    ASSERT_EQ(reports.reports.size(), 2u);
    EXPECT_TRUE(reports.reports[1].text.contains("SVG")) << reports.reports[1].text.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Any name: the filter decides, and the name gets its extension.
TEST(SaveSvgUnknownExtension, GetsTheSvgExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramWithPicture program;
    const QByteArray saved = saveSvg(*program.view(), dir.path(), QStringLiteral("torus.jpg"));
    EXPECT_TRUE(saved.contains("<svg"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"torus.jpg.svg"});
}

// The next dialog opens in the folder of the last picture saved; a folder that refused the
// picture is not remembered. The save step is called as the dialog's answer calls it: which
// of its own branches Qt's dialog takes for a typed name is no behaviour of this program.
TEST(SavePictureFolder, IsRememberedOnlyOnceAPictureWasWrittenThere) {
    QTemporaryDir dir;
    QTemporaryDir other;
    ASSERT_TRUE(dir.isValid() && other.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    const auto opensIn = [] { return newSavePictureDialog(nullptr)->directory().absolutePath(); };
    HeadlessProgram program;
    ASSERT_EQ(program.start(DefaultParameterTexts()), "");
    const Bitmap& canvas = program.drawing->Canvas();
    EXPECT_NE(opensIn(), folder);

    savePicture(canvas, std::nullopt, {dir.filePath("torus.png"), ImageFormat::Png});
    EXPECT_TRUE(QFile::exists(dir.filePath("torus.png")));
    EXPECT_EQ(opensIn(), folder);

    try {
        savePicture(canvas, std::nullopt, {other.filePath("missing/torus.png"), ImageFormat::Png});
        ADD_FAILURE() << "a picture was written into a missing folder";
    } catch (const ImageWriteError& e) {
        // The reason, not the path: a message may cut a long path short.
        EXPECT_TRUE(std::string(e.what()).find(std::strerror(ENOENT)) != std::string::npos) << e.what();
    }
    EXPECT_EQ(opensIn(), folder);
}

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
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("Save Picture As\u2026\tCtrl+S"),
                                  QString::fromUtf8("Save Turntable As\u2026\tCtrl+Shift+S"),
                                  QString::fromUtf8("Save Sheet As\u2026\t"),
                                  QString::fromUtf8("Print\u2026\tCtrl+P"),
                                  "Copy Picture\tCtrl+C",
                                  "Copy View as Command\tCtrl+Shift+C",
                                  "Copy Fields as Command\t",
                                  "\t",
                                  "View\t",
                                  QString::fromUtf8("Turn By\u2026\tT"),
                                  QString::fromUtf8("Axonometry\u2026\tX"),
                                  "Fit\tF",
                                  "Reset View\tHome",
                                  "\t",
                                  "Back\tAlt+Left",
                                  "Forward\tAlt+Right",
                                  "\t",
                                  "Show Axes\tA",
                                  "Axes in Saved Pictures\t",
                                  "Show Control Panel\tCtrl+Shift+P"}));
    EXPECT_EQ(views, (QStringList{"Isometric\t1",
                                  "Dimetric\t2",
                                  "Cavalier\t3",
                                  "Cabinet\t4",
                                  "Planometric\t5",
                                  "Front\t6",
                                  "Top\t7",
                                  "Side (from the left)\t8",
                                  "\t",
                                  "First-Angle Projection\t",
                                  "Third-Angle Projection\t",
                                  "\t",
                                  "Outline\tO",
                                  "Hidden Lines\t",
                                  "Clip at the Edge\t",
                                  "Centre Lines\tL",
                                  "\t",
                                  QString::fromUtf8("Curves\u2026\t"),
                                  QString::fromUtf8("Mark Point\u2026\t"),
                                  "Clear Point\t"}));
}

// The help's menu list is written beside the menu: every item, in the menu's order, each key
// of an item somewhere in the help, and every view of the View menu.
TEST(PictureMenu, IsListedWholeByTheProgramsHelp) {
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    // The help with every run of blanks and line breaks one space, as a reader sees it.
    const QString help = QString::fromStdString(programHelp()).simplified();
    const qsizetype listStart = help.indexOf("right button on the picture");
    ASSERT_GE(listStart, 0);
    const QString list = help.mid(listStart, help.indexOf("Options,") - listStart);
    WhenOpen<QMenu> menu([&](QMenu* m) {
        qsizetype at = 0;
        for (QAction* action : m->actions()) {
            if (action->isSeparator()) continue;
            const QString name = action->text().remove(QChar(0x2026));
            const qsizetype found = list.indexOf(name, at);
            EXPECT_GE(found, at) << name.toStdString() << " is not in the help's menu list, or out of order";
            if (found >= 0) at = found + name.size();
            for (const QKeySequence& key : action->shortcuts()) {
                EXPECT_TRUE(help.contains(key.toString())) << key.toString().toStdString();
            }
            if (!action->menu()) continue;
            for (QAction* view : action->menu()->actions()) {
                const QString name = view->text().remove(QChar(0x2026)).toLower();
                EXPECT_TRUE(help.contains(name)) << name.toStdString();
            }
        }
        m->close();
    });
    QWidget* image = program.view()->Image;
    QContextMenuEvent event(QContextMenuEvent::Mouse, {300, 250}, image->mapToGlobal(QPoint(300, 250)));
    QApplication::sendEvent(image, &event);
    EXPECT_TRUE(menu.seen);
}

// "Axes in Saved Pictures" writes the tripod into the saved picture, over the canvas inside
// its boxes only; in an SVG drawing as one group added to the drawing the renderer writes.
TEST(SavePictureWithAxes, AddsTheTripodAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    ViewWindow& view = *program.view();
    EXPECT_FALSE(view.axesInPicturesAction()->isChecked());
    const QByteArray plainSvg = saveSvg(view, dir.path(), QStringLiteral("plain.svg"));
    ASSERT_FALSE(plainSvg.isEmpty());
    view.axesInPicturesAction()->trigger();

    WhenOpen<QFileDialog> dialog([&](QFileDialog* d) { answer(d, dir.filePath("axes.png"), {}); });
    view.savePictureAs();
    ASSERT_TRUE(dialog.seen);
    const QImage written(dir.filePath("axes.png"));
    const QImage canvas = canvasImage(program.canvas());
    ASSERT_EQ(written.size(), canvas.size());
    const TDraw3D& e = view.draw3d();
    const Projection projection{e.I1, e.I2, e.J1, e.J2, e.K1, e.K2};
    const AxesPlacement boxes =
        axesOverlayPlacement(view.Image->font(), QRect(0, 0, 600, 500), projection, &program.canvas());
    int changed = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x) {
            if (written.pixel(x, y) == canvas.pixel(x, y)) continue;
            ++changed;
            ASSERT_TRUE(boxes.tripod.contains(x, y) || boxes.legend.contains(x, y)) << x << "," << y;
        }
    EXPECT_GT(changed, 100);

    const QByteArray axesSvg = saveSvg(view, dir.path(), QStringLiteral("axes.svg"));
    const qsizetype group = axesSvg.indexOf("<g class=\"axes\"");
    ASSERT_GE(group, 0);
    const qsizetype groupEnd = axesSvg.indexOf("</g>\n", group) + 5;
    EXPECT_EQ(axesSvg.left(group) + axesSvg.mid(groupEnd), plainSvg);
    // The SVG's frames are the raster's boxes: the tripod in the same corner in both.
    const QString writtenGroup = QString::fromUtf8(axesSvg.mid(group, groupEnd - group));
    QList<QRectF> frames;
    for (int k = 1; k <= writtenGroup.count("<rect "); ++k) {
        const QString frame = writtenGroup.section("<rect ", k, k);
        const auto attribute = [&](const char* name) {
            return frame.section(QString::fromLatin1(name) + "=\"", 1, 1).section('"', 0, 0).toDouble();
        };
        frames << QRectF(attribute("x") - 0.5, attribute("y") - 0.5, attribute("width") + 1,
                         attribute("height") + 1);
    }
    const bool together = boxes.tripod.topRight() + QPoint(1, 0) == boxes.legend.topLeft();
    const QList<QRectF> expected = together ? QList<QRectF>{QRectF(boxes.tripod | boxes.legend)}
                                            : QList<QRectF>{QRectF(boxes.tripod), QRectF(boxes.legend)};
    EXPECT_EQ(frames, expected);
    const QByteArray reading = axisReadingText(readAxis(e.I1, e.I2)).section("  ", 0, 0).toUtf8();
    EXPECT_TRUE(axesSvg.mid(group, groupEnd - group).contains(">" + reading + "<")) << reading.toStdString();
}

// The part of a text from the heading to the next heading of the same kind.
QString section(const QString& text, const QString& heading, const QString& nextHeading) {
    const qsizetype start = text.indexOf(heading);
    if (start < 0) return {};
    const qsizetype end = text.indexOf(nextHeading, start + heading.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The user guide's mouse-and-keyboard tables and the manual page's section of that name name
// every menu item with each of its keys.
TEST(PictureMenu, IsListedWholeByTheGuideAndTheManualPage) {
    ProgramWithPicture program;
    ASSERT_TRUE(program.active);
    const QString readme =
        section(QString::fromStdString(ReadManPage(USER_GUIDE)), "### Mouse and keyboard", "\n#");
    const QString page =
        section(QString::fromStdString(ReadManPage(PROGRAM_MAN_PAGE)), ".SH MOUSE AND KEYBOARD", ".SH ")
            .remove(QStringLiteral("\\"));
    ASSERT_FALSE(readme.isEmpty());
    ASSERT_FALSE(page.isEmpty());
    WhenOpen<QMenu> menu([&](QMenu* m) {
        const auto named = [&](const QString& name) {
            EXPECT_TRUE(readme.contains(name)) << name.toStdString() << " is not in the user guide";
            EXPECT_TRUE(page.contains(name)) << name.toStdString() << " is not in the manual page";
        };
        for (QAction* action : m->actions()) {
            if (action->isSeparator()) continue;
            named(action->text().remove(QChar(0x2026)));
            // The views' digits are given as a range ("1 to 8").
            if (action->menu())
                for (QAction* view : action->menu()->actions())
                    named(view->text().remove(QChar(0x2026)));
            for (const QKeySequence& key : action->shortcuts()) {
                EXPECT_TRUE(readme.contains(key.toString()))
                    << key.toString().toStdString() << " (user guide)";
                EXPECT_TRUE(page.contains(key.toString())) << key.toString().toStdString() << " (manual)";
            }
        }
        m->close();
    });
    QWidget* image = program.view()->Image;
    QContextMenuEvent event(QContextMenuEvent::Mouse, {300, 250}, image->mapToGlobal(QPoint(300, 250)));
    QApplication::sendEvent(image, &event);
    EXPECT_TRUE(menu.seen);
}

} // namespace
