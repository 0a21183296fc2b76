// The image encoders on canvases that a drawing never makes: more than 256 colours,
// and rows with padding.

#include "imagefile.h"
#include "messages.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace picturetest;

class ImageFileTest : public TemporaryFolder {};

TEST_F(ImageFileTest, EveryFormatReadsBackToTheCanvas) {
    const struct {
        int width, height, colours;
        int pngDepth;      // bits a sample: a palette index, or each of red, green and blue
        int pngColourType; // 3 palette, 2 red-green-blue
    } cases[] = {
        {601, 7, 3, 2, 3},   // a drawing's colours; the last byte of a row holds one pixel
        {602, 5, 4, 2, 3},   // the most 2 bits hold; the last byte holds two pixels
        {601, 7, 5, 4, 3},   // one more; the last byte holds one pixel
        {300, 9, 16, 4, 3},  // the most 4 bits hold
        {601, 7, 17, 8, 3},  // one more
        {601, 7, 256, 8, 3}, // the most a palette holds; rows padded to four bytes
        {300, 40, 257, 8, 2}, {300, 40, 300, 8, 2}, {1, 1, 1, 2, 3},
    };
    for (const auto& c : cases) {
        const Bitmap canvas = Gradient(c.width, c.height, c.colours);
        for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Ppm}) {
            const fs::path file = out_ / "picture";
            WriteImage(canvas, file.string(), format);
            EXPECT_TRUE(SamePicture(file, canvas)) << c.width << " x " << c.height << ", " << c.colours;
            if (format == ImageFormat::Png) {
                const std::string bytes = ReadFile(file);
                EXPECT_EQ(bytes[24], c.pngDepth) << c.colours;
                EXPECT_EQ(bytes[25], c.pngColourType) << c.colours;
            }
        }
    }
}

// Most of a drawing continues the colour before it, and the indexing takes such runs in
// groups: runs that start and end anywhere in a group, rows that end inside one, and
// colours that differ from the run's in one byte.
TEST_F(ImageFileTest, RunsOfNearColoursReadBack) {
    for (const int colours : {2, 4, 5, 16, 17, 256})
        for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 601}) {
            const Bitmap canvas = NearWhiteRuns(width, 9, colours);
            const fs::path file = out_ / "picture.png";
            WriteImage(canvas, file.string(), ImageFormat::Png);
            EXPECT_TRUE(SamePicture(file, canvas)) << width << " wide, " << colours << " colours";
        }
}

// The path as messages quote any text (cut after 40 bytes: the temporary folder's length
// decides how much of it shows).
TEST_F(ImageFileTest, FailureNamesTheFileAndTheReason) {
    const std::string path = (out_ / "no" / "a.png").string();
    try {
        WriteImage(Gradient(2, 2, 4), path, ImageFormat::Png);
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + QuotedText(path) + ": No such file or directory");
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
    EXPECT_EQ(FormatNames(), "png, bmp, ppm, svg, pdf or gif");
    EXPECT_EQ(FormatNames("."), ".png, .bmp, .ppm, .svg, .pdf or .gif");
    EXPECT_EQ(FormatNamed("jpg"), std::nullopt);
}

TEST_F(ImageFileTest, WriteBytesWordsEveryFailureTheSameWay) {
    try {
        WriteBytes((out_ / "no" / "a.svg").string(), "<svg/>");
        ADD_FAILURE() << "no error";
    } catch (const ImageWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + QuotedText((out_ / "no" / "a.svg").string()) +
                                             ": No such file or directory");
    }
    EXPECT_TRUE(OutputFiles().empty());
}

} // namespace
