/*
 * Splits a file name at its one printf-style frame number into the text before, the text after and
 * the padding, from which each frame's name is built. ParseNumberedName walks the path once and
 * reports bad sequences through Malformed. UnnumberedName serves the names for which it returns
 * nullopt.
 */
#include "numberedname.h"

#include "messages.h"

namespace {

constexpr int kLargestWidth = 9;

// A name's "%" sequence that is not a frame number; the hint says what is accepted.
[[noreturn]] void Malformed(std::string_view path, std::string_view why) {
    throw NumberedNameError(QuotedText(path) + ": " + std::string(why) +
                            " (a frame number is written %d, %3d or %03d; a percent sign %%)");
}

} // namespace

std::string NumberedName::Name(int k) const {
    std::string number = std::to_string(k);
    // Width 3 turns 7 into "007" or "  7"; 1234 is longer and stays whole.
    if (static_cast<int>(number.size()) < width) number.insert(0, width - number.size(), zeros ? '0' : ' ');
    return before + number + after;
}

std::optional<NumberedName> ParseNumberedName(std::string_view path) {
    NumberedName name;
    bool found = false;
    std::string* text = &name.before;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            *text += path[i];
            continue;
        }
        if (++i == path.size()) Malformed(path, "a \"%\" at the end");
        if (path[i] == '%') {
            *text += '%';
            continue;
        }
        // In "%05d" the 0 is the flag and 5 the width; "%0d" and "%00d" are refused below.
        const bool zeros = path[i] == '0';
        if (zeros) ++i;
        const std::size_t digits = i;
        while (i < path.size() && path[i] >= '0' && path[i] <= '9')
            ++i;
        const std::size_t count = i - digits;
        if (i == path.size() || path[i] != 'd' || (zeros && count == 0) || (count > 0 && path[digits] == '0'))
            Malformed(path, "a \"%\" that is not a frame number");
        // One digit at most, so the width below is a single character's value.
        if (count > 1)
            Malformed(path, "a frame number wider than " + std::to_string(kLargestWidth) + " digits");
        if (found) Malformed(path, "more than one frame number");
        found = true;
        name.width = count == 0 ? 0 : path[digits] - '0';
        name.zeros = zeros;
        text = &name.after;
    }
    if (!found) return std::nullopt;
    return name;
}

std::string UnnumberedName(std::string_view path) {
    std::string name;
    for (std::size_t i = 0; i < path.size(); ++i) {
        name += path[i];
        // Skips the second of a pair: "100%%" becomes "100%".
        if (path[i] == '%' && i + 1 < path.size() && path[i + 1] == '%') ++i;
    }
    return name;
}
