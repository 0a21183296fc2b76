#include "trigonometry.h"

#include <bit>
#include <cstdint>
#include <utility>

// Multiword numbers are arrays of 64-bit words, least significant first. A "fraction" of
// W words is an integer read as a multiple of 2^(-64 W).

namespace {

using U128 = unsigned __int128;

template <int W> struct Words {
    std::uint64_t v[W];
    constexpr std::uint64_t& operator[](int i) { return v[i]; }
    constexpr const std::uint64_t& operator[](int i) const { return v[i]; }
};

// 2/pi to 1280 bits, truncated. An argument below 2^63 has 64 significant bits and lies
// at most about 2^-130 from a multiple of pi/2, so what remains after the integer part
// still has far more than the 576 bits the last level needs.
constexpr int kReductionWords = 20;
constexpr Words<kReductionWords> kTwoOverPi = {
    0xf0cfbc209af4361d, 0x56033046fc7b6bab, 0x6bfb5fb11f8d5d08, 0x3d0739f78a5292ea, 0x7527bac7ebe5f17b,
    0x4f463f669e5fea2d, 0x6d367ecf27cb09b7, 0xef2f118b5a0a6d1f, 0x1ff897ffde05980f, 0x9c845f8bbdf9283b,
    0x3991d639835339f4, 0xe99c7026b45f7e41, 0xe88235f52ebb4484, 0xfe1deb1cb129a73e, 0x06492eea09d1921c,
    0xb7246e3a424dd2e0, 0xfe5163abdebbc561, 0xdb6295993c439041, 0xfc2757d1f534ddc0, 0xa2f9836e4e441529,
};

// pi/4 to 576 bits, truncated.
constexpr int kMaxWords = 9;
constexpr Words<kMaxWords> kPiOverFour = {
    0xe485b576625e7ec6, 0x4fe1356d6d51c245, 0x302b0a6df25f1437, 0xef9519b3cd3a431b, 0x514a08798e3404dd,
    0x020bbea63b139b22, 0x29024e088a67cc74, 0xc4c6628b80dc1cd1, 0xc90fdaa22168c234,
};

// Taylor terms for the last stage: (pi/4)^(2K) / (2K)! below 2^-(64 kMaxWords + 8).
constexpr int kMaxTerms = 52;

// 1/n! as 576-bit fractions, each from the one before by a division truncated to a unit,
// so short of the true value by less than two units.
struct Factorials {
    Words<kMaxWords> sine[kMaxTerms + 1];   // 1 / (2k+1)!
    Words<kMaxWords> cosine[kMaxTerms + 1]; // 1 / (2k)!
};

constexpr Words<kMaxWords> DividedBy(const Words<kMaxWords>& a, std::uint64_t n) {
    Words<kMaxWords> q{};
    std::uint64_t rest = 0;
    for (int i = kMaxWords - 1; i >= 0; --i) {
        const U128 current = (static_cast<U128>(rest) << 64) | a[i];
        q[i] = static_cast<std::uint64_t>(current / n);
        rest = static_cast<std::uint64_t>(current % n);
    }
    return q;
}

constexpr Factorials MakeFactorials() {
    Factorials f{};
    // 1/1! and 1/2! from the fraction just below one, all bits set: a unit short.
    Words<kMaxWords> one{};
    for (int i = 0; i < kMaxWords; ++i)
        one[i] = ~std::uint64_t{0};
    Words<kMaxWords> last = one; // 1/1!
    for (std::uint64_t k = 1; k <= kMaxTerms; ++k) {
        f.cosine[k] = DividedBy(last, 2 * k);          // 1/(2k)!
        f.sine[k] = DividedBy(f.cosine[k], 2 * k + 1); // 1/(2k+1)!
        last = f.sine[k];
    }
    return f;
}

constexpr Factorials kFactorials = MakeFactorials();

template <int A, int B> constexpr Words<A + B> Multiply(const Words<A>& a, const Words<B>& b) {
    Words<A + B> r{};
    for (int i = 0; i < A; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < B; ++j) {
            const U128 t = static_cast<U128>(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        r[i + B] = carry;
    }
    return r;
}

// The product of two W-word fractions, truncated to W words: short by less than one unit.
template <int W> constexpr Words<W> MultiplyHigh(const Words<W>& a, const Words<W>& b) {
    const Words<2 * W> p = Multiply<W, W>(a, b);
    Words<W> r;
    for (int i = 0; i < W; ++i)
        r[i] = p[W + i];
    return r;
}

template <int W> constexpr std::uint64_t Subtract(Words<W>& a, const Words<W>& b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < W; ++i) {
        const U128 t = static_cast<U128>(a[i]) - b[i] - borrow;
        a[i] = static_cast<std::uint64_t>(t);
        borrow = static_cast<std::uint64_t>(t >> 64) & 1;
    }
    return borrow;
}

template <int W> constexpr void Add(Words<W>& a, const Words<W>& b) {
    std::uint64_t carry = 0;
    for (int i = 0; i < W; ++i) {
        const U128 t = static_cast<U128>(a[i]) + b[i] + carry;
        a[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
}

template <int W> bool Bit(const Words<W>& a, int index) {
    return index >= 0 && index < 64 * W && ((a[index / 64] >> (index % 64)) & 1) != 0;
}

// The index of the highest bit set; -1 for zero.
template <int W> int LeadingBit(const Words<W>& a) {
    for (int i = W - 1; i >= 0; --i)
        if (a[i] != 0) return 64 * i + 63 - std::countl_zero(a[i]);
    return -1;
}

// a * 2^shift, shift of either sign, bits moved out of either end dropped.
template <int To, int From> Words<To> Shifted(const Words<From>& a, int shift) {
    Words<To> r{};
    for (int i = 0; i < To; ++i) {
        // Result word i takes source bits [64 i - shift, 64 i - shift + 63].
        const int low = 64 * i - shift;
        const int word = low >= 0 ? low / 64 : (low - 63) / 64;
        const int offset = low - 64 * word;
        const auto at = [&a](int k) { return k >= 0 && k < From ? a[k] : 0; };
        r[i] = offset == 0 ? at(word) : (at(word) >> offset) | (at(word + 1) << (64 - offset));
    }
    return r;
}

// The value t * 2^scale rounded to a 64-bit significand: the exponent of its top bit and
// the significand. t must not be zero.
template <int W> std::pair<int, std::uint64_t> RoundToSignificand(const Words<W>& t, int scale) {
    const int top = LeadingBit(t);
    const Words<W + 1> aligned = Shifted<W + 1, W>(t, 64 * W - 1 - top); // top bit to 64 W - 1
    std::uint64_t m = aligned[W - 1];
    const std::uint64_t half = 1ULL << 63;
    bool above = false;
    for (int i = 0; i < W - 2; ++i)
        above = above || aligned[i] != 0;
    const std::uint64_t next = aligned[W - 2];
    int exponent = top + scale;
    if (next > half || (next == half && (above || (m & 1) != 0))) {
        if (++m == 0) {
            m = half;
            ++exponent;
        }
    }
    return {exponent, m};
}

// The reduced argument: |x| (2/pi) = j + r with |r| <= 1/2, r = (-1)^negative * fraction * 2^exponent,
// fraction a normalized F-word fraction in [1/2, 1).
template <int F> struct Reduced {
    int quadrant; // j mod 4
    bool negative;
    int exponent;
    Words<F> fraction;
    int exactBits; // of fraction, as far as the truncation of 2/pi allows
};

// Clears the bits from index on.
template <int W> void KeepBelow(Words<W>& a, int index) {
    for (int i = W - 1; i >= 0 && 64 * i + 63 >= index; --i)
        a[i] = 64 * i >= index ? 0 : a[i] & ((1ULL << (index - 64 * i)) - 1);
}

// With the first L words of 2/pi; L = kReductionWords is exact enough for every argument.
template <int L, int F> Reduced<F> Reduce(int e, std::uint64_t m) {
    // |x| = m 2^(e - 63), so |x| 2/pi = m G 2^(e - 63 - 64 L) with G the first 64 L bits of 2/pi:
    // point is the count of fraction bits of the product, 64 L + 1 to 64 L + 95 here.
    constexpr int kProductWords = L + 2;
    Words<L> g;
    for (int i = 0; i < L; ++i)
        g[i] = kTwoOverPi[kReductionWords - L + i];
    const Words<1> mw = {m};
    const Words<L + 1> exact = Multiply<1, L>(mw, g);
    Words<kProductWords> p{};
    for (int i = 0; i < L + 1; ++i)
        p[i] = exact[i];
    const int point = 64 * L + 63 - e;

    Reduced<F> r{};
    r.quadrant = (Bit(p, point) ? 1 : 0) + (Bit(p, point + 1) ? 2 : 0);
    KeepBelow(p, point);     // the fraction alone
    if (Bit(p, point - 1)) { // r = fraction - 1
        r.negative = true;
        r.quadrant = (r.quadrant + 1) & 3;
        Words<kProductWords> complement{};
        Subtract(complement, p);
        p = complement;
        KeepBelow(p, point);
    }
    const int top = LeadingBit(p);
    r.fraction = Shifted<F, kProductWords>(p, 64 * F - 1 - top);
    r.exponent = top + 1 - point;
    // G falls short of 2/pi by less than a unit, so the product by less than m < 2^64 units.
    r.exactBits = top - 64;
    return r;
}

// sin|y| or cos|y| for the reduced argument, as t * 2^scale with an error below err units of
// t; T words.
template <int T> struct Approximation {
    Words<T> t;
    int scale;
    Words<T> err;
};

// The top W words of a 576-bit fraction.
template <int W> constexpr Words<W> Top(const Words<kMaxWords>& a) {
    Words<W> d{};
    for (int i = 0; i < W; ++i)
        d[i] = a[kMaxWords - W + i];
    return d;
}

// |y| = |r| pi/2 = Y 2^ey with Y a normalized W-word fraction: error under 2^-(64 W - 3).
template <int W> Words<W> Angle(const Reduced<kMaxWords>& r, int& ey) {
    Words<2 * W> q = Multiply<W, W>(Top<W>(r.fraction), Top<W>(kPiOverFour));
    ey = r.exponent + 1;
    if (!Bit(q, 128 * W - 1)) {
        q = Shifted<2 * W, 2 * W>(q, 1);
        --ey;
    }
    Words<W> y;
    for (int i = 0; i < W; ++i)
        y[i] = q[W + i];
    return y;
}

// u = z (c1 - z (c2 - ... z cK)) by Horner's rule, c_k = 1/(2k+1)! for the sine's 1 - u and
// 1/(2k)! for the cosine's: one product a term. Every step truncates by less than a unit or
// two and, z being below 0.62, none magnifies an earlier error.
template <int W> constexpr Words<W> Series(const Words<W>& z, const Words<kMaxWords>* c, int terms) {
    Words<W> p = Top<W>(c[terms]);
    for (int k = terms - 1; k >= 1; --k) {
        Words<W> next = Top<W>(c[k]);
        Subtract(next, MultiplyHigh(z, p));
        p = next;
    }
    return MultiplyHigh(z, p);
}

// The last stage, at 576 bits.
Approximation<2 * kMaxWords + 1> Evaluate(const Reduced<kMaxWords>& r, bool cosine) {
    constexpr int W = kMaxWords;
    int ey = 0;
    const Words<W> y = Angle<W>(r, ey);
    const Words<W> z = Shifted<W, W>(MultiplyHigh(y, y), 2 * ey); // y^2 in fixed point
    const Words<W> u = Series(z, cosine ? kFactorials.cosine : kFactorials.sine, kMaxTerms);

    // The result within 2^-(64 W - 8), relative for the sine (Y (1 - u)), absolute for the
    // cosine (1 - u, at least 0.7).
    Approximation<2 * W + 1> a{};
    if (cosine) {
        Words<2 * W + 1> one{};
        one[W] = 1;
        Words<2 * W + 1> uw{};
        for (int i = 0; i < W; ++i)
            uw[i] = u[i];
        Subtract(one, uw);
        a.t = one;
        a.scale = -64 * W;
        a.err[0] = 256;
    } else {
        const Words<2 * W> yu = Multiply<W, W>(y, u);
        Words<2 * W + 1> t{};
        for (int i = 0; i < W; ++i)
            t[W + i] = y[i];
        Words<2 * W + 1> yu1{};
        for (int i = 0; i < 2 * W; ++i)
            yu1[i] = yu[i];
        Subtract(t, yu1);
        a.t = t;
        a.scale = ey - 128 * W;
        a.err[W] = 256;
    }
    return a;
}

// The rounded value when Ziv's test decides it: both ends of the error interval round alike.
template <int T> bool Decide(const Approximation<T>& a, std::pair<int, std::uint64_t>& result) {
    Words<T> low = a.t, high = a.t;
    Subtract(low, a.err);
    Add(high, a.err);
    const auto lowRounded = RoundToSignificand(low, a.scale);
    result = RoundToSignificand(high, a.scale);
    return lowRounded == result;
}

// The first stage, for nearly every argument: 128-bit fractions held in one U128, |y| = k/64 + b
// with |b| <= 1/128, sin and cos of k/64 from a table, those of b from six terms of each series
// (the first left out is below 2^-134), joined by the angle-addition formulas; sine and cosine
// from one y and one z.
constexpr int kTableBits = 6;         // steps of 1/64
constexpr int kTableSize = 51;        // k up to 50: pi/4 is 50.27/64
constexpr int kShortTerms = 6;        // for |b| <= 1/128
constexpr int kTableSeriesTerms = 12; // for 1/64 at 192 bits: the first left out is below 2^-240
// Every value below stays within this many units of 2^-128 (relative to |y| for the sine when
// k = 0) with room: y within 10, the fixed point's |y| and b within 11, sin b within 15, 1 - cos b
// within 5, a table entry within 1 and each joining product 3 more, under 28 in all.
constexpr U128 kFirstError = kFirstStageError;

constexpr U128 Joined(std::uint64_t high, std::uint64_t low) {
    return (static_cast<U128>(high) << 64) | low;
}

constexpr U128 Top128(const Words<kMaxWords>& a) {
    return Joined(a[kMaxWords - 1], a[kMaxWords - 2]);
}

// The high half of the product of two 128-bit fractions, short by under three units: the
// product of the low halves and the carry of the middle ones are left out.
constexpr U128 Times(U128 a, U128 b) {
    const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
    return static_cast<U128>(a1) * b1 + ((static_cast<U128>(a1) * b0) >> 64) +
           ((static_cast<U128>(a0) * b1) >> 64);
}

// The short series of Series above for a z below 2^-14.
U128 ShortSeries(U128 z, const Words<kMaxWords>* c) {
    U128 p = Top128(c[kShortTerms]);
    for (int k = kShortTerms - 1; k >= 1; --k)
        p = Top128(c[k]) - Times(z, p);
    return Times(z, p);
}

struct Table {
    U128 sine[kTableSize]; // sin(k/64) and cos(k/64) within a unit; k = 0 unused
    U128 cosine[kTableSize];
};

// At 192 bits: sin and cos of 1/64 from the series, then each step by the angle-addition
// formulas, every product short by under a unit of 2^-192; fifty steps, each multiplying the
// error so far by under 1.02, stay within 2^-180, so that cutting to 128 bits keeps each entry
// within a unit.
constexpr Table MakeTable() {
    using Words3 = Words<3>;
    const Words3 step = {0, 0, 1ULL << (64 - kTableBits)};
    const Words3 z = MultiplyHigh(step, step); // exact
    Words3 s = step;
    Subtract(s, MultiplyHigh(step, Series(z, kFactorials.sine, kTableSeriesTerms)));
    Words3 c{}; // 1 - u, modulo 1
    Subtract(c, Series(z, kFactorials.cosine, kTableSeriesTerms));
    Table t{};
    Words3 sk = s, ck = c;
    for (int k = 1; k < kTableSize; ++k) {
        t.sine[k] = Joined(sk[2], sk[1]);
        t.cosine[k] = Joined(ck[2], ck[1]);
        Words3 nextS = MultiplyHigh(sk, c);
        Add(nextS, MultiplyHigh(ck, s));
        Words3 nextC = MultiplyHigh(ck, c);
        Subtract(nextC, MultiplyHigh(sk, s));
        sk = nextS;
        ck = nextC;
    }
    return t;
}

constexpr Table kTable = MakeTable();

// sin|y| or cos|y| as t 2^scale, within kFirstError units of t.
struct FirstApproximation {
    U128 t;
    int scale;
};

// sin|y| and cos|y|, each only when asked for.
void FirstStage(const Reduced<2>& r, FirstApproximation* sine, FirstApproximation* cosine) {
    U128 y = Times(Joined(r.fraction[1], r.fraction[0]), Top128(kPiOverFour));
    int ey = r.exponent + 1;
    if ((y >> 127) == 0) {
        y <<= 1;
        --ey;
    }
    // Below 1/128, k = 0 and b = y, kept normalized so that the sine's error stays relative.
    U128 b = y;
    int eb = ey;
    int k = 0;
    bool bNegative = false;
    if (ey >= -kTableBits) {
        b = y >> -ey; // |y| in fixed point
        eb = 0;
        constexpr int kShift = 128 - kTableBits; // of 1/64
        k = static_cast<int>((b + (static_cast<U128>(1) << (kShift - 1))) >> kShift);
        const U128 point = static_cast<U128>(k) << kShift;
        bNegative = b < point;
        b = bNegative ? point - b : b - point;
    }
    const U128 z = -2 * eb >= 128 ? 0 : Times(b, b) >> (-2 * eb); // b^2 in fixed point
    U128 sb = 0, uc = 0;                                          // sin|b| = sb 2^eb, cos b = 1 - uc
    if (sine || k != 0) sb = b - Times(b, ShortSeries(z, kFactorials.sine));
    if (cosine || k != 0) uc = ShortSeries(z, kFactorials.cosine);
    if (k == 0) {
        if (sine) *sine = {sb, eb - 128};
        if (cosine)
            *cosine = {uc == 0 ? ~static_cast<U128>(0) : 0 - uc, -128}; // a unit short of 1 for a zero uc
        return;
    }
    // sin|y| = sa cos b + ca sin b, cos|y| = ca cos b - sa sin b, both at least sin(1/128).
    const U128 sa = kTable.sine[k], ca = kTable.cosine[k];
    if (sine) {
        const U128 t = sa - Times(sa, uc);
        *sine = {bNegative ? t - Times(ca, sb) : t + Times(ca, sb), -128};
    }
    if (cosine) {
        const U128 t = ca - Times(ca, uc);
        *cosine = {bNegative ? t + Times(sa, sb) : t - Times(sa, sb), -128};
    }
}

// Ziv's test on the first stage's value: decided when no midpoint between representable values
// lies within kFirstError of t. A t of at least 2^72 has a quarter of its unit in the last place
// above kFirstError, so that an end of the interval across a representable value, even one
// where the binade changes, still rounds as t does.
bool DecideFirst(const FirstApproximation& a, std::pair<int, std::uint64_t>& result) {
    const auto high = static_cast<std::uint64_t>(a.t >> 64);
    if (high < (1ULL << 8)) return false; // no t comes near, but 0 for the tests of the slower stages
    const int top = 127 - std::countl_zero(high);
    const int below = top - 63; // bits under the significand, at least 9
    const U128 unit = static_cast<U128>(1) << below, half = unit >> 1;
    const U128 rest = a.t & (unit - 1);
    if ((rest > half ? rest - half : half - rest) <= kFirstError) return false;
    auto m = static_cast<std::uint64_t>(a.t >> below);
    int exponent = top + a.scale;
    if (rest > half && ++m == 0) {
        m = 1ULL << 63;
        ++exponent;
    }
    result = {exponent, m};
    return true;
}

// Which function of y, and its sign, gives sin or cos of j pi/2 + y.
struct Quadrant {
    bool useCosine;
    bool negative;
};

Quadrant SineQuadrant(const Reduced<2>& r, bool argumentNegative) {
    Quadrant q{(r.quadrant & 1) != 0, r.quadrant >= 2};
    if (!q.useCosine && r.negative) q.negative = !q.negative; // sin(-|y|)
    if (argumentNegative) q.negative = !q.negative;           // sin(-x) = -sin x
    return q;
}

Quadrant CosineQuadrant(const Reduced<2>& r) {
    Quadrant q{(r.quadrant & 1) == 0, r.quadrant == 1 || r.quadrant == 2};
    if (!q.useCosine && r.negative) q.negative = !q.negative;
    return q;
}

// The correctly rounded value: the first stage's when Ziv's test decides it, otherwise, once in
// 2^50 or so, from the exact reduction at 576 bits.
Extended Rounded(const FirstApproximation& first, int e, std::uint64_t m, Quadrant q) {
    std::pair<int, std::uint64_t> rounded;
    if (!DecideFirst(first, rounded)) {
        const Reduced<kMaxWords> exact = Reduce<kReductionWords, kMaxWords>(e, m);
        Decide(Evaluate(exact, q.useCosine), rounded); // 2^-560 from a boundary: none known
    }
    const auto signExponent =
        static_cast<std::uint16_t>((q.negative ? x87::kSignBit : 0) | (rounded.first + x87::kBias));
    return ExtendedFromBits(signExponent, rounded.second);
}

// The argument as m 2^(e - 63) with m normalized; false when the rule for tiny arguments
// (and zeros) decides both functions.
bool Decoded(Extended x, bool& negative, int& e, std::uint64_t& m) {
    std::uint16_t se = 0;
    ExtendedToBits(x, se, m);
    negative = (se & x87::kSignBit) != 0;
    const int field = se & x87::kMaxField;
    e = field - x87::kBias;
    if (field == 0 && m != 0) { // subnormal: far below the next test's bound anyway
        e = 1 - x87::kBias - std::countl_zero(m);
        m <<= std::countl_zero(m);
    }
    // Below 2^-32 the sine rounds to x and the cosine to 1: the terms after the first are
    // under a quarter unit.
    return m != 0 && e >= -32;
}

// N words of a from its bit low on; a must hold the words up to low / 64 + N.
template <int N, int W> Words<N> BitsFrom(const Words<W>& a, int low) {
    const int word = low / 64, offset = low % 64;
    Words<N> r;
    for (int i = 0; i < N; ++i)
        r[i] = offset == 0 ? a[word + i] : (a[word + i] >> offset) | (a[word + i + 1] << (64 - offset));
    return r;
}

// As Reduce with four words of 2/pi, but from a window of the product at its point: the two bits
// above it (j mod 4) and the 192 below, short by under a unit of the window beyond the product's
// own error of 2^64 units, itself under one of the window's. That leaves at least 136 exact bits
// but for the rare argument close to a multiple of pi/2, which takes the exact reduction at once.
Reduced<2> FirstReduction(int e, std::uint64_t m) {
    constexpr int L = 4;
    Words<L> g;
    for (int i = 0; i < L; ++i)
        g[i] = kTwoOverPi[kReductionWords - L + i];
    const Words<1> mw = {m};
    const int below = 64 * L + 63 - e - 192; // the product's bits under the window, 65 to 159
    const Words<L + 1> product = Multiply<1, L>(mw, g);
    Words<L + 3> padded{}; // words beyond the product's read as zeros
    for (int i = 0; i < L + 1; ++i)
        padded[i] = product[i];
    const Words<4> window = BitsFrom<4>(padded, below);
    Reduced<2> r{};
    r.quadrant = static_cast<int>(window[3] & 3);
    Words<3> fraction = {window[0], window[1], window[2]};
    if ((fraction[2] >> 63) != 0) { // r = fraction - 1
        r.negative = true;
        r.quadrant = (r.quadrant + 1) & 3;
        Words<3> complement{};
        Subtract(complement, fraction);
        fraction = complement;
    }
    const int top = LeadingBit(fraction);
    if (top - 1 >= 64 * 2 + 8) {
        const Words<4> padded3 = {fraction[0], fraction[1], fraction[2], 0};
        r.fraction = BitsFrom<2>(padded3, top - 127);
        r.exponent = top + 1 - 192;
        r.exactBits = top - 1;
        return r;
    }
    const Reduced<kMaxWords> exact = Reduce<kReductionWords, kMaxWords>(e, m);
    return {exact.quadrant,
            exact.negative,
            exact.exponent,
            {exact.fraction[kMaxWords - 2], exact.fraction[kMaxWords - 1]},
            exact.exactBits};
}

// sin x and cos x, each only when asked for, from one reduction and one first stage (or
// without it, for the tests of the slower stages).
void SineCosine(Extended x, Extended* sine, Extended* cosine, bool firstStage = true) {
    bool negative = false;
    int e = 0;
    std::uint64_t m = 0;
    if (!Decoded(x, negative, e, m)) { // zeros keep their sign
        if (sine) *sine = x;
        if (cosine) *cosine = Extended(1);
        return;
    }
    const Reduced<2> r = FirstReduction(e, m);
    const Quadrant sineQuadrant = SineQuadrant(r, negative), cosineQuadrant = CosineQuadrant(r);
    // Which of sin|y| and cos|y| each asks for; a zero t decides nothing.
    const bool sinY = (sine && !sineQuadrant.useCosine) || (cosine && !cosineQuadrant.useCosine);
    const bool cosY = (sine && sineQuadrant.useCosine) || (cosine && cosineQuadrant.useCosine);
    FirstApproximation ofSinY{}, ofCosY{};
    if (firstStage) FirstStage(r, sinY ? &ofSinY : nullptr, cosY ? &ofCosY : nullptr);
    if (sine) *sine = Rounded(sineQuadrant.useCosine ? ofCosY : ofSinY, e, m, sineQuadrant);
    if (cosine) *cosine = Rounded(cosineQuadrant.useCosine ? ofCosY : ofSinY, e, m, cosineQuadrant);
}

} // namespace

Extended CorrectlyRoundedSine(Extended x) {
    Extended sine;
    SineCosine(x, &sine, nullptr);
    return sine;
}

Extended CorrectlyRoundedCosine(Extended x) {
    Extended cosine;
    SineCosine(x, nullptr, &cosine);
    return cosine;
}

void CorrectlyRoundedSineCosine(Extended x, Extended& sine, Extended& cosine) {
    SineCosine(x, &sine, &cosine);
}

void SlowerStagesSineCosine(Extended x, Extended& sine, Extended& cosine) {
    SineCosine(x, &sine, &cosine, false);
}

bool FirstStageSineCosine(Extended x, FirstStageValue& sine, FirstStageValue& cosine) {
    bool negative = false;
    int e = 0;
    std::uint64_t m = 0;
    if (!Decoded(x, negative, e, m)) return false;
    const Reduced<2> r = FirstReduction(e, m);
    FirstApproximation ofSinY{}, ofCosY{};
    FirstStage(r, &ofSinY, &ofCosY);
    const auto value = [](const FirstApproximation& a) {
        return FirstStageValue{static_cast<std::uint64_t>(a.t >> 64), static_cast<std::uint64_t>(a.t),
                               a.scale};
    };
    const bool odd = (r.quadrant & 1) != 0;
    sine = value(odd ? ofCosY : ofSinY);
    cosine = value(odd ? ofSinY : ofCosY);
    return true;
}
