// A turntable's frames without their files: what the page draws too.

#include "turntable.h"

#include "usageerror.h"

#include "messages.h"
#include "numbertext.h"
#include "views.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace {

// Frame k's texts and values: frame 0's with the projection turned, of which only the texts
// that the turn changed are converted; a failure names the frame.
ConvertedTexts FrameOf(const ConvertedTexts& first, const TurntableSettings& settings, int k,
                       FieldNames names) {
    // The copy carries frame 0's values along with its texts, so the loop below only has to
    // replace the values whose text the turn rewrote.
    ConvertedTexts frame = first;
    // The angles are multiples of the step, measured from frame 0 and not from the frame before,
    // so rounding in one frame's texts never carries into the next. With a turn of 5, frame 3 is
    // frame 0 turned by 15 degrees.
    TurnTexts(frame.texts, ProjectionOf(first.values), k * settings.turnDegrees, k * settings.tiltDegrees);
    const std::string prefix = "frame " + std::to_string(k) + ": ";
    for (int i = 0; i < kParameterCount; ++i) {
        if (frame.texts[i] == first.texts[i]) continue; // converted with frame 0
        try {
            frame.values[i] = ConvertField(frame.texts[i], i, names);
        } catch (const NumberFormatError& e) {
            throw NumberFormatError(prefix + e.what());
        } catch (const MathError& e) { // under the panel's labels; a frame's value is a bad text
            // Rethrown as the type used above, so a frame after the first fails in one way for
            // either cause.
            throw NumberFormatError(prefix + TooLargeMessage(frame.texts[i], FieldName(i, names), e.what()));
        }
    }
    return frame;
}

} // namespace

// Settings must already have passed CheckTurntableSettings, as SaveTurntable sees to: a negative
// count would become a huge size in reserve.
std::vector<ConvertedTexts> TurntableFrames(const ParameterTexts& texts, const TurntableSettings& settings,
                                            FieldNames names) {
    std::vector<ConvertedTexts> frames;
    frames.reserve(settings.frames);
    // Converted outside FrameOf, so an error in the given texts gets no frame prefix. With one
    // frame the loop below does not run.
    frames.push_back(ConvertTexts(texts, names));
    for (int k = 1; k < settings.frames; ++k)
        frames.push_back(FrameOf(frames.front(), settings, k, names));
    return frames;
}

// Both ends of each range are accepted, and a delay of 0 passes here although the dialog asks for
// at least 10. The degrees are not checked.
void CheckTurntableSettings(const TurntableSettings& settings) {
    if (settings.frames < 1 || settings.frames > kMaxTurntableFrames || settings.delayMs < 0 ||
        settings.delayMs > kLongestDelayMs)
        throw UsageError("a turntable has 1 to " + std::to_string(kMaxTurntableFrames) +
                         " frames shown 0 to " + std::to_string(kLongestDelayMs) + " ms each");
}

ParameterTexts FrameTexts(const ParameterTexts& texts, const TurntableSettings& settings, int k) {
    ParameterTexts frame = texts;
    TurnTexts(frame, k * settings.turnDegrees, k * settings.tiltDegrees);
    return frame;
}

std::string TurntableProgressText(const std::string& name, int frame, int frames) {
    return "Saving " + name + ": frame " + std::to_string(frame) + " of " + std::to_string(frames);
}

std::optional<TurntableSettings> ReadTurntableSettings(const std::string& frames, const std::string& turn,
                                                       const std::string& tilt, const std::string& delay,
                                                       std::string& why) {
    // A fraction such as 72.5 differs from its floor and is refused. The range is tested before
    // the cast, which would be undefined for a double too large for an int.
    const auto whole = [&](const std::string& text, int least, int most) -> std::optional<int> {
        const std::optional<double> value = DialogNumber(text);
        if (!value || *value != std::floor(*value) || *value < least || *value > most) return std::nullopt;
        return static_cast<int>(*value);
    };
    // The limit applies to the typed value, before rounding: 360.004 is refused, while 12.346
    // becomes 12.35.
    const auto degrees = [&](const std::string& text) -> std::optional<double> {
        const std::optional<double> value = DialogNumber(text);
        if (!value || std::fabs(*value) > kTurntableMostDegrees) return std::nullopt;
        return std::round(*value * 100) / 100; // the dialog's two decimals
    };
    const std::optional<int> count = whole(frames, 1, kMaxTurntableFrames);
    const std::optional<double> turnBy = degrees(turn), tiltBy = degrees(tilt);
    const std::optional<int> delayMs = whole(delay, kTurntableDialogDelayMs, kLongestDelayMs);
    // The initializer follows the field order of TurntableSettings; turn and tilt are both
    // doubles, so swapping them would still compile. On success why is left untouched.
    if (count && turnBy && tiltBy && delayMs) return TurntableSettings{*count, *turnBy, *tiltBy, *delayMs};
    why = "Type the frames as a whole number from 1 to " + std::to_string(kMaxTurntableFrames) +
          ", the turn and tilt as degrees from -360 to 360 and the delay as milliseconds from " +
          std::to_string(kTurntableDialogDelayMs) + " to " + std::to_string(kLongestDelayMs) + ".";
    // Looks for a comma in all four texts, whichever was refused, and stops at the first so that
    // the hint is added once.
    for (const std::string* text : {&frames, &turn, &tilt, &delay})
        if (text->find(',') != std::string::npos) {
            why += kUseAPoint;
            break;
        }
    return std::nullopt;
}
