#include "numbertext.h"

#include "floatmath.h"
#include "messages.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// 10^n for n >= 0 by binary powers, each product taken to nearest; exact up to
// 10^27. Infinity once the extended range is left.
Extended PowerOfTen(std::int64_t n) {
    Extended result = 1;
    Extended power = 10;
    while (n > 0) {
        if (n & 1) result *= power;
        n >>= 1;
        if (n > 0) power *= power;
        if (IsInf(result) || IsInf(power)) return Extended(HUGE_VAL);
    }
    return result;
}

// 10^4932 is the largest finite power of ten in extended precision.
constexpr std::int64_t kLargestPowerOfTen = 4932;

} // namespace

std::optional<Extended> ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n) return std::nullopt; // empty, blanks only, or a sign alone

    // Check the syntax first, so that a malformed text never costs more than a scan.
    const std::size_t digitsStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracStart = i, fracEnd = i;
    if (i < n && text[i] == '.') {
        fracStart = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracEnd = i;
    }
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        if (i == n || !IsDigit(text[i])) return std::nullopt;
        for (; i < n && IsDigit(text[i]); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0'); // saturates
        if (expNegative) exponent = -exponent;
    }
    // Blanks may follow the number as they may precede it: in a narrow field nobody sees them.
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n) return std::nullopt;

    // All digits as one integer, value * 10 + digit, each step to nearest.
    Extended value = 0;
    auto accumulate = [&value](std::string_view digits) {
        for (char c : digits) {
            value = value * 10 + (c - '0');
            if (IsInf(value)) throw MathError(MathFault::Overflow);
        }
    };
    accumulate(text.substr(digitsStart, intEnd - digitsStart));
    accumulate(text.substr(fracStart, fracEnd - fracStart));

    if (value != 0) {
        const std::int64_t scale = exponent - static_cast<std::int64_t>(fracEnd - fracStart);
        if (scale > 0) {
            value *= PowerOfTen(scale);
            if (IsInf(value)) throw MathError(MathFault::Overflow);
        } else if (scale < 0) {
            Extended power = PowerOfTen(-scale);
            if (IsInf(power)) {
                // Thousands of digits make a value that a power beyond the range would wipe
                // out, though the quotient is in range ("5" and 4931 zeros, e-4933, is 0.05):
                // first the largest finite power, then the rest, which far below gives 0.
                value /= PowerOfTen(kLargestPowerOfTen);
                power = PowerOfTen(-scale - kLargestPowerOfTen);
            }
            value /= power;
        }
    }
    return negative ? -value : value;
}

double ReduceToStored(Extended value) {
    if (IsNaN(value)) throw MathError(MathFault::InvalidOperation);
    if (IsInf(value)) throw MathError(MathFault::Overflow);
    if (value == 0) return 0.0;
    int exponent = 0;
    const Extended fraction = FrExp(Abs(value), &exponent); // [0.5, 1)
    // 40 significant bits: the leading one and 39 more; Round() takes halves away from zero.
    const Extended kept = Round(LdExp(fraction, 40));
    const Extended magnitude = LdExp(kept, exponent - 40);
    if (magnitude < 0x1p-128) return 0.0; // tiny values, of either sign, become +0
    if (magnitude >= 0x1p127) throw MathError(MathFault::Overflow);
    const double stored = static_cast<double>(magnitude); // exact: 40 bits fit a double
    return SignBit(value) ? -stored : stored;
}

double ConvertEntry(std::string_view text, std::string_view fieldLabel) {
    const std::optional<Extended> value = ParseDecimal(text);
    if (!value) throw NumberFormatError(NotANumberMessage(text, fieldLabel));
    return ReduceToStored(*value);
}

std::optional<double> DialogNumber(std::string_view text) {
    try {
        const std::optional<Extended> value = ParseDecimal(text);
        if (value && std::isfinite(static_cast<double>(*value))) return static_cast<double>(*value);
    } catch (const std::exception&) { // beyond the extended range
    }
    return std::nullopt;
}
