#pragma once

// Views of the torus as field texts: turning and tilting the projection, fitting
// the window to the torus, the standard axonometries. Every result is written as
// the texts of the fields, so a view reached here is typed, kept and drawn again
// exactly; the program and the renderer share these functions.

#include "parameters.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// i', j', k': the images of the model's unit vectors in the drawing plane.
struct Projection {
    double i1, i2, j1, j2, k1, k2;
};

// The part of the drawing plane the canvas shows: x1 at its left, y2 at its top edge.
struct PlaneWindow {
    double x1, x2, y1, y2;
};

// A drag of this many pixels turns the model once.
inline constexpr double kPixelsPerTurn = 600;

// The projection with the model turned by turnDegrees about its z axis (a turntable), then
// tilted by tiltDegrees about the model direction that lies across the screen (projected
// horizontally, perpendicular to the viewing direction, the direction the projection maps to
// a point); a positive tilt brings the top of the picture toward the viewer. Works for
// oblique projections too; a projection with no viewing direction is only turned.
Projection Turned(const Projection& start, double turnDegrees, double tiltDegrees);

// A projection value as a field holds it: four decimals, trailing zeros dropped, never "-0".
std::string ProjectionText(double value);

// The texts for a window: six significant digits where they keep each edge within a
// hundred-thousandth of the window's extent, more where they do not. nullopt for a window
// the fields cannot hold (an edge beyond the stored range, or equal stored edges).
std::optional<std::array<std::string, 4>> WindowTexts(const PlaneWindow& window);

// Half the extent of the projected torus along the drawing plane's axes, about its centre.
struct PlaneExtent {
    double halfWidth, halfHeight;
};
// Exact: the torus (kTorusMajorRadius, kTorusMinorRadius in draw3d.h) has a closed form.
PlaneExtent TorusExtent(const Projection& p);

// A window centred on the torus with a margin, equal scales on both axes for a canvas of
// width x height pixels, and the current window's orientation. nullopt when the torus has no
// extent or the window is beyond what the fields hold.
std::optional<PlaneWindow> FittedWindow(const Projection& p, const PlaneWindow& current, int width,
                                        int height);

// Whether the window's edges differ and its map takes every point of the torus's extent to a
// pixel well inside the signed 32-bit range, so that a drawing cannot fail in the window map.
bool WindowMapHolds(const Projection& p, const PlaneWindow& window, int width, int height);

struct StandardView {
    const char* key;   // "isometric", for --view and the program's options
    const char* title; // "Isometric", for menus
    std::array<const char*, kGroupFields<FieldGroup::Projection>.size()> texts; // i1, i2, j1, j2, k1, k2
};
// Isometric, dimetric, cavalier, cabinet, planometric, front, top, side: the menu and --view
// list them in this order.
inline constexpr auto kStandardViews = std::to_array<StandardView>({
    {"isometric", "Isometric", {"-0.866025", "-0.5", "0.866025", "-0.5", "0", "1"}},
    {"dimetric", "Dimetric", {"-0.371572", "-0.334565", "0.992546", "-0.121869", "0", "1"}},
    {"cavalier", "Cavalier", {"-0.707107", "-0.707107", "1", "0", "0", "1"}},
    {"cabinet", "Cabinet", {"-0.353553", "-0.353553", "1", "0", "0", "1"}},
    {"planometric", "Planometric", {"-0.866025", "-0.5", "0.5", "-0.866025", "0", "1"}},
    {"front", "Front", {"0", "0", "1", "0", "0", "1"}},
    {"top", "Top", {"1", "0", "0", "1", "0", "0"}},
    {"side", "Side", {"-1", "0", "0", "0", "0", "1"}},
});
// The view with this key, case-blind; nullptr when there is none.
const StandardView* FindStandardView(std::string_view key);

// The text level, shared by the program and the renderer. Values are read as the panel
// reads them (ConvertEntry with the field's label): a field that is not a number throws
// NumberFormatError or MathError.
Projection ProjectionOf(const ParameterTexts& texts);
PlaneWindow WindowOf(const ParameterTexts& texts);
// The same from values already converted.
Projection ProjectionOf(const ParameterValues& values);
PlaneWindow WindowOf(const ParameterValues& values);
// Writes the six projection texts of Turned; at 0, 0 the texts stay exactly as they were.
void TurnTexts(ParameterTexts& texts, double turnDegrees, double tiltDegrees);
// The same from start, the projection the texts hold, already converted.
void TurnTexts(ParameterTexts& texts, const Projection& start, double turnDegrees, double tiltDegrees);
// Writes x1..y2 for FittedWindow; false, with the texts unchanged, when the torus cannot be fitted.
bool FitTexts(ParameterTexts& texts, int width, int height);
// The same from the projection and window the texts hold, already converted.
bool FitTexts(ParameterTexts& texts, const Projection& p, const PlaneWindow& current, int width, int height);
// Writes the view's six projection texts, then FitTexts.
void ApplyView(ParameterTexts& texts, const StandardView& view, int width, int height);
// The same from the window the texts hold, already converted.
void ApplyView(ParameterTexts& texts, const StandardView& view, const PlaneWindow& current, int width,
               int height);
