#pragma once

// The view as a command: the torusplot-render command line that draws the picture of
// a set of field texts, for a POSIX shell.

#include "parameters.h"

#include <string>
#include <string_view>

inline constexpr const char* kRendererName = "torusplot-render";
// Where the command writes its picture, in the shell's working directory.
inline constexpr const char* kRenderCommandOutput = "torus.png";

// The text as one word of a POSIX shell: as it is when every character is one the shell
// leaves alone (letters, digits and . + - _ = / : , and not empty), else in single quotes,
// with each ' written as '\''.
std::string ShellWord(std::string_view text);

// "torusplot-render --x1=-6 --fi2='3 ' -o torus.png": an option for each text that differs
// from the field's initial text, in reading order, then the output.
std::string RenderCommand(const ParameterTexts& texts);
