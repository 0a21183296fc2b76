#pragma once

// What must hold for any command line of the renderer and any line of --views, checked the
// same way by the libFuzzer target and the regression test: parsing returns options or
// refuses with a usage or value error, the same twice over; a line's words, quoted again
// word by word, split back into the same words; and any text quoted as one word splits back
// into that text alone.

#include <string>
#include <string_view>

// The first byte picks what the rest is:
//   'C'  a command line, its arguments separated by NUL bytes;
//   'L'  a line of --views;
//   'W'  a text quoted as one word;
// any other first byte picks one of the three by its value.
// Returns the first rule broken, empty when every one holds.
std::string CheckOptions(std::string_view bytes);
