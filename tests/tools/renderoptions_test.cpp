/*
 * Calls ParseRenderOptions directly and compares the RenderOptions it returns, or the message of
 * the exception it throws, with what each command line should give. Four groups are tables: a
 * struct holds the arguments and the expected outcome, and one parameterized body runs for each
 * row. Expected parameter texts are built from DefaultParameterTexts by changing what the case is
 * about, so a change to another field shows up as a difference. Arguments are string views, so the
 * characters behind them must outlive the parse: literals do, and texts built at run time are kept
 * in named strings.
 */
#include "renderoptions.h"

#include "views.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <optional>
#include <tuple>

#include <string_view>
#include <vector>

namespace {

// One command line that changes a single field. Each row also names an output, so that the parse
// ends in an action to render.
struct ValueCase {
    const char* name;
    std::vector<std::string_view> args;
    const char* key;      // the field that changes; every other keeps its initial text
    const char* expected; // its text
};

// Quotes each argument, so that an empty one or the spaces in " 1e1 " can be seen in a failure
// message.
void PrintArgs(const std::vector<std::string_view>& args, std::ostream* os) {
    for (std::string_view arg : args)
        *os << '"' << arg << "\" ";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderOptionsValue : public testing::TestWithParam<ValueCase> {};

TEST_P(RenderOptionsValue, TakesTextLeavesOthers) {
    const ValueCase& c = GetParam();
    const RenderOptions options = ParseRenderOptions(c.args);
    // The whole set of texts is compared, not just the changed one, so an option that also touches
    // a neighbouring field fails here.
    ParameterTexts expected = DefaultParameterTexts();
    expected[FieldIndex(c.key)] = c.expected;
    EXPECT_EQ(options.texts, expected);
    EXPECT_EQ(options.action, RenderAction::Render);
}

// The argument after a value option is its text whatever it looks like: --k1 takes "--k2", which
// is then not read as an option. With an equals sign the text starts after the first one, so
// --fi1==1 gives "=1". Neither text is a number, and the empty one is not either: the parser
// stores them without reading them.
const ValueCase kValueCases[] = {
    {"NegativeAsNextArgument", {"--x1", "-5.5", "-o", "a.png"}, "x1", "-5.5"},
    {"NegativeAfterEquals", {"--x1=-5.5", "-o", "a.png"}, "x1", "-5.5"},
    {"OptionLikeText", {"--k1", "--k2", "-o", "a.png"}, "k1", "--k2"},
    {"EmptyAfterEquals", {"-o", "a.png", "--psi2="}, "psi2", ""},
    {"TextWithEquals", {"--fi1==1", "-o", "a.png"}, "fi1", "=1"},
    {"LastOneWins", {"--y2", "1", "-o", "a.png", "--y2=2"}, "y2", "2"},
};

// The empty prefix keeps the suite's name as it is. The lambda makes the row's name the test's
// name, so names must be unique within a table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, RenderOptionsValue, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The output name is expected exactly as typed, upper case and leading dash included; the format
// is judged apart from it.
struct OutputCase {
    const char* name;
    std::vector<std::string_view> args;
    const char* output;
    ImageFormat format;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderOptionsOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(RenderOptionsOutput, ChoosesTheFormatByExtension) {
    const OutputCase& c = GetParam();
    const RenderOptions options = ParseRenderOptions(c.args);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.format, c.format);
}

// --format beats the extension, and the last --format beats earlier ones. In the row with
// "picture" the format comes after the name, so a name without an extension cannot be refused as
// soon as -o is read, but only once all the arguments are known.
const OutputCase kOutputCases[] = {
    {"ShortOption", {"-o", "out/a.png"}, "out/a.png", ImageFormat::Png},
    {"LongOption", {"--output", "a.b.bmp"}, "a.b.bmp", ImageFormat::Bmp},
    {"LongOptionEquals", {"--output=a.ppm"}, "a.ppm", ImageFormat::Ppm},
    {"UpperCaseExtension", {"-o", "A.PNG"}, "A.PNG", ImageFormat::Png},
    {"DashedName", {"-o", "-x.ppm"}, "-x.ppm", ImageFormat::Ppm},
    {"Svg", {"-o", "a.svg"}, "a.svg", ImageFormat::Svg},
    {"FormatOverridesTheExtension", {"--format", "bmp", "-o", "a.png"}, "a.png", ImageFormat::Bmp},
    {"FormatForANameWithoutExtension", {"-o", "picture", "--format=svg"}, "picture", ImageFormat::Svg},
    {"StandardOutput", {"-o", "-", "--format", "ppm"}, "-", ImageFormat::Ppm},
    {"LastFormatWins", {"--format", "png", "-o", "-", "--format", "SVG"}, "-", ImageFormat::Svg},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsOutput, testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderOptions, HelpAndVersionNeedNoOutput) {
    EXPECT_EQ(ParseRenderOptions({"--help"}).action, RenderAction::Help);
    // Help wins over the unknown option that follows it, and no output is asked for.
    EXPECT_EQ(ParseRenderOptions({"--x1", "1", "-h", "--bogus"}).action, RenderAction::Help);
    EXPECT_EQ(ParseRenderOptions({"--version"}).action, RenderAction::Version);
}

// Only the last extension of the last path component counts: "a.png.tmp" is a .tmp, and "dir.png/"
// ends in a separator, which leaves no file name.
TEST(RenderOptions, RejectsOutputNamesWithoutAKnownExtension) {
    for (const char* name : {"a.jpg", "a", "dir.png/", "a.png.tmp"})
        EXPECT_THROW(ParseRenderOptions({"-o", name}), UsageError) << name;
}

// Each refused command line with a part of its message.
TEST(RenderOptions, UsageErrorsSayWhatIsWrong) {
    // Each message is a part to be found in the full text. A name whose only dot comes first has
    // no extension, hence the refusal of "out.d/.ppm". In a bundle such as -qo the unknown letter
    // alone is named, and a long option is echoed as typed: --vers=1 is refused as --vers.
    const struct {
        std::vector<std::string_view> args;
        const char* message;
    } cases[] = {
        {{"-o", "a.jpg"}, "\"a.jpg\": unknown extension .jpg"},
        {{"-o", "out.d/.ppm"}, "\"out.d/.ppm\" has no extension"},
        {{"-o", "a"}, "\"a\" has no extension"},
        {{"-o", "-"}, "needs --format"},
        {{"--stats", "-o", "-", "--format", "png"}, "--stats and -o - would both write to standard output"},
        {{"--format", "jpg", "-o", "a.png"}, "unknown format \"jpg\""},
        {{"--fi", "1", "-o", "a.png"}, "ambiguous option --fi"},
        {{"--stats=yes", "-o", "a.png"}, "option --stats takes no value"},
        {{"-o", "a.png", "stray"}, "unexpected argument \"stray\""},
        {{"-q", "-o", "a.png"}, "unknown option \"-q\""},
        {{"-o"}, "option -o needs a value"},
        {{"-o", "a.png", "--format"}, "option --format needs a value"},
        {{"--stats", "-xo", "a.png"}, "unknown option \"-x\""},
        {{"--x1=1", "-o", "a.png", "-qo", "b.png"}, "unknown option \"-q\""},
        {{"--help=x"}, "option --help takes no value"},
        {{"--vers=1"}, "option --vers takes no value"},
        {{"-o", ""}, "no file name given"},
        {{"--output=", "--format", "png"}, "no file name given"},
    };
    for (const auto& c : cases) {
        // Getting past the parse means that the line was accepted, which is recorded without
        // stopping, so one run reports every wrong row. An exception that the handler does not
        // match ends the test as a failure.
        try {
            ParseRenderOptions(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// However long the argument (up to 128 KB), a message echoes its first 40 bytes.
TEST(RenderOptions, EchoedTextsAreCut) {
    const std::string longText(5000, 'y');
    const std::string shown = std::string(40, 'y') + "...";
    // These need names because the cases below keep views into them: a temporary would be gone
    // before the parse reads it.
    const std::string unknown = "--" + longText, path = longText + ".png", extension = "a." + longText,
                      noExtension = "a/" + longText;
    // The 40 bytes include what precedes the long run: "--" or "a/" leaves room for 38 letters.
    // The extension is cut separately from the name, so after its dot it shows the full 40.
    const struct {
        std::vector<std::string_view> args;
        std::string message;
    } cases[] = {
        {{unknown, "-o", "a.png"}, "unknown option \"--" + std::string(38, 'y') + "...\""},
        {{"-o", "a.png", path}, "unexpected argument \"" + shown + '"'},
        {{"--format", longText, "-o", "a.png"}, "unknown format \"" + shown + '"'},
        {{"-o", noExtension}, "\"a/" + std::string(38, 'y') + "...\" has no extension"},
        {{"-o", extension}, "\"a." + std::string(38, 'y') + "...\": unknown extension ." + shown + " ("},
    };
    for (const auto& c : cases) {
        try {
            ParseRenderOptions(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Bounds the message as a whole, including the extension case, which echoes two cut
            // texts of 43 bytes each with their dots.
            EXPECT_LT(std::string(e.what()).size(), 200u) << c.message;
        }
    }
}

// The value options, --view and --fit act on the texts in the order given: each case's
// expected texts are built by the same steps, one at a time, from the initial texts.
struct OrderCase {
    const char* name;
    std::vector<std::string_view> args;
    // makes the same changes by direct calls, in place, on texts that start as the defaults
    std::function<void(ParameterTexts&)> steps;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

// The result of the lookup is dereferenced unchecked, so a row must use the key of a standard
// view.
void View(ParameterTexts& texts, const char* key) {
    ApplyView(texts, *FindStandardView(key), kCanvasWidth, kCanvasHeight);
}

// A failed ASSERT returns from this helper alone: the steps after it and the final comparison
// still run, on texts that were not fitted.
void Fit(ParameterTexts& texts) {
    ASSERT_TRUE(FitTexts(texts, kCanvasWidth, kCanvasHeight));
}

// Writes the text straight into its field, as a value option should, without going through the
// parser.
void Set(ParameterTexts& texts, const char* key, const char* text) {
    texts[FieldIndex(key)] = text;
}

class RenderOptionsOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(RenderOptionsOrder, AppliesValuesViewsAndFitsInTurn) {
    const OrderCase& c = GetParam();
    ParameterTexts expected = DefaultParameterTexts();
    c.steps(expected);
    std::vector<std::string_view> args = c.args;
    // Added here so that the rows list just the options whose order matters.
    args.insert(args.end(), {"-o", "a.png"});
    EXPECT_EQ(ParseRenderOptions(args).texts, expected);
}

// Pairs of rows use the same options in opposite orders. After a view, --x1=-6 stays; before it,
// the view sets the window anew and the -6 is lost, so the expected steps are the view alone.
// Likewise a convention acts on the views that follow it: given after --view side, it leaves that
// view as it was.
const OrderCase kOrderCases[] = {
    {"ViewThenFit",
     {"--view", "isometric", "--fit"},
     [](auto& t) {
         View(t, "isometric");
         Fit(t);
     }},
    {"ViewThenValue",
     {"--view", "dimetric", "--x1=-6"},
     [](auto& t) {
         View(t, "dimetric");
         Set(t, "x1", "-6");
     }},
    {"ValueThenViewRefits", {"--x1=-6", "--view=DIMETRIC"}, [](auto& t) { View(t, "dimetric"); }},
    {"ProjectionThenFit",
     {"--i1", "-0.9", "--k2=0.5", "--fit"},
     [](auto& t) {
         Set(t, "i1", "-0.9");
         Set(t, "k2", "0.5");
         // The fit comes last, so the window suits the changed projection. In the next row the
         // order is reversed, and the window stays the one fitted to the initial projection.
         Fit(t);
     }},
    {"FitThenProjection",
     {"--fit", "--i1", "-0.9"},
     [](auto& t) {
         Fit(t);
         Set(t, "i1", "-0.9");
     }},
    {"ViewChangedThenFit",
     {"--view", "cavalier", "--j1", "2", "--fit", "--psi2", "3"},
     [](auto& t) {
         View(t, "cavalier");
         Set(t, "j1", "2");
         Fit(t);
         Set(t, "psi2", "3");
     }},
    {"LastViewWins", {"--view", "top", "--view", "side"}, [](auto& t) { View(t, "side"); }},
    {"ConventionThenSide",
     {"--convention", "third-angle", "--view", "side"},
     [](auto& t) {
         ApplyView(t, *FindStandardView("side"), kCanvasWidth, kCanvasHeight, Convention::ThirdAngle);
     }},
    {"SideThenConvention",
     {"--view", "side", "--convention", "third-angle"},
     [](auto& t) { View(t, "side"); }},
    {"AxonometryIsTheIsometricView",
     {"--axonometry", "30,30", "--x1=-6"},
     [](auto& t) {
         // The angles 30,30 with no further word must give the very texts of the isometric view,
         // its window included; the later --x1 then replaces one of them.
         View(t, "isometric");
         Set(t, "x1", "-6");
     }},
    {"AxonometryOrthographic",
     {"--axonometry=30,30,orthographic"},
     [](auto& t) {
         // An orthographic isometric projection shortens all three axes by the square root of 2/3,
         // about 0.816. No --fit is given, yet the steps end with a fit: the option fits the
         // window by itself.
         AxonometryTexts(t, {30, 30, std::sqrt(2.0 / 3), std::sqrt(2.0 / 3), std::sqrt(2.0 / 3)});
         Fit(t);
     }},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsOrder, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wording is the engine's (valueoptions); here, that it reaches the parser's caller.
TEST(RenderOptions, ViewsAndFitsRefuseWhatTheyCannotRead) {
    try {
        ParseRenderOptions({"--view", "axonometric", "-o", "a.png"});
        ADD_FAILURE() << "accepted an unknown view";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "unknown view \"axonometric\" (isometric, dimetric, cavalier, cabinet, planometric, front, "
                  "top, side)");
    }
    // The text is accepted when --x2 is read and refused when --fit has to use it as a number. The
    // exception is then a ValueError, not the UsageError of a malformed command line.
    try {
        ParseRenderOptions({"--x2", "1..5", "--fit", "-o", "a.png"});
        ADD_FAILURE() << "fitted a window that is not a number";
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()), "--x2: \"1..5\" is not a number");
    }
    // Read when the fit comes, not later: a bad text replaced after the fit is not refused there.
    EXPECT_THROW(ParseRenderOptions({"--y1", "x", "--fit", "--y1", "1", "-o", "a.png"}), ValueError);
    // The fit has already run on the initial text; the bad one that follows is merely stored, so
    // the parse succeeds.
    EXPECT_NO_THROW(ParseRenderOptions({"--fit", "--y1", "x", "-o", "a.png"}));
}

struct TurntableCase {
    const char* name;
    std::vector<std::string_view> args;
    // empty when the command line asks for a single picture
    std::optional<TurntableSettings> expected;
    ImageFormat format;
};

void PrintTo(const TurntableCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderOptionsTurntable : public testing::TestWithParam<TurntableCase> {};

TEST_P(RenderOptionsTurntable, GifOrNumberedOutputMakesATurntable) {
    const TurntableCase& c = GetParam();
    const RenderOptions options = ParseRenderOptions(c.args);
    EXPECT_EQ(options.format, c.format);
    // Stops the test when just one side has a turntable; together with the return below, it
    // ensures that both hold a value before they are dereferenced.
    ASSERT_EQ(options.turntable.has_value(), c.expected.has_value());
    if (!c.expected) return;
    EXPECT_EQ(options.turntable->frames, c.expected->frames);
    // Exact comparison works because the rows use degrees that a double holds exactly, such as
    // -0.25.
    EXPECT_EQ(options.turntable->turnDegrees, c.expected->turnDegrees);
    EXPECT_EQ(options.turntable->tiltDegrees, c.expected->tiltDegrees);
    EXPECT_EQ(options.turntable->delayMs, c.expected->delayMs);
}

const TurntableCase kTurntableCases[] = {
    {"GifWithTheDefaults", {"-o", "turn.GIF"}, TurntableSettings{72, 5, 0, 40}, ImageFormat::Gif},
    {"GifToStandardOutput",
     {"-o", "-", "--format", "gif", "--tilt", "2"},
     TurntableSettings{72, 5, 2, 40},
     ImageFormat::Gif},
    {"NumberedSvg",
     {"--frames", "3600", "--turn=-0.25", "--tilt", " 1e1 ", "--delay", "0", "-o", "f-%03d.svg"},
     TurntableSettings{3600, -0.25, 10, 0},
     ImageFormat::Svg},
    {"NumberedWithAnotherFormat",
     {"--format", "ppm", "-o", "f%d.png", "--frames=1"},
     TurntableSettings{1, 5, 0, 40},
     ImageFormat::Ppm},
    {"EscapedPercentIsASinglePicture", {"-o", "100%%.png"}, std::nullopt, ImageFormat::Png},
    {"FormatOverridesTheGifExtension", {"--format", "bmp", "-o", "a.gif"}, std::nullopt, ImageFormat::Bmp},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsTurntable, testing::ValuesIn(kTurntableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderOptions, HelpListsTheTurntableOptions) {
    // Looks for fragments, so the layout and the wording around them can change freely.
    const std::string help = HelpText();
    for (const char* option :
         {"--frames N", "--turn DEG", "--tilt DEG", "--delay MS", "'frame-%03d.png'", ".gif"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// getopt_long keeps state between calls; each parse must start afresh.
// What a command line reads, for comparing two.
auto Read(const std::vector<std::string_view>& args, OptionScope scope = OptionScope::CommandLine) {
    const RenderOptions o = ParseRenderOptions(args, scope);
    // The tuple holds copies, so it outlives the local options. Only the members listed here are
    // compared: a difference in the turntable goes unnoticed, and a new member has to be added to
    // count.
    return std::tuple(o.action, o.texts, o.output, o.format, o.stats, o.style, o.sheet, o.views);
}

// An abbreviation names the option it named before later options began with it too ("--out"
// was --output long before --outline), and every word value is read in any letter case: each
// pair reads alike.
TEST(RenderOptions, AbbreviationsAndWordsInAnyCaseReadAsTheWholeNamesInSmallLetters) {
    const struct {
        std::vector<std::string_view> typed, whole;
    } cases[] = {
        {{"--out", "a.png"}, {"--output", "a.png"}},
        {{"--o=a.png"}, {"--output=a.png"}},
        {{"--s", "-o", "a.png"}, {"--stats", "-o", "a.png"}},
        {{"--h"}, {"--help"}},
        {{"--outl", "--hi", "dashed", "-o", "a.png"}, {"--outline", "--hidden", "dashed", "-o", "a.png"}},
        {{"--sh", "third-angle", "-o", "a.png"}, {"--sheet", "third-angle", "-o", "a.png"}},
        {{"--c", "third-angle", "--vi", "side", "-o", "a.png"},
         {"--convention", "third-angle", "--view", "side", "-o", "a.png"}},
        {{"--hidden", "Dashed", "-o", "a.png"}, {"--hidden", "dashed", "-o", "a.png"}},
        {{"--axonometry", "30,30,Orthographic", "-o", "a.png"},
         {"--axonometry", "30,30,orthographic", "-o", "a.png"}},
        {{"--sheet", "FIRST-ANGLE", "--view", "ISOMETRIC", "-o", "a.png"},
         {"--sheet", "first-angle", "--view", "isometric", "-o", "a.png"}},
        {{"--format", "PNG", "-o", "-"}, {"--format", "png", "-o", "-"}},
    };
    for (const auto& c : cases) {
        std::string typed;
        for (const std::string_view word : c.typed)
            typed += std::string(word) + ' ';
        // An exception would otherwise leave the loop without telling which row caused it; here
        // the typed words are printed with the failure.
        ASSERT_NO_THROW(Read(c.typed)) << typed;
        EXPECT_EQ(Read(c.typed), Read(c.whole)) << typed;
    }
    // Named whole when refused on a line of --views.
    try {
        // The short form was typed, but the message must give the full name, which shows that the
        // abbreviation was resolved before the option was refused for its place.
        ParseRenderOptions({"--s", "-o", "a.png"}, OptionScope::ViewsLine);
        ADD_FAILURE() << "--s accepted on a line";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "option --stats is for the command line, not for a line of --views");
    }
    // Options that came together stay ambiguous.
    for (const auto& [args, message] : {std::pair<std::vector<std::string_view>, const char*>{
                                            {"--t", "5", "-o", "a.gif"}, "ambiguous option --t"},
                                        {{"--j", "2", "--views", "v"}, "ambiguous option --j"}}) {
        try {
            ParseRenderOptions(args);
            ADD_FAILURE() << message;
        } catch (const UsageError& e) {
            // The whole message is compared: an ambiguous option is echoed as typed, since there
            // is no single full name to give.
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// The first call throws part-way, at an option whose value is missing. The next two must start
// from their own first argument and from the initial settings, not from where that parse stopped.
TEST(RenderOptions, ParsesManyCommandLinesInOneProcess) {
    EXPECT_THROW(ParseRenderOptions({"--x1"}), UsageError);
    EXPECT_EQ(ParseRenderOptions({"-o", "b.bmp"}).format, ImageFormat::Bmp);
    EXPECT_EQ(ParseRenderOptions({"--x2", "7", "-o", "c.ppm"}).texts[FieldIndex("x2")], "7");
}

} // namespace
