// The view as a command: only the texts that differ from the start-up ones are written, in
// reading order, each a word of the shell.

#include "rendercommand.h"

#include "shellwords.h"
#include "viewoptions.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderCommand, WritesOnlyTheChangedTextsInReadingOrder) {
    EXPECT_EQ(RenderCommand(DefaultParameterTexts()), "torusplot-render -o torus.png");
    ParameterTexts texts = DefaultTextsWith({{"psi2", "3.14"}, {"x1", "-6"}, {"i1", " -0.5"}});
    texts[FieldIndex("x2")] = "5"; // typed again as it was: not written
    EXPECT_EQ(RenderCommand(texts), "torusplot-render --i1=' -0.5' --x1=-6 --psi2=3.14 -o torus.png");
}

TEST(RenderCommand, WritesTheStyleAfterTheTexts) {
    EXPECT_EQ(RenderCommand(DefaultTextsWith({{"x1", "-6"}}), {true, HiddenLines::Dashed, true}),
              "torusplot-render --x1=-6 --outline --hidden dashed --clip -o torus.png");
    EXPECT_EQ(RenderCommand(DefaultParameterTexts(), {false, HiddenLines::Hide, false}),
              "torusplot-render --hidden hide -o torus.png");
    // The counts only when either differs from the full density.
    EXPECT_EQ(RenderCommand(DefaultParameterTexts(), {false, HiddenLines::Show, false, 24, 100}),
              "torusplot-render --curves 24,100 -o torus.png");
    EXPECT_EQ(RenderCommand(DefaultParameterTexts(), {true, HiddenLines::Show, false, 100, 0}),
              "torusplot-render --outline --curves 100,0 -o torus.png");
    EXPECT_EQ(RenderCommand(DefaultParameterTexts(), DrawStyle{.outline = true, .centreLines = true}),
              "torusplot-render --outline --centre-lines -o torus.png");
}

// The marked point's angles, as the option read them, as decimals that read back as the very values.
TEST(RenderCommand, WritesThePointSoThatItReadsBack) {
    for (const char* typed : {"-0.1,1e30", "3.6,0", "0,-2.5e-300"}) {
        ViewOptions given;
        ApplyOptionWords(given, {"--hidden", "dashed", "--point", typed});
        const std::string command = RenderCommand(DefaultParameterTexts(), given.style);
        EXPECT_TRUE(command.starts_with("torusplot-render --hidden dashed --point ")) << command;
        std::vector<std::string> words = SplitWords(command);
        ASSERT_GE(words.size(), 3u);
        words.erase(words.begin());     // the program
        words.resize(words.size() - 2); // -o torus.png
        ViewOptions read;
        ApplyOptionWords(read, words);
        EXPECT_EQ(read.style, given.style) << command;
    }
}

// Copy View as Command and a link carry the style whole: the command read back as a link's
// words gives the style it was written from.
TEST(RenderCommand, StyleReadsBackAsALinksWords) {
    const DrawStyle styles[] = {
        DrawStyle{.centreLines = true},
        DrawStyle{.outline = true, .hidden = HiddenLines::Hide, .clip = true, .centreLines = true},
        DrawStyle{.fiCurves = 0, .psiCurves = 0, .point = TorusAngles{1, 2}, .centreLines = true},
        DrawStyle{.outline = true, .hidden = HiddenLines::Dashed},
    };
    for (const DrawStyle& style : styles) {
        const std::string command = RenderCommand(DefaultParameterTexts(), style);
        std::vector<std::string> words = SplitWords(command);
        words.erase(words.begin());
        words.resize(words.size() - 2);
        ViewOptions read;
        ApplyOptionWords(read, words);
        EXPECT_EQ(read.style, style) << command;
    }
}

} // namespace
