// "Copy View as Command": the command on the clipboard, run by a real shell with the
// built renderer, writes the picture on screen, or fails as the panel failed.

#include "messages.h"
#include "picturefile.h"
#include "rendercommand.h"
#include "uitest.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct CommandCase {
    const char* name;
    ParameterChanges typed;            // typed into the fields, then Start
    std::vector<QKeyCombination> keys; // then pressed in the view, each drawing the view it writes
    int status;                        // the renderer's exit status
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

struct RenderRun {
    int status = -1;
    QString error;
    QImage picture; // null when none was written
};

// The command as a user pastes it into a shell, with the built renderer first on the PATH.
RenderRun runInShell(const QString& command) {
    RenderRun run;
    QTemporaryDir dir;
    if (!dir.isValid()) return run;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QFileInfo(QStringLiteral(RENDER_TOOL)).absolutePath() + ':' +
                                   environment.value("PATH"));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(dir.path());
    shell.start("/bin/sh", {"-c", command});
    if (!shell.waitForFinished(60000) || shell.exitStatus() != QProcess::NormalExit) return run;
    run.status = shell.exitCode();
    run.error = QString::fromUtf8(shell.readAllStandardError());
    const QString picture = dir.filePath("torus.png");
    if (QFileInfo::exists(picture)) run.picture = QImage(picture).convertToFormat(QImage::Format_RGB32);
    return run;
}

class CopyViewAsCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(CopyViewAsCommand, RunInAShellWritesThePictureOnScreen) {
    const CommandCase& c = GetParam();
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    RecordedReports reports;
    program.setTexts(c.typed);
    program.clickStart();
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    for (const QKeyCombination key : c.keys)
        QTest::keyClick(program.view(), key.key(), key.keyboardModifiers());
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(program.view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const QString command = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(command.startsWith("torusplot-render ")) << command.toStdString();
    const RenderRun run = runInShell(command);
    EXPECT_EQ(run.status, c.status) << command.toStdString() << "\n" << run.error.toStdString();
    if (c.status == 2) {
        // A text the panel could not read: the renderer names the same field and text, and
        // writes nothing.
        ASSERT_EQ(reports.reports.size(), 1u);
        const auto& [key, text] = c.typed.front();
        EXPECT_TRUE(run.error.contains(QString::fromStdString("--" + key + ": " + QuotedText(text))))
            << run.error.toStdString();
        EXPECT_TRUE(run.picture.isNull());
        return;
    }
    EXPECT_EQ(reports.reports.size(), c.status == 0 ? 0u : 1u) << reports.texts().join(' ').toStdString();
    EXPECT_TRUE(run.error.isEmpty() == (c.status == 0)) << run.error.toStdString();
    ASSERT_FALSE(run.picture.isNull());
    EXPECT_EQ(run.picture, canvasImage(program.canvas()));
}

INSTANTIATE_TEST_SUITE_P(
    , CopyViewAsCommand,
    testing::Values(
        CommandCase{"StartUp", {}, {}, 0},
        CommandCase{"TypedWithBlanksSignsAndExponents",
                    {{"x1", " -4.5"}, {"x2", "4.5  "}, {"y1", "-3."}, {"fi2", "+6.0"}, {"psi2", "314e-2"}},
                    {},
                    0},
        CommandCase{"StandardViewTurnedTiltedAndZoomed",
                    {},
                    {Qt::Key_2, Qt::Key_Right, Qt::Key_Right, Qt::SHIFT | Qt::Key_Down, Qt::Key_Plus},
                    0},
        CommandCase{"TypedThenTurned", {{"psi1", "1"}, {"fi1", " 0.5"}}, {Qt::Key_5, Qt::Key_Left}, 0},
        CommandCase{
            "OutlineDashedAndClippedZoomedIn", {}, {Qt::Key_O, Qt::Key_H, Qt::Key_Plus, Qt::Key_Plus}, 0},
        CommandCase{"NotANumber", {{"x1", "it's \"5\" $HOME"}}, {}, 2},
        CommandCase{"TooLarge", {{"y2", "1e39"}}, {}, 2}, CommandCase{"DrawingFails", {{"x1", "5"}}, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

QAction* viewAction(const StartedProgram& program, const QString& text) {
    for (QAction* action : program.view()->actions())
        if (action->text() == text) return action;
    return nullptr;
}

QString copied(const std::function<void()>& copy) {
    QGuiApplication::clipboard()->clear();
    copy();
    return QGuiApplication::clipboard()->text();
}

// Typed without Start, a field changes the fields' command, not the picture's; the second
// item is offered only while the two differ. A gesture's drawing is the picture too.
TEST(CopyFieldsAsCommand, IsOfferedWhileTheFieldsDifferFromThePicture) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    RecordedReports reports;
    QAction* fields = viewAction(program, "Copy Fields as Command");
    ASSERT_NE(fields, nullptr);
    program.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.view()));
    QTest::keyClick(program.view(), Qt::Key_Right);
    EXPECT_FALSE(fields->isEnabled());
    const ParameterTexts turned = program.panel->fieldTexts();

    program.setTexts({{"i1", "-0.2"}});
    EXPECT_TRUE(fields->isEnabled());
    const QString view =
        copied([&] { QTest::keyClick(program.view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); });
    const RenderRun shown = runInShell(view);
    EXPECT_EQ(view, QString::fromStdString(RenderCommand(turned)));
    EXPECT_EQ(shown.status, 0) << view.toStdString();
    EXPECT_EQ(shown.picture, canvasImage(program.canvas()));

    const QString typed = copied([&] { fields->trigger(); });
    EXPECT_EQ(typed, QString::fromStdString(RenderCommand(program.panel->fieldTexts())));
    EXPECT_TRUE(typed.contains(" --i1=-0.2 ")) << typed.toStdString();
    program.clickStart();
    EXPECT_FALSE(fields->isEnabled());
    EXPECT_EQ(
        copied([&] { QTest::keyClick(program.view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }),
        typed);
    EXPECT_TRUE(reports.reports.empty());
}

} // namespace
