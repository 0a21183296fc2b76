#include "canvassvg.h"

#include "drawobserver.h"
#include "headlessplatform.h"
#include "svgdrawing.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

bool SameCanvas(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const std::size_t row = static_cast<std::size_t>(a.Width()) * 3;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), row) != 0) return false;
    return true;
}

// Keeps the SVG of the last part of the drawing, at the end of a curve, whose canvas is the
// one on screen: the canvas of a drawing that was saved while it ran.
class ScreenMatch : public DrawObserver {
  public:
    ScreenMatch(const HeadlessDrawing& drawing, const SvgDrawing& svg, const Bitmap& screen)
        : drawing_(drawing), svg_(svg), screen_(screen) {}
    void ProgressStep() override {
        if (SameCanvas(drawing_.Canvas(), screen_)) document = svg_.Document();
    }
    std::optional<std::string> document;

  private:
    const HeadlessDrawing& drawing_;
    const SvgDrawing& svg_;
    const Bitmap& screen_;
};

} // namespace

std::string CanvasSvg(const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                      const DrawStyle& style) {
    const auto drawing = std::make_unique<HeadlessDrawing>();
    SvgDrawing svg(drawing->draw3d);
    ScreenMatch match(*drawing, svg, canvas);
    ObserverPair both(&svg, &match);
    if (lastTexts) {
        // These texts were read once already for the drawing on screen: they read again.
        ReadParameters(drawing->draw3d, *lastTexts);
        drawing->draw3d.Observer = &both;
        DrawInStyle(drawing->draw3d, style); // an error ends the canvas on screen there too
    }
    // The whole drawing, or as far as its error let it come; else the part the screen shows.
    if (SameCanvas(drawing->Canvas(), canvas)) return svg.Document();
    if (match.document) return *match.document;
    throw std::runtime_error("The picture on the screen was not drawn from one set of values, so it "
                             "has no SVG drawing: draw it again with Start, or save it as PNG.");
}
