#pragma once

// Turntables: the model turned (and tilted) a little more in each frame, written as one
// animated GIF or as one file per frame under a numbered name ("frame-%03d.png"). Each
// frame is the single picture of its own fourteen texts, drawn on a fresh headless
// drawing, so any frame can be drawn again on its own, byte for byte.

#include "drawnpicture.h"

#include "imagefile.h"
#include "numberedname.h"

#include "parameters.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TurntableSettings {
    int frames = 72;        // 1 .. kMaxTurntableFrames
    double turnDegrees = 5; // a frame more than the one before, about the vertical axis
    double tiltDegrees = 0; // likewise, about the axis across the screen
    int delayMs = 40;       // how long a GIF shows each frame (AnimatedGif::AddFrame rounds it)
};
inline constexpr int kMaxTurntableFrames = 3600;
inline constexpr int kLongestDelayMs = 655350; // a GIF holds hundredths of a second in 16 bits

// Frame k's texts: the given ones with the projection turned by k x turn and tilted by
// k x tilt (TurnTexts, as a gesture writes them); frame 0 is the given texts exactly.
// The projection texts must be numbers (NumberFormatError otherwise, as TurnTexts).
ParameterTexts FrameTexts(const ParameterTexts& texts, const TurntableSettings& settings, int k);

// The Save Turntable dialog's words and ranges, as both faces show them: a label's "&" marks
// its mnemonic. The delay is asked in steps of ten milliseconds, what a GIF keeps.
inline constexpr const char* kTurntableDialogTitle = "Save Turntable";
inline constexpr const char* kTurntableFileName = "turntable.gif";
inline constexpr const char* kTurntableLabels[4] = {
    "&Frames:", "&Turn a frame:", "T&ilt a frame:", "&Delay a frame:"};
inline constexpr double kTurntableMostDegrees = 360; // a frame's turn and tilt, either way
inline constexpr int kTurntableDialogDelayMs = 10;   // the least delay, and its step
// The progress's button that stops a save between frames, and what the page's status line says
// then: a save cancelled leaves no file.
inline constexpr const char* kTurntableCancel = "Cancel";
inline constexpr const char* kTurntableCancelled = "Save Turntable cancelled: no file was saved";
// "Saving turntable.gif: frame 17 of 72", frame counted from 1.
std::string TurntableProgressText(const std::string& name, int frame, int frames);

// The dialog's typed texts read as settings (the degrees with two decimals, as the dialog
// shows them); nullopt with the reason in why for a text that is not a number or out of its range.
std::optional<TurntableSettings> ReadTurntableSettings(const std::string& frames, const std::string& turn,
                                                       const std::string& tilt, const std::string& delay,
                                                       std::string& why);

// Settings out of their ranges are a UsageError.
void CheckTurntableSettings(const TurntableSettings& settings);

// Every frame's texts and values, checked before anything is drawn, each text converted once:
// frame 0 is the given texts, converted as a single picture's (ConvertTexts); a later frame
// converts only the projection texts its turn wrote. Throws as SaveTurntable (below) does.
std::vector<ConvertedTexts> TurntableFrames(const ParameterTexts& texts, const TurntableSettings& settings,
                                            FieldNames names = FieldNames::PanelLabels);

// The files below are the picture library's (turntable.cpp); the frames above the page's too.

// The frame number in a turntable's target: nullopt for standard output and for a name
// without one; a malformed number (ParseNumberedName) is a UsageError.
std::optional<NumberedName> NumberedTarget(const std::string& target);

// What a turntable's save is told about each frame, in order, as soon as it is drawn.
struct TurntableFrame {
    int index;
    const ParameterTexts& texts;
    const DrawnPicture& picture;
};

struct TurntableCallbacks {
    bool tally = false; // count what each frame's drawing does (DrawnPicture::Tally)
    // After frame k is drawn, before it is written; may print a summary of it.
    std::function<void(const TurntableFrame&)> frameDrawn;
    // After frame k is done (drawn and handed to its file); false cancels the save.
    std::function<bool(int k)> progress;
};

struct TurntableResult {
    bool cancelled = false;
    int framesWithErrors = 0; // frames whose drawing ended with an arithmetic error
};

// Draws every frame and writes them to target:
// - a numbered name (ParseNumberedName): one file a frame in the format (a GIF frame is a
//   one-frame GIF). Each frame is written as soon as it is drawn, under a temporary name
//   beside its target, and all are renamed onto their targets at the end (StagedFiles);
// - otherwise the format must be GIF: one animated GIF (target "-": standard output; else
//   the file UnnumberedName names), written at the end, once.
// A cancelled save, or one that fails or is ended by a caught signal, changes nothing: no
// GIF, no new frame, every existing frame as it was. Before anything is drawn, every frame's texts are
// converted with names, each text once: frame 0's all (ConvertParameters), a later frame's only the
// projection texts its turn wrote. A frame that a field refuses throws NumberFormatError (its
// message begins "frame k: " after frame 0) or, for frame 0 with panel labels, MathError. A failed write
// throws ImageWriteError; a target that is neither numbered nor GIF, or settings out of their ranges,
// UsageError.
TurntableResult SaveTurntable(const ParameterTexts& texts, const TurntableSettings& settings,
                              const std::string& target, ImageFormat format,
                              const TurntableCallbacks& callbacks = {},
                              FieldNames names = FieldNames::PanelLabels, const DrawStyle& style = {});
