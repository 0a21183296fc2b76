#pragma once

// Exact angles typed instead of dragged: "Turn By..." turns and tilts the model by degrees,
// "Axonometry..." sets the projection from the angles of the x and y axes to the horizontal
// and the three scales, as an axonometry is set up on paper.

#include "angleforms.h"
#include "drawstyle.h"
#include "views.h"

#include <optional>

class QWidget;

// Asks for a turn and a tilt; nullopt when cancelled. A text that is not a number is reported
// in the dialog, which stays open.
std::optional<TurnAngles> askTurnAngles(QWidget* parent);

// Asks for an axonometry, from a preset or typed, at its drawing scales or reduced to the true
// orthographic projection; nullopt when cancelled. It opens at the view's own axonometry when
// the view's projection is one (AxonometryStartFor).
std::optional<Axonometry> askAxonometry(QWidget* parent, const ParameterTexts& view);

// "Curves..." and "Mark Point...": the style with the typed curve counts, or the typed point,
// read as --curves and --point read theirs; nullopt when cancelled. The option's refusal is
// shown in the dialog, which stays open. They open at the style's own counts and point.
std::optional<DrawStyle> askCurves(QWidget* parent, const DrawStyle& style);
std::optional<DrawStyle> askPoint(QWidget* parent, const DrawStyle& style);
