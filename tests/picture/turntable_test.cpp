// Turntables: every frame the single picture of its own texts (GIF frames decoded with
// giflib, numbered PNG and SVG files), frames that fail to draw, and saves that are
// cancelled or refused leaving nothing behind.

#include "turntable.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"
#include "picturefiles.h"
#include "valueoptions.h"
#include "views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace picturetest;

// What the single picture of these texts is, drawn directly: a fresh drawing, one Start.
struct SinglePicture {
    explicit SinglePicture(const ParameterTexts& texts) : drawing(std::make_unique<HeadlessDrawing>(texts)) {
        drawing->draw3d.Observer = &svg;
        try {
            drawing->draw3d.DrawSurface();
        } catch (const MathError&) {
            failed = true;
        }
        drawing->draw3d.Observer = nullptr;
    }
    const Bitmap& Canvas() const { return drawing->Canvas(); }

    std::unique_ptr<HeadlessDrawing> drawing;
    SvgDrawing svg{drawing->draw3d};
    bool failed = false;
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// ---------------------------------------------------------------- frame texts

TEST(FrameTexts, FrameZeroIsTheGivenTextsAndFrameKIsTurnedKTimes) {
    const ParameterTexts texts = DefaultTextsWith({{"i1", "-0.50"}, {"k2", "1.0"}, {"x1", "-6"}});
    const TurntableSettings settings{.frames = 10, .turnDegrees = 7.5, .tiltDegrees = -3};
    EXPECT_EQ(FrameTexts(texts, settings, 0), texts);
    for (const int k : {1, 4, 9}) {
        ParameterTexts expected = texts;
        TurnTexts(expected, k * 7.5, k * -3.0);
        EXPECT_EQ(FrameTexts(texts, settings, k), expected) << k;
    }
}

// ---------------------------------------------------------------- saves

class Turntable : public TemporaryFolder {
  protected:
    // The frames' texts as the save reports them, checked against FrameTexts.
    TurntableCallbacks Recording(const ParameterTexts& texts, const TurntableSettings& settings) {
        TurntableCallbacks callbacks;
        callbacks.frameDrawn = [this, texts, settings](const TurntableFrame& frame) {
            EXPECT_EQ(frame.index, static_cast<int>(reported_.size()));
            EXPECT_EQ(frame.texts, FrameTexts(texts, settings, frame.index));
            reported_.push_back(frame.picture.Error().has_value());
        };
        return callbacks;
    }
    std::vector<bool> reported_; // whether each frame reported an error, in order
};

// Five frames turning and tilting: each decodes to the single picture of its texts, with
// the delay asked for. Some frames of the tall projection fail midway: they keep their
// partial picture, as a single picture does.
// The Save Turntable dialog's texts as both faces read them: within the ranges the program's
// spin boxes keep, the degrees at their two decimals; anything else refused with the reason.
TEST(ReadTurntableSettings, ReadsTheDialogsRangesAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> typed; // frames, turn, tilt, delay
        std::optional<TurntableSettings> read;
        const char* reason = ""; // a part of the refusal
    };
    const Case cases[] = {
        {{"72", "5.00", "0.00", "40"}, TurntableSettings{72, 5, 0, 40}},
        {{" 1 ", "-360", "360", "10"}, TurntableSettings{1, -360, 360, 10}},
        {{"3600", "1.234", "-0.005", "655350"}, TurntableSettings{3600, 1.23, -0.01, 655350}},
        {{"0", "5", "0", "40"}, std::nullopt, "from 1 to 3600"},
        {{"3601", "5", "0", "40"}, std::nullopt, "from 1 to 3600"},
        {{"2.5", "5", "0", "40"}, std::nullopt, "whole number"},
        {{"72", "360.01", "0", "40"}, std::nullopt, "-360 to 360"},
        {{"72", "5", "abc", "40"}, std::nullopt, "degrees"},
        {{"72", "5", "0", "9"}, std::nullopt, "from 10 to 655350"},
        {{"72", "5", "0", "655351"}, std::nullopt, "from 10 to 655350"},
        {{"72", "4,5", "0", "40"}, std::nullopt, "42.5, not 42,5"},
        {{"", "5", "0", "40"}, std::nullopt, "whole number"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<TurntableSettings> read =
            ReadTurntableSettings(c.typed[0], c.typed[1], c.typed[2], c.typed[3], why);
        SCOPED_TRACE(c.typed[0] + " " + c.typed[1] + " " + c.typed[2] + " " + c.typed[3]);
        ASSERT_EQ(read.has_value(), c.read.has_value()) << why;
        if (read) {
            EXPECT_EQ(read->frames, c.read->frames);
            EXPECT_DOUBLE_EQ(read->turnDegrees, c.read->turnDegrees);
            EXPECT_DOUBLE_EQ(read->tiltDegrees, c.read->tiltDegrees);
            EXPECT_EQ(read->delayMs, c.read->delayMs);
            // Every setting the dialog gives is one the save takes.
            EXPECT_NO_THROW(CheckTurntableSettings(*read));
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

TEST_F(Turntable, EveryGifFrameIsTheSinglePictureOfItsTexts) {
    const struct {
        ParameterTexts texts;
        int failing; // frames that fail to draw
    } cases[] = {{DefaultParameterTexts(), 0}, {DefaultTextsWith({{"k2", "1e7"}}), 3}};
    const TurntableSettings settings{.frames = 5, .turnDegrees = 30, .tiltDegrees = 20, .delayMs = 70};
    for (const auto& c : cases) {
        reported_.clear();
        const fs::path target = out_ / "turn.gif";
        const TurntableResult result =
            SaveTurntable(c.texts, settings, target.string(), ImageFormat::Gif, Recording(c.texts, settings));
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.framesWithErrors, c.failing);
        ASSERT_EQ(reported_.size(), 5u);

        const DecodedGif gif = DecodeGif(ReadFile(target));
        ASSERT_TRUE(gif);
        ASSERT_EQ(gif->ImageCount, 5);
        int failing = 0;
        for (int k = 0; k < 5; ++k) {
            const SinglePicture single(FrameTexts(c.texts, settings, k));
            EXPECT_EQ(reported_[k], single.failed) << "frame " << k;
            failing += single.failed;
            EXPECT_TRUE(SameGifFrame(*gif, k, single.Canvas()));
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), k, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, 7);
        }
        EXPECT_EQ(failing, c.failing) << "the case no longer has the failing frames it is meant to have";
        EXPECT_FALSE(SinglePicture(c.texts).failed) << "frame 0 should draw whole";
    }
}

TEST_F(Turntable, NumberedFramesAreSinglePicturesInAnyFormat) {
    const ParameterTexts texts = DefaultTextsWith({{"fi2", "3"}});
    const TurntableSettings settings{.frames = 3, .turnDegrees = 45, .tiltDegrees = 10};
    for (const ImageFormat format :
         {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Ppm, ImageFormat::Gif}) {
        const std::string extension = FormatInfo(format).name;
        const fs::path folder = out_ / extension;
        fs::create_directory(folder);
        SaveTurntable(texts, settings, (folder / ("f%%-%02d." + extension)).string(), format);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"f%-00." + extension, "f%-01." + extension,
                                                   "f%-02." + extension}));
        for (int k = 0; k < 3; ++k) {
            const SinglePicture single(FrameTexts(texts, settings, k));
            const fs::path file = folder / names[k];
            if (format == ImageFormat::Svg) {
                EXPECT_EQ(ReadFile(file), single.svg.Document()) << file;
            } else if (format == ImageFormat::Gif) {
                const DecodedGif gif = DecodeGif(ReadFile(file));
                ASSERT_TRUE(gif);
                EXPECT_EQ(gif->ImageCount, 1);
                EXPECT_TRUE(SameGifFrame(*gif, 0, single.Canvas())) << file;
            } else {
                EXPECT_TRUE(SamePicture(file, single.Canvas())) << file;
            }
        }
    }
}

// Cancelled after the third frame: no GIF, and of the numbered files only the one that
// was there before, untouched. Not cancelled, the same save replaces it.
TEST_F(Turntable, CancelledSaveLeavesNothingBehind) {
    const ParameterTexts texts = DefaultParameterTexts();
    const TurntableSettings settings{.frames = 6, .turnDegrees = 20};
    TurntableCallbacks cancelAtTwo;
    std::vector<int> progress;
    cancelAtTwo.progress = [&progress](int k) {
        progress.push_back(k);
        return k < 2;
    };

    const TurntableResult gif =
        SaveTurntable(texts, settings, (out_ / "turn.gif").string(), ImageFormat::Gif, cancelAtTwo);
    EXPECT_TRUE(gif.cancelled);
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(OutputFiles().empty());

    WriteText(out_ / "frame-4.png", "old");
    const std::string numbered = (out_ / "frame-%d.png").string();
    EXPECT_TRUE(SaveTurntable(texts, settings, numbered, ImageFormat::Png, cancelAtTwo).cancelled);
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"frame-4.png"});
    EXPECT_EQ(ReadFile(out_ / "frame-4.png"), "old");

    WriteText(out_ / "frame-1.png", "old");
    EXPECT_FALSE(SaveTurntable(texts, settings, numbered, ImageFormat::Png).cancelled);
    EXPECT_EQ(OutputFiles().size(), 6u);
    for (const int k : {1, 4})
        EXPECT_TRUE(SamePicture(out_ / ("frame-" + std::to_string(k) + ".png"),
                                SinglePicture(FrameTexts(texts, settings, k)).Canvas()));
}

// Frames 0 to 2 are new, 3, 5 and 6 exist, and a folder stands where frame 4 would go:
// the save fails, and every frame that was there keeps its bytes, with nothing new beside.
TEST_F(Turntable, FailedNumberedSaveLeavesEveryFrameAsItWas) {
    const TurntableSettings settings{.frames = 7, .turnDegrees = 10};
    const auto name = [this](int k) { return out_ / ("f-" + std::to_string(k) + ".png"); };
    for (const int k : {3, 5, 6})
        WriteText(name(k), "old " + std::to_string(k));
    fs::create_directory(name(4));
    try {
        SaveTurntable(DefaultParameterTexts(), settings, (out_ / "f-%d.png").string(), ImageFormat::Png);
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + QuotedText(name(4).string()) + ": Is a directory");
    }
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"f-3.png", "f-4.png", "f-5.png", "f-6.png"}));
    for (const int k : {3, 5, 6})
        EXPECT_TRUE(ReadFile(name(k)) == "old " + std::to_string(k)) << "frame " << k << " was replaced";
}

// Refused before anything is drawn or written.
TEST_F(Turntable, RefusedSaveWritesNothing) {
    const TurntableSettings settings{.frames = 4, .turnDegrees = 45};
    // A picture format without a number: which frame would it be?
    EXPECT_THROW(
        SaveTurntable(DefaultParameterTexts(), settings, (out_ / "a.png").string(), ImageFormat::Png),
        UsageError);
    // The name's own error, as the renderer and the program word a refused name.
    EXPECT_THROW(
        SaveTurntable(DefaultParameterTexts(), settings, (out_ / "f%s.png").string(), ImageFormat::Png),
        UsageError);
    for (const TurntableSettings& bad : {TurntableSettings{.frames = 0}, TurntableSettings{.frames = 3601},
                                         TurntableSettings{.delayMs = -1}})
        EXPECT_THROW(SaveTurntable(DefaultParameterTexts(), bad, (out_ / "a.gif").string(), ImageFormat::Gif),
                     UsageError);
    // Turned by 45 degrees, i' horizontal grows beyond what a field holds.
    const ParameterTexts huge = DefaultTextsWith({{"i1", "1.5e38"}, {"j1", "1.5e38"}});
    for (const FieldNames names : {FieldNames::PanelLabels, FieldNames::RendererOptions}) {
        try {
            SaveTurntable(huge, settings, (out_ / "f%d.png").string(), ImageFormat::Png, {}, names);
            ADD_FAILURE() << "accepted a frame that no field holds";
        } catch (const NumberFormatError& e) {
            const std::string field = names == FieldNames::PanelLabels ? "i' horizontal" : "--i1";
            EXPECT_TRUE(std::string(e.what()).starts_with("frame 1: " + field + ": \"")) << e.what();
            EXPECT_TRUE(std::string(e.what()).ends_with("\": Floating point overflow")) << e.what();
        }
    }
    // The folder is missing: the first file cannot be written.
    EXPECT_THROW(
        SaveTurntable(DefaultParameterTexts(), settings, (out_ / "no/f%d.png").string(), ImageFormat::Png),
        ImageWriteError);
    EXPECT_THROW(
        SaveTurntable(DefaultParameterTexts(), settings, (out_ / "no/t.gif").string(), ImageFormat::Gif),
        ImageWriteError);
    EXPECT_TRUE(OutputFiles().empty());
}

} // namespace
