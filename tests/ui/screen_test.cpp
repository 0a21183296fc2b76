// What the window system shows of the view: on the offscreen platform the
// screen grab is the window's backing store, which is what an uncovered part of
// the window is served from. A grab of the widget itself would paint afresh and
// hide a stale screen.

#include "uitest.h"

#include <QEvent>

#include <gtest/gtest.h>

namespace {

// Counts the paints of one widget.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// The report box runs an event loop of its own; this recorder lets the pending
// events in as the box would, then notes whether the screen showed the canvas.
struct ReportsSeeingTheScreen {
    explicit ReportsSeeingTheScreen(ViewWindow& view) {
        previous = setErrorReporter([this, &view](const QString&, const QString& text) {
            QCoreApplication::processEvents();
            texts << text;
            shownWhileOpen.push_back(screenShowsCanvas(view));
        });
    }
    ~ReportsSeeingTheScreen() { setErrorReporter(previous); }
    QStringList texts;
    std::vector<bool> shownWhileOpen;
    ErrorReporter previous;
};

// A Start that fails after its fill: its report, shown while the screen is brought up to
// date, sees the white canvas on screen, and so does the user after it.
struct FailingStart {
    const char* name;
    void (*prepare)(StartedProgram& program); // sets up a Start that fails
};

const FailingStart kFailingStarts[] = {
    // A torus is on screen; the next Start fills the canvas, then fails in the window map.
    {"AfterATorusWasShown",
     [](StartedProgram& program) {
         program.clickStart();
         ASSERT_TRUE(screenShowsCanvas(*program.view()));
         program.setTexts({{"x2", "-5"}});
     }},
    // A Start clicked inside a drawing fails after its fill; its report is shown from
    // inside the first drawing.
    {"NestedInADrawing",
     [](StartedProgram& program) {
         program.progress.atStep = [&program](int step) {
             if (step != 30) return;
             postToEventQueue([&program] {
                 program.setTexts({{"y1", "3"}});
                 program.clickStart();
             });
         };
     }},
};

class ScreenAfterAFailingStart : public testing::TestWithParam<FailingStart> {};

TEST_P(ScreenAfterAFailingStart, ShowsTheCanvasAsTheStartLeftIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    GetParam().prepare(program);
    if (HasFatalFailure()) return;
    ReportsSeeingTheScreen reports(*program.view());

    program.clickStart();
    QCoreApplication::processEvents();

    EXPECT_EQ(reports.texts, QStringList{"Floating point division by zero."});
    EXPECT_EQ(reports.shownWhileOpen, std::vector<bool>{true});
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
}

INSTANTIATE_TEST_SUITE_P(, ScreenAfterAFailingStart, testing::ValuesIn(kFailingStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The fix must not cost repaints: one per curve while drawing, and a single paint
// of the image once the Start is over.
TEST(Screen, PaintsTheImageOncePerCurveAndOnceAfterTheStart) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    QCoreApplication::processEvents();
    PaintCounter counter(program.view()->Image);
    int paintsAtLastStep = -1;
    program.progress.atStep = [&](int step) {
        if (step == 201) paintsAtLastStep = counter.paints;
    };

    program.clickStart();
    const int paintsDuringStart = counter.paints;
    QCoreApplication::processEvents();

    EXPECT_EQ(paintsAtLastStep, 200);
    EXPECT_EQ(paintsDuringStart, 201);
    EXPECT_LE(counter.paints, 202);
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
}

} // namespace
