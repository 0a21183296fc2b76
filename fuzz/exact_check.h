#pragma once

// The software extended type against the hardware's on whole drawings (fuzz/exactdrawing.h):
// the same fields read, bytes drawn, plot state left and error raised, bit for bit. x86-64 only.

#include "styled_check.h"

#include <string>

// The input's style and values (its relation is not used); the first difference, or empty.
std::string CheckExactDrawing(const StyledInput& input);
