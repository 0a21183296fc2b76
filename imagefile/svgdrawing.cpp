#include "svgdrawing.h"

namespace {

// A pixel's centre: column + 0.5, row + 0.5.
void AppendCentre(std::string& out, TPixel p) {
    out += std::to_string(p.X);
    out += ".5,";
    out += std::to_string(p.Y);
    out += ".5";
}

} // namespace

void SvgDrawing::CurveStarting(int, unsigned) {
    EndRun();
    // The pen is set before the curve's first segment and stays for the whole curve.
    colour_ = "rgb(" + std::to_string(draw3d_.PenRed) + ',' + std::to_string(draw3d_.PenGreen) + ',' +
              std::to_string(draw3d_.PenBlue) + ')';
}

void SvgDrawing::LineHandled(TPixel P1, TPixel P2, bool drawn) {
    if (!drawn) {
        EndRun();
        return;
    }
    // A polyline's segments share their points; one that does not start where the last
    // ended begins a new run.
    if (inRun_ && (P1.X != last_.X || P1.Y != last_.Y)) EndRun();
    if (!inRun_) {
        polylines_ += "<polyline stroke=\"" + colour_ + "\" points=\"";
        AppendCentre(polylines_, P1);
        inRun_ = true;
    }
    polylines_ += ' ';
    AppendCentre(polylines_, P2);
    last_ = P2;
}

void SvgDrawing::PartDrawn(PartKind kind, const std::vector<TPixel>& pixels) {
    styled_ = true;
    const bool outline = kind == PartKind::Outline || kind == PartKind::HiddenOutline;
    const bool hidden = kind == PartKind::Hidden || kind == PartKind::HiddenOutline;
    std::string& group = kind == PartKind::Outline ? outline_ : hidden ? hidden_ : visible_;
    group += "<polyline";
    if (kind != PartKind::Outline)
        group += " stroke=\"" + (outline ? std::string("rgb(0,0,0)") : colour_) + '"';
    if (kind == PartKind::HiddenOutline) {
        // The outline's dashes are as many of its own widths as the wire frame's of theirs.
        group += " stroke-width=\"" + std::to_string(kOutlineWidth) + "\" stroke-dasharray=\"" +
                 std::to_string(kDashWidths * kOutlineWidth) + ' ' +
                 std::to_string(kGapWidths * kOutlineWidth) + '"';
    }
    group += " points=\"";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i > 0) group += ' ';
        AppendCentre(group, pixels[i]);
    }
    group += "\"/>\n";
}

void SvgDrawing::EndRun() {
    if (inRun_) polylines_ += "\"/>\n";
    inRun_ = false;
}

std::string SvgDrawing::Document() const {
    const std::string width = std::to_string(draw3d_.Image->Width());
    const std::string height = std::to_string(draw3d_.Image->Height());
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n";
    out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"rgb(255,255,255)\"/>\n";
    // Square caps cover the end pixels whole, as the raster does, and show a one-pixel segment.
    out += "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
    out.reserve(out.size() + polylines_.size() + 32);
    out += polylines_;
    if (inRun_) out += "\"/>\n";
    if (styled_ || !draw3d_.Style.IsDefault()) {
        const bool dashed = draw3d_.Style.hidden == HiddenLines::Dashed;
        out += "<g id=\"visible\">\n" + visible_ + "</g>\n";
        out += "<g id=\"hidden\"";
        if (dashed)
            out += " stroke-linecap=\"butt\" stroke-dasharray=\"" + std::to_string(kDashWidths * kWireWidth) +
                   ' ' + std::to_string(kGapWidths * kWireWidth) + '"';
        out += ">\n" + hidden_ + "</g>\n";
        out += "<g id=\"outline\" stroke=\"rgb(0,0,0)\" stroke-width=\"" + std::to_string(kOutlineWidth) +
               "\">\n" + outline_ + "</g>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
