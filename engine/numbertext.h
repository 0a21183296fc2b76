#pragma once

// The fourteen entered values: decimal text to an extended value, then the
// reduction to the stored precision (40 significant bits, magnitude 0 or in
// [2^-128, 2^127)). Qt-free, shared by the control panel and the renderer.

#include "extended.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that does not fit the number syntax; the message names the field and quotes the text.
class NumberFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Leading blanks, optional sign, digits, optional "." and digits, optional exponent,
// trailing blanks, nothing else. Returns nullopt for a text that does not fit. The value is formed in
// extended precision; one beyond the extended range is a MathError (overflow).
std::optional<Extended> ParseDecimal(std::string_view text);

// A dialog's typed number, read as the fields read theirs (ParseDecimal), as a double; nullopt
// for a text that is not a number or beyond the range of doubles.
std::optional<double> DialogNumber(std::string_view text);

// What a refusal of typed numbers adds when a text has a decimal comma, which is the first
// thing a user tries where the locale writes numbers so.
inline constexpr const char* kUseAPoint = " Type the decimal separator as a point: 42.5, not 42,5.";

// The largest magnitude a field can hold: (2 - 2^-39) x 2^126, 40 bits just below 2^127.
inline constexpr double kLargestStored = 0x1.fffffffffep126;

// Cuts to 40 significant bits, halves away from zero; below 2^-128 gives +0, from
// 2^127 on a MathError (overflow).
double ReduceToStored(Extended value);

// ParseDecimal then ReduceToStored; a text that does not fit throws NumberFormatError
// with a message such as: fi upper bound: "6,28" is not a number
double ConvertEntry(std::string_view text, std::string_view fieldLabel);
