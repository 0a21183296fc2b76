// The program's command line: the renderer's value options among Qt's own, read in
// order, and anything else refused in the renderer's words; a view given there is on
// screen at start-up.

#include "../manpage.h"

#include "commandline.h"
#include "uitest.h"
#include "valueoptions.h"
#include "views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a command line should give. The expected texts are built from the defaults, then the view,
// then the changes, whatever the order of the arguments.
struct AcceptedCase {
    const char* name;
    std::vector<std::string_view> args;
    bool valuesGiven;
    const char* view;         // the standard view applied to the start-up texts first, if any
    ParameterChanges changes; // then these texts
    ProgramAction action = ProgramAction::Run;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedCommandLine : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheTextsAndLeavesQtItsOptions) {
    const AcceptedCase& c = GetParam();
    ProgramOptions options;
    // Declared outside the macro so that the result outlives the checked statement.
    ASSERT_NO_THROW(options = parseCommandLine(c.args));
    EXPECT_EQ(options.action, c.action);
    // Has to be an ASSERT: the texts are dereferenced below whenever values were expected.
    ASSERT_EQ(options.texts.has_value(), c.valuesGiven);
    if (!c.valuesGiven) return;
    ParameterTexts expected = DefaultParameterTexts();
    // The view goes in before the single values because applying it also fits the picture, which
    // rewrites other fields.
    if (c.view) ApplyView(expected, *FindStandardView(c.view), kCanvasWidth, kCanvasHeight);
    for (const auto& [key, text] : c.changes)
        expected[FieldIndex(key)] = text;
    EXPECT_EQ(*options.texts, expected);
}

// The order on the command line matters. With --view first, a later --x1=-6 stands; with --x1=-6
// first, the fit of the later view replaces it, so that case lists no changes. Options meant for
// Qt, with their separate values, must pass without being taken for stray arguments.
INSTANTIATE_TEST_SUITE_P(
    , AcceptedCommandLine,
    testing::Values(
        AcceptedCase{"QtOptionsOnly",
                     {"-platform", "offscreen", "-style", "fusion", "-style=fusion", "--qwindowgeometry",
                      "600x500+0+0", "-reverse", "-display", ":0", "-geometry", "10x10", "-stylesheet=a.qss"},
                     false,
                     nullptr,
                     {}},
        AcceptedCase{"ValuesSeparateAndAttached",
                     {"--x1", "-5.5", "--psi2=3.14", "--y2", " 4"},
                     true,
                     nullptr,
                     {{"x1", "-5.5"}, {"psi2", "3.14"}, {"y2", " 4"}}},
        AcceptedCase{"ViewThenValue", {"--view=isometric", "--x1=-6"}, true, "isometric", {{"x1", "-6"}}},
        AcceptedCase{"ValueThenViewFitsOverIt", {"--x1=-6", "--view", "Top"}, true, "top", {}},
        AcceptedCase{"AmongQtOptions",
                     {"-platform", "offscreen", "--view", "dimetric", "-style", "fusion", "--psi2", "3.14"},
                     true,
                     "dimetric",
                     {{"psi2", "3.14"}}},
        AcceptedCase{
            "AbbreviatedAsGetoptAllows", {"--vi", "cabinet", "--psi2=1"}, true, "cabinet", {{"psi2", "1"}}},
        AcceptedCase{"HelpAmongQtOptions",
                     {"-platform", "offscreen", "--help"},
                     false,
                     nullptr,
                     {},
                     ProgramAction::Help}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line to be refused, with the exact message. The kind of error is part of the
// expectation: a malformed command line and an unusable number are reported by different
// exceptions.
struct RefusedCase {
    const char* name;
    std::vector<std::string_view> args;
    bool usage; // a UsageError, else a ValueError
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhyInTheRenderersWords) {
    const RefusedCase& c = GetParam();
    try {
        // The result is dropped, as only the exception matters; if none is thrown, the next line
        // records the failure.
        parseCommandLine(c.args);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        // Each handler checks that its kind was the expected one, so the right words in the wrong
        // exception still fail.
        EXPECT_TRUE(c.usage);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const ValueError& e) {
        EXPECT_FALSE(c.usage);
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedCommandLine,
    testing::Values(
        RefusedCase{
            "UnknownLongOption", {"-platform", "offscreen", "--bogus"}, true, "unknown option \"--bogus\""},
        RefusedCase{"MisspeltQtOption", {"-platfrom", "offscreen"}, true, "unknown option \"-platfrom\""},
        RefusedCase{"FirstFaultFirst", {"--bogus", "-platfrom"}, true, "unknown option \"--bogus\""},
        RefusedCase{"AmbiguousPrefix", {"--p", "1"}, true, "ambiguous option --p"},
        RefusedCase{"MissingValue", {"--view"}, true, "option --view needs a value"},
        RefusedCase{"StrayArgument", {"offscreen"}, true, "unexpected argument \"offscreen\""},
        RefusedCase{
            "UnknownView",
            {"--view=iso"},
            true,
            "unknown view \"iso\" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)"},
        // The value is the next argument whatever it looks like, so Qt never sees it.
        RefusedCase{"QtOptionAsValue", {"--x1", "-platform"}, false, "--x1: \"-platform\" is not a number"},
        RefusedCase{"TooLarge", {"--y2=1e39"}, false, "--y2: \"1e39\": Floating point overflow"},
        RefusedCase{"UnknownHiddenLines",
                    {"--hidden", "dotted"},
                    true,
                    "--hidden: \"dotted\" is not show, dashed or hide"},
        // --view and --version came with the program's command line: neither is "--v".
        RefusedCase{"AmbiguousSinceTheStart", {"--v"}, true, "ambiguous option --v"}),
    [](const auto& info) { return std::string(info.param.name); });

// The view asked for on the command line is in the fields and, drawn whole, on screen.
TEST(CommandLineView, IsOnScreenAtStartUp) {
    const ProgramOptions options =
        parseCommandLine({"-platform", "offscreen", "--view=isometric", "--psi2=3.14"});
    // The optional is dereferenced from here on, so the test must stop if it is empty.
    ASSERT_TRUE(options.texts);
    // Set up before the program so that a report made during start-up is caught too.
    RecordedReports reports;
    StartedProgram program(options.texts);
    ASSERT_TRUE(program.exposed);
    EXPECT_EQ(program.panel->fieldTexts(), *options.texts);
    // The same texts drawn without a window give the picture to wait for; an empty string from
    // start means that no error was reported.
    HeadlessProgram reference;
    ASSERT_EQ(reference.start(*options.texts), "");
    // The drawing waits for the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.canvasCopy() == reference.canvas(); }));
    EXPECT_TRUE(screenShowsCanvas(*program.view()));
    // One field from the view and one from the value after it, written out so that the check does
    // not rest on the parser's own result alone.
    EXPECT_EQ(program.fieldTexts()[FieldIndex("i1")], "-0.866025");
    EXPECT_EQ(program.fieldTexts()[FieldIndex("psi2")], "3.14");
    EXPECT_TRUE(reports.reports.empty());
}

// The style and the convention as the View menu's at start: the style with the start view,
// the convention alone. Abbreviations name what they named before --outline and --hidden came.
TEST(CommandLineStyle, GivesTheViewMenuItsChoices) {
    const struct {
        std::vector<std::string_view> args;
        bool texts; // the start view is drawn at once
        DrawStyle style;
        std::optional<Convention> convention;
        ProgramAction action = ProgramAction::Run;
    } cases[] = {
        {{"--outline", "--hidden", "dashed"}, true, {true, HiddenLines::Dashed, false}, std::nullopt},
        {{"--clip", "--hidden=HIDE"}, true, {false, HiddenLines::Hide, true}, std::nullopt},
        {{"--o", "--hi", "Show", "--cl"}, true, {true, HiddenLines::Show, true}, std::nullopt},
        {{"--c", "third-angle"}, false, {}, Convention::ThirdAngle},
        {{"--h"}, false, {}, std::nullopt, ProgramAction::Help},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        ASSERT_NO_THROW(options = parseCommandLine(c.args)) << c.args.front();
        EXPECT_EQ(options.action, c.action) << c.args.front();
        EXPECT_EQ(options.texts.has_value(), c.texts) << c.args.front();
        if (c.texts) {
            EXPECT_EQ(*options.texts, DefaultParameterTexts()) << c.args.front();
        }
        EXPECT_EQ(options.style, c.style) << c.args.front();
        EXPECT_EQ(options.convention, c.convention) << c.args.front();
    }
}

// "torusplot --outline --hidden dashed": the View menu shows the style, the view is drawn in
// it at once, and Back from a later view returns to it in that style.
TEST(CommandLineStyle, IsDrawnAtStartUpAndKeptWithTheStartView) {
    const ProgramOptions options =
        parseCommandLine({"-platform", "offscreen", "--outline", "--hidden", "dashed"});
    ASSERT_TRUE(options.texts);
    RecordedReports reports;
    StartedProgram program(options.texts, options.style);
    ASSERT_TRUE(program.exposed);
    EXPECT_TRUE(program.view()->outlineAction()->isChecked());
    EXPECT_TRUE(program.view()->hiddenLinesAction(HiddenLines::Dashed)->isChecked());
    EXPECT_FALSE(program.view()->clipAction()->isChecked());
    HeadlessProgram reference;
    reference.draw3d.Style = options.style;
    ASSERT_EQ(reference.start(*options.texts), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.canvasCopy() == reference.canvas(); }));
    // A later view in another style, then Back: the start view in the command line's style.
    program.view()->clipAction()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.draw3d().Style.clip && !program.view()->drawing(); }));
    const QList<QAction*> actions = program.view()->actions();
    const auto back = std::ranges::find(actions, QStringLiteral("Back"), &QAction::text);
    ASSERT_NE(back, actions.end());
    (*back)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.draw3d().Style == options.style; }));
    EXPECT_TRUE(reports.reports.empty());
}

// The program's manual page against its tables: every option introduced, every view named.
TEST(ProgramManPage, ListsEveryOptionAndView) {
    const std::string page = ReadManPage(PROGRAM_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << PROGRAM_MAN_PAGE;
    EXPECT_TRUE(PromisesWholeNamesOnly(page));
    for (const std::string& option : TableOptions(programOptionTable()))
        EXPECT_TRUE(IntroducesOption(page, option)) << option;
    for (const StandardView& view : kStandardViews)
        EXPECT_TRUE(NamesWord(page, view.key)) << view.key;
}

} // namespace
