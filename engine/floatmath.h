#pragma once

// The arithmetic every drawing runs on: expressions are evaluated in Extended
// (extended.h: the 64-bit-significand type, the hardware's on x86-64) and rounded
// to double only where a result is stored. Faults travel as MathError, carrying the exact
// message the error report shows.

#include "extended.h"
#include "trigonometry.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

enum class MathFault { Overflow, DivisionByZero, InvalidOperation };

class MathError : public std::runtime_error {
  public:
    explicit MathError(MathFault fault);
    MathFault Fault() const { return fault_; }

  private:
    MathFault fault_;
};

const char* MathFaultMessage(MathFault fault);

// Rounds an extended result to the double it is stored as. A result beyond the
// double range is an overflow; a NaN (only reachable from non-finite inputs) is
// an invalid operation. Underflow is silent.
inline double StoreDouble(Extended x) {
    if (IsNaN(x)) throw MathError(MathFault::InvalidOperation);
    const double d = static_cast<double>(x);
    if (std::isinf(d)) throw MathError(MathFault::Overflow);
    return d;
}

// x / y in extended precision; a zero divisor is a division by zero (0/0 is invalid).
inline Extended Divide(Extended x, Extended y) {
    if (y == 0) throw MathError(x == 0 ? MathFault::InvalidOperation : MathFault::DivisionByZero);
    return x / y;
}

// Nearest signed 32-bit integer, ties to even. Valid for t in [-2^31 - 0.5, 2^31 - 0.5);
// anything else, NaN included, is an invalid operation.
inline std::int32_t RoundToPixel(Extended t) {
#if TORUSPLOT_EXTENDED_IS_SOFT
    // The software type rounds to an integer at once, NaN and the out of range to INT64_MIN:
    // [-2^31 - 0.5, 2^31 - 0.5) is exactly what rounds into the int32_t range.
    const std::int64_t n = RoundToInteger(t);
    if (n < -2147483648LL || n > 2147483647LL) throw MathError(MathFault::InvalidOperation);
    return static_cast<std::int32_t>(n);
#else
    if (!(t >= -2147483648.5 && t < 2147483647.5)) throw MathError(MathFault::InvalidOperation);
    // Adding 1.5 * 2^(digits-1) leaves no fraction bits, so the sum itself is rounded to an
    // integer, nearest with ties to even; taking it away again is exact. Inline, unlike lrintl.
    const Extended kRounder = 0x1.8p63; // 1.5 * 2^63
    // The integer is exact as a double too; converting from double avoids the x87
    // control-word switch that a long double to int conversion costs.
    return static_cast<std::int32_t>(static_cast<double>((t + kRounder) - kRounder));
#endif
}

// Sine and cosine correctly rounded (trigonometry.h), the same on every platform:
// 0 from a magnitude of 2^63 on, as the x87 unit that first drew these pictures gave.
inline const Extended kTrigLimit = 0x1p63;

inline Extended Sine(Extended x) {
    if (IsNaN(x)) throw MathError(MathFault::InvalidOperation);
    return Abs(x) >= kTrigLimit ? Extended(0.0) : CorrectlyRoundedSine(x);
}

inline Extended Cosine(Extended x) {
    if (IsNaN(x)) throw MathError(MathFault::InvalidOperation);
    return Abs(x) >= kTrigLimit ? Extended(0.0) : CorrectlyRoundedCosine(x);
}

// Sine(x) and Cosine(x) at the cost of one argument reduction.
inline void SineCosine(Extended x, Extended& sine, Extended& cosine) {
    if (IsNaN(x)) throw MathError(MathFault::InvalidOperation);
    if (Abs(x) >= kTrigLimit) {
        sine = cosine = Extended(0.0);
        return;
    }
    CorrectlyRoundedSineCosine(x, sine, cosine);
}
