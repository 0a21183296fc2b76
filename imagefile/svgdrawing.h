#pragma once

// The drawing as vector paths for documents: every segment that the rasterizer drew, in
// the order drawn, between the centres of its two end pixels; written as an SVG picture
// or, at a stated scale, as a PDF page (pdfdrawing.h).

#include "draw3d.h"
#include "drawobserver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One polyline of the drawing, in canvas pixels. A plain drawing has runs of its curves;
// a drawing by a style has parts, each of a kind (outline, visible, hidden); the centre lines
// are parts beside either.
struct DrawnPath {
    bool part = false; // a part of a styled drawing, of kind; else a run of a plain curve
    PartKind kind = PartKind::Visible;
    std::uint8_t red = 0, green = 0, blue = 0; // the curve's pen; an outline is black
    std::vector<TPixel> points;
    DashedRun dashes = {}; // where a dashed hidden run lies on its part
};

// The centre of pixel column or row n, n + 0.5, exactly, as the vector formats write it.
std::string PixelCentreText(std::int32_t n);

// The pieces of the document, for a picture made of several drawings (a sheet of views).
// Its start: the XML declaration, the svg element of width x height pixels and a white background.
// A document for paper gives its size as printed ("297mm"), its units staying the drawing's.
std::string SvgStart(int width, int height, std::string_view printedWidth = {},
                     std::string_view printedHeight = {});
inline constexpr std::string_view kSvgEnd = "</svg>\n";
// The centre lines' dash array in canvas pixels, "24 3 1 3", stroked with butt caps from an
// offset of half a width: the raster's pattern (kLongDashDotWidths).
std::string LongDashDotArray(std::int64_t widthNum = 1, std::int64_t widthDen = 1);

// A hidden run's dashes as every vector format writes them, in lines widthNum / widthDen
// pixels wide: the dash's and the gap's lengths and the phase where the run starts, in pixels.
struct DashTexts {
    std::string dash, gap, phase;
};
DashTexts DashTextsOf(const DashedRun& run, std::int64_t widthNum, std::int64_t widthDen);
// A group of elements: <g attributes>, the content, </g>.
std::string SvgGroup(std::string_view attributes, std::string_view content);
// A marked point's label (pointmark.h), its baseline from origin; text is XML already.
std::string SvgLabel(TPixel origin, std::string_view text, int fontSize = kLabelFontSize);
// A polyline through the centres of the pixels (column + 0.5, row + 0.5).
std::string SvgPolyline(const std::vector<TPixel>& pixels, std::string_view attributes = {});

class SvgDrawing : public DrawObserver {
  public:
    // Reads the pen colour of each curve and, for the document, the canvas size from draw3d.
    explicit SvgDrawing(const TDraw3D& draw3d) : draw3d_(draw3d) {}

    void CurveStarting(int family, unsigned count) override;
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override;
    void PartDrawn(PartKind kind, const std::vector<TPixel>& pixels, const DashedRun& dashes) override;
    void PointMarked(const PointImage& image, MarkLook look) override;

    // The picture of everything drawn so far: after an arithmetic error, what the canvas
    // shows. A white background, then one polyline for each run of consecutive drawn
    // segments of one curve; a segment left out (an endpoint off the canvas) ends a run.
    // A drawing by a style (an outline, hidden lines, clipping) is three groups of parts
    // instead: id "outline" (the visible outline, a stroke of 2), "visible" (the visible parts
    // of the curves) and "hidden" (every hidden part, narrow, each dashed by its own
    // stroke-dasharray when drawn so, the pattern of dashes.h).
    // With centre lines, a group id "centre-lines" follows (beside a plain drawing's
    // polylines too): black, butt-capped and dashed by LongDashDotArray() from each polyline's
    // start, as the raster patterns each run.
    // A marked point is a last group, id "point": its mark's lines and its label as text.
    std::string Document() const;
    // The document's drawing without its start and end: one group, the groups' ids prefixed.
    // Its narrow lines widthNum / widthDen pixels wide, the outline twice as wide.
    std::string Body(std::string_view idPrefix = {}, std::int64_t widthNum = 1,
                     std::int64_t widthDen = 1) const;

    // The paths in the order drawn, the last run included.
    const std::vector<DrawnPath>& Paths() const { return paths_; }
    // Whether the paths are the parts of a styled drawing, grouped as Document() says.
    bool Styled() const { return styled_ || !draw3d_.Style.IsDefault(); }
    // The marked point as drawn, if one was.
    struct Mark {
        PointImage image;
        MarkLook look;
    };
    const std::optional<Mark>& PointMark() const { return mark_; }
    bool HiddenDashed() const { return draw3d_.Style.hidden == HiddenLines::Dashed; }
    bool CentreLines() const { return draw3d_.Style.centreLines; }
    int Width() const { return draw3d_.Image->Width(); }
    int Height() const { return draw3d_.Image->Height(); }

  private:
    const TDraw3D& draw3d_;
    std::vector<DrawnPath> paths_;
    bool styled_ = false;
    std::optional<Mark> mark_;
    std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
    // The run that the next segment may go on, an index into paths_; none when kNoRun.
    static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
    std::size_t run_ = kNoRun;
};
