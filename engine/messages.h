#pragma once

// The wording of the messages that reach the user: the error report's text rule
// and the quoting of a field's text. Shared by the program and the renderer so
// both say the same thing in the same words.

#include <string>
#include <string_view>

// A message as the error report shows it: a "." is added when the last character's
// code is above that of "." (so none after ".", ")" or a blank).
std::string ReportText(std::string_view message);

// The text with its control characters (below 0x20, and 0x7F) written as escapes: \n, \t
// and \r by their letters, the others as \xHH (\x1b). A quoted value can then neither steer
// a terminal nor fake a second message line; everything else stays as typed.
std::string EscapedText(std::string_view text);

// The text as messages quote a name or an argument: in double quotes, escaped.
std::string QuotedText(std::string_view text);

// The field and its text as messages quote them: fi upper bound: "6,28" (long texts
// shortened, escaped as EscapedText).
std::string QuotedEntry(std::string_view text, std::string_view fieldLabel);

// The message for a text that is not a number: QuotedEntry followed by " is not a number".
std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel);
