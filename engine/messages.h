#pragma once

// The wording of the messages that reach the user: the error report's text rule
// and the quoting of a field's text. Shared by the program and the renderer so
// both say the same thing in the same words.

#include <string>
#include <string_view>

// A message as the error report shows it: a "." is added when the last character's
// code is above that of "." (so none after ".", ")" or a blank).
std::string ReportText(std::string_view message);

// The field and its text as messages quote them: fi upper bound: "6,28" (long texts shortened).
std::string QuotedEntry(std::string_view text, std::string_view fieldLabel);

// The message for a text that is not a number: QuotedEntry followed by " is not a number".
std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel);
