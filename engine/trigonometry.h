#pragma once

// Sine and cosine correctly rounded to the 64-bit significand (nearest even), computed in
// integer arithmetic alone, so that every platform gets the same bits. Argument reduction by 256
// bits of 2/pi (1280, exact for every argument, when those leave too few); a first stage at 128
// bits from a table of sin and cos at steps of 1/64, a short Taylor series for the rest and the
// angle-addition formulas; and, when the result lies too close to a rounding boundary to decide
// (Ziv's test, once in 2^50 or so), a Taylor series from the exact reduction at 576 bits.

#include "extended.h"

#include <cstdint>

// For finite x with |x| < 2^63; floatmath.h's Sine and Cosine add the rules beyond.
Extended CorrectlyRoundedSine(Extended x);
Extended CorrectlyRoundedCosine(Extended x);
// Both from one argument reduction.
void CorrectlyRoundedSineCosine(Extended x, Extended& sine, Extended& cosine);

// For the tests, which reach these no other way: both values from the slower stages alone, and
// the first stage's values of |sin x| and |cos x|, each t 2^scale with t = high 2^64 + low within
// kFirstStageError units of the true value (false for the arguments below 2^-32, which it
// never sees).
void SlowerStagesSineCosine(Extended x, Extended& sine, Extended& cosine);
struct FirstStageValue {
    std::uint64_t high, low;
    int scale;
};
constexpr int kFirstStageError = 64;
bool FirstStageSineCosine(Extended x, FirstStageValue& sine, FirstStageValue& cosine);
