#pragma once

// The arithmetic every drawing runs on: expressions are evaluated in long double
// (the 64-bit-significand extended type on x86-64) and rounded to double only
// where a result is stored. Faults travel as MathError, carrying the exact
// message the error report shows.

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// The type every computation that decides a pixel is evaluated in: the 64-bit-significand
// extended type. New code names it Extended rather than long double.
using Extended = long double;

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
inline double StoreDouble(long double x) {
    if (std::isnan(x)) throw MathError(MathFault::InvalidOperation);
    const double d = static_cast<double>(x);
    if (std::isinf(d)) throw MathError(MathFault::Overflow);
    return d;
}

// x / y in extended precision; a zero divisor is a division by zero (0/0 is invalid).
inline long double Divide(long double x, long double y) {
    if (y == 0) throw MathError(x == 0 ? MathFault::InvalidOperation : MathFault::DivisionByZero);
    return x / y;
}

// Nearest signed 32-bit integer, ties to even. Valid for t in [-2^31 - 0.5, 2^31 - 0.5);
// anything else, NaN included, is an invalid operation.
inline std::int32_t RoundToPixel(long double t) {
    if (!(t >= -2147483648.5L && t < 2147483647.5L)) throw MathError(MathFault::InvalidOperation);
    // Adding 1.5 * 2^(digits-1) leaves no fraction bits, so the sum itself is rounded to an
    // integer, nearest with ties to even; taking it away again is exact. Inline, unlike lrintl.
    constexpr long double kRounder = 1.5L / std::numeric_limits<long double>::epsilon();
    // The integer is exact as a double too; converting from double avoids the x87
    // control-word switch that a long double to int conversion costs.
    return static_cast<std::int32_t>(static_cast<double>((t + kRounder) - kRounder));
}

// Sine and cosine of the runtime: 0 from a magnitude of 2^63 on, where the
// hardware gives up on argument reduction.
inline constexpr long double kTrigLimit = 9223372036854775808.0L; // 2^63

inline long double Sine(long double x) {
    if (std::isnan(x)) throw MathError(MathFault::InvalidOperation);
    return std::fabs(x) >= kTrigLimit ? 0.0L : std::sin(x);
}

inline long double Cosine(long double x) {
    if (std::isnan(x)) throw MathError(MathFault::InvalidOperation);
    return std::fabs(x) >= kTrigLimit ? 0.0L : std::cos(x);
}
