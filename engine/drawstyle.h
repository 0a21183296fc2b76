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
    // Whether the lines are drawn plainly, as Start has always drawn them: the curve counts
    // choose which curves, not how they are drawn, and a marked point is drawn aside.
    bool IsDefault() const { return !outline && hidden == HiddenLines::Show && !clip; }
    friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

// What a part of a curve is, for the observers: the SVG groups and the summary's counts.
enum class PartKind { Visible, Hidden, Outline, HiddenOutline };

// ISO 128 line type 02 (dashed): a dash of 12 d and a gap of 3 d, d the line's width
// (shortened on a short run: dashes.h). ISO 128's two widths in the ratio 1 : 2: the narrow
// line of the wire frame and of every hidden line, the outline's hidden parts too, 1 px;
// the wide line of the visible outline, 2 px.
inline constexpr int kDashWidths = 12;
inline constexpr int kGapWidths = 3;
inline constexpr int kWireWidth = 1;
inline constexpr int kOutlineWidth = 2;
inline constexpr int kHiddenWidth = kWireWidth;

// "show", "dashed", "hide" (any letter case): the words of --hidden; nullopt for any other.
std::optional<HiddenLines> HiddenLinesNamed(std::string_view word);
const char* HiddenLinesWord(HiddenLines hidden);
