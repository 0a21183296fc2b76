// The marked point, all in Extended up to its pixel.

#include "pointmark.h"

#include "drawobserver.h"
#include "floatmath.h"
#include "geometry.h"
#include "visibility.h"

#include <array>

namespace {

// The raster font: rows from the top, '#' a pixel; the baseline under the last row.
struct Glyph {
    char c;
    std::array<const char*, kLabelHeight> rows;
};
// A glyph's width is read from its first row and applied to the rest, so a glyph's rows must be
// equally long; widths may differ between glyphs.
constexpr Glyph kGlyphs[] = {
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
};
constexpr int kLetterWidth = 5; // of a character the font lacks
constexpr int kLetterSpace = 1;

// Beyond this many pixels from the canvas a point is not placed: nothing of it can show.
const Extended kFarthestPixel = 0x1p30;

} // namespace

PointImage PointImageOf(const TDraw3D& draw3d, TorusAngles angles) {
    const TPoint3D p = TorusPoint(kTorusMajorRadius, kTorusMinorRadius, angles.fi, angles.psi);
    const Vec3 P{p.X, p.Y, p.Z};
    PointImage image;
    image.at = draw3d.CanvasOf(draw3d.PlaneOf(P.x, P.y, P.z));
    // Tested before rounding, so that RoundToPixel gets only coordinates within 2^30; a NaN fails
    // the comparison and leaves the point unplaced, its pixel unset.
    image.placed = Abs(image.at.u) <= kFarthestPixel && Abs(image.at.v) <= kFarthestPixel;
    if (image.placed) image.pixel = {RoundToPixel(image.at.u), RoundToPixel(image.at.v)};
    // Worked out even for an unplaced point, against the patch drawn and not the full torus.
    image.seen = SeenAlong(P, ViewDirection(draw3d), OnTorus::Anywhere, PatchOf(draw3d));
    return image;
}

// Being seen outranks the style: the hidden-line setting matters only for a hidden point.
MarkLook MarkLookOf(bool seen, HiddenLines hidden) {
    if (seen || hidden == HiddenLines::Show) return MarkLook::Solid;
    return hidden == HiddenLines::Dashed ? MarkLook::Broken : MarkLook::None;
}

std::vector<MarkSegment> MarkSegments(TPixel at, MarkLook look) {
    std::vector<MarkSegment> segments;
    const auto offset = [&](int dx, int dy) { return TPixel{at.X + dx, at.Y + dy}; };
    for (const int slope : {1, -1}) {
        if (look == MarkLook::Solid) {
            // Corner to corner through the centre: offsets (-3, -3) to (3, 3) for slope 1, (-3, 3)
            // to (3, -3) for slope -1.
            segments.push_back({offset(-kMarkArm, -slope * kMarkArm), offset(kMarkArm, slope * kMarkArm)});
        } else if (look == MarkLook::Broken) {
            // Two stubs a diagonal, four in all, each from 3 pixels out to 2, the first beyond the
            // gap. MarkLook::None adds nothing, so the result is empty.
            for (const int side : {-1, 1})
                segments.push_back({offset(side * kMarkArm, side * slope * kMarkArm),
                                    offset(side * (kMarkGap + 1), side * slope * (kMarkGap + 1))});
        }
    }
    return segments;
}

// For a mark at (100, 50) the origin is (105, 46): the letters fill rows 39 to 45 and start two
// columns right of the arm's end at 103.
TPixel LabelOrigin(TPixel at) {
    return {at.X + kMarkArm + 2, at.Y - kMarkArm - 1};
}

std::vector<TPixel> LabelPixels(TPixel origin, std::string_view text) {
    std::vector<TPixel> pixels;
    int left = origin.X;
    for (const char c : text) {
        // Stands unless a glyph matches, so an unknown character still moves the next one on by 6
        // columns.
        int width = kLetterWidth;
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.c != c) continue;
            width = static_cast<int>(std::string_view(glyph.rows[0]).size());
            for (int row = 0; row < kLabelHeight; ++row)
                for (int column = 0; column < width; ++column)
                    if (glyph.rows[row][column] == '#')
                        pixels.push_back({left + column, origin.Y - kLabelHeight + row});
        }
        left += width + kLetterSpace;
    }
    return pixels;
}

void DrawPointMark(TDraw3D& draw3d) {
    if (!draw3d.Style.point) return;
    const PointImage image = PointImageOf(draw3d, *draw3d.Style.point);
    const MarkLook look = MarkLookOf(image.seen, draw3d.Style.hidden);
    // Must precede any use of image.pixel. The observer hears nothing of a mark left out here.
    if (!image.placed || look == MarkLook::None) return;
    for (const MarkSegment& s : MarkSegments(image.pixel, look))
        draw3d.PlotLine(s.from, s.to, 0, 0, 0);
    // Each label pixel is a line from itself to itself, which puts it through the same clipping as
    // the cross.
    for (const TPixel& p : LabelPixels(LabelOrigin(image.pixel), "P"))
        draw3d.PlotLine(p, p, 0, 0, 0);
    if (draw3d.Observer) draw3d.Observer->PointMarked(image, look);
}
