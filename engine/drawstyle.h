#pragma once

// How a drawing shows the torus beyond the wire frame: its outline, what it does with the
// parts of curves that the torus itself hides, and whether lines are clipped at the canvas
// edge. The default is the wire frame alone, as Start has always drawn it.

#include <optional>
#include <string_view>

enum class HiddenLines { Show, Dashed, Hide };

// A point of the torus by its angles, as --point FI,PSI gives them (any real numbers).
struct TorusAngles {
    double fi = 0, psi = 0;
    friend bool operator==(const TorusAngles&, const TorusAngles&) = default;
};

struct DrawStyle {
    bool outline = false;                   // the apparent contour, black, 2 px wide
    HiddenLines hidden = HiddenLines::Show; // hidden parts of the curves and of the outline
    bool clip = false;                      // a segment with an end off the canvas draws its on-canvas pixels
    // How many steps the curves of constant fi, and of constant psi, divide the other bounds'
    // range into (0: the family is left out); each curve is still sampled in hundredths of its
    // own range. 100 is the wire frame as it has always been drawn.
    int fiCurves = kDefaultCurves;
    int psiCurves = kDefaultCurves;
    static constexpr int kDefaultCurves = 100;
    static constexpr int kMostCurves = 1000;
    // A marked point (pointmark.h), drawn over the curves: it changes how no curve is drawn.
    std::optional<TorusAngles> point = std::nullopt;
    // The centre lines (centrelines.cpp), drawn over the curves and the outline: the axis and
    // the centre circle. Like the point, they change how no curve is drawn.
    bool centreLines = false;
    // Whether the lines are drawn plainly, as Start has always drawn them: the curve counts
    // choose which curves, not how they are drawn, and a marked point and the centre lines
    // are drawn aside.
    bool IsDefault() const { return !outline && hidden == HiddenLines::Show && !clip; }
    friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

// What a part of a curve is, for the observers: the SVG groups and the summary's counts.
enum class PartKind { Visible, Hidden, Outline, HiddenOutline, CentreLine };

// ISO 128 line type 02 (dashed): a dash of 12 d and a gap of 3 d, d the line's width
// (shortened on a short run: dashes.h). ISO 128's two widths in the ratio 1 : 2: the narrow
// line of the wire frame and of every hidden line, the outline's hidden parts too, 1 px;
// the wide line of the visible outline, 2 px.
inline constexpr int kDashWidths = 12;
inline constexpr int kGapWidths = 3;
inline constexpr int kWireWidth = 1;
inline constexpr int kOutlineWidth = 2;
inline constexpr int kHiddenWidth = kWireWidth;
// ISO 128 line type 04 (long-dashed dotted), narrow, for the centre lines: a long dash of
// 24 d, a gap of 3 d, a dot and a gap of 3 d, on and off in turn, as the pixels of a line
// d = 1 px wide cover them (the dot one pixel). The vector formats stroke the same widths
// as a dash array with butt caps, offset by d/2 (a pixel's dash reaches half a pixel beyond
// its end pixels' centres). The pattern starts afresh at the start of each drawn run and is
// measured along the run's polyline through its pixels' centres in the raster as in the dash
// arrays, so that both put the same dashes in the same places.
inline constexpr int kLongDashDotWidths[] = {24, 3, 1, 3};
inline constexpr int kLongDashDotPeriodWidths = 24 + 3 + 1 + 3;
static_assert(kLongDashDotWidths[0] + kLongDashDotWidths[1] + kLongDashDotWidths[2] + kLongDashDotWidths[3] ==
              kLongDashDotPeriodWidths);
// How far the centre lines reach beyond the torus's outline, in their widths (3 mm in print).
inline constexpr int kCentreLineOverhangWidths = 12;

// "show", "dashed", "hide" (any letter case): the words of --hidden; nullopt for any other.
std::optional<HiddenLines> HiddenLinesNamed(std::string_view word);
const char* HiddenLinesWord(HiddenLines hidden);
