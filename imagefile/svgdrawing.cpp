/*
 * Records what the drawing engine reports as it draws and turns it into SVG text. The observer
 * calls append to one list of paths in the order drawn; Body walks that list once for each group
 * it writes, and Document wraps the result in a start and an end. CurveStarting has to come before
 * a curve's segments and parts, because the pen colour it stores is copied into the paths that
 * follow. Canvas size and style are read from the engine when the text is made, so the engine must
 * outlive this object.
 */
#include "svgdrawing.h"

#include "dashes.h"
#include "pdfdrawing.h"

namespace {

// A pixel's centre: column + 0.5, row + 0.5.
void AppendCentre(std::string& out, TPixel p) {
    out += PixelCentreText(p.X);
    out += ',';
    out += PixelCentreText(p.Y);
}

std::string Rgb(const DrawnPath& path) {
    return "rgb(" + std::to_string(path.red) + ',' + std::to_string(path.green) + ',' +
           std::to_string(path.blue) + ')';
}

// Finishes an element that the caller has left open after its attributes: it writes the points and
// then the closing "/>". Two pixels (1,2) and (2,2) give "1.5,2.5 2.5,2.5".
void AppendPoints(std::string& out, const std::vector<TPixel>& points) {
    out += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ' ';
        AppendCentre(out, points[i]);
    }
    out += "\"/>\n";
}

void AppendPart(std::string& out, const DrawnPath& path, bool dashed, std::int64_t widthNum,
                std::int64_t widthDen) {
    out += "<polyline";
    // A visible outline takes its black from its group. A hidden outline shares its group with
    // coloured curves, so it has to carry its own.
    if (path.kind != PartKind::Outline) out += " stroke=\"" + Rgb(path) + '"';
    if (dashed && (path.kind == PartKind::Hidden || path.kind == PartKind::HiddenOutline)) {
        // The part's dashes where the run lies on it, as the canvas draws them.
        const DashTexts dashes = DashTextsOf(path.dashes, widthNum * kHiddenWidth, widthDen);
        out += " stroke-dasharray=\"" + dashes.dash + ' ' + dashes.gap + '"';
        // Zero is SVG's default offset and is left out. The text comparison relies on DecimalText
        // writing zero without decimals.
        if (dashes.phase != "0") out += " stroke-dashoffset=\"" + dashes.phase + '"';
    }
    AppendPoints(out, path.points);
}

} // namespace

std::string PixelCentreText(std::int32_t n) {
    // Below zero n + 0.5 is -(-n - 1).5, the digits of the next integer towards zero: -1 gives -0.5.
    if (n >= 0) return std::to_string(n) + ".5";
    return "-" + std::to_string(-(static_cast<std::int64_t>(n) + 1)) + ".5";
}

std::string LongDashDotArray(std::int64_t widthNum, std::int64_t widthDen) {
    std::string out;
    for (const int widths : kLongDashDotWidths) {
        if (!out.empty()) out += ' ';
        // The array scales with the line: at a width of 1/2 pixel, "24 3 1 3" becomes "12 1.5 0.5
        // 1.5".
        out += DecimalText(widths * kWireWidth * widthNum, widthDen, 4);
    }
    return out;
}

DashTexts DashTextsOf(const DashedRun& run, std::int64_t widthNum, std::int64_t widthDen) {
    // The floating-point width only goes into choosing the pattern; the dash and gap below are
    // computed from the integers. The cast comes before the division, which would otherwise cut
    // 1/2 down to 0.
    const RunPattern dashes = PatternOfRun(run, static_cast<Extended>(widthNum) / widthDen);
    // The pattern is in eighths of a line width.
    const std::int64_t den = 8 * widthDen;
    // A dash of 24 eighths at a width of 1/2 is 24 * 1 / 16 = 1.5 pixels. The phase is a length in
    // pixels already, so it is not multiplied by the width.
    return {DecimalText(dashes.pattern.dash * widthNum, den, 5),
            DecimalText(dashes.pattern.gap * widthNum, den, 5),
            DecimalText(DashPhaseThousandths(dashes.phase), 1000, 3)};
}

std::string SvgStart(int width, int height, std::string_view printedWidth, std::string_view printedHeight) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    // Only the outer size takes the printed text. The viewBox stays in pixels, so a viewer scales
    // the whole drawing to the paper and no coordinate changes.
    const std::string pw = printedWidth.empty() ? w : std::string(printedWidth);
    const std::string ph = printedHeight.empty() ? h : std::string(printedHeight);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           pw + "\" height=\"" + ph + "\" viewBox=\"0 0 " + w + ' ' + h + "\">\n<rect width=\"" + w +
           "\" height=\"" + h + "\" fill=\"rgb(255,255,255)\"/>\n";
}

std::string SvgLabel(TPixel origin, std::string_view text, int fontSize) {
    return "<text x=\"" + std::to_string(origin.X) + "\" y=\"" + std::to_string(origin.Y) +
           "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"" + std::to_string(fontSize) +
           "\" fill=\"rgb(0,0,0)\" stroke=\"none\">" + std::string(text) + "</text>\n";
}

// The attributes go straight after the tag name, so they must begin with a space unless they are
// empty.
std::string SvgGroup(std::string_view attributes, std::string_view content) {
    std::string out = "<g";
    out += attributes;
    out += ">\n";
    out += content;
    out += "</g>\n";
    return out;
}

std::string SvgPolyline(const std::vector<TPixel>& pixels, std::string_view attributes) {
    std::string out = "<polyline";
    out += attributes;
    AppendPoints(out, pixels);
    return out;
}

void SvgDrawing::CurveStarting(int, unsigned) {
    // Without this, a curve starting at the pixel where the last one ended would be joined to it
    // and keep its colour.
    run_ = kNoRun;
    // The pen is set before the curve's first segment and stays for the whole curve.
    red_ = draw3d_.PenRed;
    green_ = draw3d_.PenGreen;
    blue_ = draw3d_.PenBlue;
}

void SvgDrawing::LineHandled(TPixel P1, TPixel P2, bool drawn) {
    if (!drawn) {
        run_ = kNoRun;
        return;
    }
    // A polyline's segments share their points; one that does not start where the last
    // ended begins a new run.
    if (run_ != kNoRun) {
        // The run is held as an index because a push_back may move the paths in memory. Segments
        // (1,1)-(2,1) and (2,1)-(3,2) make one path of three points.
        const TPixel last = paths_[run_].points.back();
        if (P1.X != last.X || P1.Y != last.Y) run_ = kNoRun;
    }
    if (run_ == kNoRun) {
        run_ = paths_.size();
        // The path starts with P1 alone and P2 follows below, so a run has at least two points.
        paths_.push_back({false, PartKind::Visible, red_, green_, blue_, {P1}});
    }
    paths_[run_].points.push_back(P2);
}

void SvgDrawing::PartDrawn(PartKind kind, const std::vector<TPixel>& pixels, const DashedRun& dashes) {
    // The centre lines go beside a plain drawing as beside a styled one.
    if (kind != PartKind::CentreLine) styled_ = true;
    const bool outline =
        kind == PartKind::Outline || kind == PartKind::HiddenOutline || kind == PartKind::CentreLine;
    DrawnPath path{true, kind, red_, green_, blue_, pixels, dashes};
    // These kinds are black whatever the curve's pen, and the colour is stored in the path for
    // every reader of Paths().
    if (outline) path.red = path.green = path.blue = 0;
    paths_.push_back(std::move(path));
}

void SvgDrawing::PointMarked(const PointImage& image, MarkLook look) {
    // A later mark replaces an earlier one.
    mark_ = Mark{image, look};
}

std::string SvgDrawing::Document() const {
    return SvgStart(Width(), Height()) + Body() + std::string(kSvgEnd);
}

std::string SvgDrawing::Body(std::string_view idPrefix, std::int64_t widthNum, std::int64_t widthDen) const {
    const std::string prefix(idPrefix);
    std::string out;
    for (const DrawnPath& path : paths_) {
        if (path.part) continue;
        out += "<polyline stroke=\"" + Rgb(path) + '"';
        AppendPoints(out, path.points);
    }
    if (Styled()) {
        // Picks the parts of the wanted kinds and keeps them in the order drawn. The groups
        // themselves follow in a fixed order, so the outline is painted over the visible and
        // hidden lines.
        const auto group = [&](bool (*member)(PartKind)) {
            std::string parts;
            for (const DrawnPath& path : paths_)
                if (path.part && member(path.kind))
                    AppendPart(parts, path, HiddenDashed(), widthNum, widthDen);
            return parts;
        };
        out += SvgGroup(" id=\"" + prefix + "visible\"",
                        group([](PartKind k) { return k == PartKind::Visible; }));
        std::string hidden = " id=\"" + prefix + "hidden\"";
        // Square caps, inherited from the enclosing group, would lengthen each dash by half a line
        // width at both ends and narrow the gaps.
        if (HiddenDashed()) hidden += " stroke-linecap=\"butt\"";
        out += SvgGroup(
            hidden, group([](PartKind k) { return k == PartKind::Hidden || k == PartKind::HiddenOutline; }));
        out += SvgGroup(" id=\"" + prefix + "outline\" stroke=\"rgb(0,0,0)\" stroke-width=\"" +
                            DecimalText(widthNum * kOutlineWidth, widthDen * kWireWidth, 4) + '"',
                        group([](PartKind k) { return k == PartKind::Outline; }));
    }
    // Asks the style's own flag rather than Styled(), since centre lines may also accompany a
    // plain drawing.
    if (draw3d_.Style.centreLines) {
        std::string lines;
        for (const DrawnPath& path : paths_)
            if (path.part && path.kind == PartKind::CentreLine) lines += SvgPolyline(path.points);
        // The dashes are set once on the group, and each polyline starts the pattern afresh, half
        // a line width in: 0.5 at a width of 1.
        out += SvgGroup(" id=\"" + prefix + "centre-lines\" stroke=\"rgb(0,0,0)\" stroke-linecap=\"butt\"" +
                            " stroke-dasharray=\"" + LongDashDotArray(widthNum, widthDen) +
                            "\" stroke-dashoffset=\"" + DecimalText(widthNum, 2 * widthDen, 4) + '"',
                        lines);
    }
    if (mark_) {
        std::string mark;
        for (const MarkSegment& s : MarkSegments(mark_->image.pixel, mark_->look))
            mark += SvgPolyline({s.from, s.to});
        mark += SvgLabel(LabelOrigin(mark_->image.pixel), "P");
        out += SvgGroup(" id=\"" + prefix + "point\" stroke=\"rgb(0,0,0)\"", mark);
    }
    // Square caps cover the end pixels whole, as the raster does, and show a one-pixel segment.
    return SvgGroup(" fill=\"none\" stroke-width=\"" + DecimalText(widthNum * kWireWidth, widthDen, 4) +
                        "\" stroke-linecap=\"square\"",
                    out);
}
