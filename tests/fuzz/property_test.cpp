// Thousands of random parameter sets, each read and drawn on a headless view and checked
// against the replay of the loop rules (fuzz/drawing_replay.h): the drawing ends, every pixel is
// white, dark red or green, the curves and points are those the running sums give, and an
// error leaves exactly what was drawn before it. The seeds are fixed, so a failure names its
// block and set and comes back on every run.

#include "drawing_replay.h"
#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kBlocks = 8;
constexpr int kSetsPerBlock = 400;

// Values from the raw output of a fixed generator (its sequence is the same everywhere),
// mapped by our own arithmetic rather than the library's distributions.
class ParameterSource {
  public:
    explicit ParameterSource(std::uint64_t seed) : rng_(seed) {}

    DrawingInput Next() {
        std::array<double, kParameterCount> v;
        for (int i = 0; i < 6; ++i)
            v[i] = Projection();
        Window(v[6], v[7], 5);
        Window(v[8], v[9], 3);
        Bounds(v[10], v[11]);
        Bounds(v[12], v[13]);

        DrawingInput input;
        const int form = Below(20);
        if (form < 7) { // texts, as typed into the panel
            for (int i = 0; i < kParameterCount; ++i)
                input.texts[i] = Text(v[i]);
            if (Below(8) == 0) input.texts[Below(kParameterCount)] = AwkwardText();
            return input;
        }
        input.fromTexts = false;
        for (int i = 0; i < kParameterCount; ++i) {
            if (form < 16) { // what the panel stores
                try {
                    v[i] = ReduceToStored(v[i]);
                } catch (const std::exception&) {
                    v[i] = std::copysign(kLargestStored, v[i]);
                }
            } else if (form >= 18 && Below(3) == 0) { // beyond anything the panel stores
                v[i] = Below(2) ? Signed(std::ldexp(Between(1, 2), 1016 + Below(8)))
                                : Signed(std::ldexp(Between(1, 2), -1074 + Below(60)));
            }
            input.values[i] = v[i];
        }
        return input;
    }

  private:
    std::uint64_t Bits() { return rng_(); }
    int Below(int n) { return static_cast<int>(Bits() % static_cast<std::uint64_t>(n)); }
    double Unit() { return static_cast<double>(Bits() >> 11) * 0x1p-53; } // [0, 1)
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    double Signed(double x) { return Below(2) ? -x : x; }

    // Any magnitude the panel can hold, 2^-130 to just below 2^127.
    double AnyMagnitude() { return Signed(std::ldexp(Between(1, 2), Below(257) - 130)); }

    double Projection() {
        static constexpr double kPlain[] = {0, 0.5, -0.5, 1, -1, 0.25, 2, -0.75};
        static constexpr double kExtreme[] = {kLargestStored, -kLargestStored, 0x1p-128,
                                              1e19,           -0x1p63,         0x1p62};
        const int kind = Below(10);
        if (kind < 4) return kPlain[Below(8)];
        if (kind < 7) return Between(-2, 2);
        if (kind < 9) return AnyMagnitude();
        return kExtreme[Below(6)];
    }

    // Left and right (or bottom and top) edge; typical is the default half width.
    void Window(double& low, double& high, double typical) {
        switch (Below(10)) {
        case 5: // mirrored
            high = -Between(0.5, 2) * typical;
            low = Between(0.5, 2) * typical;
            return;
        case 6: // degenerate
            low = high = Below(2) ? 0 : Between(-10, 10);
            return;
        case 7: // narrow: huge scales, pixels far outside the 32-bit range
            low = Between(-10, 10);
            high = low + std::ldexp(1.0, -Below(60));
            return;
        case 8:
            low = AnyMagnitude();
            high = AnyMagnitude();
            return;
        case 9: // off centre
            low = Between(-20, 20);
            high = low + Between(0.1, 20);
            return;
        default:
            low = -Between(0.5, 2) * typical;
            high = Between(0.5, 2) * typical;
        }
    }

    // Lower and upper bound of fi or psi.
    void Bounds(double& low, double& high) {
        static constexpr double kKnownSpans[][2] = {{0, 6.28},     {0, 100}, {-3.14, 3.14}, {3.09, 65.67},
                                                    {8.87, 92.36}, {0, 10},  {1e19, 2e19}};
        switch (Below(10)) {
        case 4: {
            const auto& span = kKnownSpans[Below(7)];
            low = span[0];
            high = span[1];
            return;
        }
        case 5: // decreasing
            high = Between(-7, 7);
            low = high + Between(0.5, 10);
            return;
        case 6: // equal
            low = high = Below(2) ? 0 : Between(-7, 7);
            return;
        case 7: // beyond 2^63, where sine and cosine give 0
            low = Signed(std::ldexp(Between(1, 2), 63 + Below(63)));
            high = low + std::fabs(low) * Between(-0.5, 1);
            return;
        case 8:
            low = AnyMagnitude();
            high = AnyMagnitude();
            return;
        case 9: // at the edges of the stored range
            low = Below(2) ? Signed(kLargestStored) : Signed(std::ldexp(Between(1, 2), -128 + Below(4)));
            high = Below(2) ? Signed(kLargestStored) : Signed(std::ldexp(Between(1, 2), -128 + Below(4)));
            return;
        default:
            low = Below(2) ? 0 : Between(-7, 7);
            high = low + Between(0.5, 10);
        }
    }

    // The value as someone might type it.
    std::string Text(double value) {
        static constexpr const char* kFormats[] = {"%.17g", "%.6g", "%.12e", "%.3f", "%.10E", "%g"};
        char text[512];
        std::snprintf(text, sizeof text, kFormats[Below(6)], value);
        std::string typed = std::string(Below(4) == 0 ? Below(3) + 1 : 0, ' ');
        if (value >= 0 && Below(4) == 0) typed += '+';
        return typed + text;
    }

    std::string AwkwardText() {
        static const std::string kTexts[] = {"6,28",
                                             "-.5",
                                             "e5",
                                             ".",
                                             "5.",
                                             "1e38",
                                             "1.7e38",
                                             "1.8e38",
                                             "1e-39",
                                             "3e-39",
                                             "1e5000",
                                             "",
                                             " ",
                                             "-",
                                             "12x",
                                             "5 ",
                                             std::string(300, '9'),
                                             "0." + std::string(60, '0') + "1",
                                             "1e-4950",
                                             "0x10"};
        return kTexts[Below(20)];
    }

    std::mt19937_64 rng_;
};

// What a block of sets went through, so that a generator that stops reaching a path shows.
struct Tally {
    int complete = 0;
    int readFailures = 0;
    int divisionByZero = 0;
    int invalidOperation = 0;
    int overflow = 0;
};

class PropertyRun : public ::testing::TestWithParam<int> {};

TEST_P(PropertyRun, EveryDrawingEndsAsTheLoopRulesSay) {
    const int block = GetParam();
    ParameterSource source(0x70F05u + static_cast<std::uint64_t>(block));
    DrawingChecker checker; // drawings follow one another, as Start presses do
    Tally tally;
    int failures = 0;
    for (int set = 0; set < kSetsPerBlock && failures < 5; ++set) {
        const DrawingInput input = source.Next();
        const std::string fault = checker.Run(input);
        if (!fault.empty()) {
            ADD_FAILURE() << "block " << block << ", set " << set << ": " << fault << "\n  "
                          << DescribeDrawingInput(input);
            ++failures;
            checker.Reset();
            continue;
        }
        const DrawingRecord& r = checker.Last();
        if (!r.failed)
            ++tally.complete;
        else if (r.readFailed)
            ++tally.readFailures;
        else if (r.message == "Floating point division by zero")
            ++tally.divisionByZero;
        else if (r.message == "Invalid floating point operation")
            ++tally.invalidOperation;
        else
            ++tally.overflow;
    }
    // Each block reaches every way a drawing can end.
    EXPECT_GT(tally.complete, kSetsPerBlock / 10);
    EXPECT_GT(tally.readFailures, 0);
    EXPECT_GT(tally.divisionByZero, 0);
    EXPECT_GT(tally.invalidOperation, 0);
    EXPECT_GT(tally.overflow, 0);
}

INSTANTIATE_TEST_SUITE_P(, PropertyRun, ::testing::Range(0, kBlocks),
                         [](const auto& info) { return "Block" + std::to_string(info.param); });

} // namespace
