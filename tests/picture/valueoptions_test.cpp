// The options shared by the renderer, the program and the page's link: their table, what each
// does to the texts and the style, what a view or a fit refuses, and how a name is read.

#include "valueoptions.h"
#include "viewoptions.h"
#include "views.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Option i of the table gets the code 300 + i. That is above every char value, so no view option
// can share a code with a letter option such as 'o'.
constexpr int kFirstCode = 300;

// The option applied to texts alone, as the first of a command line's.
void ApplyValueOption(ParameterTexts& texts, int index, const char* value) {
    // A new ViewOptions for each call, so the convention, style and flags set by one call do not
    // reach the next; only the texts go in and come out. If the option is refused, the exception
    // leaves before the copy back and the caller's texts stay as they were.
    ViewOptions options;
    options.texts = texts;
    ApplyViewOption(options, index, value);
    texts = options.texts;
}

TEST(ValueOptions, TableNamesEveryFieldThenViewFitAxonometryConventionAndStyle) {
    // One entry is already in the table, so the test also shows that AddViewOptions appends: view
    // option i has to be found at 1 + i, and the entry count is one more than kViewOptionCount.
    OptionTable table{{"output", required_argument, 'o', OptionStep::First}};
    AddViewOptions(table, kFirstCode);
    ASSERT_EQ(table.size(), 1u + kViewOptionCount);
    // The names after the parameter fields, in table order: option i is looked up at i -
    // kParameterCount. A view option added to the table needs its name at the same place here,
    // because the loop runs to kViewOptionCount and indexes this array without a check of its own.
    const char* const named[] = {"view",   "fit",  "axonometry", "convention", "outline",
                                 "hidden", "clip", "curves",     "point",      "centre-lines"};
    for (int i = 0; i < kViewOptionCount; ++i) {
        const LongOption& o = table[1 + i];
        const std::string expected =
            i < kParameterCount ? kParameterFields[i].key : named[i - kParameterCount];
        EXPECT_EQ(o.name, expected);
        EXPECT_EQ(o.code, kFirstCode + i) << expected;
        // These four are switches. The others must take a value, and none takes an optional one,
        // so a following word is either certainly the value or certainly not.
        const bool alone = i == kFitOptionIndex || i == kOutlineOptionIndex || i == kClipOptionIndex ||
                           i == kCentreLinesOptionIndex;
        EXPECT_EQ(o.hasArg, alone ? no_argument : required_argument) << expected;
    }
}

TEST(ValueOptions, FieldOptionTakesTheTextAsTyped) {
    ParameterTexts texts = DefaultParameterTexts();
    // The blanks and the decimal comma have to survive: the option stores the text without reading
    // it as a number. Reading comes later, for instance in a fit, which refuses a text like "1,5".
    ApplyValueOption(texts, FieldIndex("psi2"), " 3,14 "); // read only when drawn
    ParameterTexts expected = DefaultParameterTexts();
    expected[FieldIndex("psi2")] = " 3,14 ";
    EXPECT_EQ(texts, expected);
}

// A view writes its six projection texts and fits the window on the 600 x 500 canvas; the
// fourth field onwards, and the parameter bounds, stay. The name is case-blind.
TEST(ValueOptions, ViewWritesTheProjectionAndFitsTheWindow) {
    // Each standard view is applied to start-up texts of its own, so no window fitted for one view
    // is the starting point of the next.
    for (const StandardView& view : kStandardViews) {
        ParameterTexts texts = DefaultParameterTexts();
        texts[FieldIndex("fi2")] = "3";
        // Only the first letter is raised, so "isometric" is asked for as "Isometric", while the
        // expected texts still come from the table entry itself.
        std::string shouted = view.key;
        shouted[0] = static_cast<char>(std::toupper(shouted[0]));
        ApplyValueOption(texts, kViewOptionIndex, shouted.c_str());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(texts[i], view.texts[i]) << view.key;
        EXPECT_EQ(texts[FieldIndex("fi2")], "3");
        const PlaneWindow window = WindowOf(texts);
        // One unit must cover the same number of pixels both ways. On the 600 x 500 canvas a
        // window 12 wide has to be 10 high: 12 / 600 and 10 / 500 are both 0.02.
        EXPECT_NEAR((window.x2 - window.x1) / kCanvasWidth, (window.y2 - window.y1) / kCanvasHeight, 1e-12)
            << view.key;
        // Fitting a second time must change nothing. Comparing the texts rather than the numbers
        // also catches a window that drifts by a last digit each time it is written and read
        // again.
        ParameterTexts refitted = texts;
        ASSERT_TRUE(FitTexts(refitted, kCanvasWidth, kCanvasHeight));
        EXPECT_EQ(refitted, texts) << view.key << ": the window is not the fitted one";
    }
}

// An axonometry writes the texts its angles and scales give, then fits, as a view does: the
// standard ones typed as angles are their views.
TEST(ValueOptions, AxonometryWritesTheProjectionAndFits) {
    const struct {
        const char* value;
        const char* view; // the standard view it is, or nullptr
        // Used only where view is null. The rows that name a view leave these as null pointers,
        // which must not be assigned to a text. In the last row the scale 0.8 at 30 degrees gives
        // 0.8 cos 30 = 0.69282 across and 0.8 sin 30 = 0.4 down, and the third axis keeps its full
        // 0.8 upright.
        std::array<const char*, 6> texts;
    } cases[] = {
        {"30,30", "isometric", {}},
        {"30,30,1,1,1", "isometric", {}},
        {"42,7,0.5,1,1", "dimetric", {}},
        {"45,0,0.5,1,1", "cabinet", {}},
        {"30,30,orthographic", nullptr, {"-0.707107", "-0.408248", "0.707107", "-0.408248", "0", "0.816497"}},
        {"30,30,0.8,0.8,0.8", nullptr, {"-0.69282", "-0.4", "0.69282", "-0.4", "0", "0.8"}},
    };
    for (const auto& c : cases) {
        ParameterTexts texts = DefaultParameterTexts();
        ApplyValueOption(texts, kAxonometryOptionIndex, c.value);
        // The expected texts are built without the axonometry option: through --view where the
        // angles are a standard view, else from the six literal texts. Either way the whole set is
        // compared, window included.
        ParameterTexts expected = DefaultParameterTexts();
        if (c.view)
            ApplyValueOption(expected, kViewOptionIndex, c.view);
        else {
            for (int i = 0; i < 6; ++i)
                expected[i] = c.texts[i];
            // The fit has to follow the six texts, since the window it writes depends on the
            // projection it reads.
            ASSERT_TRUE(FitTexts(expected, kCanvasWidth, kCanvasHeight));
        }
        EXPECT_EQ(texts, expected) << c.value;
    }
}

// --convention decides which view --view side writes, for the options after it only.
TEST(ValueOptions, ConventionChoosesTheSideViewOfTheViewsAfterIt) {
    // All the options go into one ViewOptions, because the convention is remembered there until
    // the view reads it. Applying them through ApplyValueOption would lose it between calls.
    const auto sideTexts = [](std::initializer_list<const char*> conventions) {
        ViewOptions options;
        for (const char* convention : conventions)
            ApplyViewOption(options, kConventionOptionIndex, convention);
        ApplyViewOption(options, kViewOptionIndex, "side");
        return std::string(options.texts[0]); // i1: x to the right from the left, to the left from the right
    };
    EXPECT_EQ(sideTexts({}), "1");
    EXPECT_EQ(sideTexts({"third-angle"}), "-1");
    // The later convention replaces the earlier one, so the side view is the first-angle one
    // again; the capitals check that the name is case-blind.
    EXPECT_EQ(sideTexts({"THIRD-ANGLE", "first-angle"}), "1");
}

TEST(ValueOptions, FitKeepsTheProjectionAndTheWindowsOrientation) {
    // The window starts mirrored, with x1 = 5 to the right of x2 = -5. The fit may change the
    // numbers but not the direction, so x1 must stay positive and x2 negative.
    ParameterTexts texts = DefaultTextsWith({{"x1", "5"}, {"x2", "-5"}, {"i1", "-0.7"}});
    ApplyValueOption(texts, kFitOptionIndex, nullptr);
    const PlaneWindow window = WindowOf(texts);
    EXPECT_EQ(texts[FieldIndex("i1")], "-0.7");
    EXPECT_GT(window.x1, 0);
    EXPECT_LT(window.x2, 0);
    // The x difference is taken as x1 - x2 because the window is mirrored. The other way round it
    // would be negative and could not equal the y scale.
    EXPECT_NEAR((window.x1 - window.x2) / kCanvasWidth, (window.y2 - window.y1) / kCanvasHeight, 1e-12);
}

// One refused option: the start-up texts with these changes, the option applied to them, and the
// error expected. The changes matter to the rows where the option itself is well formed and a
// field it has to read is not.
struct RefusalCase {
    const char* name;
    ParameterChanges changes;
    int index;
    // Null for --fit, which takes no value; an empty string is a value of its own and is refused
    // as a view name.
    const char* value;
    bool usage; // UsageError, else ValueError
    const char* message;
};

// googletest finds this overload by the argument's type and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueOptionsRefusal : public testing::TestWithParam<RefusalCase> {};

// The message is the whole text the renderer prints; the texts are left as they were.
TEST_P(ValueOptionsRefusal, SaysWhyAndChangesNothing) {
    const RefusalCase& c = GetParam();
    ViewOptions options;
    options.texts = DefaultTextsWith(c.changes);
    const ParameterTexts before = options.texts;
    // The two error types are caught apart so that each can be held against the usage flag: the
    // right message in the wrong type still fails. An exception of another type is not caught here
    // and fails the test by itself.
    try {
        ApplyViewOption(options, c.index, c.value);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_TRUE(c.usage) << "a UsageError: " << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const ValueError& e) {
        EXPECT_FALSE(c.usage) << "a ValueError: " << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Matters most where the fault shows up late. "top" is a known view, but the x2 text "five"
    // stops its fit; the projection of the view must not stay behind without its window.
    EXPECT_EQ(options.texts, before);
    EXPECT_EQ(options.style, DrawStyle{});
    EXPECT_FALSE(options.viewGiven || options.conventionGiven);
}

// The usage flag follows where the fault lies. An option value that is malformed, unknown or out
// of range is a UsageError: "30,95" has an angle above 90, and 45 and 50 add up to 95, too much
// for an orthographic projection. A field text that cannot be read, or a projection that leaves
// nothing to fit, is a ValueError: scales of 1e-30 are above 0 and so accepted as typed, yet give
// no window that the fields can hold.
const RefusalCase kRefusalCases[] = {
    {"UnknownView",
     {},
     kViewOptionIndex,
     "oblique",
     true,
     "unknown view \"oblique\" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)"},
    {"EmptyView",
     {},
     kViewOptionIndex,
     "",
     true,
     "unknown view \"\" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)"},
    {"FitWindowNotANumber",
     {{"y2", "abc"}},
     kFitOptionIndex,
     nullptr,
     false,
     "--y2: \"abc\" is not a number"},
    {"FitProjectionNotANumber",
     {{"k1", "1,5"}},
     kFitOptionIndex,
     nullptr,
     false,
     "--k1: \"1,5\" is not a number"},
    {"FitValueTooLarge",
     {{"x1", "1e39"}},
     kFitOptionIndex,
     nullptr,
     false,
     "--x1: \"1e39\": Floating point overflow"},
    {"ViewWindowNotANumber",
     {{"x2", "five"}},
     kViewOptionIndex,
     "top",
     false,
     "--x2: \"five\" is not a number"},
    {"AxonometryOneAngle",
     {},
     kAxonometryOptionIndex,
     "30",
     true,
     "--axonometry: \"30\" is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 to 90 "
     "degrees, scales above 0 up to 100)"},
    {"AxonometryFourValues",
     {},
     kAxonometryOptionIndex,
     "30,30,1,1",
     true,
     "--axonometry: \"30,30,1,1\" is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 to "
     "90 degrees, scales above 0 up to 100)"},
    {"AxonometryAngleBeyondRange",
     {},
     kAxonometryOptionIndex,
     "30,95",
     true,
     "--axonometry: \"30,95\" is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 to 90 "
     "degrees, scales above 0 up to 100)"},
    {"AxonometryScaleZero",
     {},
     kAxonometryOptionIndex,
     "30,30,1,0,1",
     true,
     "--axonometry: \"30,30,1,0,1\" is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 "
     "to 90 degrees, scales above 0 up to 100)"},
    {"AxonometryNoOrthographic",
     {},
     kAxonometryOptionIndex,
     "45,50,orthographic",
     true,
     "--axonometry: no orthographic projection draws the axes at 45 and 50 degrees (both above 0, adding up "
     "to less than 90)"},
    // Oblique angles: an axis drawn level, or the angles adding up to 90.
    {"AxonometryObliqueNoOrthographic",
     {},
     kAxonometryOptionIndex,
     "45,0,orthographic",
     true,
     "--axonometry: no orthographic projection draws the axes at 45 and 0 degrees (both above 0, adding up "
     "to less than 90)"},
    {"AxonometryPlanometricNoOrthographic",
     {},
     kAxonometryOptionIndex,
     "30,60,orthographic",
     true,
     "--axonometry: no orthographic projection draws the axes at 30 and 60 degrees (both above 0, adding up "
     "to less than 90)"},
    {"AxonometryAxesOnOneLine",
     {},
     kAxonometryOptionIndex,
     "90,90",
     true,
     "--axonometry: at 90 and 90 degrees the three axes are drawn on one line, which shows no picture"},
    {"AxonometryNoExtent",
     {},
     kAxonometryOptionIndex,
     "30,30,1e-30,1e-30,1e-30",
     false,
     "--axonometry: the torus has no extent that the window fields can hold with this projection"},
    {"AxonometryWindowNotANumber",
     {{"x1", "left"}},
     kAxonometryOptionIndex,
     "30,30",
     false,
     "--x1: \"left\" is not a number"},
    {"UnknownConvention",
     {},
     kConventionOptionIndex,
     "european",
     true,
     "unknown convention \"european\" (first-angle, third-angle)"},
    {"UnknownHiddenLines",
     {},
     kHiddenOptionIndex,
     "dotted",
     true,
     "--hidden: \"dotted\" is not show, dashed or hide"},
    {"FitWithoutExtent",
     {{"i1", "0"}, {"i2", "0"}, {"j1", "0"}, {"j2", "0"}, {"k1", "0"}, {"k2", "0"}},
     kFitOptionIndex,
     nullptr,
     false,
     "--fit: the torus has no extent that the window fields can hold with this projection"},
    // A point is two numbers, each as a field reads it, of any size a field holds.
    {"PointOneNumber",
     {},
     kPointOptionIndex,
     "1",
     true,
     "--point: \"1\" is not FI,PSI (two numbers, in radians)"},
    {"PointThreeNumbers",
     {},
     kPointOptionIndex,
     "1,2,3",
     true,
     "--point: \"1,2,3\" is not FI,PSI (two numbers, in radians)"},
    {"PointEmptyAngle",
     {},
     kPointOptionIndex,
     ",2",
     true,
     "--point: \",2\" is not FI,PSI (two numbers, in radians)"},
    {"PointDecimalComma",
     {},
     kPointOptionIndex,
     "1,5;2",
     true,
     "--point: \"1,5;2\" is not FI,PSI (two numbers, in radians)"},
    {"PointBeyondAField",
     {},
     kPointOptionIndex,
     "1e39,0",
     true,
     "--point: \"1e39,0\" is not FI,PSI (two numbers, in radians)"},
    {"PointBeyondExtended",
     {},
     kPointOptionIndex,
     "0,1e5000",
     true,
     "--point: \"0,1e5000\" is not FI,PSI (two numbers, in radians)"},
};

// The empty prefix leaves the test names without one, and the function puts the case's name in
// place of its number. googletest needs these names unique and made of letters, digits and
// underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(, ValueOptionsRefusal, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link's words, read as a command line's: the options they give (a view applied to the
// start-up texts first, then the changes, the style and the convention).
struct WordsCase {
    // Also the last part of the test's name, so it follows the same rule as the names of the
    // refusal cases.
    const char* name;
    std::vector<std::string> words;
    // The standard view the words end up with, or null when they name none and the expected texts
    // start from the start-up ones.
    const char* view;
    // Laid over the texts after the view, so a change to a window field wins over the window that
    // the view fitted.
    ParameterChanges changes = {};
    DrawStyle style = {};
    Convention convention = Convention::FirstAngle;
    // True for nearly every row, as field and style options set the flag just as --view does. Only
    // a convention on its own leaves it false.
    bool viewGiven = true;
};

void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedWords : public testing::TestWithParam<WordsCase> {};

TEST_P(AcceptedWords, ReadAsTheCommandLineReadsThem) {
    const WordsCase& c = GetParam();
    ViewOptions options;
    ASSERT_NO_THROW(ApplyOptionWords(options, c.words));
    ParameterTexts expected = DefaultParameterTexts();
    // ApplyView is called directly with the row's convention, so the words are checked against the
    // view function and not against a second run of the option reader. It must come before the
    // changes, which would otherwise be overwritten.
    if (c.view) ApplyView(expected, *FindStandardView(c.view), kCanvasWidth, kCanvasHeight, c.convention);
    for (const auto& [key, text] : c.changes)
        expected[FieldIndex(key)] = text;
    EXPECT_EQ(options.texts, expected);
    EXPECT_EQ(options.style, c.style);
    EXPECT_EQ(options.convention, c.convention);
    EXPECT_EQ(options.viewGiven, c.viewGiven);
    // The rows that name a convention all name third-angle, so the expected flag can be read off
    // the convention.
    EXPECT_EQ(options.conventionGiven, c.convention != Convention::FirstAngle);
}

// What the rows pin down: a value may follow "=" or be the next word, even one starting with a
// dash such as "-4"; "--psi2=" gives an empty text, not a missing value; of two --curves or
// --point the later one counts. The unnamed DrawStyle values go by position: outline, hidden
// lines, clip, then the fi and psi curve counts. Reordering those members would change what the
// rows mean.
INSTANTIATE_TEST_SUITE_P(
    , AcceptedWords,
    testing::Values(
        WordsCase{"ValueAttachedOrNext",
                  {"--x1=-5", "--y2", "-4", "--psi2="},
                  nullptr,
                  {{"x1", "-5"}, {"y2", "-4"}, {"psi2", ""}}},
        WordsCase{"ViewInCapitalsThenFit", {"--view=ISOMETRIC", "--fit"}, "isometric"},
        WordsCase{"Style",
                  {"--hidden", "dashed", "--outline", "--clip"},
                  nullptr,
                  {},
                  {true, HiddenLines::Dashed, true}},
        WordsCase{"ConventionThenSide",
                  {"--convention=third-angle", "--view=side"},
                  "side",
                  {},
                  {},
                  Convention::ThirdAngle},
        WordsCase{"ConventionAloneDrawsNothing",
                  {"--convention=third-angle"},
                  nullptr,
                  {},
                  {},
                  Convention::ThirdAngle,
                  false},
        // The page knows no --output: "--o" is the outline.
        WordsCase{
            "Abbreviated", {"--o", "--hid=hide", "--vi", "top"}, "top", {}, {true, HiddenLines::Hide, false}},
        WordsCase{"Curves",
                  {"--curves=24,12", "--cu", "0,1000"},
                  nullptr,
                  {},
                  {false, HiddenLines::Show, false, 0, 1000}},
        // Angles of any size, read as a field reads them; the last point given is marked.
        WordsCase{"Point",
                  {"--point", "1,2", "--po= -7.5e3 , 0.5"},
                  nullptr,
                  {},
                  DrawStyle{.point = TorusAngles{-7500, 0.5}}},
        // "--ce" is centre lines alone; "--c" stays ambiguous between the older options.
        WordsCase{"CentreLines",
                  {"--ce", "--hidden=dashed", "--centre-lines"},
                  nullptr,
                  {},
                  DrawStyle{.hidden = HiddenLines::Dashed, .centreLines = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every word value in any letter case: the same options as in small letters.
TEST(OptionWords, WordValuesInAnyLetterCase) {
    // The first of each pair is the reference and the second differs from it in letter case alone.
    // Texts, style and convention are all compared, since the options touch different ones: --view
    // the texts, --hidden the style, --convention the convention.
    const std::vector<std::string> pairs[] = {
        {"--view=top", "--view=Top"},
        {"--hidden=dashed", "--hidden=Dashed"},
        {"--hidden=hide", "--hidden=HIDE"},
        {"--convention=third-angle", "--convention=Third-Angle"},
        {"--axonometry=30,30,orthographic", "--axonometry=30,30,Orthographic"},
    };
    for (const std::vector<std::string>& pair : pairs) {
        ViewOptions small, mixed;
        ApplyOptionWords(small, {pair[0]});
        ASSERT_NO_THROW(ApplyOptionWords(mixed, {pair[1]})) << pair[1];
        EXPECT_EQ(mixed.texts, small.texts) << pair[1];
        EXPECT_EQ(mixed.style, small.style) << pair[1];
        EXPECT_EQ(mixed.convention, small.convention) << pair[1];
    }
}

// The typed value is quoted unchanged, so a leading blank or zeros show in the message: " 1,2"
// appears with its blank.
std::string kCurvesRefusal(const std::string& typed) {
    return "--curves: \"" + typed +
           "\" is not N,M (the counts of curves of constant fi and of constant psi, each from 0 to 1000)";
}

// The command line's messages, exactly; the options stay as they were.
TEST(OptionWords, RefusedInTheCommandLinesWords) {
    // The list comes from ViewNames() here, while the refusal cases above spell it out in full. A
    // change to the names or their order is therefore caught there.
    const std::string views = "(" + ViewNames() + ")";
    // Several rows begin with words that are fine by themselves, such as --fit before --bogus or
    // six zeroed projection fields before --fit. They check that one bad word undoes the whole
    // list. The curve counts are read more strictly than the angles of a point: a leading blank
    // and "00001" are refused, although 1 is within the range.
    const struct {
        std::vector<std::string> words;
        bool usage; // a UsageError, else a ValueError
        std::string message;
    } cases[] = {
        {{"--view=iso"}, true, "unknown view \"iso\" " + views},
        {{"--view=iso", "--bogus"}, true, "unknown view \"iso\" " + views}, // the first fault
        {{"--fit", "--bogus"}, true, "unknown option \"--bogus\""},
        {{"--output=a.png"}, true, "unknown option \"--output\""}, // the renderer's own
        {{"-ofile"}, true, "unknown option \"-o\""},
        {{"--fit", "isometric"}, true, "unexpected argument \"isometric\""},
        {{"--view"}, true, "option --view needs a value"},
        {{"--fit=yes"}, true, "option --fit takes no value"},
        {{"--p=1"}, true, "ambiguous option --p"},
        {{"--hidden=dotted"}, true, "--hidden: \"dotted\" is not show, dashed or hide"},
        {{"--curves=24"}, true, kCurvesRefusal("24")},
        {{"--curves=24,"}, true, kCurvesRefusal("24,")},
        {{"--curves=1001,1"}, true, kCurvesRefusal("1001,1")},
        {{"--curves=-1,1"}, true, kCurvesRefusal("-1,1")},
        {{"--curves=1,2,3"}, true, kCurvesRefusal("1,2,3")},
        {{"--curves= 1,2"}, true, kCurvesRefusal(" 1,2")},
        {{"--curves=00001,2"}, true, kCurvesRefusal("00001,2")},
        {{"--i1=0", "--i2=0", "--j1=0", "--j2=0", "--k1=0", "--k2=0", "--fit"},
         false,
         "--fit: the torus has no extent that the window fields can hold with this projection"},
        {{"--x1=abc", "--fit"}, false, "--x1: \"abc\" is not a number"},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, so they can be compared with the defaults after the error.
        ViewOptions options;
        try {
            ApplyOptionWords(options, c.words);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_TRUE(c.usage) << e.what();
            EXPECT_EQ(e.what(), c.message);
        } catch (const ValueError& e) {
            EXPECT_FALSE(c.usage) << e.what();
            EXPECT_EQ(e.what(), c.message);
        }
        // Nothing of an earlier accepted word may remain. With "--x1=abc" before "--fit" the field
        // text is taken as typed and only the fit finds it unreadable, yet x1 must be back at its
        // start-up text.
        EXPECT_EQ(options.texts, DefaultParameterTexts()) << c.message;
        EXPECT_EQ(options.style, DrawStyle{}) << c.message;
        EXPECT_FALSE(options.viewGiven || options.conventionGiven) << c.message;
    }
}

// The Curves and Mark Point dialogs read their two fields as the option reads "N,M" or
// "FI,PSI": the same style taken, the same message refused, the rest of the style kept.
TEST(StyleDialogs, ReadTheirFieldsAsTheOptionsDo) {
    // Outline, hidden lines and point are set away from their defaults, so a dialog that built its
    // style afresh instead of changing the given one would lose them and fail the comparison.
    const DrawStyle start{.outline = true, .hidden = HiddenLines::Dashed, .point = TorusAngles{1, 2}};
    using Read = std::optional<DrawStyle> (*)(const DrawStyle&, const StyleFields&, std::string&);
    const struct {
        // Both dialog readers have the same signature, so one loop can run either through this
        // pointer.
        Read read;
        const char* option;
        StyleFields typed;
    } cases[] = {
        {WithTypedCurves, "--curves", {"24", "12"}},     {WithTypedCurves, "--curves", {"0", "1000"}},
        {WithTypedCurves, "--curves", {"24", ""}},       {WithTypedCurves, "--curves", {"1001", "1"}},
        {WithTypedCurves, "--curves", {"1,2", "3"}},     {WithTypedCurves, "--curves", {" 1", "2"}},
        {WithTypedPoint, "--point", {"-7.5e3", " 0.5"}}, {WithTypedPoint, "--point", {"0", "0"}},
        {WithTypedPoint, "--point", {"1", ""}},          {WithTypedPoint, "--point", {"1,5", "2"}},
        {WithTypedPoint, "--point", {"1e39", "0"}},
    };
    for (const auto& c : cases) {
        // The two fields are joined as the option's value is written. A comma typed inside a field
        // thus becomes one more separator: "1,2" and "3" make "1,2,3", which is refused as three
        // numbers.
        const std::string value = c.typed[0] + ',' + c.typed[1];
        SCOPED_TRACE(std::string(c.option) + " " + value);
        // Set beforehand so that a successful read has to clear it; an old reason left standing
        // would otherwise go unnoticed.
        std::string why = "stale";
        const std::optional<DrawStyle> read = c.read(start, c.typed, why);
        ViewOptions options;
        options.style = start;
        // No row states whether it should be accepted. The option decides: if it takes the value,
        // the dialog must give the same style, and if it throws, the dialog must return nothing
        // and give the same message.
        try {
            ApplyOptionWords(options, {std::string(c.option) + '=' + value});
            ASSERT_TRUE(read.has_value()) << why;
            EXPECT_EQ(*read, options.style);
            EXPECT_EQ(why, "");
        } catch (const UsageError& e) {
            EXPECT_FALSE(read.has_value());
            EXPECT_EQ(why, e.what());
        }
    }
}

// The dialogs open at the style's counts and point, whose texts read back as the very values.
TEST(StyleDialogs, OpenAtTheStylesCountsAndPointExactly) {
    DrawStyle style{.fiCurves = 24, .psiCurves = 0};
    EXPECT_EQ(CurvesFieldTexts(style), (StyleFields{"24", "0"}));
    // This style has no point set, and the dialog then opens at 0 and 0.
    EXPECT_EQ(PointFieldTexts(style), (StyleFields{"0", "0"}));
    // A point as a field stores it (40 bits): 0.1 is no short decimal then.
    std::string why;
    const std::optional<DrawStyle> typed = WithTypedPoint(style, {"0.1", "-2e-30"}, why);
    ASSERT_TRUE(typed.has_value()) << why;
    const StyleFields shown = PointFieldTexts(*typed);
    EXPECT_NE(shown[0], "0.1");
    // Read into a default style, not into the one the texts came from, so the point can only have
    // come through the shown texts. It must then equal the first one exactly, without a tolerance.
    const std::optional<DrawStyle> again = WithTypedPoint(DrawStyle{}, shown, why);
    ASSERT_TRUE(again.has_value()) << why;
    EXPECT_EQ(again->point, typed->point);
}

// An abbreviation names the option it named when it first named one: the options of the
// oldest step among those it begins, when that is one. Checked by name and through
// getopt_long, which the programs read their command lines with.
TEST(OptionNames, AbbreviationsKeepTheOptionTheyNamedFirst) {
    // The codes start at 1 because 0 stands for "names none" in the cases below.
    enum Code { kOutput = 1, kStats, kOutline, kSheet, kTurn, kTilt };
    // The steps decide between options that begin alike. "--o" begins both output and outline;
    // output is of the First step, the older one, so it wins. "--t" begins turn and tilt, which
    // share a step, so it names neither. "--outl" fits outline alone, and the step does not
    // matter.
    OptionTable table = {
        {"output", required_argument, kOutput, OptionStep::First},
        {"stats", no_argument, kStats, OptionStep::First},
        {"turn", required_argument, kTurn, OptionStep::ViewAndTurntable},
        {"tilt", required_argument, kTilt, OptionStep::ViewAndTurntable},
        {"outline", no_argument, kOutline, OptionStep::Style},
        {"sheet", required_argument, kSheet, OptionStep::Style},
    };
    AddAnswerOptions(table, 'v');
    // Built after the answer options are added, so that "--h" can be found through it too.
    // getopt_long by itself calls an abbreviation ambiguous when it begins options with different
    // codes, so this table has to bring it to the same choice as LongOptionNamed.
    const GetoptTable getoptTable(table);
    const struct {
        const char* typed;
        int code; // 0: names none
    } cases[] = {
        {"--out", kOutput},
        {"--o", kOutput},
        {"--outp", kOutput},
        {"--outl", kOutline},
        {"--outline", kOutline},
        {"--s", kStats},
        {"--st", kStats},
        {"--sh", kSheet},
        {"--h", 'h'},
        {"--t", 0},
        {"--tu", kTurn},
        {"--ti", kTilt},
        {"--x", 0},
        {"--", 0},
    };
    for (const auto& c : cases) {
        const LongOption* named = LongOptionNamed(table, c.typed);
        EXPECT_EQ(named ? named->code : 0, c.code) << c.typed;
        if (std::string_view(c.typed) == "--") continue; // getopt_long's end of the options
        // getopt_long takes pointers to writable characters, hence the copies. The "a" after the
        // option serves as its value where one is required and is left as a plain argument for the
        // switches.
        std::string typed = c.typed, value = "a";
        char* argv[] = {const_cast<char*>("test"), typed.data(), value.data(), nullptr};
        // Silences getopt_long's own messages for the names that are meant to fail.
        opterr = 0;
        // In GNU getopt 0 rather than 1 makes it start over, dropping what it remembers of the
        // previous argv, which no longer exists at the next case.
        optind = 0;
        // The leading colon makes a missing value return ':' instead of '?'. So '?' means only an
        // unknown or ambiguous name here, and it is compared as 0.
        const int code = getopt_long(3, argv, ":", getoptTable.data(), nullptr);
        EXPECT_EQ(code == '?' ? 0 : code, c.code) << c.typed;
    }
}

// A view replaces the projection: a projection field it would overwrite is never read.
TEST(ValueOptions, ViewIgnoresTheProjectionItReplaces) {
    // "abc" would be refused with "--i1: ... is not a number" if the fit read it. The view's own
    // text has to be in place first: -0.353553, half of cos 45 degrees, to the left.
    ParameterTexts texts = DefaultTextsWith({{"i1", "abc"}});
    ApplyValueOption(texts, kViewOptionIndex, "cabinet");
    EXPECT_EQ(texts[FieldIndex("i1")], "-0.353553");
}

TEST(ValueOptions, HelpListsEveryOptionAndView) {
    // The checks look for pieces of the help, not its layout, so lines can be reworded or moved. A
    // field counts as listed only with its placeholder, as in "--x1 TEXT"; a bare mention of the
    // name is not enough.
    const std::string help = ValueOptionsHelp();
    for (const ParameterField& field : kParameterFields)
        EXPECT_NE(help.find(std::string("--") + field.key + " TEXT"), std::string::npos) << field.key;
    EXPECT_NE(help.find("--view NAME"), std::string::npos);
    EXPECT_NE(help.find("--fit"), std::string::npos);
    EXPECT_NE(help.find("--axonometry ALPHA,BETA[,SX,SY,SZ]"), std::string::npos);
    EXPECT_NE(help.find("--convention first-angle|third-angle"), std::string::npos);
    for (const char* style : {"--outline", "--hidden STYLE", "--clip", "--curves N,M", "--point FI,PSI"})
        EXPECT_NE(help.find(style), std::string::npos) << style;
    for (const StandardView& view : kStandardViews)
        EXPECT_NE(help.find(view.key), std::string::npos) << view.key;
}

// One rule for both programs: the renderer's -o and the program's Save Turntable As.
TEST(FormatOfName, TakesTheExtensionInAnyCaseAndListsTheKnownOnesElse) {
    // The letter case of the extension does not matter, and a frame number pattern such as %03d in
    // the name does not disturb it.
    EXPECT_EQ(FormatOfName("a/t.GIF"), ImageFormat::Gif);
    EXPECT_EQ(FormatOfName("frame-%03d.svg"), ImageFormat::Svg);
    // Only a dot within the last part of the path counts, and not as its first character:
    // "a.d/turn" and ".png" both have no extension. The hint goes inside the closing bracket after
    // the known extensions, so each caller can add its own advice.
    const struct {
        const char* name;
        const char* hint;
        const char* message;
    } refused[] = {
        {"a.d/turn", "", "\"a.d/turn\" has no extension (.png, .bmp, .ppm, .svg, .pdf or .gif)"},
        {".png", "; or use --format",
         "\".png\" has no extension (.png, .bmp, .ppm, .svg, .pdf or .gif; or use --format)"},
        {"t.jpg", "", "\"t.jpg\": unknown extension .jpg (.png, .bmp, .ppm, .svg, .pdf or .gif)"},
    };
    for (const auto& c : refused) {
        try {
            FormatOfName(c.name, c.hint);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
