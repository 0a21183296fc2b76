/*
 * The constructor does all the drawing, and the accessors only hand out what it left behind.
 */
#include "drawnpicture.h"

#include <stdexcept>

DrawnPicture::DrawnPicture(const ParameterValues& values, bool tally, bool svg, const DrawStyle& style,
                           int width, int height) {
    TDraw3D& draw3d = drawing_->draw3d;
    if (width != draw3d.Image->Width() || height != draw3d.Image->Height())
        draw3d.SetCanvasSize(width, height);
    if (svg) svg_ = std::make_unique<SvgDrawing>(draw3d);
    if (tally || svg) {
        // Either pointer may be null here, when only the tally or only the segments were asked
        // for.
        observers_ = std::make_unique<ObserverPair>(tally ? &tally_ : nullptr, svg_.get());
        draw3d.Observer = observers_.get();
    }
    error_ = drawing_->Draw(values, style); // the partial picture is what the window would show
    // Detached once drawing ends, so later work on the canvas adds nothing to either record.
    draw3d.Observer = nullptr;
}

const SvgDrawing& DrawnPicture::Svg() const {
    if (!svg_) throw std::logic_error("DrawnPicture::Bytes: the segments were not kept for SVG or PDF");
    return *svg_;
}
