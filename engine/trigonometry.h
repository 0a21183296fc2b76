#pragma once

// Sine and cosine correctly rounded to the 64-bit significand (nearest even), computed in
// integer arithmetic alone, so that every platform gets the same bits. Exact argument
// reduction by 1280 bits of 2/pi, a Taylor series in 128-bit fixed point, and, when the
// result lies too close to a rounding boundary to decide (Ziv's test), the same at 256
// and then 576 bits.

#include "extended.h"

// For finite x with |x| < 2^63; floatmath.h's Sine and Cosine add the rules beyond.
Extended CorrectlyRoundedSine(Extended x);
Extended CorrectlyRoundedCosine(Extended x);
