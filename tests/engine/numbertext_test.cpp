// The entered numbers: decimal text to extended, the reduction to 40 significant
// bits, the errors, and the storing of all fourteen fields.

#include "floatmath.h"
#include "numbertext.h"
#include "testview.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Cases carry a name for the test list: their texts start with blanks or quotes, or run to
// thousands of characters.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// One accepted text and the exact double it must convert to. A double has 53 significant bits, so
// it holds each 40-bit result without further rounding and the expected values can be compared
// with plain equality.
struct TextValue {
    const char* name;
    std::string text;
    double value;
    // GoogleTest finds this friend through its argument when it prints a parameter. The cut at 40
    // characters keeps a case of thousands of digits readable in the test output.
    friend void PrintTo(const TextValue& c, std::ostream* os) { *os << '"' << c.text.substr(0, 40) << '"'; }
};

// A text with no expected value, shared by the suites in which every case must fail. Which error
// it must raise is decided by the fixture that takes it.
struct NamedText {
    const char* name;
    std::string text;
    friend void PrintTo(const NamedText& c, std::ostream* os) { *os << '"' << c.text.substr(0, 40) << '"'; }
};

// Instantiated three times, for syntax, reduction and range, so that each group gets its own
// prefix in the test list while the check stays the same.
class ConvertEntryValues : public ::testing::TestWithParam<TextValue> {};

// Runs the whole path of an entered text: parsing, reduction to 40 significant bits and the range
// check. The label "field" could only show up in an error message, and an error thrown here fails
// the case.
TEST_P(ConvertEntryValues, StoresThisValue) {
    const TextValue& c = GetParam();
    const double got = ConvertEntry(c.text, "field");
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    // The sign needs its own check because -0.0 == 0.0 holds, so the comparison above would let a
    // negative zero from "-0" or "-1e-39" pass.
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"'; // zero is always +0
}

// What the grammar lets through: blanks on either side, a missing integer or fraction part, and
// even "." or "e5", which count as zero. The limit is in the malformed cases further down, where
// "e" and ".e" fail because an exponent mark needs digits after it. The exponent
// -99999999999999999999 does not fit in 64 bits, yet must still give 0 and not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ConvertEntryValues,
    ::testing::Values(TextValue{"LeadingBlanks", "  5", 5}, TextValue{"PlusSign", "+5", 5},
                      TextValue{"ZeroFraction", "5.0", 5}, TextValue{"FractionAndExponent", "0.5e1", 5},
                      TextValue{"CapitalENegativeExponent", "50E-1", 5},
                      TextValue{"NoFractionDigits", "5.", 5}, TextValue{"NoIntegerDigits", "-.5", -0.5},
                      TextValue{"IntegerAndExponent", "1e2", 100}, TextValue{"BlankThenMinus", " -5", -5},
                      TextValue{"PlusExponent", "5e+0", 5}, TextValue{"LonePoint", ".", 0},
                      TextValue{"LoneExponent", "e5", 0}, TextValue{"MinusZero", "-0", 0},
                      TextValue{"ZeroWithFraction", "0.0000", 0}, TextValue{"TrailingBlank", "5 ", 5},
                      TextValue{"FractionThenBlank", "1.5 ", 1.5},
                      TextValue{"BlanksAroundExponent", " -2e1   ", -20},
                      TextValue{"ThousandsOfLeadingZeros", std::string(3000, '0') + "5", 5},
                      TextValue{"FarBelowTheRange", "1e-99999999999999999999", 0},
                      TextValue{"ThousandsOfFractionZeros", "0." + std::string(5000, '0') + "1", 0}),
    kCaseName);

// Forty significant bits, halves away from zero; "6.28" is 1.91EB851EB8 (hex) x 2^2.
INSTANTIATE_TEST_SUITE_P(
    Reduction, ConvertEntryValues,
    ::testing::Values(TextValue{"DefaultUpperBound", "6.28", 0x1.91EB851EB8p+2},
                      TextValue{"OneTenth", "0.1", 0.10000000000002274},
                      TextValue{"ThreeTenths", "0.3", 0.3000000000001819},
                      TextValue{"MinusHalf", "-0.5", -0.5},
                      TextValue{"FortyBitsFit", "1099511627775", 1099511627775},     // 2^40 - 1
                      TextValue{"HalfAwayFromZero", "1099511627777", 1099511627778}, // 2^40 + 1
                      TextValue{"NegativeHalfAway", "-1099511627777", -1099511627778},
                      TextValue{"QuarterTowardZero", "2199023255553", 2199023255552},     // 2^41 + 1
                      TextValue{"HalfAtBitFortyOne", "2199023255554", 2199023255556},     // 2^41 + 2
                      TextValue{"CarryIntoTheExponent", "2199023255551", 2199023255552}), // 2^41 - 1
    kCaseName);

// Magnitudes 0 or [2^-128, 2^127) after rounding.
INSTANTIATE_TEST_SUITE_P(
    Range, ConvertEntryValues,
    ::testing::Values(TextValue{"BelowTheSmallest", "1e-39", 0},
                      TextValue{"NegativeBelowTheSmallest", "-1e-39", 0},
                      TextValue{"JustBelowTheSmallest", "2.93873587705e-39", 0},
                      TextValue{"RoundsUpOntoTheSmallest", "2.938735877055e-39", 0x1p-128},
                      TextValue{"NearTheSmallest", "3e-39", 2.9999999999996433e-39},
                      TextValue{"NearTheLargest", "1.7e38", 1.7000000000000157e+38},
                      TextValue{"TheLargest", "1.7014118346035e38", 0x1.FFFFFFFFFEp+126},
                      // Ten to the scale is beyond the extended range, the quotient is not: 0.05.
                      TextValue{"ThousandsOfDigitsScaledIntoRange", "5" + std::string(4931, '0') + "e-4933",
                                0x1.999999999ap-5},
                      TextValue{"ThousandsOfDigitsScaledFarBelow", "5" + std::string(4931, '0') + "e-9999",
                                0}),
    kCaseName);

// Checks the parser alone, before the reduction to 40 bits, so all 64 bits of the significand
// count here.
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
#if LDBL_MANT_DIG != 64
    // The skip also returns from the test. The loop below is still compiled, but its byte copies
    // rely on the x87 layout and must not run with another long double.
    GTEST_SKIP() << "the expected values are x87 long double literals";
#endif
    for (const auto& c : cases) {
        // The result is an optional that is empty for a malformed text, so it is asserted before
        // it is dereferenced.
        const auto value = ParseDecimal(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        // Through the x87 fields, so that the software type is held to the same values.
        std::uint16_t se = 0;
        std::uint64_t m = 0;
        // In memory the significand takes bytes 0 to 7 and the sign with the exponent bytes 8 and
        // 9, low byte first. For -6.28, which is -1.57 x 2^2, se becomes 0x8000 + 0x3fff + 2 =
        // 0xc001.
        std::memcpy(&m, &c.value, 8);
        std::memcpy(&se, reinterpret_cast<const char*>(&c.value) + 8, 2);
        EXPECT_EQ(*value, ExtendedFromBits(se, m)) << c.text;
    }
}

class Malformed : public ::testing::TestWithParam<NamedText> {};

// The same text goes through both entry points: the parser reports failure by an empty optional,
// the conversion by an exception that quotes the field's label and the text.
TEST_P(Malformed, IsAnErrorNamingFieldAndText) {
    const std::string& text = GetParam().text;
    EXPECT_FALSE(ParseDecimal(text).has_value());
    try {
        ConvertEntry(text, "fi upper bound");
        // Reached only when nothing was thrown. An exception of another type, an overflow for
        // instance, is not caught below and fails the case as well.
        FAIL() << '"' << text << "\" was accepted";
    } catch (const NumberFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "fi upper bound: \"" + text + "\" is not a number");
    }
}

// Several cases are one character away from an accepted text: "5 " is a number but "5 ." is not,
// since after a trailing blank only blanks may follow. The last case is a digit five outside
// ASCII, three bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    , Malformed,
    ::testing::Values(NamedText{"Empty", ""}, NamedText{"Blank", " "}, NamedText{"Blanks", "   "},
                      NamedText{"LoneMinus", "-"}, NamedText{"LonePlus", "+"},
                      NamedText{"TrailingLetter", "12x"}, NamedText{"FractionThenLetter", "1.5x"},
                      NamedText{"BlankThenLetter", "1.5 x"}, NamedText{"BlankThenPoint", "5 ."},
                      NamedText{"DecimalComma", "6,28"}, NamedText{"BlankAfterSign", "- 5"},
                      NamedText{"TwoSigns", "+-5"}, NamedText{"EmptyExponent", "1e"},
                      NamedText{"SignedEmptyExponent", "1e+"}, NamedText{"FractionalExponent", "1e5.5"},
                      NamedText{"TwoPoints", "1..5"}, NamedText{"Hexadecimal", "0x10"},
                      NamedText{"TrailingMinus", "5-"}, NamedText{"LoneE", "e"},
                      NamedText{"PointThenE", ".e"}, NamedText{"DoubleMinus", "--5"},
                      NamedText{"DigitGroups", "1 000"}, NamedText{"FullWidthDigit", "\xef\xbc\x95"}),
    kCaseName);

// The quotation keeps the first 40 characters and puts the dots inside the quotes. The first wrong
// character is the 41st, so the shortening must not depend on where parsing stopped.
TEST(MalformedMessage, QuotesALongTextShortened) {
    const std::string text = std::string(40, '7') + std::string(5000, 'x');
    try {
        ConvertEntry(text, "x left edge");
        FAIL() << "accepted";
    } catch (const NumberFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "x left edge: \"" + std::string(40, '7') + "...\" is not a number");
    }
}

// Control characters (C0, DEL, C1) are quoted as escapes, so that a text can neither steer the
// terminal nor fake a second message line; everything else, a backslash or UTF-8 included,
// stays as typed.
TEST(MalformedMessage, ShowsControlCharactersEscaped) {
    const struct {
        // A std::string and not a pointer, because one text contains a zero byte and needs its
        // length given. Some literals below are split because a hex escape takes every hex digit
        // that follows: "\x9b5" would be read as one escape.
        std::string text;
        // The expected text between the quotes. Tab, newline and carriage return have short
        // escapes, other control bytes become \x and two lower-case hex digits.
        const char* quoted;
    } cases[] = {
        {"\t5", "\\t5"},
        {"\x1b[31m5", "\\x1b[31m5"},
        {"1\n2", "1\\n2"},
        {"5\r", "5\\r"},
        {std::string("1\0e", 3), "1\\x00e"},
        {"\x7f\x01", "\\x7f\\x01"},
        {"\xc3\xa9\\n", "\xc3\xa9\\n"},
        {"\xc2\x9b"
         "5",
         "\\xc2\\x9b5"}, // C1 (U+009B, CSI) in UTF-8
        {"\x9b"
         "5\x80",
         "\\x9b5\\x80"},                                  // the same, as a byte of no UTF-8 sequence
        {"\xc2\xa0\xe2\x9c\x93", "\xc2\xa0\xe2\x9c\x93"}, // U+00A0 and U+2713 stay, their bytes are no C1
        {"\xa0\xe2\x9c", "\xa0\xe2\\x9c"}, // a cut sequence: its 0x9c is escaped, bytes above 0x9F stay
    };
    for (const auto& c : cases) {
        try {
            ConvertEntry(c.text, "fi upper bound");
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << c.quoted << " was accepted";
        } catch (const NumberFormatError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("fi upper bound: \"") + c.quoted + "\" is not a number");
        }
    }
}

// Well-formed texts whose value is too large, which must raise the arithmetic's error and not the
// one for malformed numbers.
class Overflow : public ::testing::TestWithParam<NamedText> {};

TEST_P(Overflow, RaisesTheOverflowError) {
    try {
        ConvertEntry(GetParam().text, "field");
        FAIL() << "accepted";
    } catch (const MathError& e) {
        // The fault code and the wording are checked separately, and the message names no field.
        EXPECT_EQ(e.Fault(), MathFault::Overflow);
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// The limit applies after rounding. The largest 40-bit value below 2^127 is 2^127 - 2^87, so a
// text from about 1.70141183460392e38 upwards rounds to 2^127 and overflows: 1.7014118346040e38
// does, while 1.7014118346035e38 is still accepted in the range cases.
INSTANTIATE_TEST_SUITE_P(, Overflow,
                         ::testing::Values(NamedText{"JustAboveTheLargest", "1.8e38"},
                                           NamedText{"TenToTheThirtyNine", "1e39"},
                                           NamedText{"BeyondExtended", "1e5000"},
                                           NamedText{"Negative", "-1e39"},
                                           NamedText{"RoundsUpOntoTheLimit", "1.7014118346040e38"}, // 2^127
                                           NamedText{"ThousandsOfDigits", "1" + std::string(5000, '0')},
                                           NamedText{"ThousandsOfNines", std::string(5000, '9') + ".5"},
                                           NamedText{"HugeExponent", "1e99999999999999999999999"},
                                           NamedText{"JustBeyondExtended", "0.5e4933"}),
                         kCaseName);

TEST(ReadParameters, DefaultTextsGiveTheInitialValues) {
    TestView view;
    view.Store(DefaultParameterTexts());
    // In the order of kParameterFields. 6.279999999998836 is "6.28" after the reduction to 40
    // bits, not a tolerance.
    const double expected[kParameterCount] = {
        -0.5, -0.5, 1, 0, 0, 1, -5, 5, -3, 3, 0, 6.279999999998836, 0, 6.279999999998836};
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ((*view).*kParameterFields[i].value, expected[i]) << kParameterFields[i].key;
    // Pins index 11 to its label, which the failure cases below use both as a number and in their
    // expected message.
    EXPECT_EQ(kParameterFields[11].label, std::string("fi upper bound"));
}

struct StoreFailure {
    const char* name;
    // Index into kParameterFields and into the texts, from 0 to 13.
    int field;
    const char* text;
    std::string message;
    friend void PrintTo(const StoreFailure& c, std::ostream* os) {
        *os << kParameterFields[c.field].key << " = \"" << c.text << '"';
    }
};

class ReadParametersStops : public ::testing::TestWithParam<StoreFailure> {};

// The fields before the failing one take their new values, it and the later ones keep theirs.
TEST_P(ReadParametersStops, AtTheFailingField) {
    const StoreFailure& c = GetParam();
    TestView view;
    // Marks each field with a value of its own that no default text gives, so that a field left
    // alone can be told from one that was stored.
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
        // With field 11 failing, fields 0 to 10 hold converted defaults and 11 to 13 still hold
        // 1011 to 1013. The label can be empty because the default texts convert without error.
        const double want = i < c.field ? ConvertEntry(defaults[i], "") : 1000 + i;
        EXPECT_EQ((*view).*kParameterFields[i].value, want) << kParameterFields[i].key;
    }
}

// The first and last fields are the edges: a failure at 0 must store nothing, one at 13 everything
// but the last value.
INSTANTIATE_TEST_SUITE_P(
    , ReadParametersStops,
    ::testing::Values(StoreFailure{"MalformedFiUpperBound", 11, "6,28",
                                   "fi upper bound: \"6,28\" is not a number"},
                      StoreFailure{"OverflowInXLeftEdge", 6, "1e39", "Floating point overflow"},
                      StoreFailure{"MalformedFirst", 0, "",
                                   std::string(kParameterFields[0].label) + ": \"\" is not a number"},
                      StoreFailure{"OverflowInLast", 13, "-2e38", "Floating point overflow"}),
    kCaseName);

// A gesture step or a turntable frame converts only the texts it changed: the others keep the
// values they came with, and only a changed text can fail.
TEST(ConvertChanges, ConvertsOnlyTheChangedTexts) {
    ConvertedTexts base = ConvertTexts(DefaultParameterTexts());
    for (int i = 0; i < kParameterCount; ++i)
        base.values[i] = 1000 + i; // not what the texts say: a conversion would show
    // Present in both the base and the new texts, so it counts as unchanged. Converting it anyway
    // would throw and fail the test.
    base.texts[FieldIndex("psi1")] = "not a number";

    ParameterTexts texts = base.texts;
    texts[FieldIndex("x2")] = "7.5";
    const ConvertedTexts changed = ConvertChanges(base, texts);
    EXPECT_EQ(changed.texts, texts);
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ(changed.values[i], i == FieldIndex("x2") ? 7.5 : 1000 + i) << kParameterFields[i].key;

    // Against the base both x2 and y1 now differ, but x2 is valid, so the error must name y1 by
    // its label and not by its key.
    texts[FieldIndex("y1")] = "-3,5";
    try {
        ConvertChanges(base, texts);
        FAIL() << "no error";
    } catch (const NumberFormatError& e) {
        EXPECT_STREQ(e.what(), "y bottom edge: \"-3,5\" is not a number");
    }
}

} // namespace
