// Exit ends the process at once, so each case runs in a child process of its own. The
// drawing notes each progress step; the end notes whether the view was hidden first,
// and nothing after the Exit may run.

#include "uitest.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct ExitCase {
    const char* name;
    void (*act)(StartedProgram& program); // leads to an Exit
    const char* printed;                  // the child's standard error at its end
};

const ExitCase kExitCases[] = {
    {"ClickDuringADrawingEndsTheProgramAtOnce",
     [](StartedProgram& program) {
         clickExitAtStep(program, 5);
         program.clickStart();
         std::fprintf(stderr, "drawing returned\n");
     },
     "step 5\nend, view hidden\n$"},
    // A gesture's drawing processes no events: the click waits for its end.
    {"ClickDuringAGesturesDrawingEndsTheProgramAfterIt",
     [](StartedProgram& program) {
         clickExitAtStep(program, 5);
         QTest::mousePress(program.view()->Image, Qt::LeftButton, {}, {300, 250});
         QTest::mouseMove(program.view()->Image, {320, 250});
         std::fprintf(stderr, "drawing returned\n");
         QCoreApplication::processEvents();
     },
     "step 201\ndrawing returned\nend, view hidden\n$"},
    {"ReturnOnTheFocusedButtonEndsTheProgram",
     [](StartedProgram& program) {
         program.panel->Exit_Button->setFocus();
         QTest::keyClick(program.panel->Exit_Button, Qt::Key_Return);
         std::fprintf(stderr, "still running\n");
     },
     "end, view hidden\n$"},
};

class ExitDeathTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitDeathTest, EndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase& c = GetParam();
    EXPECT_EXIT(
        {
            StartedProgram program;
            noteTheEnd(program);
            c.act(program);
        },
        testing::ExitedWithCode(0), c.printed);
}

INSTANTIATE_TEST_SUITE_P(, ExitDeathTest, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
