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

// Taylor terms for a precision of W words: (pi/4)^(2K) / (2K)! below 2^-(64 W + 8).
constexpr int Terms(int words) {
    return words == 2 ? 17 : words == 4 ? 28 : 52;
}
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

template <int A, int B> Words<A + B> Multiply(const Words<A>& a, const Words<B>& b) {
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
template <int W> Words<W> MultiplyHigh(const Words<W>& a, const Words<W>& b) {
    const Words<2 * W> p = Multiply<W, W>(a, b);
    Words<W> r;
    for (int i = 0; i < W; ++i)
        r[i] = p[W + i];
    return r;
}

template <int W> std::uint64_t Subtract(Words<W>& a, const Words<W>& b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < W; ++i) {
        const U128 t = static_cast<U128>(a[i]) - b[i] - borrow;
        a[i] = static_cast<std::uint64_t>(t);
        borrow = static_cast<std::uint64_t>(t >> 64) & 1;
    }
    return borrow;
}

template <int W> void Add(Words<W>& a, const Words<W>& b) {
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
// fraction a normalized 576-bit fraction in [1/2, 1).
struct Reduced {
    int quadrant; // j mod 4
    bool negative;
    int exponent;
    Words<kMaxWords> fraction;
    int exactBits; // of fraction, as far as the truncation of 2/pi allows
};

// Clears the bits from index on.
template <int W> void KeepBelow(Words<W>& a, int index) {
    for (int i = W - 1; i >= 0 && 64 * i + 63 >= index; --i)
        a[i] = 64 * i >= index ? 0 : a[i] & ((1ULL << (index - 64 * i)) - 1);
}

// With the first L words of 2/pi; L = kReductionWords is exact enough for every argument.
template <int L> Reduced Reduce(int e, std::uint64_t m) {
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

    Reduced r{};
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
    r.fraction = Shifted<kMaxWords, kProductWords>(p, 64 * kMaxWords - 1 - top);
    r.exponent = top + 1 - point;
    // G falls short of 2/pi by less than a unit, so the product by less than m < 2^64 units.
    r.exactBits = top - 64;
    return r;
}

// sin|y| or cos|y| for the reduced argument, as t * 2^scale with an error below err units of
// t; W words of precision.
template <int W> struct Approximation {
    Words<2 * W + 1> t;
    int scale;
    Words<2 * W + 1> err;
};

template <int W> Approximation<W> Evaluate(const Reduced& r, bool cosine) {
    // |y| = |r| pi/2 = Y 2^ey with Y a normalized fraction: error under 2^-(64 W - 3).
    Words<W> rw, pw;
    for (int i = 0; i < W; ++i) {
        rw[i] = r.fraction[kMaxWords - W + i];
        pw[i] = kPiOverFour[kMaxWords - W + i];
    }
    Words<2 * W> q = Multiply<W, W>(rw, pw);
    int ey = r.exponent + 1;
    if (!Bit(q, 128 * W - 1)) {
        q = Shifted<2 * W, 2 * W>(q, 1);
        --ey;
    }
    Words<W> y;
    for (int i = 0; i < W; ++i)
        y[i] = q[W + i];

    // z = y^2 in fixed point, then 1 - u with u = z (c1 - z (c2 - ... z cK)) by Horner's rule,
    // c_k = 1/(2k+1)! for the sine and 1/(2k)! for the cosine: one product a term. Every step
    // truncates by less than a unit or two and, z being below 0.62, none magnifies an
    // earlier error.
    const Words<W> z = Shifted<W, W>(MultiplyHigh(y, y), 2 * ey);
    const auto top = [](const Words<kMaxWords>& c) {
        Words<W> d;
        for (int i = 0; i < W; ++i)
            d[i] = c[kMaxWords - W + i];
        return d;
    };
    const Words<kMaxWords>* c = cosine ? kFactorials.cosine : kFactorials.sine;
    Words<W> p = top(c[Terms(W)]);
    for (int k = Terms(W) - 1; k >= 1; --k) {
        Words<W> next = top(c[k]);
        Subtract(next, MultiplyHigh(z, p));
        p = next;
    }
    const Words<W> u = MultiplyHigh(z, p);

    // The result within 2^-(64 W - 8), relative for the sine (Y (1 - u)), absolute for the
    // cosine (1 - u, at least 0.7).
    Approximation<W> a{};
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
template <int W> bool Decide(const Approximation<W>& a, std::pair<int, std::uint64_t>& result) {
    Words<2 *W + 1> low = a.t, high = a.t;
    Subtract(low, a.err);
    Add(high, a.err);
    const auto lowRounded = RoundToSignificand(low, a.scale);
    result = RoundToSignificand(high, a.scale);
    return lowRounded == result;
}

// Which function of y, and its sign, gives sin or cos of j pi/2 + y.
struct Quadrant {
    bool useCosine;
    bool negative;
};

Quadrant SineQuadrant(const Reduced& r, bool argumentNegative) {
    Quadrant q{(r.quadrant & 1) != 0, r.quadrant >= 2};
    if (!q.useCosine && r.negative) q.negative = !q.negative; // sin(-|y|)
    if (argumentNegative) q.negative = !q.negative;           // sin(-x) = -sin x
    return q;
}

Quadrant CosineQuadrant(const Reduced& r) {
    Quadrant q{(r.quadrant & 1) == 0, r.quadrant == 1 || r.quadrant == 2};
    if (!q.useCosine && r.negative) q.negative = !q.negative;
    return q;
}

// The correctly rounded value: at 128 bits when Ziv's test decides it, otherwise from the
// exact reduction at 256 and then 576 bits.
Extended Rounded(const Reduced& r, int e, std::uint64_t m, Quadrant q) {
    std::pair<int, std::uint64_t> rounded;
    if (!Decide(Evaluate<2>(r, q.useCosine), rounded)) {
        const Reduced exact = Reduce<kReductionWords>(e, m);
        if (!Decide(Evaluate<4>(exact, q.useCosine), rounded))
            Decide(Evaluate<kMaxWords>(exact, q.useCosine), rounded); // 2^-560 from a boundary: none known
    }
    const auto signExponent =
        static_cast<std::uint16_t>((q.negative ? x87::kSignBit : 0) | (rounded.first + x87::kBias));
    return ExtendedFromBits(signExponent, rounded.second);
}

// sin x and cos x, each only when asked for, from one reduction.
void SineCosine(Extended x, Extended* sine, Extended* cosine) {
    std::uint16_t se = 0;
    std::uint64_t m = 0;
    ExtendedToBits(x, se, m);
    const bool negative = (se & x87::kSignBit) != 0;
    const int field = se & x87::kMaxField;
    int e = field - x87::kBias;
    if (field == 0 && m != 0) { // subnormal: far below the next test's bound anyway
        e = 1 - x87::kBias - std::countl_zero(m);
        m <<= std::countl_zero(m);
    }
    // Below 2^-32 the sine rounds to x and the cosine to 1: the terms after the first are
    // under a quarter unit. Zeros keep their sign.
    if (m == 0 || e < -32) {
        if (sine) *sine = x;
        if (cosine) *cosine = Extended(1);
        return;
    }
    // Eight words of 2/pi leave hundreds of exact bits but for the rare argument very close
    // to a multiple of pi/2; that one takes the exact reduction at once.
    Reduced r = Reduce<8>(e, m);
    if (r.exactBits < 64 * 2 + 8) r = Reduce<kReductionWords>(e, m);
    if (sine) *sine = Rounded(r, e, m, SineQuadrant(r, negative));
    if (cosine) *cosine = Rounded(r, e, m, CosineQuadrant(r));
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
