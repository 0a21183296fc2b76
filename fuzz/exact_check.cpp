/*
 * One input is drawn once in each extended type and the two results are compared in turn: error,
 * fields read, plot state, progress steps, canvas bytes. The checks return at the first mismatch,
 * so a field that reads differently is reported itself rather than through the pixels it changes.
 * Both drawings get the same texts, or a null pointer when the input holds plain values.
 */
#include "exact_check.h"

#include "doublebits.h"
#include "exactdrawing.h"
#include "floatmath.h"
#include "numbertext.h"

std::string CheckExactDrawing(const StyledInput& input) {
    const DrawStyle& style = input.style;
    const std::array<double, kParameterCount>& values = input.drawing.values;
    const ParameterTexts* texts = input.drawing.fromTexts ? &input.drawing.texts : nullptr;

    const ExactDrawing hard = DrawInHardware(texts, values, style);
    const ExactDrawing soft = DrawInSoftware(texts, values, style);
    if (hard.error != soft.error)
        return "the hardware type ends in \"" + hard.error + "\", the software type in \"" + soft.error +
               "\"";
    for (int i = 0; i < kParameterCount; ++i)
        if (!SameBits(hard.fields[i], soft.fields[i]))
            return std::string(kParameterFields[i].key) + " reads as " + Show(hard.fields[i]) +
                   " in the hardware type, " + Show(soft.fields[i]) + " in the software type";
    for (std::size_t i = 0; i < kPlotStateValues.size(); ++i)
        if (!SameBits(hard.state[i], soft.state[i]))
            return std::string(kPlotStateValues[i].name) + " is " + Show(hard.state[i]) +
                   " after the hardware type's drawing, " + Show(soft.state[i]) +
                   " after the software type's";
    if (hard.progressSteps != soft.progressSteps)
        return std::to_string(hard.progressSteps) + " progress steps in the hardware type, " +
               std::to_string(soft.progressSteps) + " in the software type";
    if (hard.canvas != soft.canvas) {
        // The scan stops at the end of the shorter canvas, so canvases of unequal size are
        // reported too.
        std::size_t i = 0;
        while (i < hard.canvas.size() && i < soft.canvas.size() && hard.canvas[i] == soft.canvas[i])
            ++i;
        // Turns a byte index into a pixel at three bytes each: with a stride of 1800, byte 3605 is
        // in row 2 at offset 5, so pixel (1, 2).
        const std::size_t stride = static_cast<std::size_t>(Bitmap::StrideFor(kCanvasWidth));
        return "pixel (" + std::to_string(i % stride / 3) + ", " + std::to_string(i / stride) +
               ") differs between the hardware and the software type";
    }
    return {};
}
