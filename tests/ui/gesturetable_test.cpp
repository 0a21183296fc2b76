// The gesture table (tests/gestures/gestures.json) through the program: mouse, wheel and key
// events on the view's widgets, its menu's actions, and the dialogs' results as the dialogs
// hand them on. After every step the fields, the style and the status line are compared with
// the viewing model's answer written in the table.

#include "actions.h"
#include "gesturetable.h"
#include "uitest.h"
#include "viewnavigation.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

const GestureTable& Table() {
    static const GestureTable table = ReadGestureTable(TORUSPLOT_GESTURE_TABLE);
    return table;
}

class ProgramFace : public GestureFace {
  public:
    void open(const std::vector<std::string>& link) override {
        // The command line's options, as a link's: none leaves the initial texts.
        program_.reset();
        program_ = std::make_unique<StartedProgram>(
            link.empty() ? std::nullopt : std::optional<ParameterTexts>(LinkTexts(link)));
        if (!program_->exposed) throw std::runtime_error("the program's windows did not open");
        // The table's clock decides where a burst ends (pause), not this machine's speed.
        program_->panel->navigator()->setBurstPause(3600 * 1000);
        QCoreApplication::processEvents(); // the view asked for on the command line is drawn
    }
    // The program started again with these options.
    void relink(const std::vector<std::string>& link) override { open(link); }
    void start() override { program_->clickStart(); }
    void type(int field, const std::string& text) override {
        program_->panel->parameterEdits().at(field)->setText(QString::fromStdString(text));
    }
    void drag(bool pan, const std::vector<std::pair<int, int>>& moves, std::int64_t) override {
        QWidget* image = view()->Image;
        const Qt::MouseButton button = pan ? Qt::MiddleButton : Qt::LeftButton;
        const QPoint origin(300, 250);
        QPoint at = origin;
        QTest::mousePress(image, button, {}, origin);
        for (const auto& [dx, dy] : moves)
            QTest::mouseMove(image, at = origin + QPoint(dx, dy));
        QTest::mouseRelease(image, button, {}, at);
    }
    void key(const std::string& key, std::int64_t) override {
        const QKeySequence sequence =
            QKeySequence::fromString(QString::fromStdString(key), QKeySequence::PortableText);
        if (sequence.isEmpty()) throw std::invalid_argument("no key " + key);
        view()->activateWindow();
        if (!QTest::qWaitForWindowActive(view())) throw std::runtime_error("the view is not active");
        QTest::keyClick(view(), sequence[0].key(), sequence[0].keyboardModifiers());
    }
    void wheel(double x, double y, double notches, std::int64_t) override {
        // To the view window itself: Qt passes a wheel event on to the parent only when it comes
        // from the window system.
        const QPoint pos = view()->Image->mapTo(view(), QPoint(static_cast<int>(x), static_cast<int>(y)));
        QWheelEvent event(pos, view()->mapToGlobal(pos), {}, {0, static_cast<int>(120 * notches)},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &event);
    }
    // What the burst's timer does once its pause has passed.
    void pause(std::int64_t) override { program_->panel->navigator()->endBurst(); }
    void view(const std::string& name) override {
        const StandardView* found = FindStandardView(name);
        if (!found) throw std::invalid_argument("no view " + name);
        keyOf(ActionOf(ActionId::View, static_cast<int>(found - kStandardViews.data())));
    }
    void fit() override { keyOf(ActionOf(ActionId::Fit)); }
    void turnBy(double turnDegrees, double tiltDegrees) override {
        emit view()->turnByChosen(turnDegrees, tiltDegrees);
    }
    void axonometry(double alpha, double beta, double sx, double sy, double sz) override {
        emit view()->axonometryChosen({alpha, beta, sx, sy, sz});
    }
    // The View menu's item for the one choice that differs.
    void style(const DrawStyle& style) override {
        const DrawStyle now = view()->draw3d().Style;
        const int changes =
            (style.outline != now.outline) + (style.hidden != now.hidden) + (style.clip != now.clip);
        if (changes != 1) throw std::invalid_argument("a style step changes one choice");
        if (style.outline != now.outline) view()->outlineAction()->trigger();
        if (style.hidden != now.hidden) view()->hiddenLinesAction(style.hidden)->trigger();
        if (style.clip != now.clip) view()->clipAction()->trigger();
    }
    void back() override { keyOf(ActionOf(ActionId::Back)); }
    void forward() override { keyOf(ActionOf(ActionId::Forward)); }
    void home() override { keyOf(ActionOf(ActionId::Reset)); }
    GestureState state() override {
        GestureState state{fieldsOf(*program_), view()->draw3d().Style, view()->statusText().toStdString()};
        view()->showStatus({}); // the next step's reason is its own
        return state;
    }

  private:
    ViewWindow* view() const { return program_->view(); }
    // The action's first key, pressed in the view.
    void keyOf(const ViewAction& action) { key(std::string(action.keys.at(0)), 0); }

    std::unique_ptr<StartedProgram> program_;
};

class ProgramGestureTable : public testing::TestWithParam<std::size_t> {};

TEST_P(ProgramGestureTable, AnswersAsTheModel) {
    const GestureCase& gestureCase = Table().cases[GetParam()];
    RecordedReports reports;
    ProgramFace face;
    const std::vector<GestureState> states = RunGestures(gestureCase, face);
    for (const std::string& fault : TableFaults(gestureCase, states, /*withTexts=*/true))
        ADD_FAILURE() << gestureCase.name << ": " << fault;
    for (const auto& report : reports.reports)
        ADD_FAILURE() << gestureCase.name << ": reported " << report.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramGestureTable, testing::Range<std::size_t>(0, Table().cases.size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return GestureCaseTestName(Table().cases[info.param]);
                         });

} // namespace
