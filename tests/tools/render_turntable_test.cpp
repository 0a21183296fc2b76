// Turntables from the renderer: every frame is the single picture that the frame's fields
// give when rendered on their own (taken from --stats alone), as a GIF frame or a numbered
// file; the status, messages and refusals.

#include "rendertool.h"

#include "renderoptions.h"
#include "views.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace rendertest;
using Json = nlohmann::ordered_json;

std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// The renderer's value options for a frame's fields, as --stats gave them.
std::vector<std::string> FieldOptions(const Json& frame) {
    std::vector<std::string> args;
    for (const auto& [key, text] : frame["fields"].items())
        args.push_back("--" + key + "=" + text.get<std::string>());
    return args;
}

ParameterChanges FieldChanges(const Json& frame) {
    ParameterChanges changes;
    for (const auto& [key, text] : frame["fields"].items())
        changes.emplace_back(key, text.get<std::string>());
    return changes;
}

// The summary without the frame's own keys: what a single picture's --stats prints.
Json WithoutFrame(Json line) {
    line.erase("frame");
    line.erase("fields");
    return line;
}

class RenderTurntable : public RenderTool {
  protected:
    // Renders the frame's fields on their own to name (with --stats); returns the run.
    RunResult Single(const Json& frame, const std::string& name) {
        std::vector<std::string> args = FieldOptions(frame);
        args.insert(args.end(), {"--stats", "-o", (root_ / name).string()});
        return Run(args);
    }
};

// Frames that turn and tilt, from an isometric view fitted with a tall projection's fault:
// the third case fails to draw some frames, which keep their partial pictures (status 1).
TEST_F(RenderTurntable, EveryGifFrameIsTheSinglePictureOfItsStatsFields) {
    const struct {
        std::vector<std::string> args;
        int frames;
        int status;
    } cases[] = {
        {{"--view", "isometric", "--fit", "--frames", "6", "--turn", "60", "--tilt=15"}, 6, 0},
        {{"--frames=3", "--turn", "-7.5", "--delay", "100", "--psi2", "3"}, 3, 0},
        {{"--k2", "1e7", "--frames", "5", "--turn", "30", "--tilt", "20"}, 5, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--stats", "-o", (out_ / "turn.gif").string()});
        const RunResult run = Run(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<Json> lines = JsonLines(run.out);
        ASSERT_EQ(static_cast<int>(lines.size()), c.frames);
        const DecodedGif gif = DecodeGif(ReadFile(out_ / "turn.gif"));
        ASSERT_TRUE(gif);
        ASSERT_EQ(gif->ImageCount, c.frames);
        int failed = 0;
        for (int k = 0; k < c.frames; ++k) {
            EXPECT_EQ(lines[k]["frame"], k);
            const RunResult single = Single(lines[k], "single.png");
            EXPECT_EQ(single.status == 1, !lines[k]["error"].is_null()) << "frame " << k;
            failed += single.status == 1;
            EXPECT_EQ(Json::parse(single.out), WithoutFrame(lines[k])) << "frame " << k;
            const Reference reference(FieldChanges(lines[k]));
            EXPECT_TRUE(SamePicture(root_ / "single.png", reference.Canvas())) << "frame " << k;
            EXPECT_TRUE(SameGifFrame(*gif, k, reference.Canvas()));
            if (!lines[k]["error"].is_null()) {
                EXPECT_NE(
                    run.err.find("frame " + std::to_string(k) + ": " + lines[k]["error"].get<std::string>()),
                    std::string::npos)
                    << run.err;
            }
        }
        EXPECT_EQ(failed > 0, c.status == 1);
        // Frame 0 is the picture of the options' own texts.
        const ParameterTexts given = ParseRenderOptions({args.begin(), args.end()}).texts;
        for (int i = 0; i < kParameterCount; ++i)
            EXPECT_EQ(lines[0]["fields"][kParameterFields[i].key], given[i]);
    }
}

// Numbered files in each format: the same bytes as the frame's single picture.
TEST_F(RenderTurntable, NumberedFramesAreTheSinglePicturesByteForByte) {
    for (const char* extension : {"png", "svg", "bmp"}) {
        const std::string pattern = (out_ / (std::string("frame-%03d.") + extension)).string();
        const RunResult run =
            Run({"--frames", "4", "--turn", "90", "--tilt", "-10", "--stats", "-o", pattern});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Json> lines = JsonLines(run.out);
        ASSERT_EQ(lines.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            const std::string name = "frame-00" + std::to_string(k) + "." + extension;
            const RunResult single = Single(lines[k], std::string("single.") + extension);
            ASSERT_EQ(single.status, 0);
            EXPECT_EQ(ReadFile(out_ / name), ReadFile(root_ / (std::string("single.") + extension))) << name;
        }
    }
    EXPECT_EQ(OutputFiles().size(), 12u);
}

// The defaults make a smooth loop: 72 frames a 5 degrees, 40 ms each; --format gif writes
// it to standard output.
TEST_F(RenderTurntable, GifOutputAloneMakesTheDefaultLoop) {
    const RunResult run = Run({"-o", "-", "--format", "GIF"});
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(run.out);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->ImageCount, 72);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), 71, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 4);
    // Frame 71 is turned by 355 degrees: the fields as TurnTexts writes them.
    ParameterTexts texts = DefaultParameterTexts();
    TurnTexts(texts, 355, 0);
    ParameterChanges changes;
    for (int i = 0; i < kParameterCount; ++i)
        changes.emplace_back(kParameterFields[i].key, texts[i]);
    EXPECT_TRUE(SameGifFrame(*gif, 71, Reference(changes).Canvas()));
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args; // the output name is in the output folder
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderTurntableRefused : public RenderTool, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RenderTurntableRefused, ExitsWithTwoWritingNothing) {
    const RefusedCase& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg.starts_with("OUT/")) arg = (out_ / arg.substr(4)).string();
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OutputFiles().empty());
}

const RefusedCase kRefusedCases[] = {
    {"FramesForASinglePicture", {"--frames", "3", "-o", "OUT/a.png"}, "make a turntable: write it to a .gif"},
    {"TurnToStandardOutputAsPng", {"--turn", "3", "-o", "-", "--format", "png"}, "make a turntable"},
    {"NoFrames",
     {"--frames", "0", "-o", "OUT/a.gif"},
     "--frames: \"0\" is not a whole number from 1 to 3600"},
    {"TooManyFrames", {"--frames=3601", "-o", "OUT/a.gif"}, "--frames: \"3601\" is not a whole number"},
    {"FractionOfAFrame", {"--frames", "2.5", "-o", "OUT/a.gif"}, "--frames: \"2.5\" is not a whole number"},
    {"SignedFrames", {"--frames", "+3", "-o", "OUT/a.gif"}, "--frames: \"+3\" is not a whole number"},
    {"TurnNotANumber", {"--turn", "five", "-o", "OUT/a.gif"}, "--turn: \"five\" is not a number of degrees"},
    {"TurnTooFar", {"--turn", "361", "-o", "OUT/a.gif"}, "--turn: \"361\" is not a number of degrees"},
    {"TiltBeyondTheRange", {"--tilt", "1e99999", "-o", "OUT/a.gif"}, "--tilt: \"1e99999\" is not a number"},
    {"NegativeDelay", {"--delay", "-1", "-o", "OUT/a.gif"}, "--delay: \"-1\" is not a whole number"},
    {"MalformedNumberedName", {"-o", "OUT/frame-%s.png"}, "a \"%\" that is not a frame number"},
    {"TwoNumbers", {"-o", "OUT/%d-%d.png"}, "more than one frame number"},
    // Turned by 45 degrees, i' horizontal grows beyond what a field holds: found before drawing.
    {"FrameBeyondTheFields",
     {"--i1", "1.5e38", "--j1=1.5e38", "--frames", "2", "--turn", "45", "-o", "OUT/f%d.png"},
     "frame 1: --i1: \""},
};

INSTANTIATE_TEST_SUITE_P(, RenderTurntableRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTurntable, UnwritableGifExitsWithThree) {
    const RunResult run = Run({"--frames", "2", "-o", (out_ / "missing" / "t.gif").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("cannot write \""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\": No such file or directory"), std::string::npos) << run.err;
    EXPECT_TRUE(OutputFiles().empty());
}

} // namespace
