#include "sheet.h"

#include "parameters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// One document of four drawings: every id stands once, each view's groups under its own name.
TEST(Sheet, SvgGivesEveryViewItsOwnIds) {
    for (const Convention convention : {Convention::FirstAngle, Convention::ThirdAngle}) {
        const std::string svg =
            SheetBytes(ConvertParameters(DefaultParameterTexts()), convention, ImageFormat::Svg);
        EXPECT_EQ(Count(svg, "<svg "), 1);
        EXPECT_EQ(Count(svg, "id=\""), 4 * 4 + 1); // four views of three groups each, their own, the symbol
        for (const std::string view : {"front", "above", "right", "axonometric"}) {
            EXPECT_EQ(Count(svg, "id=\"" + view + "\""), 1) << view;
            for (const std::string group : {"visible", "hidden", "outline"})
                EXPECT_EQ(Count(svg, "id=\"" + view + '-' + group + "\""), 1) << view << ' ' << group;
        }
        EXPECT_EQ(Count(svg, "id=\"symbol\""), 1);
    }
}

// The views' segments make one SVG document, not a PDF page: refused, not written in another format.
TEST(Sheet, IsNotWrittenAsPdf) {
    EXPECT_THROW(
        SheetBytes(ConvertParameters(DefaultParameterTexts()), Convention::FirstAngle, ImageFormat::Pdf),
        std::runtime_error);
}

} // namespace
