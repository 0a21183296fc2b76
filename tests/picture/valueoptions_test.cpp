// The value options shared by the renderer and the program: their getopt table, what each
// does to the texts, and what a view or a fit refuses.

#include "valueoptions.h"
#include "views.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kFirstCode = 300;

TEST(ValueOptions, TableNamesEveryFieldThenViewFitAxonometryAndConvention) {
    std::vector<option> table{{"output", required_argument, nullptr, 'o'}};
    AddValueOptions(table, kFirstCode);
    ASSERT_EQ(table.size(), 1u + kValueOptionCount);
    for (int i = 0; i < kValueOptionCount; ++i) {
        const option& o = table[1 + i];
        const std::string expected = i < kParameterCount           ? kParameterFields[i].key
                                     : i == kViewOptionIndex       ? "view"
                                     : i == kFitOptionIndex        ? "fit"
                                     : i == kAxonometryOptionIndex ? "axonometry"
                                                                   : "convention";
        EXPECT_EQ(o.name, expected);
        EXPECT_EQ(o.val, kFirstCode + i) << expected;
        EXPECT_EQ(o.has_arg, i == kFitOptionIndex ? no_argument : required_argument) << expected;
        EXPECT_EQ(o.flag, nullptr);
    }
}

TEST(ValueOptions, FieldOptionTakesTheTextAsTyped) {
    ParameterTexts texts = DefaultParameterTexts();
    ApplyValueOption(texts, FieldIndex("psi2"), " 3,14 "); // read only when drawn
    ParameterTexts expected = DefaultParameterTexts();
    expected[FieldIndex("psi2")] = " 3,14 ";
    EXPECT_EQ(texts, expected);
}

// A view writes its six projection texts and fits the window on the 600 x 500 canvas; the
// fourth field onwards, and the parameter bounds, stay. The name is case-blind.
TEST(ValueOptions, ViewWritesTheProjectionAndFitsTheWindow) {
    for (const StandardView& view : kStandardViews) {
        ParameterTexts texts = DefaultParameterTexts();
        texts[FieldIndex("fi2")] = "3";
        std::string shouted = view.key;
        shouted[0] = static_cast<char>(std::toupper(shouted[0]));
        ApplyValueOption(texts, kViewOptionIndex, shouted.c_str());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(texts[i], view.texts[i]) << view.key;
        EXPECT_EQ(texts[FieldIndex("fi2")], "3");
        const PlaneWindow window = WindowOf(texts);
        EXPECT_NEAR((window.x2 - window.x1) / kCanvasWidth, (window.y2 - window.y1) / kCanvasHeight, 1e-12)
            << view.key;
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
        ParameterTexts expected = DefaultParameterTexts();
        if (c.view)
            ApplyValueOption(expected, kViewOptionIndex, c.view);
        else {
            for (int i = 0; i < 6; ++i)
                expected[i] = c.texts[i];
            ASSERT_TRUE(FitTexts(expected, kCanvasWidth, kCanvasHeight));
        }
        EXPECT_EQ(texts, expected) << c.value;
    }
}

// --convention decides which view --view side writes, for the options after it only.
TEST(ValueOptions, ConventionChoosesTheSideViewOfTheViewsAfterIt) {
    const auto sideTexts = [](std::initializer_list<const char*> conventions) {
        ParameterTexts texts = DefaultParameterTexts();
        ValueOptionState state;
        for (const char* convention : conventions)
            ApplyValueOption(texts, kConventionOptionIndex, convention, state);
        ApplyValueOption(texts, kViewOptionIndex, "side", state);
        return std::string(texts[0]); // i1: x to the right from the left, to the left from the right
    };
    EXPECT_EQ(sideTexts({}), "1");
    EXPECT_EQ(sideTexts({"third-angle"}), "-1");
    EXPECT_EQ(sideTexts({"THIRD-ANGLE", "first-angle"}), "1");
}

TEST(ValueOptions, FitKeepsTheProjectionAndTheWindowsOrientation) {
    ParameterTexts texts = DefaultTextsWith({{"x1", "5"}, {"x2", "-5"}, {"i1", "-0.7"}});
    ApplyValueOption(texts, kFitOptionIndex, nullptr);
    const PlaneWindow window = WindowOf(texts);
    EXPECT_EQ(texts[FieldIndex("i1")], "-0.7");
    EXPECT_GT(window.x1, 0);
    EXPECT_LT(window.x2, 0);
    EXPECT_NEAR((window.x1 - window.x2) / kCanvasWidth, (window.y2 - window.y1) / kCanvasHeight, 1e-12);
}

struct RefusalCase {
    const char* name;
    ParameterChanges changes;
    int index;
    const char* value;
    bool usage; // UsageError, else ValueError
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueOptionsRefusal : public testing::TestWithParam<RefusalCase> {};

// The message is the whole text the renderer prints; the texts are left as they were.
TEST_P(ValueOptionsRefusal, SaysWhyAndChangesNothing) {
    const RefusalCase& c = GetParam();
    ParameterTexts texts = DefaultTextsWith(c.changes);
    const ParameterTexts before = texts;
    try {
        ApplyValueOption(texts, c.index, c.value);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_TRUE(c.usage) << "a UsageError: " << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const ValueError& e) {
        EXPECT_FALSE(c.usage) << "a ValueError: " << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(texts, before);
}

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
     "--axonometry: no orthographic projection draws the axes at 45 and 50 degrees (both from 0 to 90, "
     "adding "
     "up to less than 90)"},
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
    {"FitWithoutExtent",
     {{"i1", "0"}, {"i2", "0"}, {"j1", "0"}, {"j2", "0"}, {"k1", "0"}, {"k2", "0"}},
     kFitOptionIndex,
     nullptr,
     false,
     "--fit: the torus has no extent that the window fields can hold with this projection"},
};

INSTANTIATE_TEST_SUITE_P(, ValueOptionsRefusal, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A view replaces the projection: a projection field it would overwrite is never read.
TEST(ValueOptions, ViewIgnoresTheProjectionItReplaces) {
    ParameterTexts texts = DefaultTextsWith({{"i1", "abc"}});
    ApplyValueOption(texts, kViewOptionIndex, "cabinet");
    EXPECT_EQ(texts[FieldIndex("i1")], "-0.353553");
}

TEST(ValueOptions, HelpListsEveryOptionAndView) {
    const std::string help = ValueOptionsHelp();
    for (const ParameterField& field : kParameterFields)
        EXPECT_NE(help.find(std::string("--") + field.key + " TEXT"), std::string::npos) << field.key;
    EXPECT_NE(help.find("--view NAME"), std::string::npos);
    EXPECT_NE(help.find("--fit"), std::string::npos);
    EXPECT_NE(help.find("--axonometry ALPHA,BETA[,SX,SY,SZ]"), std::string::npos);
    EXPECT_NE(help.find("--convention first-angle|third-angle"), std::string::npos);
    for (const StandardView& view : kStandardViews)
        EXPECT_NE(help.find(view.key), std::string::npos) << view.key;
}

// One rule for both programs: the renderer's -o and the program's Save Turntable As.
TEST(FormatOfName, TakesTheExtensionInAnyCaseAndListsTheKnownOnesElse) {
    EXPECT_EQ(FormatOfName("a/t.GIF"), ImageFormat::Gif);
    EXPECT_EQ(FormatOfName("frame-%03d.svg"), ImageFormat::Svg);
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
