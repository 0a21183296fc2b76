#pragma once

// The program's icon: the isometric view fitted to a square canvas, drawn as Start draws
// it. The window icon and the installed icons are both made from it.

#include "headlessplatform.h"
#include "parameters.h"
#include "views.h"

#include <memory>

inline std::unique_ptr<HeadlessDrawing> IconDrawing(int side) {
    ParameterTexts texts = DefaultParameterTexts();
    ApplyView(texts, *FindStandardView("isometric"), side, side);
    auto drawing = std::make_unique<HeadlessDrawing>(texts);
    drawing->draw3d.SetCanvasSize(side, side);
    drawing->draw3d.DrawSurface();
    return drawing;
}
