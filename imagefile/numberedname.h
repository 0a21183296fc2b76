#pragma once

// A file name with one frame number in it, printf style ("frame-%03d.png"): the names of
// a turntable's frames, one file each.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A "%" in a name that begins neither a frame number nor a percent sign; the message quotes
// the name and says how a frame number is written.
class NumberedNameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct NumberedName {
    std::string before; // the text before the number, "%%" already read as "%"
    std::string after;  // and after it
    int width = 0;      // at least this many digits (%5d, %05d); 0 for %d
    bool zeros = false; // padded with zeros (%05d), else with blanks (%5d)

    // The name of frame k (k >= 0).
    std::string Name(int k) const;
};

// Reads the name as a numbered one. Exactly one number: %d, %Nd or %0Nd (N from 1 to 9);
// "%%" is a percent sign. The name is read here and never handed to printf. nullopt when
// the name has no number (it is then used as typed); a "%" that begins anything else, or a
// second number, is a NumberedNameError.
std::optional<NumberedName> ParseNumberedName(std::string_view path);

// The file that a name without a frame number names: each "%%" is one percent sign. Only
// for a name that ParseNumberedName reads as having no number.
std::string UnnumberedName(std::string_view path);
