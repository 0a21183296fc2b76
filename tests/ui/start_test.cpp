#include "uitest.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

// Stands between the engine and the real event processing: notes, at every progress
// step, whether the screen was already up to date when the events were let in.
struct ScreenCheckingEvents : EventPump {
    ScreenCheckingEvents(ViewWindow& view) : view(view), real(view.draw3d().Events) {}
    void ProcessMessages() override {
        ++calls;
        if (!screenShowsCanvas(view)) stale.push_back(calls);
        real->ProcessMessages();
    }
    ViewWindow& view;
    EventPump* real;
    int calls = 0;
    std::vector<int> stale;
};

TEST(Start, DefaultsDrawTheEnginesPictureRepaintedAfterEveryCurve) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    HeadlessProgram reference;
    ASSERT_EQ(reference.start(DefaultParameterTexts()), "");
    ScreenCheckingEvents events(*program.view());
    program.draw3d().Events = &events;
    RecordedReports reports;

    program.clickStart();

    EXPECT_TRUE(reports.reports.empty());
    EXPECT_EQ(program.progress.count, 201);
    EXPECT_EQ(events.calls, 201);
    EXPECT_TRUE(events.stale.empty()) << "first stale screen at progress step " << events.stale.front();
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
}

TEST(Start, ReadParametersStoresEachFieldIntoItsOwnValue) {
    StartedProgram program;
    const auto edits = program.panel->parameterEdits();
    for (int i = 0; i < kParameterCount; ++i)
        edits[i]->setText(QString::number(i + 1));
    program.panel->ReadParameters();
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ(program.draw3d().*kParameterFields[i].value, i + 1) << kParameterFields[i].key;
}

struct BadEntry {
    const char* name;
    const char* key;
    const char* text;
    const char* shown;
};

void PrintTo(const BadEntry& entry, std::ostream* os) {
    *os << entry.key << " = \"" << entry.text << '"';
}

class StartWithBadEntry : public testing::TestWithParam<BadEntry> {};

// The Start ends before anything is drawn: the message is shown, the texts stay as
// the user left them, and the previous picture stays on the canvas.
TEST_P(StartWithBadEntry, ReportsLeavesFieldsAndCanvas) {
    StartedProgram program;
    program.clickStart();
    const std::vector<std::uint8_t> picture = program.canvasCopy();
    program.setTexts({{GetParam().key, GetParam().text}});
    const QStringList texts = program.fieldTexts();
    const int steps = program.progress.count;
    RecordedReports reports;

    program.clickStart();

    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0].caption, applicationTitle());
    EXPECT_EQ(reports.reports[0].text, GetParam().shown);
    EXPECT_EQ(program.fieldTexts(), texts);
    EXPECT_TRUE(program.canvasCopy() == picture);
    EXPECT_EQ(program.progress.count, steps);
}

INSTANTIATE_TEST_SUITE_P(, StartWithBadEntry,
                         testing::Values(BadEntry{"NotANumber", "fi2", "6,28",
                                                  "fi upper bound: \"6,28\" is not a number."},
                                         BadEntry{"Overflow", "x1", "1e39", "Floating point overflow."}),
                         [](const auto& info) { return std::string(info.param.name); });

// i' so long that the second curve of constant fi maps beyond the pixel range.
TEST(Start, ErrorMidwayKeepsWhatWasDrawnAndTheProgramGoesOn) {
    const ParameterChanges failing = {{"i1", "1e9"}};
    HeadlessProgram reference;
    ASSERT_EQ(reference.start(DefaultTextsWith(failing)), "Invalid floating point operation");
    StartedProgram program;
    program.setTexts(failing);
    RecordedReports reports;

    program.clickStart();

    EXPECT_EQ(reports.texts(), QStringList{"Invalid floating point operation."});
    EXPECT_GT(program.progress.count, 0);
    EXPECT_EQ(program.progress.count, reference.platform.events.calls);
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());

    program.setTexts({{"i1", "-0.5"}});
    program.clickStart();
    HeadlessProgram defaults;
    defaults.start(DefaultParameterTexts());
    EXPECT_EQ(reports.reports.size(), 1u);
    EXPECT_TRUE(program.canvasCopy() == defaults.canvas());
}

struct NestedStart {
    const char* name;
    int atStep; // progress step of the first drawing at which the user acts
    ParameterChanges texts;
};

void PrintTo(const NestedStart& nested, std::ostream* os) {
    *os << "in progress step " << nested.atStep << ":";
    for (const auto& [key, text] : nested.texts)
        *os << ' ' << key << " = \"" << text << '"';
}

class StartInsideADrawing : public testing::TestWithParam<NestedStart> {};

// The user changes fields and clicks Start while a drawing runs. The outcome -
// picture, number of progress steps, reported errors - is that of the engine
// replaying the same Start nested in the same progress step.
TEST_P(StartInsideADrawing, RunsACompleteNestedStart) {
    const NestedStart& param = GetParam();
    HeadlessProgram reference;
    reference.platform.events.onProcess = [&] {
        if (reference.platform.events.calls == param.atStep) reference.start(DefaultTextsWith(param.texts));
    };
    reference.start(DefaultParameterTexts());
    QStringList expectedReports;
    for (const std::string& error : reference.errors)
        expectedReports << QString::fromStdString(ReportText(error));

    StartedProgram program;
    program.progress.atStep = [&](int step) {
        if (step != param.atStep) return;
        postToEventQueue([&] {
            program.setTexts(param.texts);
            program.clickStart();
        });
    };
    RecordedReports reports;

    program.clickStart();

    EXPECT_EQ(reports.texts(), expectedReports);
    EXPECT_EQ(program.progress.count, reference.platform.events.calls);
    EXPECT_GT(program.progress.count, param.atStep);
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

INSTANTIATE_TEST_SUITE_P(, StartInsideADrawing,
                         testing::Values(NestedStart{"DuringRedCurves", 50, {{"k2", "0.8"}}},
                                         NestedStart{"DuringGreenCurves", 150, {{"k2", "0.8"}}},
                                         NestedStart{"FailingNestedStart", 50, {{"x1", "1e39"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
