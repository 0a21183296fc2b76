#pragma once

// The two ways both programs refuse a command line (and a line of --views): a usage error,
// shown with the usage line, and a value that is not a number.

#include <stdexcept>

// A command line that cannot be run: unknown option or view, missing value, no usable output name.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value text that is not a number or is too large; the message names the option and quotes the text.
class ValueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
