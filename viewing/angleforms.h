#pragma once

// What the Turn By and Axonometry dialogs read and show, without their widgets: both faces
// (the program's Qt dialogs, the page's) call these, so that a typed angle is read, refused
// and explained alike, and the Axonometry dialog opens at the same preset.

#include "parameters.h"
#include "views.h"

#include <array>
#include <optional>
#include <string>

// The dialogs' words, as both faces label their controls.
inline constexpr const char* kTurnByLabels[2] = {"Turn about the z axis, degrees:",
                                                 "Tilt, degrees (top toward the viewer):"};
inline constexpr const char* kAxonometryPresetLabel = "Preset:";
inline constexpr const char* kAxonometryOtherPreset = "Other";
inline constexpr const char* kAxonometryLabels[5] = {
    "x axis, degrees below the horizontal to the left:", "y axis, degrees below the horizontal to the right:",
    "Scale on x:", "Scale on y:", "Scale on z (up):"};
inline constexpr const char* kAxonometryDrawingLabel = "Axonometric drawing: the scales as typed";
inline constexpr const char* kAxonometryProjectionLabel =
    "Axonometric projection: the true reduction (0.816 for isometric)";

// Degrees about the model's z axis, then of tilt (as the arrow keys turn it).
struct TurnAngles {
    double turn = 0, tilt = 0;
};

// The typed turn and tilt; nullopt with the reason in why when either is not a number.
std::optional<TurnAngles> ReadTurnAngles(const std::string& turn, const std::string& tilt, std::string& why);

// The Axonometry dialog's texts in its order: alpha, beta (degrees), then the scales on x, y, z.
using AxonometryFields = std::array<std::string, 5>;

// Where the Axonometry dialog opens for a view: a preset, at its drawing scales or its true
// reduction; a typed axonometry; isometric when the view is no axonometry.
struct AxonometryStart {
    int preset = 0;   // an index into kAxonometryPresets, or -1 for typed values
    Axonometry typed; // at drawing scales
    bool reduced = false;
};
AxonometryStart AxonometryStartFor(const ParameterTexts& view);

// The axonometry's five values as the dialog's fields show them.
AxonometryFields AxonometryFieldTexts(const Axonometry& axonometry);

// The typed axonometry, its scales the true reduction's when reduced (the typed scales are
// then not read); nullopt with the reason in why when there is none.
std::optional<Axonometry> ReadAxonometry(const AxonometryFields& typed, bool reduced, std::string& why);

// What the axonometry draws the axes as: "i' = (0.866025, 0.5)   j' = ...   k' = ...".
std::string AxonometryResultText(const Axonometry& axonometry);
