#include "sheet.h"

#include "parameters.h"
#include "views.h"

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
        for (const std::string view : {"front", "above", "side", "axonometric"}) {
            EXPECT_EQ(Count(svg, "id=\"" + view + "\""), 1) << view;
            for (const std::string group : {"visible", "hidden", "outline"})
                EXPECT_EQ(Count(svg, "id=\"" + view + '-' + group + "\""), 1) << view << ' ' << group;
        }
        EXPECT_EQ(Count(svg, "id=\"symbol\""), 1);
    }
}

// On paper the axonometric view is at the sheet's scale where it fits beside the others,
// and fitted to its place, named so, where it does not.
TEST(Sheet, AxonometricViewOnPaperIsToScaleOnlyWhereItFits) {
    const struct {
        const char* i1;
        const char* name;
    } cases[] = {{"-0.866025", "(Axonometric view) Tj"}, {"-20", "(Axonometric view \\(not to scale\\)) Tj"}};
    for (const auto& c : cases) {
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("isometric"), 600, 500);
        texts[0] = c.i1;
        std::optional<std::string> error;
        const std::string pdf =
            SheetBytes(ConvertParameters(texts), Convention::FirstAngle, ImageFormat::Pdf, &error);
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(Count(pdf, c.name), 1) << c.i1;
        EXPECT_EQ(Count(pdf, "(1:1) Tj"), 1);
    }
}

} // namespace
