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
    SoftExtended(std::int64_t value);  // exact
    SoftExtended(std::uint64_t value); // exact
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
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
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

// + - and x inline for normal operands (a field of 1 to 0x7ffe, the integer bit set), which
// is nearly every operation a drawing makes, on 64-bit halves: WebAssembly has no 128-bit
// shifts or products, they are library calls there, and a call passes both operands
// through memory. Every other operand goes to the general code in extended.cpp.
namespace softextended_detail {

using x87::kBias;
using x87::kIntegerBit;
using x87::kMaxField;

SoftExtended AddOther(SoftExtended a, SoftExtended b);
SoftExtended SubtractOther(SoftExtended a, SoftExtended b);
SoftExtended MultiplyOther(SoftExtended a, SoftExtended b);
// hi:lo * 2^(field - kBias - 127), rounded as the general code does, for any field.
SoftExtended RoundPackWide(bool negative, int field, std::uint64_t hi, std::uint64_t lo, bool sticky);

inline bool BothNormal(SoftExtended a, SoftExtended b) {
    const unsigned fieldA = a.SignExponent() & x87::kMaxField, fieldB = b.SignExponent() & x87::kMaxField;
    return fieldA - 1 < kMaxField - 1 && fieldB - 1 < kMaxField - 1 &&
           ((a.Significand() & b.Significand()) >> 63) != 0;
}

// hi:lo, plus less than one unit of lo when sticky, to nearest even.
inline SoftExtended RoundPackNormal(bool negative, int field, std::uint64_t hi, std::uint64_t lo,
                                    bool sticky) {
    if (field <= 0) return RoundPackWide(negative, field, hi, lo, sticky);
    if (lo > kIntegerBit || (lo == kIntegerBit && (sticky || (hi & 1) != 0))) {
        ++hi;
        if (hi == 0) {
            hi = kIntegerBit;
            ++field;
        }
    }
    const std::uint16_t sign = negative ? x87::kSignBit : 0;
    if (field >= kMaxField) return SoftExtended::FromBits(sign | kMaxField, kIntegerBit);
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), hi);
}

// The full 128-bit product of two 64-bit numbers.
inline void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(__SIZEOF_INT128__) && (defined(__x86_64__) || defined(__aarch64__))
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    hi = static_cast<std::uint64_t>(p >> 64);
    lo = static_cast<std::uint64_t>(p);
#else
    const std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
    lo = (middle << 32) | (p00 & 0xffffffff);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

inline SoftExtended AddNormal(SoftExtended a, SoftExtended b) {
    int fieldX = a.SignExponent() & x87::kMaxField, fieldY = b.SignExponent() & x87::kMaxField;
    std::uint64_t x = a.Significand(), y = b.Significand();
    bool negative = (a.SignExponent() & x87::kSignBit) != 0;
    const bool same = ((a.SignExponent() ^ b.SignExponent()) & x87::kSignBit) == 0;
    if (fieldX < fieldY || (fieldX == fieldY && x < y)) {
        std::swap(fieldX, fieldY);
        std::swap(x, y);
        negative = (b.SignExponent() & x87::kSignBit) != 0;
    }
    // y aligned below x as hi:lo, what falls below 128 bits in sticky.
    const int shift = fieldX - fieldY;
    std::uint64_t hi = y, lo = 0;
    bool sticky = false;
    if (shift >= 128) {
        hi = 0;
        sticky = true;
    } else if (shift > 64) {
        hi = 0;
        lo = y >> (shift - 64);
        sticky = (y << (128 - shift)) != 0;
    } else if (shift == 64) {
        hi = 0;
        lo = y;
    } else if (shift > 0) {
        hi = y >> shift;
        lo = y << (64 - shift);
    }
    if (same) {
        std::uint64_t sumHi = x + hi;
        int field = fieldX;
        if (sumHi < x) { // carried out of 128 bits
            sticky = sticky || (lo & 1) != 0;
            lo = (lo >> 1) | (sumHi << 63);
            sumHi = (sumHi >> 1) | kIntegerBit;
            ++field;
        }
        return RoundPackNormal(negative, field, sumHi, lo, sticky);
    }
    // A sticky part of the subtrahend makes the difference a little smaller: take one unit
    // off and keep the sticky bit, so the rest lies in (0, 1) unit again.
    const std::uint64_t borrow = (lo != 0 || sticky) ? 1 : 0;
    std::uint64_t diffLo = 0 - lo - (sticky ? 1 : 0);
    std::uint64_t diffHi = x - hi - borrow;
    if (diffHi == 0 && diffLo == 0 && !sticky) return SoftExtended();
    int lead;
    if (diffHi != 0) {
        lead = std::countl_zero(diffHi);
        if (lead != 0) {
            diffHi = (diffHi << lead) | (diffLo >> (64 - lead));
            diffLo <<= lead;
        }
    } else {
        lead = 64 + std::countl_zero(diffLo);
        diffHi = diffLo << (lead - 64);
        diffLo = 0;
    }
    return RoundPackNormal(negative, fieldX - lead, diffHi, diffLo, sticky);
}

} // namespace softextended_detail

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
    using namespace softextended_detail;
    return BothNormal(a, b) ? AddNormal(a, b) : AddOther(a, b);
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
    using namespace softextended_detail;
    return BothNormal(a, b) ? AddNormal(a, -b) : SubtractOther(a, b);
}

inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
    using namespace softextended_detail;
    if (!BothNormal(a, b)) return MultiplyOther(a, b);
    std::uint64_t hi, lo;
    MultiplyWide(a.Significand(), b.Significand(), hi, lo);
    int field = (a.SignExponent() & x87::kMaxField) + (b.SignExponent() & x87::kMaxField) - kBias;
    if ((hi >> 63) != 0) {
        ++field;
    } else {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
    }
    return RoundPackNormal(((a.SignExponent() ^ b.SignExponent()) & x87::kSignBit) != 0, field, hi, lo,
                           false);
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
