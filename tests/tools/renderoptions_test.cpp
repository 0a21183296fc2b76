#include "renderoptions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

struct ValueCase {
    const char* name;
    std::vector<std::string_view> args;
    const char* key;      // the field that changes; every other keeps its initial text
    const char* expected; // its text
};

void PrintArgs(const std::vector<std::string_view>& args, std::ostream* os) {
    for (std::string_view arg : args)
        *os << '"' << arg << "\" ";
}

void PrintTo(const ValueCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderOptionsValue : public testing::TestWithParam<ValueCase> {};

TEST_P(RenderOptionsValue, TakesTextLeavesOthers) {
    const ValueCase& c = GetParam();
    const RenderOptions options = ParseRenderOptions(c.args);
    ParameterTexts expected = DefaultParameterTexts();
    expected[FieldIndex(c.key)] = c.expected;
    EXPECT_EQ(options.texts, expected);
    EXPECT_EQ(options.action, RenderAction::Render);
}

const ValueCase kValueCases[] = {
    {"NegativeAsNextArgument", {"--x1", "-5.5", "-o", "a.png"}, "x1", "-5.5"},
    {"NegativeAfterEquals", {"--x1=-5.5", "-o", "a.png"}, "x1", "-5.5"},
    {"OptionLikeText", {"--k1", "--k2", "-o", "a.png"}, "k1", "--k2"},
    {"EmptyAfterEquals", {"-o", "a.png", "--psi2="}, "psi2", ""},
    {"TextWithEquals", {"--fi1==1", "-o", "a.png"}, "fi1", "=1"},
    {"LastOneWins", {"--y2", "1", "-o", "a.png", "--y2=2"}, "y2", "2"},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsValue, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

const OutputCase kOutputCases[] = {
    {"ShortOption", {"-o", "out/a.png"}, "out/a.png", ImageFormat::Png},
    {"LongOption", {"--output", "a.b.bmp"}, "a.b.bmp", ImageFormat::Bmp},
    {"LongOptionEquals", {"--output=a.ppm"}, "a.ppm", ImageFormat::Ppm},
    {"UpperCaseExtension", {"-o", "A.PNG"}, "A.PNG", ImageFormat::Png},
    {"DashedName", {"-o", "-x.ppm"}, "-x.ppm", ImageFormat::Ppm},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsOutput, testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderOptions, HelpAndVersionNeedNoOutput) {
    EXPECT_EQ(ParseRenderOptions({"--help"}).action, RenderAction::Help);
    EXPECT_EQ(ParseRenderOptions({"--x1", "1", "-h", "--bogus"}).action, RenderAction::Help);
    EXPECT_EQ(ParseRenderOptions({"--version"}).action, RenderAction::Version);
}

TEST(RenderOptions, RejectsOutputNamesWithoutAKnownExtension) {
    for (const char* name : {"a.jpg", "a", "dir.png/", "a.png.tmp"})
        EXPECT_THROW(ParseRenderOptions({"-o", name}), UsageError) << name;
}

} // namespace
