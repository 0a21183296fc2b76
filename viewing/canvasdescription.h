#pragma once

// The canvas in words, for its text alternative: what a screen reader says of the picture in
// the page and in the program's view, both from this one composition.

#include "drawstyle.h"
#include "parameters.h"
#include "views.h"

#include <string>

// The standard view whose six projection texts the texts hold, under the convention (the View
// menu's Top and Side); nullptr for any other projection.
const StandardView* StandardViewShown(const ParameterTexts& texts, Convention convention);

// "The torus in the Isometric view; window x -1 to 1, y -1 to 1; fi 0 to 6.28, psi 0 to 6.28;
// wire frame." The view by its title, or by i', j' and k' for another projection; the window
// and bounds as their texts; the lines of the style (outline or wire frame, hidden lines
// dashed or hidden, clipping, centre lines); the curve counts when they are not the default;
// the marked point.
std::string CanvasDescription(const ParameterTexts& texts, const DrawStyle& style, Convention convention);
