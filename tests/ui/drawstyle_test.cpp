// The View menu's Outline, Hidden Lines and Clip at the Edge: each draws the view again in
// the style, the history keeps the style with the view, and the saves draw in it.

#include "uitest.h"

#include "picturefile.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void key(StartedProgram& program, QKeyCombination combination) {
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), combination.key(), combination.keyboardModifiers());
}

// The engine's own picture of the start-up texts in the style.
std::vector<std::uint8_t> pictureIn(const DrawStyle& style) {
    HeadlessProgram engine;
    engine.draw3d.Style = style;
    engine.start(DefaultParameterTexts());
    return engine.canvas();
}

TEST(DrawStyleMenu, KeysSetTheStyleAndDrawTheViewInIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.clickStart();
    EXPECT_EQ(program.canvasCopy(), pictureIn({}));

    const struct {
        QKeyCombination key;
        DrawStyle style;
    } steps[] = {
        {Qt::Key_O, {true, HiddenLines::Show, false}},  {Qt::Key_H, {true, HiddenLines::Dashed, false}},
        {Qt::Key_H, {true, HiddenLines::Hide, false}},  {Qt::Key_O, {false, HiddenLines::Hide, false}},
        {Qt::Key_H, {false, HiddenLines::Show, false}},
    };
    for (const auto& step : steps) {
        key(program, step.key);
        EXPECT_EQ(program.draw3d().Style, step.style);
        EXPECT_EQ(program.view()->outlineAction()->isChecked(), step.style.outline);
        EXPECT_TRUE(program.view()->hiddenLinesAction(step.style.hidden)->isChecked());
        EXPECT_EQ(program.canvasCopy(), pictureIn(step.style));
    }
    program.view()->clipAction()->trigger();
    EXPECT_TRUE(program.draw3d().Style.clip);
    program.view()->hiddenLinesAction(HiddenLines::Dashed)->trigger();
    EXPECT_EQ(program.canvasCopy(), pictureIn({false, HiddenLines::Dashed, true}));
}

TEST(DrawStyleMenu, BackAndForwardDrawEachViewInItsStyle) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.clickStart();
    key(program, Qt::Key_O); // the same texts, another style: an entry of its own
    key(program, Qt::Key_H);
    const DrawStyle dashed{true, HiddenLines::Dashed, false};
    ASSERT_EQ(program.canvasCopy(), pictureIn(dashed));

    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(program.draw3d().Style, (DrawStyle{true, HiddenLines::Show, false}));
    EXPECT_EQ(program.canvasCopy(), pictureIn({true, HiddenLines::Show, false}));
    key(program, Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(program.draw3d().Style, DrawStyle{});
    EXPECT_EQ(program.canvasCopy(), pictureIn({}));
    EXPECT_FALSE(program.view()->outlineAction()->isChecked());
    key(program, Qt::ALT | Qt::Key_Right);
    key(program, Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(program.draw3d().Style, dashed);
    EXPECT_TRUE(program.view()->hiddenLinesAction(HiddenLines::Dashed)->isChecked());
    EXPECT_EQ(program.canvasCopy(), pictureIn(dashed));
}

// Save Sheet As: the convention, then the file in a dialog titled so that offers PDF (paper)
// first and proposes torus-sheet.pdf; the sheet of the texts drawn last as the renderer
// writes it, its hidden lines left out where the view hides them.
TEST(DrawStyleMenu, SaveSheetAsWritesTheRenderersSheetOfTheViewOnScreen) {
    const struct {
        QString name, filter; // the filter typed; empty: the one offered first
        ImageFormat format;
        HiddenLines hidden;
    } cases[] = {
        {"sheet.pdf", {}, ImageFormat::Pdf, HiddenLines::Show},
        {"sheet.png", QString::fromLatin1(FormatInfo(ImageFormat::Png).dialogFilter), ImageFormat::Png,
         HiddenLines::Hide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        program.setTexts({{"i1", "-0.7"}, {"j2", "0.3"}});
        program.view()->setDrawStyle({false, c.hidden, false});
        program.clickStart();
        RecordedReports reports;
        WhenOpen<QInputDialog> convention([](QInputDialog* d) {
            d->setTextValue(d->comboBoxItems().value(1)); // third angle
            d->accept();
        });
        QString title, proposed;
        QStringList filters;
        WhenOpen<QFileDialog> file([&](QFileDialog* d) {
            title = d->windowTitle();
            filters = d->nameFilters();
            proposed = d->selectedFiles().value(0);
            answer(d, dir.filePath(c.name), c.filter);
        });

        program.view()->saveSheetAs();

        ASSERT_TRUE(convention.seen);
        ASSERT_TRUE(file.seen);
        EXPECT_EQ(title.toStdString(), "Save Sheet As");
        EXPECT_EQ(filters.value(0).toStdString(), FormatInfo(ImageFormat::Pdf).dialogFilter);
        EXPECT_TRUE(proposed.endsWith(QStringLiteral("/torus-sheet.pdf"))) << proposed.toStdString();
        EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
        QFile written(dir.filePath(c.name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        SheetSettings settings;
        settings.hideHidden = c.hidden == HiddenLines::Hide;
        const std::string expected =
            SheetBytes(ConvertParameters(DefaultTextsWith({{"i1", "-0.7"}, {"j2", "0.3"}})),
                       Convention::ThirdAngle, c.format, nullptr, settings);
        EXPECT_TRUE(bytes == QByteArray::fromStdString(expected));
    }
}

} // namespace
