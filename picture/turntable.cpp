#include "turntable.h"

#include "animatedgif.h"
#include "outputfile.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"
#include "valueoptions.h"
#include "views.h"

#include <utility>
#include <vector>

namespace {

// The settings in their ranges and the target's frame number, if any: a target that is
// neither numbered nor GIF is refused.
std::optional<NumberedName> CheckedTarget(const TurntableSettings& settings, const std::string& target,
                                          ImageFormat format) {
    CheckTurntableSettings(settings);
    std::optional<NumberedName> numbered = NumberedTarget(target);
    if (!numbered && format != ImageFormat::Gif)
        throw UsageError("a turntable is written as a GIF or as numbered files (frame-%03d." +
                         std::string(FormatInfo(format).name) + "), not to " + QuotedText(target));
    return numbered;
}

// Draws the frames one by one and tells the caller about each.
class FrameRun {
  public:
    FrameRun(const std::vector<ConvertedTexts>& frames, const TurntableCallbacks& callbacks, bool svg,
             const DrawStyle& style)
        : frames_(frames), callbacks_(callbacks), svg_(svg), style_(style) {}

    int Count() const { return static_cast<int>(frames_.size()); }
    // Draws frame k and hands it to write; false, the save marked cancelled, when the caller
    // cancels after it.
    template <class Write> bool Draw(int k, const Write& write) {
        const DrawnPicture picture(frames_[k].values, callbacks_.tally, svg_, style_);
        if (picture.Error()) ++result.framesWithErrors;
        if (callbacks_.frameDrawn) callbacks_.frameDrawn({k, frames_[k].texts, picture});
        write(picture);
        result.cancelled = callbacks_.progress && !callbacks_.progress(k);
        return !result.cancelled;
    }

    TurntableResult result;

  private:
    const std::vector<ConvertedTexts>& frames_;
    const TurntableCallbacks& callbacks_;
    bool svg_;
    DrawStyle style_;
};

// One animated GIF, written at the end, once.
void WriteGif(FrameRun& run, int delayMs, const std::string& target) {
    const std::string file = target == kStandardOutput ? target : UnnumberedName(target);
    AnimatedGif gif; // compresses each frame on a worker while the next is drawn
    try {
        for (int k = 0; k < run.Count(); ++k)
            if (!run.Draw(k, [&](const DrawnPicture& p) { gif.AddFrame(p.Canvas(), delayMs); })) return;
        WriteBytes(file, gif.Finish());
    } catch (const GifEncodeError& e) {
        throw CannotWrite(file, e.what());
    }
}

// One file a frame. Every frame waits under a temporary name until the last is written, so
// that a save that fails or is cancelled changes no file; a frame's bytes are freed once staged.
void WriteNumbered(FrameRun& run, const NumberedName& numbered, ImageFormat format) {
    StagedFiles staged;
    for (int k = 0; k < run.Count(); ++k) {
        const std::string path = numbered.Name(k);
        const bool kept = run.Draw(k, [&](const DrawnPicture& p) {
            std::string bytes;
            try {
                bytes = p.Bytes(format);
            } catch (const GifEncodeError& e) {
                throw CannotWrite(path, e.what());
            }
            if (const int error = staged.Stage(path, bytes)) throw CannotWrite(path, error);
        });
        if (!kept) return;
    }
    std::string failed;
    if (const int error = staged.Commit(failed)) throw CannotWrite(failed, error);
}

} // namespace

std::optional<NumberedName> NumberedTarget(const std::string& target) {
    if (target == kStandardOutput) return std::nullopt;
    try {
        return ParseNumberedName(target);
    } catch (const NumberedNameError& e) {
        throw UsageError(e.what());
    }
}

TurntableResult SaveTurntable(const ParameterTexts& texts, const TurntableSettings& settings,
                              const std::string& target, ImageFormat format,
                              const TurntableCallbacks& callbacks, FieldNames names, const DrawStyle& style) {
    const std::optional<NumberedName> numbered = CheckedTarget(settings, target, format);
    const std::vector<ConvertedTexts> frames = TurntableFrames(texts, settings, names);
    FrameRun run(frames, callbacks, numbered && FormatInfo(format).fromSegments, style);
    if (numbered)
        WriteNumbered(run, *numbered, format);
    else
        WriteGif(run, settings.delayMs, target);
    return run.result;
}
