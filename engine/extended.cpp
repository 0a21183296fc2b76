#include "extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// Notation: a finite nonzero value is unpacked to a significand m with its top bit set and
// the exponent E of that bit, value = m * 2^(E - 63). Results are formed exactly (or with a
// sticky bit for what lies below 128 bits) and rounded once, in RoundPack.

namespace {

using U128 = unsigned __int128;

using x87::kBias;
using x87::kIntegerBit;
using x87::kMaxField;
constexpr std::uint64_t kQuietBit = 1ULL << 62;

struct Unpacked {
    bool negative;
    int exponent;              // of the significand's top bit
    std::uint64_t significand; // top bit set
};

SoftExtended Make(bool negative, int field, std::uint64_t significand) {
    return SoftExtended::FromBits(static_cast<std::uint16_t>((negative ? x87::kSignBit : 0) | field),
                                  significand);
}

// The x87's "real indefinite", what every invalid operation returns.
SoftExtended DefaultNaN() {
    return SoftExtended::FromBits(0xffff, 0xc000000000000000);
}

SoftExtended Infinity(bool negative) {
    return Make(negative, kMaxField, kIntegerBit);
}

SoftExtended Zero(bool negative) {
    return Make(negative, 0, 0);
}

int Field(SoftExtended x) {
    return x.SignExponent() & kMaxField;
}

bool Negative(SoftExtended x) {
    return (x.SignExponent() & x87::kSignBit) != 0;
}

bool NaN(SoftExtended x) {
    return Field(x) == kMaxField && (x.Significand() << 1) != 0;
}

bool Inf(SoftExtended x) {
    return Field(x) == kMaxField && (x.Significand() << 1) == 0;
}

bool IsZero(SoftExtended x) {
    return Field(x) == 0 && x.Significand() == 0;
}

SoftExtended Quieted(SoftExtended x) {
    return SoftExtended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// The NaN an operation with a NaN operand returns, by the x87's rules: a quiet operand
// before a signaling one, otherwise the larger significand.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    if (!NaN(a)) return Quieted(b);
    if (!NaN(b)) return Quieted(a);
    const bool aQuiet = (a.Significand() & kQuietBit) != 0;
    const bool bQuiet = (b.Significand() & kQuietBit) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : b;
    if (a.Significand() != b.Significand()) return Quieted(a.Significand() > b.Significand() ? a : b);
    return Quieted(Negative(a) ? b : a);
}

// A finite nonzero value, subnormals normalized.
Unpacked Unpack(SoftExtended x) {
    const int field = Field(x);
    std::uint64_t m = x.Significand();
    if (field != 0) return {Negative(x), field - kBias, m};
    const int shift = std::countl_zero(m);
    return {Negative(x), 1 - kBias - shift, m << shift};
}

// memcpy rather than std::bit_cast, which older standard libraries (emscripten's) lack.
std::uint64_t BitsOf(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

double DoubleOf(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

int CountLeadingZeros(U128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// The value sig * 2^(exponent - 127) (sig's top bit set), plus something less than one unit
// of sig when sticky, rounded to nearest even: to a subnormal below the normal range, to an
// infinity above it.
// Out of line: its 128-bit shifts are library calls in WebAssembly, which the fast paths
// that reach it for a subnormal result should not pay a stack frame for.
[[gnu::noinline]] SoftExtended RoundPack(bool negative, int exponent, U128 sig, bool sticky) {
    int field = exponent + kBias;
    if (field >= kMaxField) return Infinity(negative);
    if (field <= 0) {
        const int shift = 1 - field;
        if (shift >= 128) {
            sticky = sticky || sig != 0;
            sig = 0;
        } else {
            sticky = sticky || (sig << (128 - shift)) != 0;
            sig >>= shift;
        }
        field = 0;
    }
    std::uint64_t m = static_cast<std::uint64_t>(sig >> 64);
    const auto rest = static_cast<std::uint64_t>(sig);
    if (rest > kIntegerBit || (rest == kIntegerBit && (sticky || (m & 1) != 0))) {
        ++m;
        if (m == 0) {
            m = kIntegerBit;
            ++field;
        } else if (field == 0 && m == kIntegerBit) {
            field = 1; // a subnormal rounded up to the smallest normal
        }
    }
    if (field >= kMaxField) return Infinity(negative);
    return Make(negative, field, m);
}

SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (NaN(a) || NaN(b)) return PropagateNaN(a, b);
    if (Inf(a) || Inf(b)) {
        if (Inf(a) && Inf(b) && Negative(a) != Negative(b)) return DefaultNaN();
        return Inf(a) ? a : b;
    }
    if (IsZero(a) && IsZero(b)) return Zero(Negative(a) && Negative(b));
    if (IsZero(a)) return b;
    if (IsZero(b)) return a;
    Unpacked x = Unpack(a), y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    const int shift = x.exponent - y.exponent;
    U128 big = static_cast<U128>(x.significand) << 64;
    U128 small = static_cast<U128>(y.significand) << 64;
    bool sticky = false;
    if (shift >= 128) {
        sticky = true;
        small = 0;
    } else if (shift > 0) {
        sticky = (small << (128 - shift)) != 0;
        small >>= shift;
    }
    int exponent = x.exponent;
    if (x.negative == y.negative) {
        U128 sum = big + small;
        if (sum < big) { // carried out of 128 bits
            sticky = sticky || (sum & 1) != 0;
            sum = (sum >> 1) | (static_cast<U128>(1) << 127);
            ++exponent;
        }
        return RoundPack(x.negative, exponent, sum, sticky);
    }
    // A sticky part of the subtrahend makes the difference a little smaller: take one unit
    // off and keep the sticky bit, so the rest lies in (0, 1) unit again. Cancellation of
    // more than one bit happens only when nothing was shifted out.
    U128 difference = big - small - (sticky ? 1 : 0);
    if (difference == 0 && !sticky) return Zero(false);
    const int lead = CountLeadingZeros(difference);
    difference <<= lead;
    return RoundPack(x.negative, exponent - lead, difference, sticky);
}

std::uint64_t RoundedShift(std::uint64_t m, int shift) {
    // m / 2^shift to nearest even, 1 <= shift <= 64.
    const std::uint64_t kept = shift == 64 ? 0 : m >> shift;
    const std::uint64_t rest = shift == 64 ? m : m & ((1ULL << shift) - 1);
    const std::uint64_t half = 1ULL << (shift - 1);
    return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

} // namespace

SoftExtended SoftExtended::FromOtherDouble(double value) {
    const auto bits = BitsOf(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
    if (field == 0x7ff)
        return fraction == 0 ? Infinity(negative)
                             : Make(negative, kMaxField, kIntegerBit | kQuietBit | (fraction << 11));
    if (field == 0) {
        if (fraction == 0) return Zero(negative);
        const int lead = std::countl_zero(fraction);
        return Make(negative, (63 - lead) - 1074 + kBias, fraction << lead);
    }
    return Make(negative, field - 1023 + kBias, kIntegerBit | (fraction << 11));
}

double SoftExtended::ToOtherDouble() const {
    const bool negative = Negative(*this);
    const std::uint64_t sign = negative ? 1ULL << 63 : 0;
    if (NaN(*this))
        return DoubleOf(sign | (0x7ffULL << 52) | (1ULL << 51) | ((sig_ >> 11) & ((1ULL << 52) - 1)));
    if (Inf(*this)) return negative ? -HUGE_VAL : HUGE_VAL;
    if (IsZero(*this)) return negative ? -0.0 : 0.0;
    const Unpacked u = Unpack(*this);
    const int field = u.exponent + 1023;
    if (field >= 1) {
        std::uint64_t kept = RoundedShift(u.significand, 11);
        int f = field;
        if (kept == (1ULL << 53)) {
            kept >>= 1;
            ++f;
        }
        if (f >= 0x7ff) return negative ? -HUGE_VAL : HUGE_VAL;
        return DoubleOf(sign | (static_cast<std::uint64_t>(f) << 52) | (kept & ((1ULL << 52) - 1)));
    }
    // Subnormal: units of 2^-1074; a carry into bit 52 is the smallest normal, as it should be.
    const int shift = -(u.exponent + 1011);
    const std::uint64_t kept = shift > 64 ? 0 : RoundedShift(u.significand, shift);
    return DoubleOf(sign | kept);
}

SoftExtended::operator std::int64_t() const {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    if (NaN(*this) || Inf(*this)) return kIndefinite;
    if (IsZero(*this)) return 0;
    const Unpacked u = Unpack(*this);
    if (u.exponent >= 63) return kIndefinite;
    if (u.exponent < 0) return 0;
    const auto magnitude = static_cast<std::int64_t>(u.significand >> (63 - u.exponent));
    return u.negative ? -magnitude : magnitude;
}

namespace softextended_detail {
namespace {

// Both operands normal (a field of 1 to 0x7ffe, the integer bit set): nearly every operation
// a drawing makes takes the fast paths below, on 64-bit halves, as WebAssembly has no 128-bit
// shifts, products or quotients (they are library calls there).
bool BothNormal(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB) {
    const std::uint32_t fieldA = seA & kMaxField, fieldB = seB & kMaxField;
    return fieldA - 1 < kMaxField - 1 && fieldB - 1 < kMaxField - 1 && ((sigA & sigB) >> 63) != 0;
}

SoftExtended Other(std::uint32_t se, std::uint64_t sig) {
    return SoftExtended::FromBits(static_cast<std::uint16_t>(se), sig);
}

// hi:lo * 2^(field - kBias - 127), hi's top bit set, plus less than one unit of lo when
// sticky, to nearest even; below the normal range by the general code.
SoftExtended RoundPackNormal(std::uint32_t sign, int field, std::uint64_t hi, std::uint64_t lo, bool sticky) {
    if (field <= 0) return RoundPack(sign != 0, field - kBias, (static_cast<U128>(hi) << 64) | lo, sticky);
    if (lo > kIntegerBit || (lo == kIntegerBit && (sticky || (hi & 1) != 0))) {
        ++hi;
        if (hi == 0) {
            hi = kIntegerBit;
            ++field;
        }
    }
    if (field >= kMaxField)
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | kMaxField), kIntegerBit);
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), hi);
}

// The full 128-bit product of two 64-bit numbers.
void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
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

// hi:lo / d and its remainder, for d's top bit set and hi < d, so that the quotient fits in
// 64 bits: two steps of 32-bit digits, each a 64-bit division and at most two corrections.
std::uint64_t DivideWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& remainder) {
    constexpr std::uint64_t kDigit = 1ULL << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xffffffff;
    const std::uint64_t lo1 = lo >> 32, lo0 = lo & 0xffffffff;
    std::uint64_t q1 = hi / d1, rest = hi - q1 * d1;
    while (q1 >= kDigit || q1 * d0 > ((rest << 32) | lo1)) {
        --q1;
        rest += d1;
        if (rest >= kDigit) break;
    }
    const std::uint64_t middle = (hi << 32) + lo1 - q1 * d; // exact: below d
    std::uint64_t q0 = middle / d1;
    rest = middle - q0 * d1;
    while (q0 >= kDigit || q0 * d0 > ((rest << 32) | lo0)) {
        --q0;
        rest += d1;
        if (rest >= kDigit) break;
    }
    remainder = (middle << 32) + lo0 - q0 * d;
    return (q1 << 32) | q0;
}

[[gnu::always_inline]] inline SoftExtended AddNormal(std::uint32_t seA, std::uint64_t x, std::uint32_t seB,
                                                     std::uint64_t y) {
    int fieldX = seA & kMaxField, fieldY = seB & kMaxField;
    std::uint32_t sign = seA & x87::kSignBit;
    const bool same = ((seA ^ seB) & x87::kSignBit) == 0;
    if (fieldX < fieldY || (fieldX == fieldY && x < y)) {
        std::swap(fieldX, fieldY);
        std::swap(x, y);
        sign = seB & x87::kSignBit;
    }
    // y aligned below x as hi:lo, what falls below 128 bits in sticky.
    const int shift = fieldX - fieldY;
    std::uint64_t hi = y, lo = 0;
    bool sticky = false;
    if (shift >= 64) {
        hi = 0;
        if (shift >= 128) {
            sticky = true;
        } else if (shift > 64) {
            lo = y >> (shift - 64);
            sticky = (y << (128 - shift)) != 0;
        } else {
            lo = y;
        }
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
        return RoundPackNormal(sign, field, sumHi, lo, sticky);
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
    return RoundPackNormal(sign, fieldX - lead, diffHi, diffLo, sticky);
}

// The general code's entries for operands that are not both normal, never inlined into the
// fast paths, so that those need no stack frame.
[[gnu::noinline]] SoftExtended AddOther(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB,
                                        std::uint64_t sigB) {
    return ::Add(Other(seA, sigA), Other(seB, sigB));
}

[[gnu::noinline]] SoftExtended SubtractOther(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB,
                                             std::uint64_t sigB) {
    const SoftExtended a = Other(seA, sigA), b = Other(seB, sigB);
    if (NaN(b)) return PropagateNaN(a, b); // the NaN's sign is not flipped
    return ::Add(a, -b);
}

[[gnu::noinline]] SoftExtended MultiplyOther(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB,
                                             std::uint64_t sigB) {
    const SoftExtended a = Other(seA, sigA), b = Other(seB, sigB);
    const bool negative = Negative(a) != Negative(b);
    if (NaN(a) || NaN(b)) return PropagateNaN(a, b);
    if (Inf(a) || Inf(b)) return (IsZero(a) || IsZero(b)) ? DefaultNaN() : Infinity(negative);
    if (IsZero(a) || IsZero(b)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    U128 product = static_cast<U128>(x.significand) * y.significand;
    int exponent = x.exponent + y.exponent;
    if ((product >> 127) != 0)
        ++exponent;
    else
        product <<= 1;
    return RoundPack(negative, exponent, product, false);
}

// The quotient of two finite nonzero values as significands with their top bits set.
SoftExtended DivideUnpacked(bool negative, int exponent, std::uint64_t x, std::uint64_t y) {
    // The quotient's first 64 bits, then 64 more from the remainder, then a sticky bit.
    std::uint64_t hi, lo;
    if (x >= y) {
        hi = x >> 1;
        lo = x << 63;
    } else {
        hi = x;
        lo = 0;
        --exponent;
    }
    std::uint64_t rest;
    const std::uint64_t high = DivideWide(hi, lo, y, rest);
    const std::uint64_t low = DivideWide(rest, 0, y, rest);
    return RoundPackNormal(negative ? x87::kSignBit : 0, exponent + kBias, high, low, rest != 0);
}

[[gnu::noinline]] SoftExtended DivideOther(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB,
                                           std::uint64_t sigB) {
    const SoftExtended a = Other(seA, sigA), b = Other(seB, sigB);
    if (NaN(a) || NaN(b)) return PropagateNaN(a, b);
    const bool negative = Negative(a) != Negative(b);
    if (Inf(a)) return Inf(b) ? DefaultNaN() : Infinity(negative);
    if (Inf(b)) return Zero(negative);
    if (IsZero(b)) return IsZero(a) ? DefaultNaN() : Infinity(negative);
    if (IsZero(a)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    return DivideUnpacked(negative, x.exponent - y.exponent, x.significand, y.significand);
}

} // namespace

SoftExtended Add(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB) {
    if (!BothNormal(seA, sigA, seB, sigB)) return AddOther(seA, sigA, seB, sigB);
    return AddNormal(seA, sigA, seB, sigB);
}

SoftExtended Subtract(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB) {
    if (!BothNormal(seA, sigA, seB, sigB)) return SubtractOther(seA, sigA, seB, sigB);
    return Add(seA, sigA, seB ^ x87::kSignBit, sigB);
}

SoftExtended Multiply(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB) {
    if (!BothNormal(seA, sigA, seB, sigB)) return MultiplyOther(seA, sigA, seB, sigB);
    std::uint64_t hi, lo;
    MultiplyWide(sigA, sigB, hi, lo);
    int field = static_cast<int>(seA & kMaxField) + static_cast<int>(seB & kMaxField) - kBias;
    if ((hi >> 63) != 0) {
        ++field;
    } else {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
    }
    return RoundPackNormal((seA ^ seB) & x87::kSignBit, field, hi, lo, false);
}

SoftExtended Divide(std::uint32_t seA, std::uint64_t sigA, std::uint32_t seB, std::uint64_t sigB) {
    if (!BothNormal(seA, sigA, seB, sigB)) return DivideOther(seA, sigA, seB, sigB);
    return DivideUnpacked(((seA ^ seB) & x87::kSignBit) != 0,
                          static_cast<int>(seA & kMaxField) - static_cast<int>(seB & kMaxField), sigA, sigB);
}

} // namespace softextended_detail

SoftExtended Sqrt(SoftExtended x) {
    if (NaN(x)) return Quieted(x);
    if (IsZero(x)) return x;
    if (Negative(x)) return DefaultNaN();
    if (Inf(x)) return x;
    const Unpacked u = Unpack(x);
    // sqrt(m * 2^(E-63)) with an even power of two outside the root; the root has 64 bits.
    const bool odd = (u.exponent & 1) != 0;
    const U128 n = static_cast<U128>(u.significand) << (odd ? 64 : 63);
    const int exponent = odd ? (u.exponent - 1) / 2 : u.exponent / 2;
    // n below 2^128 can round up to 2^128, whose root 2^64 no uint64_t holds.
    const double estimate = std::sqrt(static_cast<double>(n));
    std::uint64_t root = estimate >= 0x1p64 ? ~0ULL : static_cast<std::uint64_t>(estimate);
    if (root < kIntegerBit) root = kIntegerBit;
    // The double estimate is within about 2^11 units; one Newton step brings it within one.
    const U128 newton = (static_cast<U128>(root) + n / root) / 2;
    root = newton > ~0ULL ? ~0ULL : static_cast<std::uint64_t>(newton);
    while (static_cast<U128>(root) * root > n)
        --root;
    while (root != ~0ULL && static_cast<U128>(root + 1) * (root + 1) <= n)
        ++root;
    // No ties: n is an integer, (root + 1/2)^2 is not.
    if (n - static_cast<U128>(root) * root > root) ++root;
    return Make(false, exponent + kBias, root);
}

SoftExtended FrExp(SoftExtended x, int* exponent) {
    *exponent = 0;
    if (NaN(x)) return Quieted(x);
    if (Inf(x) || IsZero(x)) return x;
    const Unpacked u = Unpack(x);
    *exponent = u.exponent + 1;
    return Make(u.negative, kBias - 1, u.significand);
}

SoftExtended LdExp(SoftExtended x, int exponent) {
    if (NaN(x)) return Quieted(x);
    if (Inf(x) || IsZero(x)) return x;
    const Unpacked u = Unpack(x);
    const int scale = exponent < -40000 ? -40000 : exponent > 40000 ? 40000 : exponent;
    return RoundPack(u.negative, u.exponent + scale, static_cast<U128>(u.significand) << 64, false);
}

SoftExtended Round(SoftExtended x) {
    if (NaN(x)) return Quieted(x);
    if (Inf(x) || IsZero(x)) return x;
    const Unpacked u = Unpack(x);
    if (u.exponent >= 63) return x;
    if (u.exponent < -1) return Zero(u.negative);
    const int fraction = 63 - u.exponent; // 1..64 fraction bits
    std::uint64_t whole = fraction == 64 ? 0 : u.significand >> fraction;
    whole += (u.significand >> (fraction - 1)) & 1; // a half or more goes away from zero
    const SoftExtended magnitude(whole);
    return u.negative ? -magnitude : magnitude;
}

std::int64_t RoundToInteger(SoftExtended x) {
    const int field = Field(x);
    if (field >= kBias + 63) return std::numeric_limits<std::int64_t>::min(); // NaNs and infinities too
    if (field < kBias - 1) return 0;                                          // below a half
    const std::uint64_t m = x.Significand();
    const int shift = kBias + 63 - field; // 1 to 64 fraction bits
    std::uint64_t whole = shift == 64 ? 0 : m >> shift;
    const std::uint64_t fraction = m << (64 - shift); // at the top
    if (fraction > kIntegerBit || (fraction == kIntegerBit && (whole & 1) != 0)) ++whole;
    // 2^63 is INT64_MIN either way: the x87's value beyond the range, and -2^63 itself.
    return static_cast<std::int64_t>(Negative(x) ? 0 - whole : whole);
}
