// The wording rules of the messages both programs show.

#include "messages.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* message;
    const char* shown;
};

TEST(ReportText, AddsAPeriodAfterCharactersAboveIt) {
    const TextCase cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Ends with a period.", "Ends with a period."},
        {"value (x)", "value (x)"}, // ")" is below "."
        {"trailing blank ", "trailing blank "},
        {"minus -", "minus -"},  // "-" is 45
        {"slash /", "slash /."}, // "/" is 47
        {"6", "6."},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ReportText(c.message), c.shown) << c.message;
}

} // namespace
