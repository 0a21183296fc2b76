#include "drawnpicture.h"

#include "animatedgif.h"
#include "pdfdrawing.h"

#include "floatmath.h"

#include <stdexcept>

DrawnPicture::DrawnPicture(const ParameterValues& values, bool tally, bool svg, const DrawStyle& style) {
    TDraw3D& draw3d = drawing_->draw3d;
    if (svg) svg_ = std::make_unique<SvgDrawing>(draw3d);
    if (tally || svg) {
        observers_ = std::make_unique<ObserverPair>(tally ? &tally_ : nullptr, svg_.get());
        draw3d.Observer = observers_.get();
    }
    StoreParameters(draw3d, values);
    draw3d.Style = style;
    try {
        draw3d.DrawSurface();
    } catch (const MathError& e) {
        error_ = e.what(); // the partial picture is what the window would show
    }
    draw3d.Observer = nullptr;
}

std::string DrawnPicture::Bytes(ImageFormat format, PngCompression compression) const {
    if (FormatInfo(format).fromCanvas) return EncodeImage(Canvas(), format, compression);
    if (FormatInfo(format).fromSegments) {
        if (!svg_) throw std::logic_error("DrawnPicture::Bytes: the segments were not kept for SVG or PDF");
        return format == ImageFormat::Pdf ? PdfDocument(*svg_) : svg_->Document();
    }
    AnimatedGif gif(1);
    gif.AddFrame(Canvas(), 0); // a single frame: shown for good
    return gif.Finish();
}
