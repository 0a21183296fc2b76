// The animated GIF read back with giflib's own decoder: every frame the whole canvas,
// pixel for pixel, the smallest of the 2-, 4- and 8-bit global tables, the loop and the
// delays, and the frames that cannot be written.

#include "animatedgif.h"
#include "headlessplatform.h"
#include "picturefiles.h"
#include "threadfault.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace picturetest;

// The frames' own views: the start-up one and two others that differ from it.
Bitmap Drawing(const ParameterChanges& changes) {
    HeadlessDrawing drawing(DefaultTextsWith(changes));
    drawing.draw3d.DrawSurface();
    return drawing.platform.image.Picture();
}

enum class Canvas { Default, Turned, Zoomed, Colours5, Colours17, NearWhiteRuns };

Bitmap Make(Canvas canvas) {
    switch (canvas) {
    case Canvas::Default:
        return Drawing({});
    case Canvas::Turned:
        return Drawing({{"i1", "-0.7071"}, {"i2", "-0.3"}, {"j1", "0.7071"}, {"j2", "-0.3"}});
    case Canvas::Zoomed:
        return Drawing({{"x1", "-3"}, {"x2", "2"}, {"y1", "-1"}, {"y2", "2"}});
    case Canvas::Colours5:
        return Gradient(600, 500, 5);
    case Canvas::Colours17:
        return Gradient(600, 500, 17);
    case Canvas::NearWhiteRuns:
        return NearWhiteRuns(601, 9, 17);
    }
    return {};
}

struct GifCase {
    const char* name;
    std::vector<Canvas> frames;
    std::vector<int> delaysMs;
    std::vector<int> hundredths; // the delays as the file holds them
    int tableBits;
};

const GifCase kGifCases[] = {
    {"Drawings",
     {Canvas::Default, Canvas::Turned, Canvas::Zoomed, Canvas::Default},
     {40, 40, 45, 0},
     {4, 4, 5, 0},
     2},
    {"OneDrawing", {Canvas::Default}, {1000}, {100}, 2},
    // A frame with more colours than the ones before: the table grows, the earlier frames keep their indices.
    {"FiveColoursAfterADrawing",
     {Canvas::Default, Canvas::Colours5, Canvas::Turned},
     {40, 14, 40},
     {4, 1, 4},
     4},
    {"SeventeenColours", {Canvas::Colours17, Canvas::Zoomed}, {40, 40}, {4, 4}, 8},
    // Runs of colours that differ in one byte, rows that end inside a group of four pixels.
    {"NearWhiteRuns", {Canvas::NearWhiteRuns, Canvas::NearWhiteRuns}, {40, 40}, {4, 4}, 8},
    // Below a hundredth the shortest delay a file holds, never 0: viewers show 0 as their own pace.
    {"DelaysBelowAHundredth", {Canvas::Default, Canvas::Turned, Canvas::Default}, {1, 4, 5}, {1, 1, 1}, 2},
};

class AnimatedGifTest : public testing::TestWithParam<GifCase> {};

TEST_P(AnimatedGifTest, EveryFrameDecodesToItsCanvas) {
    const GifCase& c = GetParam();
    std::vector<Bitmap> canvases;
    for (const Canvas canvas : c.frames)
        canvases.push_back(Make(canvas));

    std::string files[2];
    for (const int threads : {1, 2}) {
        AnimatedGif gif(threads);
        for (std::size_t i = 0; i < canvases.size(); ++i)
            gif.AddFrame(canvases[i], c.delaysMs[i]);
        files[threads - 1] = gif.Finish();
    }
    EXPECT_EQ(files[0], files[1]) << "the file depends on the number of threads";
    ASSERT_TRUE(files[0].starts_with("GIF89a"));

    const DecodedGif gif = DecodeGif(files[0]);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->SWidth, canvases[0].Width());
    EXPECT_EQ(gif->SHeight, canvases[0].Height());
    ASSERT_TRUE(gif->SColorMap);
    EXPECT_EQ(gif->SColorMap->BitsPerPixel, c.tableBits);
    EXPECT_EQ(gif->SColorMap->ColorCount, 1 << c.tableBits);
    ASSERT_EQ(gif->ImageCount, static_cast<int>(canvases.size()));
    for (int i = 0; i < gif->ImageCount; ++i) {
        EXPECT_TRUE(SameGifFrame(*gif, i, canvases[i]));
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), i, &control), GIF_OK) << "frame " << i;
        EXPECT_EQ(control.DelayTime, c.hundredths[i]) << "frame " << i;
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << i;
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR) << "frame " << i;
    }

    // Loop forever: before the first frame, the NETSCAPE2.0 block and the sub-block 1 with a count of 0.
    const SavedImage& first = gif->SavedImages[0];
    bool loops = false;
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        loops |= app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
                 std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
                 data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
    EXPECT_TRUE(loops);
    for (int i = 1; i < gif->ImageCount; ++i)
        for (int b = 0; b < gif->SavedImages[i].ExtensionBlockCount; ++b)
            EXPECT_NE(gif->SavedImages[i].ExtensionBlocks[b].Function, APPLICATION_EXT_FUNC_CODE)
                << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Frames, AnimatedGifTest, testing::ValuesIn(kGifCases),
                         [](const testing::TestParamInfo<GifCase>& info) { return info.param.name; });

void ExpectError(const std::function<void()>& action, const std::string& part) {
    try {
        action();
        ADD_FAILURE() << "no error; expected one with \"" << part << '"';
    } catch (const GifEncodeError& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
}

TEST(AnimatedGif, MoreThan256ColoursIsAnError) {
    AnimatedGif gif;
    ExpectError([&] { gif.AddFrame(Gradient(30, 20, 257), 40); },
                "frame 1 brings the colours to more than 256");
    EXPECT_EQ(gif.FrameCount(), 0);
    EXPECT_EQ(gif.ColourCount(), 0);
}

TEST(AnimatedGif, AFrameThatAddsTooManyColoursLeavesTheOthers) {
    // 200 colours, then 200 others.
    const Bitmap first = Gradient(20, 10, 200);
    Bitmap second = Gradient(20, 10, 200);
    for (int y = 0; y < second.Height(); ++y)
        for (int x = 0; x < second.Width(); ++x)
            second.ScanLine(y)[3 * x + 1] ^= 0x80; // other greens: 200 new colours
    AnimatedGif gif(2);
    gif.AddFrame(first, 40);
    ExpectError([&] { gif.AddFrame(second, 40); }, "frame 2 brings the colours to more than 256");
    EXPECT_EQ(gif.ColourCount(), 200);
    gif.AddFrame(first, 50);
    const DecodedGif decoded = DecodeGif(gif.Finish());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->ImageCount, 2);
    EXPECT_TRUE(SameGifFrame(*decoded, 0, first));
    EXPECT_TRUE(SameGifFrame(*decoded, 1, first));
}

// A process that cannot start another thread still gets its GIF, the same file: the frames
// are compressed where they are added, after those already handed to a thread.
TEST(AnimatedGif, FramesAreCompressedInPlaceWhenNoThreadStarts) {
    const std::vector<Bitmap> frames{Make(Canvas::Default), Make(Canvas::Turned), Make(Canvas::Zoomed),
                                     Make(Canvas::Default)};
    AnimatedGif alone(1);
    for (const Bitmap& frame : frames)
        alone.AddFrame(frame, 40);
    const std::string expected = alone.Finish();
    for (const int allowed : {0, 1}) {
        SCOPED_TRACE(std::to_string(allowed) + " thread starts allowed");
        const FailingThreadStarts failing(allowed);
        AnimatedGif gif(3);
        for (const Bitmap& frame : frames)
            gif.AddFrame(frame, 40);
        EXPECT_EQ(gif.Finish(), expected);
        EXPECT_GT(failing.Refused(), 0);
    }
}

TEST(AnimatedGif, FramesOfAnotherSizeOrNoneAreErrors) {
    AnimatedGif gif;
    ExpectError([&] { gif.Finish(); }, "no frames");
    gif.AddFrame(Gradient(30, 20, 3), 40);
    ExpectError([&] { gif.AddFrame(Gradient(20, 30, 3), 40); },
                "frame 2 is 20 x 30 pixels, the first 30 x 20");
    EXPECT_EQ(gif.FrameCount(), 1);
    const DecodedGif decoded = DecodeGif(gif.Finish());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->ImageCount, 1);
}

} // namespace
