#include "svgdrawing.h"

namespace {

// A pixel's centre: column + 0.5, row + 0.5.
void AppendCentre(std::string& out, TPixel p) {
    out += std::to_string(p.X);
    out += ".5,";
    out += std::to_string(p.Y);
    out += ".5";
}

std::string Rgb(const DrawnPath& path) {
    return "rgb(" + std::to_string(path.red) + ',' + std::to_string(path.green) + ',' +
           std::to_string(path.blue) + ')';
}

void AppendPoints(std::string& out, const DrawnPath& path) {
    out += " points=\"";
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        if (i > 0) out += ' ';
        AppendCentre(out, path.points[i]);
    }
    out += "\"/>\n";
}

void AppendPart(std::string& out, const DrawnPath& path) {
    out += "<polyline";
    if (path.kind != PartKind::Outline) out += " stroke=\"" + Rgb(path) + '"';
    if (path.kind == PartKind::HiddenOutline) {
        // The outline's dashes are as many of its own widths as the wire frame's of theirs.
        out += " stroke-width=\"" + std::to_string(kOutlineWidth) + "\" stroke-dasharray=\"" +
               std::to_string(kDashWidths * kOutlineWidth) + ' ' +
               std::to_string(kGapWidths * kOutlineWidth) + '"';
    }
    AppendPoints(out, path);
}

} // namespace

void SvgDrawing::CurveStarting(int, unsigned) {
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
        const TPixel last = paths_[run_].points.back();
        if (P1.X != last.X || P1.Y != last.Y) run_ = kNoRun;
    }
    if (run_ == kNoRun) {
        run_ = paths_.size();
        paths_.push_back({false, PartKind::Visible, red_, green_, blue_, {P1}});
    }
    paths_[run_].points.push_back(P2);
}

void SvgDrawing::PartDrawn(PartKind kind, const std::vector<TPixel>& pixels) {
    styled_ = true;
    const bool outline = kind == PartKind::Outline || kind == PartKind::HiddenOutline;
    DrawnPath path{true, kind, red_, green_, blue_, pixels};
    if (outline) path.red = path.green = path.blue = 0;
    paths_.push_back(std::move(path));
}

std::string SvgDrawing::Document() const {
    const std::string width = std::to_string(Width());
    const std::string height = std::to_string(Height());
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n";
    out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"rgb(255,255,255)\"/>\n";
    // Square caps cover the end pixels whole, as the raster does, and show a one-pixel segment.
    out += "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
    for (const DrawnPath& path : paths_) {
        if (path.part) continue;
        out += "<polyline stroke=\"" + Rgb(path) + '"';
        AppendPoints(out, path);
    }
    if (Styled()) {
        const auto group = [&](bool (*member)(PartKind)) {
            for (const DrawnPath& path : paths_)
                if (path.part && member(path.kind)) AppendPart(out, path);
        };
        out += "<g id=\"visible\">\n";
        group([](PartKind k) { return k == PartKind::Visible; });
        out += "</g>\n<g id=\"hidden\"";
        if (HiddenDashed())
            out += " stroke-linecap=\"butt\" stroke-dasharray=\"" + std::to_string(kDashWidths * kWireWidth) +
                   ' ' + std::to_string(kGapWidths * kWireWidth) + '"';
        out += ">\n";
        group([](PartKind k) { return k == PartKind::Hidden || k == PartKind::HiddenOutline; });
        out += "</g>\n<g id=\"outline\" stroke=\"rgb(0,0,0)\" stroke-width=\"" +
               std::to_string(kOutlineWidth) + "\">\n";
        group([](PartKind k) { return k == PartKind::Outline; });
        out += "</g>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
