// The View menu's Outline, Hidden Lines and Clip at the Edge: each draws the view again in
// the style, the history keeps the style with the view, and the saves draw in it.

#include "uitest.h"

#include "canvasdescription.h"
#include "picturefile.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The window is made active first because a shortcut reaches its action only in an active window.
// A failed assertion here returns from this helper alone, so the calling test goes on to its own
// checks.
void key(StartedProgram& program, QKeyCombination combination) {
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), combination.key(), combination.keyboardModifiers());
}

// The engine's own picture of the start-up texts in the style.
std::vector<std::uint8_t> pictureIn(const DrawStyle& style) {
    // A fresh engine for each call, so nothing drawn before can leak into the reference. The style
    // is set before start, which makes the drawing that canvas returns.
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
        {Qt::Key_O, {true, HiddenLines::Show, false}},
        {Qt::Key_H, {true, HiddenLines::Dashed, false}},
        {Qt::Key_H, {true, HiddenLines::Hide, false}},
        {Qt::Key_O, {false, HiddenLines::Hide, false}},
        {Qt::Key_H, {false, HiddenLines::Show, false}},
        {Qt::Key_L, DrawStyle{.centreLines = true}},
        {Qt::Key_O, DrawStyle{.outline = true, .centreLines = true}},
        {Qt::Key_L, {true, HiddenLines::Show, false}},
    };
    for (const auto& step : steps) {
        key(program, step.key);
        EXPECT_EQ(program.draw3d().Style, step.style);
        EXPECT_EQ(program.view()->outlineAction()->isChecked(), step.style.outline);
        EXPECT_TRUE(program.view()->hiddenLinesAction(step.style.hidden)->isChecked());
        EXPECT_EQ(program.view()->centreLinesAction()->isChecked(), step.style.centreLines);
        EXPECT_EQ(program.canvasCopy(), pictureIn(step.style));
        // Told to a screen reader in the page's words, as the style now drawn.
        EXPECT_EQ(program.view()->Image->accessibleDescription().toStdString(),
                  CanvasDescription(DefaultParameterTexts(), step.style, Convention::FirstAngle));
    }
    program.view()->clipAction()->trigger();
    EXPECT_TRUE(program.draw3d().Style.clip);
    program.view()->hiddenLinesAction(HiddenLines::Dashed)->trigger();
    EXPECT_EQ(program.canvasCopy(), pictureIn({true, HiddenLines::Dashed, true}));
}

TEST(DrawStyleMenu, BackAndForwardDrawEachViewInItsStyle) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.clickStart();
    key(program, Qt::Key_O); // the same texts, another style: an entry of its own
    key(program, Qt::Key_H);
    const DrawStyle dashed{true, HiddenLines::Dashed, false};
    // An assertion that stops the test: if the two keys had not led to this view, the steps back
    // below would start from the wrong entry.
    ASSERT_EQ(program.canvasCopy(), pictureIn(dashed));

    // Dashed goes back to outline with Show, then to the plain style. The texts are equal in all
    // three views, so the style alone tells the entries apart.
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

// Save Sheet As: the convention and the title block in a dialog, then the file in a dialog
// titled so that offers PDF (paper) first and proposes torus-sheet.pdf; the sheet of the texts
// drawn last as the renderer writes it with what was typed, its hidden lines left out where the
// view hides them and the view's marked point on it. The next Save Sheet As opens at what was
// typed; the date is empty until one is typed.
TEST(DrawStyleMenu, SaveSheetAsWritesTheRenderersSheetOfTheViewOnScreen) {
    const struct {
        QString name, filter; // the filter typed; empty: the one offered first
        ImageFormat format;
        HiddenLines hidden;
        std::optional<TorusAngles> point;
        int paper; // the paper's place in the dialog's list
        const char *title, *drawnBy, *date;
    } cases[] = {
        {"sheet.pdf",
         {},
         ImageFormat::Pdf,
         HiddenLines::Show,
         TorusAngles{1.2, 0.8},
         1,
         "Ring",
         "A. Teacher",
         ""},
        {"sheet.svg", QString::fromLatin1(FormatInfo(ImageFormat::Svg).dialogFilter), ImageFormat::Svg,
         HiddenLines::Show, std::nullopt, 0, "Torus", "", "2027-01-02"},
        {"sheet.png", QString::fromLatin1(FormatInfo(ImageFormat::Png).dialogFilter), ImageFormat::Png,
         HiddenLines::Hide, std::nullopt, 0, "Torus", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        StartedProgram program;
        ASSERT_TRUE(program.exposed);
        program.setTexts({{"i1", "-0.7"}, {"j2", "0.3"}});
        program.view()->setDrawStyle({.outline = false, .hidden = c.hidden, .clip = false, .point = c.point});
        program.clickStart();
        RecordedReports reports;
        QString dateAtFirst = QStringLiteral("(not seen)");
        WhenOpen<QDialog> sheet([&](QDialog* d) {
            d->findChild<QComboBox*>(QStringLiteral("convention"))->setCurrentIndex(1); // third angle
            d->findChild<QComboBox*>(QStringLiteral("paper"))->setCurrentIndex(c.paper);
            dateAtFirst = d->findChild<QLineEdit*>(QStringLiteral("date"))->text();
            d->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QString::fromUtf8(c.title));
            d->findChild<QLineEdit*>(QStringLiteral("drawnBy"))->setText(QString::fromUtf8(c.drawnBy));
            d->findChild<QLineEdit*>(QStringLiteral("date"))->setText(QString::fromUtf8(c.date));
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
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

        ASSERT_TRUE(sheet.seen);
        ASSERT_TRUE(file.seen);
        EXPECT_EQ(dateAtFirst.toStdString(), "");
        EXPECT_EQ(title.toStdString(), "Save Sheet As");
        EXPECT_EQ(filters.value(0).toStdString(), FormatInfo(ImageFormat::Pdf).dialogFilter);
        EXPECT_TRUE(proposed.endsWith(QStringLiteral("/torus-sheet.pdf"))) << proposed.toStdString();
        EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
        QFile written(dir.filePath(c.name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        SheetSettings settings;
        settings.paper = c.paper == 1 ? Paper::A3 : Paper::A4;
        settings.title = c.title;
        settings.drawnBy = c.drawnBy;
        settings.date = c.date;
        settings.hideHidden = c.hidden == HiddenLines::Hide;
        settings.point = c.point;
        const std::string expected =
            SheetBytes(ConvertParameters(DefaultTextsWith({{"i1", "-0.7"}, {"j2", "0.3"}})),
                       Convention::ThirdAngle, c.format, nullptr, settings);
        EXPECT_TRUE(bytes == QByteArray::fromStdString(expected));

        // Again: the dialog as left, and Cancel asks for no file.
        QStringList shown;
        WhenOpen<QDialog> again([&](QDialog* d) {
            for (const char* name : {"title", "drawnBy", "date"})
                shown << d->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
            shown << d->findChild<QComboBox*>(QStringLiteral("paper"))->currentText();
            d->reject();
        });
        program.view()->saveSheetAs();
        ASSERT_TRUE(again.seen);
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.drawnBy),
                                      QString::fromUtf8(c.date),
                                      QString::fromLatin1(PaperSizeOf(settings.paper).name)}));
    }
}

} // namespace
