#pragma once

// What must hold for any text a panel field converts, checked the same way by the libFuzzer
// target and the regression run: the text converts to a stored value, by the number syntax and
// a correctly rounded reference, or to one of the two errors a conversion can end in (the
// field's "is not a number" message, or the overflow message of the engine's float layer,
// engine/floatmath.h), and to the same outcome every time. The check returns an empty string
// when everything holds, otherwise a description of the first rule it found broken.

#include <string>
#include <string_view>

// A double that the control panel can store: +0, or 40 significant bits and a magnitude
// in [2^-128, 2^127).
bool IsStoredValue(double value);

// Converts the text as a panel field does, twice, and checks the outcome against the number
// syntax and a correctly rounded reference.
std::string CheckConversion(std::string_view text);
