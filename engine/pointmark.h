#pragma once

// A marked point of the torus: where its image lands, whether the torus hides it, and its
// mark and label as every format draws them, the same pixels in each.

#include "draw3d.h"
#include "drawstyle.h"

#include <string_view>
#include <vector>

// P = TorusPoint(R, r, fi, psi) seen through the plot state's projection and window.
struct PointImage {
    ExtendedPoint2D at;  // canvas pixels before rounding
    TPixel pixel;        // at rounded; meaningful only when placed
    bool placed = false; // at lies within the rounding range of pixels (else nothing is drawn)
    bool seen = false;   // no part of the torus lies between P and the viewer
};
PointImage PointImageOf(const TDraw3D& draw3d, TorusAngles angles);

// How the mark is drawn: as a seen point, broken as a hidden line is dashed, or not at all.
enum class MarkLook { Solid, Broken, None };
MarkLook MarkLookOf(bool seen, HiddenLines hidden);

// The mark: a cross of two diagonals kMarkArm pixels each way from the point's pixel. The
// broken cross leaves out the pixels within kMarkGap of the centre.
inline constexpr int kMarkArm = 3;
inline constexpr int kMarkGap = 1;
struct MarkSegment {
    TPixel from, to;
};
std::vector<MarkSegment> MarkSegments(TPixel at, MarkLook look);

// The label's place: the left end of its baseline, up and to the right of the mark; its
// letters are kLabelHeight pixels high (the vector formats' font size kLabelFontSize).
inline constexpr int kLabelHeight = 7;
inline constexpr int kLabelFontSize = 10;
TPixel LabelOrigin(TPixel at);
// The pixels of a label in the raster's small font, from its baseline's left end: the capital
// P and the prime (P', P''); any other character is a blank of the letter's width.
std::vector<TPixel> LabelPixels(TPixel origin, std::string_view text);

// Draws Style.point's mark and its label "P" in black, as MarkLookOf says, and tells the
// observer; the segments and pixels follow Style.clip as every line does.
void DrawPointMark(TDraw3D& draw3d);
