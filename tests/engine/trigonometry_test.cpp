// Sine, Cosine and SineCosine against MPFR's correctly rounded values at a 64-bit significand, bit for
// bit: 1.2 10^7 arguments over the drawing's range, the whole range up to 2^63, the arguments
// closest to multiples of pi/2 and to the first stage's table points, and the boundaries of the
// special rules; the slower stages alone, and the first stage's error bound.

#include "floatmath.h"
#include "trigonometry.h"

#include "splitmix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <mpfr.h>

namespace {

struct Bits {
    std::uint16_t se;
    std::uint64_t m;
    bool operator==(const Bits&) const = default;
};

Bits Of(Extended x) {
    Bits b;
    ExtendedToBits(x, b.se, b.m);
    return b;
}

std::string Show(Bits b) {
    std::ostringstream out;
    out << std::hex << b.se << ':' << b.m;
    return out.str();
}

void PrintTo(const Bits& b, std::ostream* out) {
    *out << Show(b);
}

// MPFR's sine or cosine of a finite nonzero argument below 2^63, to nearest even.
class Reference {
  public:
    Reference() {
        mpfr_init2(x_, 64);
        mpfr_init2(y_, 64);
    }
    ~Reference() {
        mpfr_clear(x_);
        mpfr_clear(y_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    Bits Of(Bits arg, bool cosine) {
        const int field = arg.se & 0x7fff;
        const long exponent = (field == 0 ? 1 : field) - 16383 - 63;
        mpfr_set_ui_2exp(x_, 0, 0, MPFR_RNDN);
        for (int shift = 48; shift >= 0; shift -= 16) { // exact: 64 bits, 16 at a time
            mpfr_mul_2ui(x_, x_, 16, MPFR_RNDN);
            mpfr_add_ui(x_, x_, static_cast<unsigned long>((arg.m >> shift) & 0xffff), MPFR_RNDN);
        }
        mpfr_mul_2si(x_, x_, exponent, MPFR_RNDN);
        if (arg.se & 0x8000) mpfr_neg(x_, x_, MPFR_RNDN);
        if (cosine)
            mpfr_cos(y_, x_, MPFR_RNDN);
        else
            mpfr_sin(y_, x_, MPFR_RNDN);
        const long top = mpfr_get_exp(y_) - 1; // y = 0.1... x 2^exp
        const bool negative = mpfr_sgn(y_) < 0;
        mpfr_abs(y_, y_, MPFR_RNDN);
        mpfr_mul_2si(y_, y_, 63 - top, MPFR_RNDN); // the significand as an integer
        std::uint64_t m = 0;
        for (int i = 0; i < 4; ++i) { // 16 bits at a time, top first
            mpfr_mul_2si(y_, y_, -48 + 16 * i, MPFR_RNDN);
            const unsigned long part = mpfr_get_ui(y_, MPFR_RNDZ);
            m = (m << 16) | part;
            mpfr_sub_ui(y_, y_, part, MPFR_RNDN);
            mpfr_mul_2si(y_, y_, 48 - 16 * i, MPFR_RNDN);
        }
        return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (top + 16383)), m};
    }

  private:
    mpfr_t x_, y_;
};

Bits FromDouble(double d) {
    return Of(Extended(d));
}

// An argument of the kind each range asks for.
enum class Range { Drawing, DrawingExtended, Whole, NearHalfPiMultiples, NearTablePoints };

Bits Argument(Range range, Random& r) {
    const auto sign = static_cast<std::uint16_t>(r.Next() & 0x8000);
    switch (range) {
    case Range::Drawing: // doubles up to 400 in magnitude, as the fields and steps give
        return FromDouble((static_cast<double>(r.Next() >> 11) * 0x1p-53 - 0.5) * (r.Below(2) ? 800 : 16));
    case Range::DrawingExtended: // extended values up to 512, as the views compute them
        return {static_cast<std::uint16_t>(sign | (0x3fff - 10 + r.Below(19))), r.Next() | (1ULL << 63)};
    case Range::Whole: // every binade from 2^-40 to 2^62
        return {static_cast<std::uint16_t>(sign | (0x3fff - 40 + r.Below(103))), r.Next() | (1ULL << 63)};
    case Range::NearHalfPiMultiples: { // k pi/2 for k up to 2^40, and a few units either side
        const Extended k = static_cast<double>(r.Next() >> (24 + r.Below(40)));
        Bits b = Of(k * (kExtendedPi / 2));
        if (b.m == 0) return FromDouble(1);
        b.m += (r.Next() & 15) - 8;
        b.m |= 1ULL << 63;
        return b;
    }
    case Range::NearTablePoints: { // j pi/2 +- i/128, a few units either side: the first stage's
        // table points k/64 (i even) and the boundaries between them (i odd), 1/128 among them,
        // with j = 0 a quarter of the time (the closest) and up to 2^40 otherwise
        const Extended j =
            r.Below(4) == 0 ? Extended(0.0) : Extended(static_cast<double>(r.Next() >> (24 + r.Below(40))));
        const Extended offset = Extended(1 + r.Below(101)) / Extended(128);
        Bits b = Of(r.Below(2) ? j * (kExtendedPi / 2) + offset : j * (kExtendedPi / 2) - offset);
        b.m += (r.Next() & 15) - 8;
        b.m |= 1ULL << 63;
        b.se = static_cast<std::uint16_t>((b.se & 0x7fff) | sign);
        return b;
    }
    }
    return FromDouble(1);
}

struct Case {
    std::string name;
    Range range;
    std::uint64_t seed;
    long first; // the arguments of the seed's sequence from first, count of them
    long count;
};

// 1.2 10^7 arguments, each through both functions, in cases that can run side by side: four
// seeds a range, each seed's sequence in two halves (a, b), so that a case takes well under
// its timeout under the sanitizers on a loaded machine.
std::vector<Case> Cases() {
    const struct {
        const char* name;
        Range range;
        long perSeed;
    } ranges[] = {{"Drawing", Range::Drawing, 750'000},
                  {"DrawingExtended", Range::DrawingExtended, 625'000},
                  {"Whole", Range::Whole, 625'000},
                  {"NearHalfPiMultiples", Range::NearHalfPiMultiples, 500'000},
                  {"NearTablePoints", Range::NearTablePoints, 500'000}};
    std::vector<Case> cases;
    std::uint64_t seed = 0;
    for (const auto& range : ranges)
        for (int k = 1; k <= 4; ++k) {
            ++seed;
            const long half = range.perSeed / 2;
            cases.push_back({range.name + std::to_string(k) + 'a', range.range, seed, 0, half});
            cases.push_back(
                {range.name + std::to_string(k) + 'b', range.range, seed, half, range.perSeed - half});
        }
    return cases;
}

class TrigonometryAgainstMpfr : public testing::TestWithParam<Case> {};

TEST_P(TrigonometryAgainstMpfr, CorrectlyRounded) {
    const Case c = GetParam();
    Random r{0x7219000 + c.seed};
    for (long i = 0; i < c.first; ++i) // drawn without MPFR, the cheap part
        Argument(c.range, r);
    Reference reference;
    long mismatches = 0;
    std::string first;
    for (long i = 0; i < c.count; ++i) {
        const Bits arg = Argument(c.range, r);
        const Extended x = ExtendedFromBits(arg.se, arg.m);
        Extended sine, cosine; // the pair the sweep takes, from one reduction
        SineCosine(x, sine, cosine);
        for (const bool isCosine : {false, true}) {
            const Bits got = Of(isCosine ? Cosine(x) : Sine(x));
            const Bits want = reference.Of(arg, isCosine);
            if (got == want && Of(isCosine ? cosine : sine) == want) continue;
            if (mismatches++ < 5)
                first += std::string(isCosine ? "cos " : "sin ") + Show(arg) + ": " + Show(got) + ", MPFR " +
                         Show(want) + "\n";
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Ranges, TrigonometryAgainstMpfr, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Integers nearest to a multiple of pi/2 below 2^63 (numerators of the continued fraction's
// convergents of pi/2): the reduction must keep its precision through the cancellation.
TEST(TrigonometryAgainstMpfr, ArgumentsClosestToMultiplesOfHalfPi) {
    constexpr std::uint64_t kNumerators[] = {
        11,
        344,
        355,
        51819,
        52174,
        260515,
        573204,
        4846147,
        5419351,
        37362253,
        42781604,
        122925461,
        411557987,
        534483448,
        2549491779,
        3083975227,
        17969367914,
        21053343141,
        881156436695,
        902209779836,
        2685575996367,
        8958937768937,
        65398140378926,
        74357078147863,
        139755218526789,
        214112296674652,
        5920787228742393,
        6134899525417045,
        12055686754159438,
        18190586279576483,
        48436859313312404,
        66627445592888887,
        181691750499090178,
        248319196091979065,
        430010946591069243,
        1108341089274117551,
        1538352035865186794,
        2646693125139304345,
    };
    Reference reference;
    for (const std::uint64_t n : kNumerators)
        for (const bool negative : {false, true}) {
            const Bits arg = Of(negative ? -Extended(n) : Extended(n));
            const Extended x = ExtendedFromBits(arg.se, arg.m);
            EXPECT_EQ(Of(Sine(x)), reference.Of(arg, false)) << "sin " << n;
            EXPECT_EQ(Of(Cosine(x)), reference.Of(arg, true)) << "cos " << n;
        }
}

// The last stage, which takes over when the first cannot decide (once in 2^50 or so, so that
// random arguments never reach it), alone over every range.
TEST(TrigonometryAgainstMpfr, SlowerStagesAlone) {
    Random r{0x7219100};
    Reference reference;
    for (const Range range : {Range::Drawing, Range::DrawingExtended, Range::Whole,
                              Range::NearHalfPiMultiples, Range::NearTablePoints})
        for (int i = 0; i < 10'000; ++i) {
            const Bits arg = Argument(range, r);
            Extended sine, cosine;
            SlowerStagesSineCosine(ExtendedFromBits(arg.se, arg.m), sine, cosine);
            ASSERT_EQ(Of(sine), reference.Of(arg, false)) << "sin " << Show(arg);
            ASSERT_EQ(Of(cosine), reference.Of(arg, true)) << "cos " << Show(arg);
        }
}

// The first stage's values lie within the bound its Ziv's test assumes, measured at 320 bits:
// an error beyond it would round wrongly only near a boundary, which random arguments miss.
TEST(TrigonometryAgainstMpfr, FirstStageWithinItsBound) {
    mpfr_t x, exact, t;
    mpfr_inits2(320, x, exact, t, static_cast<mpfr_ptr>(nullptr));
    const auto set = [](mpfr_t to, std::uint64_t high, std::uint64_t low, long exponent) {
        mpfr_set_ui_2exp(to, 0, 0, MPFR_RNDN);
        for (const std::uint64_t word : {high, low})
            for (int shift = 48; shift >= 0; shift -= 16) { // exact: 16 bits at a time
                mpfr_mul_2ui(to, to, 16, MPFR_RNDN);
                mpfr_add_ui(to, to, static_cast<unsigned long>((word >> shift) & 0xffff), MPFR_RNDN);
            }
        mpfr_mul_2si(to, to, exponent, MPFR_RNDN);
    };
    Random r{0x7219200};
    double worst = 0;
    for (const Range range : {Range::Drawing, Range::DrawingExtended, Range::Whole,
                              Range::NearHalfPiMultiples, Range::NearTablePoints})
        for (int i = 0; i < 20'000; ++i) {
            const Bits arg = Argument(range, r);
            FirstStageValue sine{}, cosine{};
            if (!FirstStageSineCosine(ExtendedFromBits(arg.se, arg.m), sine, cosine)) continue;
            const int field = arg.se & 0x7fff;
            set(x, 0, arg.m, (field == 0 ? 1 : field) - 16383 - 63);
            for (const bool isCosine : {false, true}) {
                const FirstStageValue& v = isCosine ? cosine : sine;
                if (isCosine)
                    mpfr_cos(exact, x, MPFR_RNDN);
                else
                    mpfr_sin(exact, x, MPFR_RNDN);
                mpfr_abs(exact, exact, MPFR_RNDN);
                set(t, v.high, v.low, v.scale);
                mpfr_sub(t, t, exact, MPFR_RNDN);
                mpfr_mul_2si(t, t, -v.scale, MPFR_RNDN); // in units of t
                const double error = std::abs(mpfr_get_d(t, MPFR_RNDN));
                if (error > worst) worst = error;
                ASSERT_LE(error, kFirstStageError) << (isCosine ? "cos " : "sin ") << Show(arg);
            }
        }
    mpfr_clears(x, exact, t, static_cast<mpfr_ptr>(nullptr));
    EXPECT_GT(worst, 0); // the stage was measured at all
}

// The rules at the ends: signed zeros and tiny arguments, 2^63 and beyond, NaN.
TEST(Trigonometry, RulesAtTheEnds) {
    EXPECT_EQ(Of(Sine(Extended(-0.0))), Of(Extended(-0.0)));
    EXPECT_EQ(Of(Cosine(Extended(-0.0))), Of(Extended(1)));
    const Extended tiny = ExtendedFromBits(0x8000, 1); // the smallest subnormal, negative
    EXPECT_EQ(Of(Sine(tiny)), Of(tiny));
    EXPECT_EQ(Of(Cosine(tiny)), Of(Extended(1)));
    const Extended justBelow = ExtendedFromBits(0x403d, ~0ULL); // 2^63 less one unit
    Reference reference;
    EXPECT_EQ(Of(Sine(justBelow)), reference.Of(Of(justBelow), false));
    for (const double big : {0x1p63, -0x1p63, 1e300, -HUGE_VAL, HUGE_VAL}) {
        EXPECT_EQ(Of(Sine(big)), Of(Extended(0.0)));
        EXPECT_EQ(Of(Cosine(big)), Of(Extended(0.0)));
    }
    EXPECT_THROW(Sine(Extended(NAN)), MathError);
    EXPECT_THROW(Cosine(Extended(NAN)), MathError);
}

} // namespace
