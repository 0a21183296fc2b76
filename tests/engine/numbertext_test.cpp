// The entered numbers: decimal text to extended, the reduction to 40 significant
// bits, the errors, and the storing of all fourteen fields.

#include "floatmath.h"
#include "numbertext.h"
#include "testview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct TextValue {
    std::string text;
    double value;
    friend void PrintTo(const TextValue& c, std::ostream* os) { *os << '"' << c.text.substr(0, 40) << '"'; }
};

class ConvertEntryValues : public ::testing::TestWithParam<TextValue> {};

TEST_P(ConvertEntryValues, StoresThisValue) {
    const TextValue& c = GetParam();
    const double got = ConvertEntry(c.text, "field");
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"'; // zero is always +0
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, ConvertEntryValues,
    ::testing::Values(TextValue{"  5", 5}, TextValue{"+5", 5}, TextValue{"5.0", 5}, TextValue{"0.5e1", 5},
                      TextValue{"50E-1", 5}, TextValue{"5.", 5}, TextValue{"-.5", -0.5},
                      TextValue{"1e2", 100}, TextValue{" -5", -5}, TextValue{"5e+0", 5}, TextValue{".", 0},
                      TextValue{"e5", 0}, TextValue{"-0", 0}, TextValue{"0.0000", 0}, TextValue{"5 ", 5},
                      TextValue{"1.5 ", 1.5}, TextValue{" -2e1   ", -20},
                      TextValue{std::string(3000, '0') + "5", 5}, // thousands of leading zeros
                      TextValue{"1e-99999999999999999999", 0},    // far below the range
                      TextValue{"0." + std::string(5000, '0') + "1", 0}));

// Forty significant bits, halves away from zero; "6.28" is 1.91EB851EB8 (hex) x 2^2.
INSTANTIATE_TEST_SUITE_P(
    Reduction, ConvertEntryValues,
    ::testing::Values(TextValue{"6.28", 0x1.91EB851EB8p+2}, TextValue{"0.1", 0.10000000000002274},
                      TextValue{"0.3", 0.3000000000001819}, TextValue{"-0.5", -0.5},
                      TextValue{"1099511627775", 1099511627775}, // 2^40 - 1: fits
                      TextValue{"1099511627777", 1099511627778}, // 2^40 + 1: a half, away from zero
                      TextValue{"-1099511627777", -1099511627778},
                      TextValue{"2199023255553", 2199023255552},   // 2^41 + 1: a quarter, toward zero
                      TextValue{"2199023255554", 2199023255556},   // 2^41 + 2: a half
                      TextValue{"2199023255551", 2199023255552})); // 2^41 - 1: carries into the exponent

// Magnitudes 0 or [2^-128, 2^127) after rounding.
INSTANTIATE_TEST_SUITE_P(
    Range, ConvertEntryValues,
    ::testing::Values(TextValue{"1e-39", 0}, TextValue{"-1e-39", 0}, TextValue{"2.93873587705e-39", 0},
                      TextValue{"2.938735877055e-39", 0x1p-128}, // rounds up onto 2^-128
                      TextValue{"3e-39", 2.9999999999996433e-39}, TextValue{"1.7e38", 1.7000000000000157e+38},
                      TextValue{"1.7014118346035e38", 0x1.FFFFFFFFFEp+126})); // the largest stored value

TEST(ParseDecimal, GivesTheNearestExtendedValue) {
    struct {
        const char* text;
        long double value;
    } const cases[] = {
        {"0.1", 0.1L},         {"6.28", 6.28L},
        {"-6.28", -6.28L},     {"1234567890123456789", 1234567890123456789.0L},
        {"1.5e27", 1.5e27L},   {"123456789.123456789e-10", 123456789.123456789e-10L},
        {"3.4e-20", 3.4e-20L},
    };
    for (const auto& c : cases) {
        const auto value = ParseDecimal(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

class Malformed : public ::testing::TestWithParam<std::string> {};

TEST_P(Malformed, IsAnErrorNamingFieldAndText) {
    const std::string& text = GetParam();
    EXPECT_FALSE(ParseDecimal(text).has_value());
    try {
        ConvertEntry(text, "fi upper bound");
        FAIL() << '"' << text << "\" was accepted";
    } catch (const NumberFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "fi upper bound: \"" + text + "\" is not a number");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Malformed,
                         ::testing::Values("", " ", "   ", "-", "+", "12x", "1.5x", "1.5 x", "5 .", "6,28",
                                           "- 5", "+-5", "1e", "1e+", "1e5.5", "1..5", "\t5", "0x10", "5-",
                                           "e", ".e", "--5", "1 000", "\xef\xbc\x95"));

TEST(MalformedMessage, QuotesALongTextShortened) {
    const std::string text = std::string(40, '7') + std::string(5000, 'x');
    try {
        ConvertEntry(text, "x left edge");
        FAIL() << "accepted";
    } catch (const NumberFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "x left edge: \"" + std::string(40, '7') + "...\" is not a number");
    }
}

class Overflow : public ::testing::TestWithParam<std::string> {};

TEST_P(Overflow, RaisesTheOverflowError) {
    try {
        ConvertEntry(GetParam(), "field");
        FAIL() << "accepted";
    } catch (const MathError& e) {
        EXPECT_EQ(e.Fault(), MathFault::Overflow);
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Overflow,
                         ::testing::Values("1.8e38", "1e39", "1e5000", "-1e39",
                                           "1.7014118346040e38", // rounds up onto 2^127
                                           "1" + std::string(5000, '0'), std::string(5000, '9') + ".5",
                                           "1e99999999999999999999999", "0.5e4933"));

TEST(StoreParameters, DefaultTexts) {
    TestView view;
    view.Store(DefaultParameterTexts());
    const double expected[kParameterCount] = {
        -0.5, -0.5, 1, 0, 0, 1, -5, 5, -3, 3, 0, 6.279999999998836, 0, 6.279999999998836};
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ((*view).*kParameterFields[i].value, expected[i]) << kParameterFields[i].key;
    EXPECT_EQ(kParameterFields[11].label, std::string("fi upper bound"));
}

struct StoreFailure {
    const char* name;
    int field;
    const char* text;
    std::string message;
    friend void PrintTo(const StoreFailure& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class StoreParametersStops : public ::testing::TestWithParam<StoreFailure> {};

// The fields before the failing one take their new values, it and the later ones keep theirs.
TEST_P(StoreParametersStops, AtTheFailingField) {
    const StoreFailure& c = GetParam();
    TestView view;
    for (int i = 0; i < kParameterCount; ++i)
        (*view).*kParameterFields[i].value = 1000 + i;
    ParameterTexts texts = DefaultParameterTexts();
    texts[c.field] = c.text;
    try {
        view.Store(texts);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    const ParameterTexts defaults = DefaultParameterTexts();
    for (int i = 0; i < kParameterCount; ++i) {
        const double want = i < c.field ? ConvertEntry(defaults[i], "") : 1000 + i;
        EXPECT_EQ((*view).*kParameterFields[i].value, want) << kParameterFields[i].key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StoreParametersStops,
    ::testing::Values(StoreFailure{"MalformedFiUpperBound", 11, "6,28",
                                   "fi upper bound: \"6,28\" is not a number"},
                      StoreFailure{"OverflowInXLeftEdge", 6, "1e39", "Floating point overflow"},
                      StoreFailure{"MalformedFirst", 0, "",
                                   std::string(kParameterFields[0].label) + ": \"\" is not a number"},
                      StoreFailure{"OverflowInLast", 13, "-2e38", "Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
