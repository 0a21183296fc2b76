#pragma once

// The SVG drawing of a canvas that a drawing from texts left: what Save Picture As writes
// as SVG, where the canvas may hold a drawing cut short.

#include "bitmap.h"
#include "drawstyle.h"
#include "parameters.h"

#include <optional>
#include <string>

// The SVG drawing of the picture the canvas shows, made by the renderer's writer from the
// texts of the last drawing (nullopt: none since start-up, a white canvas), drawn again
// without a display. A drawing cut short (an arithmetic error, or saved while it runs) gives
// the part the canvas shows. Throws std::runtime_error when no part of that drawing is the
// canvas (a Start nested in a drawing, whose values were only partly read, left a mixture).
// style: the one that drawing was drawn with.
std::string CanvasSvg(const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                      const DrawStyle& style = {});
