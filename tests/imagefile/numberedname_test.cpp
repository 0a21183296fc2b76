// A numbered name read without printf: the frames' names, and every "%" that is not a frame
// number refused.

#include "numberedname.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct NameCase {
    const char* name;
    const char* path;
    int k;
    const char* expected;
};

// Holds the patterns that must parse; the refused ones and those with no number are in the plain
// tests further down.
class NumberedNameGood : public testing::TestWithParam<NameCase> {};

TEST_P(NumberedNameGood, NamesTheFrame) {
    const NameCase& c = GetParam();
    const std::optional<NumberedName> name = ParseNumberedName(c.path);
    // Stops on an empty result, which the next line would otherwise dereference.
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Name(c.k), c.expected);
}

// The width is a minimum, so 1234 under "%03d" keeps its four digits. In "100%%-%02d%%.png" each
// "%%" gives one "%" and 3 becomes "03": "100%-03%.png".
const NameCase kGoodNames[] = {
    {"ZeroPadded", "frame-%03d.png", 7, "frame-007.png"},
    {"ZeroPaddedNumberWiderThanThePadding", "frame-%03d.png", 1234, "frame-1234.png"},
    {"Plain", "out/%d.svg", 12, "out/12.svg"},
    {"BlankPadded", "f%4d.ppm", 42, "f  42.ppm"},
    {"FirstFrame", "%d", 0, "0"},
    {"PercentSignsAround", "100%%-%02d%%.png", 3, "100%-03%.png"},
    {"EscapedNumberIsText", "a%%d-%d.gif", 5, "a%d-5.gif"},
};

INSTANTIATE_TEST_SUITE_P(, NumberedNameGood, testing::ValuesIn(kGoodNames),
                         [](const auto& info) { return std::string(info.param.name); });

// No number is an empty result, not an exception: in "a%%d.png" the pair is an escaped percent
// sign and the "d" plain text.
TEST(NumberedName, NameWithoutANumberIsNotNumbered) {
    for (const char* path : {"turn.gif", "a%%d.png", "", "%%"})
        EXPECT_EQ(ParseNumberedName(path), std::nullopt) << path;
}

// Forms printf itself accepts, such as "%i" and "%-3d", are refused too, as are a second number
// and the two-digit width of "%10d".
TEST(NumberedName, RefusesEverythingElseAfterAPercentSign) {
    for (const char* path :
         {"%s.png", "%n",     "%d%d.png", "a%d-%03d.png", "%5",      "%",    "frame%",
          "%x.png", "%i.png", "%ld.png",  "%-3d",         "%+d",     "% d",  "%.3d",
          "%*d",    "%0d",    "%00d",     "%10d",         "%05.png", "%1$d", "50%off-%d.png"}) {
        try {
            ParseNumberedName(path);
            // Reached only when nothing was thrown; it records the path and the loop goes on.
            ADD_FAILURE() << "accepted " << path;
        } catch (const NumberedNameError& e) {
            EXPECT_NE(std::string(e.what()).find("a percent sign %%"), std::string::npos) << e.what();
        }
    }
}

} // namespace
