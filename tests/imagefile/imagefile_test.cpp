// The image encoders on canvases that a drawing never makes: more than 256 colours,
// and rows with padding.

#include "imagefile.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace picturetest;

// A canvas where pixel (x, y) has colour (x, y, x ^ y) mod 256: colours gives how many
// different ones there are at most.
Bitmap Gradient(int width, int height, int colours) {
    Bitmap canvas;
    canvas.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = (y * width + x) % colours;
            std::uint8_t* p = canvas.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(i * 7);
            p[1] = static_cast<std::uint8_t>(i / 3);
            p[2] = static_cast<std::uint8_t>(255 - i);
        }
    return canvas;
}

class ImageFileTest : public TemporaryFolder {};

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
            const fs::path file = out_ / "picture";
            WriteImage(canvas, file.string(), format);
            EXPECT_TRUE(SamePicture(file, canvas)) << c.width << " x " << c.height << ", " << c.colours;
            if (format == ImageFormat::Png) {
                EXPECT_EQ(ReadFile(file)[25], c.pngColourType) << c.colours;
            }
        }
    }
}

TEST_F(ImageFileTest, FailureNamesTheFileAndTheReason) {
    try {
        WriteImage(Gradient(2, 2, 4), (out_ / "no" / "a.png").string(), ImageFormat::Png);
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("no/a.png\": No such file or directory"), std::string::npos)
            << e.what();
    }
}

TEST(ImageFile, FormatForPathReadsTheLastNamesExtension) {
    EXPECT_EQ(FormatForPath("a/b.PnG"), ImageFormat::Png);
    EXPECT_EQ(FormatForPath("x.bmp"), ImageFormat::Bmp);
    EXPECT_EQ(FormatForPath("x.ppm"), ImageFormat::Ppm);
    EXPECT_EQ(FormatForPath("x.SVG"), ImageFormat::Svg);
    for (const char* path : {"x.jpg", ".png", "x", "x.png/", "dir.png/x"})
        EXPECT_EQ(FormatForPath(path), std::nullopt) << path;
}

// The table is the one list of formats: names, messages and the dialog follow it.
TEST(ImageFile, FormatTableNamesEachFormatOnce) {
    for (const ImageFormatInfo& info : kImageFormats) {
        EXPECT_EQ(FormatNamed(info.name), info.format) << info.name;
        EXPECT_EQ(&FormatInfo(info.format), &info) << info.name;
        EXPECT_NE(std::string(info.dialogFilter).find(std::string("(*.") + info.name + ")"),
                  std::string::npos);
    }
    EXPECT_EQ(FormatNames(), "png, bmp, ppm or svg");
    EXPECT_EQ(FormatNames("."), ".png, .bmp, .ppm or .svg");
    EXPECT_EQ(FormatNamed("jpg"), std::nullopt);
}

TEST_F(ImageFileTest, WriteBytesWordsEveryFailureTheSameWay) {
    try {
        WriteBytes((out_ / "no" / "a.svg").string(), "<svg/>");
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write \"" + (out_ / "no" / "a.svg").string() + "\": No such file or directory");
    }
    EXPECT_TRUE(OutputFiles().empty());
}

} // namespace
