// The software extended type against the x87 unit, bit for bit, on random operands that
// favour what is hard to get right: specials, subnormals, results at the edges of the
// range, exact ties and carries out of the significand. Only on x86-64, where long double
// is the reference.

#include "extended.h"

#include "splitmix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

namespace {

struct Bits {
    std::uint16_t se;
    std::uint64_t m;
    bool operator==(const Bits&) const = default;
};

Bits Of(long double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    Bits b;
    std::memcpy(&b.m, bytes, 8);
    std::memcpy(&b.se, bytes + 8, 2);
    return b;
}

Bits Of(SoftExtended x) {
    return {x.SignExponent(), x.Significand()};
}

long double Hard(Bits b) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &b.m, 8);
    std::memcpy(bytes + 8, &b.se, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

SoftExtended Soft(Bits b) {
    return SoftExtended::FromBits(b.se, b.m);
}

std::string Show(Bits b) {
    std::ostringstream out;
    out << std::hex << b.se << ':' << b.m;
    return out.str();
}

// The integer bit as the exponent field demands it: the engine makes no other encodings.
Bits Canonical(std::uint16_t sign, int field, std::uint64_t m) {
    if (field <= 0) {
        field = 0;
        m &= ~(1ULL << 63);
    } else if (field >= 0x7fff) {
        field = 0x7fff;
        m |= 1ULL << 63;
    } else {
        m |= 1ULL << 63;
    }
    return {static_cast<std::uint16_t>(sign | field), m};
}

constexpr Bits kSpecials[] = {
    {0x0000, 0},
    {0x8000, 0},
    {0x7fff, 1ULL << 63},
    {0xffff, 1ULL << 63},
    {0x7fff, 0xc000000000000000},
    {0xffff, 0xc000000000000000},
    {0x7fff, 0x8000000000000001},
    {0x7fff, 0xc000000000000123},
    {0x0000, 1},
    {0x8000, 0x7fffffffffffffff},
    {0x0001, 1ULL << 63},
    {0x7ffe, ~0ULL},
    {0x3fff, 1ULL << 63},
    {0xbfff, 1ULL << 63},
    {0x3ffe, ~0ULL},
    {0x403e, 1ULL << 63},
    {0xc03e, 1ULL << 63},
    {0x401d, 0xffffffff00000000},
};

// An operand: one of several families, each aimed at a kind of fault.
Bits Operand(Random& r) {
    const auto sign = static_cast<std::uint16_t>(r.Next() & 0x8000);
    switch (r.Below(9)) {
    case 0: // anywhere
        return Canonical(sign, r.Below(0x7fff), r.Next());
    case 1:
        return kSpecials[r.Below(std::size(kSpecials))];
    case 2: // near the ends of the range, subnormals included
        return Canonical(sign, r.Below(2) ? r.Below(140) : 0x7ffe - r.Below(140), r.Next());
    case 3: { // few significant bits: exact results and ties
        const int bits = 1 + r.Below(64);
        return Canonical(sign, 0x3fff - 40 + r.Below(80), r.Next() & (~0ULL << (64 - bits)));
    }
    case 4: // all ones below the top, or a power of two and a little: carries
        return Canonical(sign, 0x3fff - 70 + r.Below(140),
                         r.Below(2) ? ~0ULL - (r.Next() & 0xff) : (1ULL << 63) + (r.Next() & 0xff));
    case 5: // NaNs, quiet and signaling
        return Canonical(sign, 0x7fff, (r.Next() | 1) & (r.Below(2) ? ~0ULL : ~(1ULL << 62)));
    case 6: { // 32-bit halves at their ends: the limbs' carries and a quotient digit's corrections
        constexpr std::uint64_t kHalves[] = {0, 1, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};
        const auto half = [&] { return r.Below(2) ? kHalves[r.Below(std::size(kHalves))] : r.Next() >> 32; };
        return Canonical(sign, 0x3fff - 40 + r.Below(80), (half() << 32) | half());
    }
    default: // the drawing's own magnitudes
        return Canonical(sign, 0x3fff - 20 + r.Below(60), r.Next());
    }
}

// The second operand close to the first: cancellation, sticky bits, alignment at every
// shift, and products or quotients that reach the ends of the range.
Bits Partner(Random& r, Bits a) {
    const int field = a.se & 0x7fff;
    const auto sign = static_cast<std::uint16_t>(r.Next() & 0x8000);
    switch (r.Below(6)) {
    case 0:
        return Canonical(sign, field - 70 + r.Below(141), r.Next());
    case 5: // the same upper half as a: a quotient's first digit estimated too large
        return Canonical(sign, field - 2 + r.Below(5),
                         (a.m & 0xffffffff00000000) | (r.Next() >> (32 + r.Below(32))));
    case 1: // a few units away from a
        return Canonical(sign, field, a.m + (r.Next() & 7) - 4);
    case 2: // the product at the ends of the range
        return Canonical(sign,
                         0x3fff + (r.Below(2) ? 0x3fff : -0x3fff - 64) - (field - 0x3fff) + r.Below(130) - 65,
                         r.Next());
    case 3: // the quotient at the ends of the range
        return Canonical(sign, field + (r.Below(2) ? 0x3fff : -0x3fff - 64) + r.Below(130) - 65, r.Next());
    default:
        return Operand(r);
    }
}

enum class Op {
    Add,
    Subtract,
    Multiply,
    Divide,
    Compare,
    ToDouble,
    FromDouble,
    FromInteger,
    ToInteger,
    ToNearestInteger,
    Sqrt,
    Round,
    Scale
};

struct Case {
    const char* name;
    Op op;
    long count;
};

// 10^8 comparisons in all, split so that the cases run side by side.
constexpr Case kCases[] = {
    {"Add", Op::Add, 16'000'000},
    {"Subtract", Op::Subtract, 16'000'000},
    {"Multiply", Op::Multiply, 16'000'000},
    {"Divide", Op::Divide, 16'000'000},
    {"Compare", Op::Compare, 12'000'000},
    {"ToDouble", Op::ToDouble, 8'000'000},
    {"FromDouble", Op::FromDouble, 4'000'000},
    {"FromInteger", Op::FromInteger, 4'000'000},
    {"ToInteger", Op::ToInteger, 2'000'000},
    {"ToNearestInteger", Op::ToNearestInteger, 2'000'000},
    {"Sqrt", Op::Sqrt, 2'000'000},
    {"Round", Op::Round, 2'000'000},
    {"Scale", Op::Scale, 2'000'000},
};

// Kept apart from the sanitizers' float checks: a zero divisor is one of the cases.
__attribute__((no_sanitize("float-divide-by-zero"))) long double HardDivide(long double a, long double b) {
    return a / b;
}

int Order(std::partial_ordering o) {
    return o == std::partial_ordering::less ? -1 : o == std::partial_ordering::greater ? 1 : o == 0 ? 0 : 2;
}

int Order(long double a, long double b) {
    return a < b ? -1 : a > b ? 1 : a == b ? 0 : 2;
}

// One comparison; the text of the mismatch, or empty.
std::string Check(Op op, Random& r) {
    const Bits a = Operand(r);
    const Bits b = Partner(r, a);
    const long double x = Hard(a), y = Hard(b);
    const SoftExtended s = Soft(a), t = Soft(b);
    Bits want, got;
    switch (op) {
    case Op::Add:
        want = Of(x + y), got = Of(s + t);
        break;
    case Op::Subtract:
        want = Of(x - y), got = Of(s - t);
        break;
    case Op::Multiply:
        want = Of(x * y), got = Of(s * t);
        break;
    case Op::Divide:
        want = Of(HardDivide(x, y)), got = Of(s / t);
        break;
    case Op::Compare: {
        const int hard = Order(x, y), soft = Order(s <=> t);
        const bool equalHard = x == y, equalSoft = s == t;
        if (hard == soft && equalHard == equalSoft) return {};
        return "compare " + Show(a) + " " + Show(b);
    }
    case Op::ToDouble: {
        const double d = static_cast<double>(x), e = static_cast<double>(s);
        if (std::memcmp(&d, &e, sizeof d) == 0) return {};
        return "to double " + Show(a);
    }
    case Op::FromDouble: {
        const double d = std::bit_cast<double>(r.Below(4) ? r.Next() : r.Next() & 0x800fffffffffffff);
        want = Of(static_cast<long double>(d)), got = Of(SoftExtended(d));
        break;
    }
    case Op::FromInteger: {
        const std::uint64_t v = r.Next() >> r.Below(64);
        if (r.Below(2))
            want = Of(static_cast<long double>(v)), got = Of(SoftExtended(v));
        else
            want = Of(static_cast<long double>(static_cast<std::int64_t>(v))),
            got = Of(SoftExtended(static_cast<std::int64_t>(v)));
        break;
    }
    case Op::ToInteger:
        if (!(std::fabs(x) < 0x1p63L)) return {}; // out of range is undefined in C++
        if (static_cast<std::int64_t>(x) == static_cast<std::int64_t>(s)) return {};
        return "to integer " + Show(a);
    case Op::ToNearestInteger: // the x87's integer store, as llrint makes it
        if (!(std::fabs(x) < 0x1p63L) && !std::isnan(x)) return {}; // beyond is undefined in C++
        if ((std::isnan(x) ? std::numeric_limits<std::int64_t>::min() : std::llrint(x)) == RoundToInteger(s))
            return {};
        return "to nearest integer " + Show(a);
    case Op::Sqrt:
        want = Of(std::sqrt(x)), got = Of(Sqrt(s));
        break;
    case Op::Round:
        want = Of(std::round(x)), got = Of(Round(s));
        break;
    case Op::Scale: {
        const int n = r.Below(2 * 16500) - 16500;
        int e1 = 0, e2 = 0;
        const Bits f1 = Of(std::frexp(x, &e1)), f2 = Of(FrExp(s, &e2));
        if (!(f1 == f2) || e1 != e2) return "frexp " + Show(a);
        want = Of(std::ldexp(x, n)), got = Of(LdExp(s, n));
        break;
    }
    }
    if (want == got) return {};
    return Show(a) + " " + Show(b) + ": hardware " + Show(want) + ", software " + Show(got);
}

class SoftExtendedAgainstHardware : public testing::TestWithParam<Case> {};

TEST_P(SoftExtendedAgainstHardware, SameBits) {
    const Case c = GetParam();
    Random r{0x5eed0000 + static_cast<std::uint64_t>(c.op)};
    long mismatches = 0;
    std::string first;
    for (long i = 0; i < c.count; ++i) {
        std::string text = Check(c.op, r);
        if (text.empty()) continue;
        if (mismatches++ < 5) first += text + "\n";
    }
    EXPECT_EQ(mismatches, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Operations, SoftExtendedAgainstHardware, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// The drawing's constants are built from doubles and integers so that either type gets
// them: each must be the bits its decimal literal rounds to on x86-64.
TEST(ExtendedConstants, EqualTheLiteralsOfX86) {
    const struct {
        const char* name;
        Extended built;
        long double literal;
    } constants[] = {
        {"pi", kExtendedPi, 3.141592653589793238462643383279502884L},
        {"two pi", kExtendedTwoPi, 6.283185307179586476925286766559005768L},
        {"0.1", Extended(1) / 10, 0.1L},
        {"1e-12", Extended(1) / 1e12, 1e-12L},
        {"1e-15", Extended(1) / 1e15, 1e-15L},
    };
    for (const auto& c : constants) {
        Bits built;
        ExtendedToBits(c.built, built.se, built.m);
        EXPECT_EQ(Show(built), Show(Of(c.literal))) << c.name;
    }
}

} // namespace

#endif
