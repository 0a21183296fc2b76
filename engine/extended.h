#pragma once

// Extended: the 64-bit-significand type every computation that decides a pixel runs in.
// On x86-64 it is the hardware's long double; elsewhere (or with TORUSPLOT_SOFT_EXTENDED)
// SoftExtended, which gives the same bits for every operation the engine uses.
//
// SoftExtended is the x87 double-extended format in software: sign, 15-bit exponent,
// 64-bit significand with an explicit integer bit, every result rounded to nearest even,
// with subnormals, infinities, signed zeros and NaNs as the x87 unit makes them (with its
// exceptions masked, as a C++ program runs). It uses no long double and no x86-only code,
// so it builds for any 64-bit target; on x86-64 it is compiled too, to be checked against
// the hardware.

#include <bit>
#include <cfloat>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

// The x87 double-extended format's fields, which both Extended types are read and written by.
namespace x87 {
inline constexpr int kBias = 16383;                      // of the exponent field
inline constexpr int kMaxField = 0x7fff;                 // infinities and NaNs; the field's mask
inline constexpr std::uint16_t kSignBit = 0x8000;        // of the sign-and-exponent word
inline constexpr std::uint64_t kIntegerBit = 1ULL << 63; // explicit in the significand
// One value as its two fields: for tables of exact constants.
struct Fields {
    std::uint16_t signExponent;
    std::uint64_t significand;
};
} // namespace x87

class SoftExtended {
  public:
    constexpr SoftExtended() = default; // +0
    SoftExtended(double value) {        // exact
        // A normal double, the common case, inline: the engine converts constants everywhere.
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const auto field = static_cast<std::uint32_t>(bits >> 52) & 0x7ff;
        if (field - 1 < 0x7fe) {
            se_ = static_cast<std::uint16_t>(((bits >> 48) & x87::kSignBit) | (field + (x87::kBias - 1023)));
            sig_ = (1ULL << 63) | (bits << 11);
        } else {
            *this = FromOtherDouble(value);
        }
    }
    // Exact, inline: the drawing converts its sample indices everywhere.
    constexpr SoftExtended(std::uint64_t value) {
        if (value == 0) return;
        const int lead = std::countl_zero(value);
        se_ = static_cast<std::uint16_t>(63 - lead + x87::kBias);
        sig_ = value << lead;
    }
    constexpr SoftExtended(std::int64_t value)
        : SoftExtended(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                 : static_cast<std::uint64_t>(value)) {
        if (value < 0) se_ |= x87::kSignBit;
    }
    template <std::integral I>
    SoftExtended(I value)
        : SoftExtended(
              static_cast<std::conditional_t<std::is_signed_v<I>, std::int64_t, std::uint64_t>>(value)) {}

    // The value of a sign-and-exponent field and an explicit significand, as the x87 stores them.
    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended x;
        x.se_ = signExponent;
        x.sig_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return se_; }
    constexpr std::uint64_t Significand() const { return sig_; }

    // To nearest even; beyond the double range an infinity, below it a subnormal or zero.
    explicit operator double() const {
        // A normal value in the double's normal range, the common case, inline.
        const int exponent = (se_ & x87::kMaxField) - x87::kBias;
        if (exponent < -1022 || exponent > 1023 || (sig_ >> 63) == 0) return ToOtherDouble();
        std::uint64_t kept = sig_ >> 11;
        const std::uint64_t rest = sig_ & 0x7ff;
        std::uint64_t field = exponent + 1023;
        if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
            ++kept;
            if (kept == (1ULL << 53)) {
                kept >>= 1;
                ++field;
            }
        }
        if (field >= 0x7ff) return ToOtherDouble(); // rounded up to an infinity
        const std::uint64_t bits = (static_cast<std::uint64_t>(se_ & x87::kSignBit) << 48) | (field << 52) |
                                   (kept & ((1ULL << 52) - 1));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Toward zero; NaN and values out of range give INT64_MIN, as the x87 store does.
    explicit operator std::int64_t() const;

    friend inline SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend inline SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend inline SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend inline SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a) { return FromBits(a.se_ ^ x87::kSignBit, a.sig_); }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, so only != holds for it; -0 == +0.
    // Inline, on the fields: the drawing compares as often as it adds.
    friend bool operator==(SoftExtended a, SoftExtended b) {
        if (a.se_ == b.se_ && a.sig_ == b.sig_) return !a.IsNaNField();
        return ((a.se_ | b.se_) & x87::kMaxField) == 0 && (a.sig_ | b.sig_) == 0; // -0 and +0
    }
    friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
        if (a.IsNaNField() || b.IsNaNField()) return std::partial_ordering::unordered;
        const bool zeroA = (a.se_ & x87::kMaxField) == 0 && a.sig_ == 0;
        const bool zeroB = (b.se_ & x87::kMaxField) == 0 && b.sig_ == 0;
        if (zeroA && zeroB) return std::partial_ordering::equivalent;
        const bool negA = (a.se_ & x87::kSignBit) != 0 && !zeroA;
        const bool negB = (b.se_ & x87::kSignBit) != 0 && !zeroB;
        if (negA != negB) return negA ? std::partial_ordering::less : std::partial_ordering::greater;
        // Canonical encodings order as (exponent field, significand) within a sign.
        const int fieldA = a.se_ & x87::kMaxField, fieldB = b.se_ & x87::kMaxField;
        if (fieldA == fieldB && a.sig_ == b.sig_) return std::partial_ordering::equivalent;
        const bool below = fieldA != fieldB ? fieldA < fieldB : a.sig_ < b.sig_;
        return below != negA ? std::partial_ordering::less : std::partial_ordering::greater;
    }

  private:
    static SoftExtended FromOtherDouble(double value); // zeros, subnormals, infinities, NaNs
    double ToOtherDouble() const;                      // all values
    constexpr bool IsNaNField() const { return (se_ & x87::kMaxField) == x87::kMaxField && (sig_ << 1) != 0; }

    std::uint16_t se_ = 0;
    std::uint64_t sig_ = 0;
};

// The arithmetic lives out of line, in extended.cpp, compiled for speed as the engine is: one
// copy of it in any program, whatever the files that call it are compiled for (of an inline
// function's copies the linker keeps one, maybe from a file compiled for size). The operands
// go as their fields: WebAssembly passes a struct through memory, but these in its locals.
namespace softextended_detail {
SoftExtended Add(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB);
SoftExtended Subtract(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB);
SoftExtended Multiply(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB);
SoftExtended Divide(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB);
} // namespace softextended_detail

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return softextended_detail::Add(a.SignExponent(), a.Significand(), b.SignExponent(), b.Significand());
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return softextended_detail::Subtract(a.SignExponent(), a.Significand(), b.SignExponent(),
                                         b.Significand());
}

inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return softextended_detail::Multiply(a.SignExponent(), a.Significand(), b.SignExponent(),
                                         b.Significand());
}

inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return softextended_detail::Divide(a.SignExponent(), a.Significand(), b.SignExponent(), b.Significand());
}

// The same operations on both types, so that engine code reads the same whichever it gets.
inline bool IsNaN(SoftExtended x) {
    return (x.SignExponent() & x87::kMaxField) == x87::kMaxField && (x.Significand() << 1) != 0;
}
inline bool IsInf(SoftExtended x) {
    return (x.SignExponent() & x87::kMaxField) == x87::kMaxField && (x.Significand() << 1) == 0;
}
inline bool IsFinite(SoftExtended x) {
    return (x.SignExponent() & x87::kMaxField) != x87::kMaxField;
}
inline bool SignBit(SoftExtended x) {
    return (x.SignExponent() & x87::kSignBit) != 0;
}
inline SoftExtended Abs(SoftExtended x) {
    return SoftExtended::FromBits(x.SignExponent() & x87::kMaxField, x.Significand());
}
SoftExtended Sqrt(SoftExtended x);                 // correctly rounded, as fsqrt
SoftExtended FrExp(SoftExtended x, int* exponent); // significand in [0.5, 1), as frexpl
SoftExtended LdExp(SoftExtended x, int exponent);  // x * 2^exponent to nearest, as ldexpl
SoftExtended Round(SoftExtended x);                // to integer, halves away from zero, as roundl
// To the nearest integer, ties to even, as the x87's integer store rounds; NaN, infinities and
// results beyond the int64_t range give INT64_MIN, as it does.
std::int64_t RoundToInteger(SoftExtended x);

#if defined(TORUSPLOT_SOFT_EXTENDED) || !(defined(__x86_64__) || defined(__i386__)) || LDBL_MANT_DIG != 64
#define TORUSPLOT_EXTENDED_IS_SOFT 1
using Extended = SoftExtended;
#else
#define TORUSPLOT_EXTENDED_IS_SOFT 0
#include <cmath>
using Extended = long double;

inline bool IsNaN(long double x) {
    return std::isnan(x);
}
inline bool IsInf(long double x) {
    return std::isinf(x);
}
inline bool IsFinite(long double x) {
    return std::isfinite(x);
}
inline bool SignBit(long double x) {
    return std::signbit(x);
}
inline long double Abs(long double x) {
    return std::fabs(x);
}
inline long double Sqrt(long double x) {
    return std::sqrt(x);
}
inline long double FrExp(long double x, int* exponent) {
    return std::frexp(x, exponent);
}
inline long double LdExp(long double x, int exponent) {
    return std::ldexp(x, exponent);
}
inline long double Round(long double x) {
    return std::round(x);
}
#endif

// An Extended from its x87 fields and back, on either type.
inline Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
#if TORUSPLOT_EXTENDED_IS_SOFT
    return SoftExtended::FromBits(signExponent, significand);
#else
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
#endif
}

inline void ExtendedToBits(Extended x, std::uint16_t& signExponent, std::uint64_t& significand) {
#if TORUSPLOT_EXTENDED_IS_SOFT
    signExponent = x.SignExponent();
    significand = x.Significand();
#else
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
#endif
}

// pi rounded to the 64-bit significand (pi_v<long double> on x86-64).
inline const Extended kExtendedPi = ExtendedFromBits(0x4000, 0xc90fdaa22168c235);
// 2 pi, exactly twice kExtendedPi, as the rounded 2 pi literal is on x86-64.
inline const Extended kExtendedTwoPi = ExtendedFromBits(0x4001, 0xc90fdaa22168c235);
