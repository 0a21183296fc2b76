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

// Frame k's texts converted as the fields convert them, the message naming the frame.
ParameterValues FrameValues(const ParameterTexts& texts, FieldNames names, int k) {
    if (k == 0) return ConvertParameters(texts, names); // the given texts, as a single picture
    const std::string frame = "frame " + std::to_string(k) + ": ";
    ParameterValues values{};
    for (int i = 0; i < kParameterCount; ++i) {
        try {
            values[i] = ConvertField(texts[i], i, names);
        } catch (const NumberFormatError& e) {
            throw NumberFormatError(frame + e.what());
        } catch (const MathError& e) { // under the panel's labels; a frame's value is a bad text
            throw NumberFormatError(frame + TooLargeMessage(texts[i], FieldName(i, names), e.what()));
        }
    }
    return values;
}

// Every frame's texts and values, checked before anything is drawn.
struct Frames {
    std::vector<ParameterTexts> texts;
    std::vector<ParameterValues> values;
};

Frames AllFrames(const ParameterTexts& texts, const TurntableSettings& settings, FieldNames names) {
    Frames frames;
    frames.texts.reserve(settings.frames);
    frames.values.reserve(settings.frames);
    for (int k = 0; k < settings.frames; ++k) {
        frames.texts.push_back(FrameTexts(texts, settings, k));
        frames.values.push_back(FrameValues(frames.texts.back(), names, k));
    }
    return frames;
}

} // namespace

ParameterTexts FrameTexts(const ParameterTexts& texts, const TurntableSettings& settings, int k) {
    ParameterTexts frame = texts;
    TurnTexts(frame, k * settings.turnDegrees, k * settings.tiltDegrees);
    return frame;
}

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
                              const TurntableCallbacks& callbacks, FieldNames names) {
    if (settings.frames < 1 || settings.frames > kMaxTurntableFrames || settings.delayMs < 0 ||
        settings.delayMs > kLongestDelayMs)
        throw UsageError("a turntable has 1 to " + std::to_string(kMaxTurntableFrames) +
                         " frames shown 0 to " + std::to_string(kLongestDelayMs) + " ms each");
    const std::optional<NumberedName> numbered = NumberedTarget(target);
    if (!numbered && format != ImageFormat::Gif)
        throw UsageError("a turntable is written as a GIF or as numbered files (frame-%03d." +
                         std::string(FormatInfo(format).name) + "), not to " + QuotedText(target));
    const Frames frames = AllFrames(texts, settings, names);

    TurntableResult result;
    // Draws frame k and tells the caller; false when the caller cancels after handle(k).
    const auto frame = [&](int k, const auto& handle) {
        const DrawnPicture picture(frames.values[k], callbacks.tally, numbered && format == ImageFormat::Svg);
        if (picture.Error()) ++result.framesWithErrors;
        if (callbacks.frameDrawn) callbacks.frameDrawn({k, frames.texts[k], picture});
        handle(picture);
        return !callbacks.progress || callbacks.progress(k);
    };

    if (!numbered) {
        const std::string file = target == kStandardOutput ? target : UnnumberedName(target);
        AnimatedGif gif; // compresses each frame on a worker while the next is drawn
        try {
            for (int k = 0; k < settings.frames; ++k) {
                if (!frame(k, [&](const DrawnPicture& p) { gif.AddFrame(p.Canvas(), settings.delayMs); })) {
                    result.cancelled = true;
                    return result;
                }
            }
            WriteBytes(file, gif.Finish());
        } catch (const GifEncodeError& e) {
            throw CannotWrite(file, e.what());
        }
        return result;
    }

    // Every frame waits under a temporary name until the last is written, so that a save that
    // fails or is cancelled changes no file; a frame's bytes are freed once staged.
    StagedFiles staged;
    for (int k = 0; k < settings.frames; ++k) {
        const std::string path = numbered->Name(k);
        const bool kept = frame(k, [&](const DrawnPicture& p) {
            std::string bytes;
            try {
                bytes = p.Bytes(format);
            } catch (const GifEncodeError& e) {
                throw CannotWrite(path, e.what());
            }
            if (const int error = staged.Stage(path, bytes)) throw CannotWrite(path, error);
        });
        if (!kept) {
            result.cancelled = true;
            return result;
        }
    }
    std::string failed;
    if (const int error = staged.Commit(failed)) throw CannotWrite(failed, error);
    return result;
}
