#pragma once

// The wording of the messages that reach the user: the error report's text rule
// and the quoting of a field's text. Shared by the program and the renderer so
// both say the same thing in the same words.

#include <string>
#include <string_view>

// A message as the error report shows it: a "." is added when the last character's
// code is above that of "." (so none after ".", ")" or a blank).
std::string ReportText(std::string_view message);

// The text with its control characters written as escapes: \n, \t and \r by their letters,
// the others as \xHH (\x1b), one escape a byte. Control characters are C0 (below 0x20), DEL
// (0x7F) and C1 (U+0080..U+009F, two bytes in UTF-8: \xc2\x9b); a byte 0x80..0x9F that is
// not part of valid UTF-8 is escaped too, as an 8-bit terminal would read it as C1. A quoted
// text can then neither steer a terminal nor fake a second message line; everything else,
// other UTF-8 and other stray bytes included, stays as typed.
std::string EscapedText(std::string_view text);

// The text as messages echo it: its first 40 bytes (less where a UTF-8 sequence would be
// split) followed by "..." when it is longer, escaped as EscapedText. Every text a message
// echoes (a value, a name, a path) is cut so, as an argument may be 128 KB long.
std::string ShortenedText(std::string_view text);

// The text as messages quote a name or an argument: in double quotes, shortened and escaped.
std::string QuotedText(std::string_view text);

// The field and its text as messages quote them: fi upper bound: "6,28".
std::string QuotedEntry(std::string_view text, std::string_view fieldLabel);

// The message for a text that is not a number: QuotedEntry followed by " is not a number".
std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel);

// The message for a text whose value is too large, where that counts as a bad text:
// QuotedEntry, ": ", then the overflow's own message.
std::string TooLargeMessage(std::string_view text, std::string_view fieldLabel, std::string_view overflow);
