#pragma once

// What Debian's emscripten (3.1.6, its libc++ of LLVM 14) lacks of C++20's library, supplied
// for the web build alone (included before every file by the web preset).

#include <version>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <functional>
#include <iterator>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// The floating-point to_chars with a precision: defined as printf's %.*e, %.*f or %.*g in
// the C locale, which is the only locale of emscripten's C library.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                                                               : "%.*g";
    const int length = std::snprintf(first, static_cast<size_t>(last - first), pattern, precision, value);
    if (length < 0 || length >= last - first) return {last, errc::value_too_large};
    return {first + length, errc()};
}

namespace ranges {
// The two-range equal with a predicate, for ranges of random access.
template <class A, class B, class Predicate> bool equal(const A& a, const B& b, Predicate predicate) {
    return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), predicate);
}
} // namespace ranges

} // namespace std
#endif
