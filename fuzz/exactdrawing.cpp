// Built twice: into the checks with the engine's own type (DrawInHardware), and into the
// software library with TORUSPLOT_SOFT_EXTENDED (DrawInSoftware).

#include "exactdrawing.h"

#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"

#include <memory>

#if TORUSPLOT_EXTENDED_IS_SOFT
// The same function body is compiled under two names, so that one program can link both copies and
// call them side by side.
#define TORUSPLOT_EXACT_DRAWING DrawInSoftware
#else
#define TORUSPLOT_EXACT_DRAWING DrawInHardware
#endif

// The header writes the length of state as a plain number, while the copy loop below runs over the
// whole table; a value added to the table alone would be written past the array.
static_assert(std::tuple_size_v<decltype(kPlotStateValues)> ==
              std::tuple_size_v<decltype(ExactDrawing::state)>);

ExactDrawing TORUSPLOT_EXACT_DRAWING(const ParameterTexts* texts,
                                     const std::array<double, kParameterCount>& values,
                                     const DrawStyle& style) {
    // The canvas still holds the previous call's picture, which is why it is filled with white
    // before each drawing. The plot object itself is new every time.
    static HeadlessDrawing drawing; // the platform and the canvas, kept between calls
    const auto v =
        std::make_unique<TDraw3D>(drawing.platform.panel, drawing.platform.image, drawing.platform.events);
    DrawTally tally;
    v->Observer = &tally;
    v->FillCanvas(255, 255, 255);
    v->Style = style;
    ExactDrawing out;
    // A text that does not read skips the drawing. After either error the fields, canvas and state
    // are still copied out as far as they got, so interrupted drawings can be compared as well.
    try {
        if (texts) {
            ReadParameters(*v, *texts);
        } else {
            for (int i = 0; i < kParameterCount; ++i)
                (*v).*kParameterFields[i].value = values[i];
        }
        v->DrawSurface();
    } catch (const std::exception& e) { // NumberFormatError, MathError
        out.error = e.what();
    }
    for (int i = 0; i < kParameterCount; ++i)
        out.fields[i] = (*v).*kParameterFields[i].value;
    out.canvas = CanvasBytes(drawing.Canvas());
    for (std::size_t i = 0; i < kPlotStateValues.size(); ++i)
        out.state[i] = (*v).*kPlotStateValues[i].value;
    out.progressSteps = tally.progressSteps;
    return out;
}
