// The image encoders on canvases that a drawing never makes: more than 256 colours,
// and rows with padding.

#include "imagefile.h"
#include "rendertool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rendertest;

// Gives the file-writing tests the output folder out_ of RenderTool. The last test needs no folder
// and uses the suite name ImageFile, since GoogleTest does not allow TEST and TEST_F in one suite.
class ImageFileTest : public RenderTool {};

TEST_F(ImageFileTest, EveryFormatReadsBackToTheCanvas) {
    const struct {
        int width, height, colours;
        int pngColourType; // 3 palette, 2 red-green-blue
    } cases[] = {
        {601, 7, 256, 3},  // the most a palette holds; rows padded to four bytes
        {300, 40, 257, 2}, // one more
        {1, 1, 1, 3},
    };
    for (const auto& c : cases) {
        const Bitmap canvas = Gradient(c.width, c.height, c.colours);
        for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Ppm}) {
            // The name has no extension, so the format argument alone decides, and each format
            // overwrites the file of the one before.
            const fs::path file = out_ / "picture";
            WriteImage(canvas, file.string(), format);
            EXPECT_TRUE(SamePicture(file, canvas)) << c.width << " x " << c.height << ", " << c.colours;
            if (format == ImageFormat::Png) {
                // The colour type follows the 8-byte signature, the chunk's length and type (8),
                // width and height (8) and the bit depth (1), hence offset 25.
                EXPECT_EQ(ReadFile(file)[25], c.pngColourType) << c.colours;
            }
        }
    }
}

TEST_F(ImageFileTest, FailureNamesTheFileAndTheReason) {
    try {
        // The folder "no" does not exist, so opening the file fails.
        WriteImage(Gradient(2, 2, 4), (out_ / "no" / "a.png").string(), ImageFormat::Png);
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("no/a.png\": No such file or directory"), std::string::npos)
            << e.what();
    }
}

TEST(ImageFile, FormatForPath) {
    EXPECT_EQ(FormatForPath("a/b.PnG"), ImageFormat::Png);
    EXPECT_EQ(FormatForPath("x.bmp"), ImageFormat::Bmp);
    EXPECT_EQ(FormatForPath("x.ppm"), ImageFormat::Ppm);
    // SVG is refused here although FormatOfName accepts it.
    for (const char* path : {"x.svg", "x.jpg", ".png", "x", "x.png/", "dir.png/x"})
        EXPECT_EQ(FormatForPath(path), std::nullopt) << path;
}

} // namespace
