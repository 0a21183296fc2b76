/*
 * Converts a text with the engine's ConvertEntry and judges the outcome by a second, separate
 * reading of the same text. Convert turns the result or the exception into a Conversion record;
 * SplitNumberText takes the text apart into sign, digits and decimal scale, or finds that it is no
 * number. CheckConversion holds the two against each other and passes texts that fit the syntax to
 * CheckAgainstReference, which gets the value from strtold in extended precision and demands equal
 * bits for short numbers and a small tolerance for longer ones.
 */
#include "conversion_check.h"

#include "doublebits.h"
#include "floatmath.h"
#include "numbertext.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using Ext = long double;

// An accepted number text taken apart, by a reading of the syntax independent of the parser.
struct NumberText {
    bool negative = false;
    std::string significant; // integer and fraction digits as one integer, leading zeros dropped
    std::int64_t scale = 0;  // decimal exponent of that integer (saturated far beyond any range)
};

// Reads left to right: spaces, sign, integer digits, fraction, exponent, spaces; anything left
// over gives nullopt. "12.50e3" gives the digits 1250, two of them fractional, and the scale 3 - 2
// = 1, so 1250e1 = 12500.
std::optional<NumberText> SplitNumberText(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    NumberText number;
    if (text[i] == '+' || text[i] == '-') number.negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;

    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    std::string digits(text.substr(intStart, i - intStart));
    std::int64_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        digits += text.substr(fracStart, i - fracStart);
        fractionDigits = static_cast<std::int64_t>(i - fracStart);
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const std::size_t expStart = i;
        // Saturating at every digit keeps the product near 10^13 at most, so an exponent of any
        // length cannot overflow 64 bits.
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000'000);
        if (i == expStart) return std::nullopt;
        if (expNegative) exponent = -exponent;
    }
    // npos means that only spaces or nothing remain; min turns it into the text's end, so "1 "
    // fits and "1 2" does not.
    i = std::min(text.find_first_not_of(' ', i), text.size());
    if (i != text.size()) return std::nullopt;

    // Zeros alone, as in 0.00, leave significant empty, which stands for zero.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero != std::string::npos) number.significant = digits.substr(firstNonZero);
    number.scale = exponent - fractionDigits;
    return number;
}

// The 64-bit significand cut to 40 bits, the cut-off part deciding (halves away from zero),
// then the stored range: nullopt for an overflow.
std::optional<double> ReduceBySignificand(Ext value) {
    if (value == 0) return 0.0;
    int exponent = 0;
    const Ext fraction = std::frexp(std::fabs(value), &exponent);
    // fraction is in [0.5, 1), so bit 63 is set and the shift by 24 leaves exactly 40 bits. For 1,
    // frexp gives 0.5 and exponent 1; kept is 2^39, and 2^39 * 2^(1 - 40) is 1 again.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64)); // exact
    std::uint64_t kept = significand >> 24;
    if (significand & (std::uint64_t{1} << 23)) ++kept; // may reach 2^40: a carry into the exponent
    const Ext magnitude = std::ldexp(static_cast<Ext>(kept), exponent - 40);
    // The range is tested after rounding, since a value just below 2^127 can be rounded up to it
    // and then overflows. Underflow gives +0 for either sign.
    if (magnitude < 0x1p-128L) return 0.0;
    if (magnitude >= 0x1p127L) return std::nullopt;
    return static_cast<double>(value < 0 ? -magnitude : magnitude);
}

struct Conversion {
    enum Kind { Value, FormatError, Math, Other } kind = Value;
    double value = 0;
    std::string message;
    MathFault fault = MathFault::Overflow;

    // Bits are compared instead of values, so that +0 and -0 count as different results.
    bool operator==(const Conversion& other) const {
        return kind == other.kind && SameBits(value, other.value) && message == other.message &&
               fault == other.fault;
    }
};

constexpr std::string_view kLabel = "fi upper bound";

Conversion Convert(std::string_view text) {
    Conversion c;
    try {
        c.value = ConvertEntry(text, kLabel);
    } catch (const NumberFormatError& e) {
        c.kind = Conversion::FormatError;
        c.message = e.what();
    } catch (const MathError& e) {
        c.kind = Conversion::Math;
        c.message = e.what();
        c.fault = e.Fault();
    } catch (const std::exception& e) {
        c.kind = Conversion::Other;
        c.message = e.what();
    }
    return c;
}

// Where the reference says the value lies with respect to the stored range; values this close to
// an edge may go either way, as the conversion's own rounding is not exact for long texts.
enum class RangeClass { Zero, Inside, Overflow, NearEdge };

RangeClass Classify(Ext magnitude) {
    // Rounding to 40 bits moves a value by at most 2^-40 of itself; the band is 16 times as wide,
    // which leaves room for the errors of a long conversion.
    constexpr Ext band = 0x1p-36L;
    if (magnitude >= 0x1p127L * (1 + band)) return RangeClass::Overflow;
    if (magnitude >= 0x1p127L * (1 - band)) return RangeClass::NearEdge;
    if (magnitude > 0x1p-128L * (1 + band)) return RangeClass::Inside;
    if (magnitude >= 0x1p-128L * (1 - band)) return RangeClass::NearEdge;
    return RangeClass::Zero;
}

// The longest integer part that cannot overflow the extended range while it is accumulated,
// and the largest decimal scale whose power of ten is still finite.
constexpr std::size_t kSafeDigits = 4932;
constexpr std::int64_t kSafeScale = 4932;

std::string CheckAgainstReference(const NumberText& number, const Conversion& c) {
    // From 4934 digits on the integer is at least 10^4933, above the extended maximum of about
    // 1.19 * 10^4932, so it overflows even if a negative exponent would bring the value back. With
    // 4933 digits the leading ones decide, so the next test leaves that case open.
    if (number.significant.size() > kSafeDigits + 1) {
        // Thousands of digits: the accumulated integer leaves the extended range.
        if (c.kind != Conversion::Math)
            return "a text of " + std::to_string(number.significant.size()) +
                   " significant digits did not overflow";
        return {};
    }
    if (number.significant.size() > kSafeDigits || std::llabs(number.scale) > kSafeScale) return {};

    Ext reference = 0;
    if (!number.significant.empty()) {
        const std::string decimal = number.significant + "e" + std::to_string(number.scale);
        errno = 0;
        reference = std::strtold(decimal.c_str(), nullptr); // correctly rounded to extended
    }
    // A negative zero becomes -0 here, but ReduceBySignificand returns +0 for it, so "-0" must
    // convert to +0.
    if (number.negative) reference = -reference;

    // 19 digits stay below 2^64, and 10^27 is 2^27 * 5^27 with 5^27 below 2^63, so both fit a
    // 64-bit significand exactly. A single multiplication or division then rounds once, as strtold
    // does.
    const bool exact = number.significant.size() <= 19 && std::llabs(number.scale) <= 27;
    if (exact) {
        // Every step but the last is exact here: the value is the nearest extended number,
        // then cut to 40 bits.
        const std::optional<double> expected = ReduceBySignificand(reference);
        if (!expected) {
            if (c.kind != Conversion::Math) return "expected an overflow, got " + Show(c.value);
            return {};
        }
        if (c.kind != Conversion::Value)
            return "expected " + Show(*expected) + ", got an error: " + c.message;
        if (!SameBits(c.value, *expected)) return "expected " + Show(*expected) + ", got " + Show(c.value);
        return {};
    }

    switch (Classify(std::fabs(reference))) {
    case RangeClass::NearEdge:
        return {};
    case RangeClass::Overflow:
        if (c.kind != Conversion::Math) return "expected an overflow, got " + Show(c.value);
        return {};
    case RangeClass::Zero:
        if (c.kind != Conversion::Value || !SameBits(c.value, 0.0))
            return "expected +0, got " + (c.kind == Conversion::Value ? Show(c.value) : c.message);
        return {};
    case RangeClass::Inside:
        if (c.kind != Conversion::Value)
            return "expected a value near " + Show(static_cast<double>(reference)) +
                   ", got an error: " + c.message;
        // 2^-38 is four times the largest error of the 40-bit rounding; the rest allows for
        // inexact digit sums and powers of ten.
        if (std::fabs(c.value - reference) > std::fabs(reference) * 0x1p-38L)
            return "expected a value near " + Show(static_cast<double>(reference)) + ", got " + Show(c.value);
        return {};
    }
    return {};
}

} // namespace

bool IsStoredValue(double value) {
    if (value == 0) return !std::signbit(value);
    const double magnitude = std::fabs(value);
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(magnitude >= 0x1p-128 && magnitude < 0x1p127)) return false;
    int exponent = 0;
    // Scaled to [2^39, 2^40), a value of at most 40 significant bits is whole: 1 + 2^-39 becomes
    // 2^39 + 1, while 1 + 2^-40 becomes 2^39 + 0.5 and is refused.
    const double scaled = std::ldexp(std::frexp(magnitude, &exponent), 40);
    return scaled == std::floor(scaled);
}

std::string CheckConversion(std::string_view text) {
    const Conversion first = Convert(text);
    if (!(Convert(text) == first)) return "the same text converted twice gave different results";

    const std::optional<NumberText> number = SplitNumberText(text);
    switch (first.kind) {
    case Conversion::Other:
        return "unexpected exception: " + first.message;
    case Conversion::FormatError: {
        if (number) return "a text that fits the number syntax was refused: " + first.message;
        const std::string prefix = std::string(kLabel) + ": \"";
        const std::string suffix = "\" is not a number";
        // The size test keeps prefix and suffix from sharing one quotation mark, and the
        // subtraction below from wrapping.
        if (first.message.rfind(prefix, 0) != 0 || first.message.size() < prefix.size() + suffix.size() ||
            first.message.compare(first.message.size() - suffix.size(), suffix.size(), suffix) != 0)
            return "malformed message: " + first.message;
        return {};
    }
    case Conversion::Math:
        if (!number) return "a text that does not fit the number syntax gave " + first.message;
        if (first.fault != MathFault::Overflow || first.message != "Floating point overflow")
            return "a conversion can only overflow, got " + first.message;
        return CheckAgainstReference(*number, first);
    case Conversion::Value:
        if (!number) return "a text that does not fit the number syntax gave " + Show(first.value);
        if (!IsStoredValue(first.value)) return "not a stored value: " + Show(first.value);
        // Zero passes for either sign, as a negative text can underflow to +0.
        if (number->negative ? first.value > 0 : first.value < 0) return "wrong sign: " + Show(first.value);
        return CheckAgainstReference(*number, first);
    }
    return {};
}
