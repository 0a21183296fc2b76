#pragma once

// One drawing in each of the two extended types on x86-64: the hardware's long double (the
// engine as built) and the software type (a second copy of the engine, built with
// TORUSPLOT_SOFT_EXTENDED into a library of its own whose symbols stay inside it). Both must
// give the same bytes, the same plot state and the same error.

#include "drawstyle.h"
#include "parameters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ExactDrawing {
    std::array<double, kParameterCount> fields{}; // the fourteen values as read
    std::vector<std::uint8_t> canvas;             // the canvas memory after the drawing
    std::string error;              // the conversion's or the float layer's message, empty for none
    std::array<double, 22> state{}; // the plot-state values (kPlotStateValues), in order
    long progressSteps = 0;
};

// The texts read into a fresh plot object on the start-up canvas (as Start reads them), or
// without texts the values stored into it, then drawn in style.
ExactDrawing DrawInHardware(const ParameterTexts* texts, const std::array<double, kParameterCount>& values,
                            const DrawStyle& style);
__attribute__((visibility("default"))) ExactDrawing
DrawInSoftware(const ParameterTexts* texts, const std::array<double, kParameterCount>& values,
               const DrawStyle& style);
