#pragma once

// Views of the torus as field texts: turning and tilting the projection, fitting
// the window to the torus, the standard axonometries. Every result is written as
// the texts of the fields, so a view reached here is typed, kept and drawn again
// exactly; the program and the renderer share these functions.

#include "drawstyle.h"
#include "geometry.h"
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

// The projection's rows: what a model vector adds to the horizontal, and to the vertical.
inline Vec3 HorizontalRow(const Projection& p) {
    return {p.i1, p.j1, p.k1};
}
inline Vec3 VerticalRow(const Projection& p) {
    return {p.i2, p.j2, p.k2};
}

// The model direction Turned tilts about, of unit length: across the screen, perpendicular
// to the viewing direction (geometry.h) and to the vertical row, so that it projects
// horizontally. nullopt where Turned does not tilt: no viewing direction, or no vertical row.
std::optional<Vec3> TiltAxis(const Projection& p);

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

// How the views of one object lie around its front view (ISO 128-30). The view from above
// is the same picture in both, y to the right as in Front and x toward the front view's
// viewer pointing down; it lies below Front in first angle and above it in third angle.
// Side is the view placed right of Front: the view from the left in first angle, from the
// right in third angle (PlaceBesideFront, ViewedFrom).
enum class Convention { FirstAngle, ThirdAngle };
// "first-angle", "third-angle": for --convention and the program's options.
const char* ConventionKey(Convention convention);
// The convention with this key, case-blind; nullopt when there is none.
std::optional<Convention> FindConvention(std::string_view key);

using ProjectionTexts = std::array<const char*, kGroupFields<FieldGroup::Projection>.size()>;

struct StandardView {
    const char* key;       // "isometric", for --view and the program's options
    const char* title;     // "Isometric", for menus
    ProjectionTexts texts; // i1, i2, j1, j2, k1, k2 (in first angle)
    // Where third angle shows another view under the same name; all null when it does not.
    ProjectionTexts thirdAngle{};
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
    {"top", "Top", {"0", "-1", "1", "0", "0", "0"}},
    {"side", "Side", {"1", "0", "0", "0", "0", "1"}, {"-1", "0", "0", "0", "0", "1"}},
});
// The view with this key, case-blind; nullptr when there is none.
const StandardView* FindStandardView(std::string_view key);
// The six projection texts of the view under the convention.
const ProjectionTexts& ViewTexts(const StandardView& view, Convention convention);

// An axonometry as it is taught: the x axis drawn alpha degrees below the horizontal to the
// left, the y axis beta degrees below it to the right, z straight up, each at its scale:
// i' = sx (-cos alpha, -sin alpha), j' = sy (cos beta, -sin beta), k' = (0, sz).
struct Axonometry {
    double alpha, beta;
    double sx = 1, sy = 1, sz = 1;
};
Projection AxonometricProjection(const Axonometry& axonometry);
// The scales (sx, sy, sz) of the orthographic projection that draws the axes at these angles,
// its true reduction: sqrt(2/3) = 0.816 on each axis for 30, 30. nullopt when no orthographic
// projection does (an angle of 0 or outside 0..90, or alpha + beta of 90 or more).
std::optional<std::array<double, 3>> OrthographicScales(double alpha, double beta);

// The standard axonometries at their drawing scales (ISO 5456-3): isometric 30, 30 at 1, 1, 1;
// dimetric 42, 7 at 0.5, 1, 1; the oblique ones with an axis along the horizontal. Each one
// gives its standard view's texts exactly.
struct AxonometryPreset {
    const char* key; // the standard view's key
    Axonometry axonometry;
};
inline constexpr AxonometryPreset kAxonometryPresets[] = {
    {"isometric", {30, 30, 1, 1, 1}}, {"dimetric", {42, 7, 0.5, 1, 1}},   {"cavalier", {45, 0, 1, 1, 1}},
    {"cabinet", {45, 0, 0.5, 1, 1}},  {"planometric", {30, 60, 1, 1, 1}},
};
// An axonometry's value as a field holds it: six decimals, as the standard views are written,
// trailing zeros dropped, never "-0".
std::string AxonometryText(double value);
// Writes the six projection texts of the axonometry.
void AxonometryTexts(ParameterTexts& texts, const Axonometry& axonometry);
// The axonometry that the texts' projection is: the one whose AxonometryTexts give its six
// values to the field's six decimals, written as shortly as that allows (30, not 30.000009),
// else the nearest to six decimals. nullopt when the projection is none (z not straight up, an
// axis above the horizontal or on the other side, a scale beyond 100) or a text no number.
std::optional<Axonometry> AxonometryOf(const ParameterTexts& texts);

// The text level, shared by the program and the renderer. Values are read as the panel
// reads them (ConvertEntry with the field's label): a field that is not a number throws
// NumberFormatError or MathError.
Projection ProjectionOf(const ParameterTexts& texts);
PlaneWindow WindowOf(const ParameterTexts& texts);
// The same from values already converted.
Projection ProjectionOf(const ParameterValues& values);
PlaneWindow WindowOf(const ParameterValues& values);
// Writes the projection's, and the window's, fields of values: the inverses of the two above.
void WriteProjection(ParameterValues& values, const Projection& p);
void WriteWindow(ParameterValues& values, const PlaneWindow& window);
// Writes the six projection texts into their fields of texts.
void WriteProjectionTexts(ParameterTexts& texts, const ProjectionTexts& projection);
// The projection of the standard view under the convention, its texts read as the panel reads them.
Projection ViewProjection(const StandardView& view, Convention convention);
// Where a view along a model axis lies beside Front (seen from +x, y to its right, z up) in
// the convention's arrangement, in cells: column to the right, row down. First angle puts a
// view on the side away from where it is seen from (the view from the left to the right of
// Front, from above below it), third angle on the same side. nullopt for a view along no
// axis, or along x.
struct ViewPlace {
    int column, row;
    friend bool operator==(const ViewPlace&, const ViewPlace&) = default;
};
std::optional<ViewPlace> PlaceBesideFront(const Projection& p, Convention convention);
// Where the viewer of a view along a model axis stands as Front's viewer sees it: "from the
// front", "from behind", "from the left", "from the right", "from above", "from below";
// nullptr for a view along no axis.
const char* ViewedFrom(const Projection& p);
// The view's title as menus give it under the convention: a view that the convention changes
// is named by where it is seen from, "Side (from the left)".
std::string ViewTitle(const StandardView& view, Convention convention);
// Writes the six projection texts of Turned; at 0, 0 the texts stay exactly as they were.
void TurnTexts(ParameterTexts& texts, double turnDegrees, double tiltDegrees);
// The same from start, the projection the texts hold, already converted.
void TurnTexts(ParameterTexts& texts, const Projection& start, double turnDegrees, double tiltDegrees);
// Writes x1..y2 for FittedWindow; false, with the texts unchanged, when the torus cannot be fitted.
bool FitTexts(ParameterTexts& texts, int width, int height);
// The same from the projection and window the texts hold, already converted.
bool FitTexts(ParameterTexts& texts, const Projection& p, const PlaneWindow& current, int width, int height);
// Writes the view's six projection texts, then FitTexts.
void ApplyView(ParameterTexts& texts, const StandardView& view, int width, int height,
               Convention convention = Convention::FirstAngle);
// The same from the window the texts hold, already converted.
void ApplyView(ParameterTexts& texts, const StandardView& view, const PlaneWindow& current, int width,
               int height, Convention convention = Convention::FirstAngle);

// Whether the drawing of these values on a width x height canvas leaves a pixel drawn: zooming
// in further than that shows a blank canvas, since lines that leave the canvas are not drawn.
// A drawing that stops with an error counts as drawn, so that Start can report it.
bool DrawsOnCanvas(const ParameterValues& values, int width, int height, const DrawStyle& style = {});
// The larger side, in pixels, of the box around the torus drawn in the window on a canvas of
// width x height pixels.
double TorusPixelSize(const Projection& p, const PlaneWindow& window, int width, int height);
