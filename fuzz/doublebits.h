#pragma once

// Doubles as the fuzz checks compare them (bit for bit) and show them in a finding.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline std::string Show(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
    return text;
}
