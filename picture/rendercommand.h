#pragma once

// The view as a command: the torusplot-render command line that draws the picture of
// a set of field texts, for a POSIX shell.

#include "drawstyle.h"
#include "parameters.h"

#include <string>

inline constexpr const char* kRendererName = "torusplot-render";
// Where the command writes its picture, in the shell's working directory.
inline constexpr const char* kRenderCommandOutput = "torus.png";

// "torusplot-render --x1=-6 --fi2='3 ' -o torus.png": an option for each text that differs
// from the field's initial text, in reading order, then the style's options (--outline,
// --hidden, --clip) where it is not the default, then the output.
std::string RenderCommand(const ParameterTexts& texts, const DrawStyle& style = {});

// Seventeen significant digits, read back as the very value; no locale: the marked point's
// angles as the command and the Mark Point dialog write them.
std::string ExactText(double value);
