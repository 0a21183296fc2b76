#pragma once

// A text as a finding shows it: in double quotes, every byte outside printable ASCII (and a
// quote or backslash) escaped, so that the finding can be read and typed back.

#include <cstdio>
#include <string>
#include <string_view>

inline std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            quoted += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            quoted += escape;
        }
    }
    return quoted + "\"";
}
