#pragma once

// One rule of letter case for every word a user gives as a value (a view, a convention, a
// style of hidden lines, a format, "orthographic"): any case, ASCII letters folded whatever
// the locale, so that "Dashed", "ISOMETRIC" and "first-angle" are all read.

#include <algorithm>
#include <string_view>

inline bool SameWord(std::string_view typed, std::string_view word) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(typed, word, [&](char a, char b) { return fold(a) == fold(b); });
}
