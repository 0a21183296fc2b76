// The view as a command: each text reaches the renderer through a real shell exactly
// as typed, and only the texts that differ from the start-up ones are written.

#include "rendercommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// What /bin/sh makes of the word: the one argument it hands to printf.
std::string ThroughShell(const std::string& word) {
    const std::string command = "printf '%s' " + word;
    std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.c_str(), "r"), pclose);
    if (!shell) return "(no shell)";
    std::string out;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell.get())) > 0;)
        out.append(buffer, n);
    return out;
}

struct WordCase {
    const char* name;
    std::string text;
    const char* word; // as written, nullptr where only the round trip matters
};

class ShellQuoting : public testing::TestWithParam<WordCase> {};

TEST_P(ShellQuoting, ReachesTheProgramAsTyped) {
    const WordCase& c = GetParam();
    const std::string word = ShellWord(c.text);
    if (c.word) EXPECT_EQ(word, c.word);
    EXPECT_EQ(ThroughShell(word), c.text) << word;
}

INSTANTIATE_TEST_SUITE_P(
    , ShellQuoting,
    testing::Values(WordCase{"PlainNumber", "-0.353553", "-0.353553"}, WordCase{"Exponent", "+1e-5", "+1e-5"},
                    WordCase{"SafePunctuation", "a_b=c/d:e,f", "a_b=c/d:e,f"}, WordCase{"Empty", "", "''"},
                    WordCase{"LeadingBlank", " 5", "' 5'"}, WordCase{"Apostrophe", "it's", "'it'\\''s'"},
                    WordCase{"OnlyApostrophes", "''", "''\\'''\\'''"},
                    WordCase{"ShellSyntax", "$HOME `id` $(id) *; | & > ~ ! # \\ \"", nullptr},
                    WordCase{"NewlineAndTab", "1\n\t2\r", nullptr},
                    WordCase{"Utf8", "\xcf\x80/2", "'\xcf\x80/2'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCommand, WritesOnlyTheChangedTextsInReadingOrder) {
    EXPECT_EQ(RenderCommand(DefaultParameterTexts()), "torusplot-render -o torus.png");
    ParameterTexts texts = DefaultTextsWith({{"psi2", "3.14"}, {"x1", "-6"}, {"i1", " -0.5"}});
    texts[FieldIndex("x2")] = "5"; // typed again as it was: not written
    EXPECT_EQ(RenderCommand(texts), "torusplot-render --i1=' -0.5' --x1=-6 --psi2=3.14 -o torus.png");
}

} // namespace
