// The SVG of a canvas: the drawing of its texts when the canvas is that drawing's, and a
// refusal when no part of that drawing is the canvas.

#include "canvassvg.h"
#include "drawnpicture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CanvasSvg, IsTheDrawingOfTheTextsThatMadeTheCanvas) {
    const ParameterTexts texts = DefaultTextsWith({{"x1", "-6"}, {"fi2", "3"}});
    const DrawnPicture picture(ConvertParameters(texts), false, true);
    EXPECT_EQ(CanvasSvg(picture.Canvas(), texts), picture.Bytes(ImageFormat::Svg));
}

TEST(CanvasSvg, IsTheDrawingInTheStyleOfTheCanvas) {
    const ParameterTexts texts = DefaultTextsWith({{"x1", "-6"}});
    const DrawStyle style{true, HiddenLines::Dashed, true};
    const DrawnPicture picture(ConvertParameters(texts), false, true, style);
    EXPECT_EQ(CanvasSvg(picture.Canvas(), texts, style), picture.Bytes(ImageFormat::Svg));
    // Drawn again without the style, it is not the canvas.
    EXPECT_THROW(CanvasSvg(picture.Canvas(), texts), std::runtime_error);
}

TEST(CanvasSvg, RefusesACanvasThatNoPartOfTheDrawingShows) {
    const DrawnPicture picture(ConvertParameters(DefaultParameterTexts()), false, true);
    EXPECT_THROW(CanvasSvg(picture.Canvas(), DefaultTextsWith({{"x1", "-6"}})), std::runtime_error);
    EXPECT_THROW(CanvasSvg(picture.Canvas(), std::nullopt), std::runtime_error); // white is not it
}

} // namespace
