// The arithmetic's errors, as the user reads them.

#include "floatmath.h"

#include <gtest/gtest.h>

namespace {

TEST(MathError, EachFaultCarriesItsExactMessage) {
    EXPECT_STREQ(MathError(MathFault::Overflow).what(), "Floating point overflow");
    EXPECT_STREQ(MathError(MathFault::DivisionByZero).what(), "Floating point division by zero");
    EXPECT_STREQ(MathError(MathFault::InvalidOperation).what(), "Invalid floating point operation");
}

} // namespace
