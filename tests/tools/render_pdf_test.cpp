// The PDF page: the drawing's paths at 0.25 mm a pixel, read by real PDF tools, and
// rendered back at the canvas's own resolution onto the raster picture's pixels.

#include "rendertool.h"

#include "pdfdrawing.h"
#include "sheet.h"

#include <cstdlib>

namespace {

using namespace rendertest;

TEST(PdfDecimalText, RoundsHalvesAwayFromZeroAndDropsTrailingZeros) {
    struct Case {
        std::int64_t num, den;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {90, 127, 9, "0.708661417"}, {600 * 90, 127, 5, "425.19685"},
        {200, 255, 4, "0.7843"},     {180, 255, 4, "0.7059"},
        {255, 255, 4, "1"},          {0, 255, 4, "0"},
        {600, 4, 2, "150"},          {1, 4, 2, "0.25"},
        {1, 8, 2, "0.13"},           {-1, 8, 2, "-0.13"},
        {-1, 1000, 2, "0"},          {5, 100, 1, "0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText(c.num, c.den, c.digits), c.text) << c.num << '/' << c.den;
}

TEST(PixelCentreText, IsTheColumnPlusAHalfOnEitherSideOfZero) {
    // Both vector formats write their points so; a clipped picture has points off the canvas.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0.5"},
        {123, "123.5"},
        {-1, "-0.5"},
        {-2, "-1.5"},
        {INT32_MAX, "2147483647.5"},
        {INT32_MIN, "-2147483647.5"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(PixelCentreText(n), text) << n;
}

// Runs a tool the test command installs: in CI its absence is a fault, elsewhere a skip.
#define RUN_INSTALLED_TOOL(status, package, ...)                                                             \
    const std::optional<int> status = RunProgram({__VA_ARGS__});                                             \
    if (!status) {                                                                                           \
        if (std::getenv("CI")) FAIL() << package " is not installed";                                        \
        GTEST_SKIP() << package " is not installed";                                                         \
    }

struct PdfCase {
    const char* name;
    std::vector<std::string> options;
    int status = 0;
};

class RenderToolPdf : public RenderTool, public testing::WithParamInterface<PdfCase> {};

// Whether a pixel of the image within one pixel of (x, y) is not white.
bool InkNear(const RgbImage& image, int x, int y, int darkest) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= image.width || v >= image.height) continue;
            const std::uint8_t* p = &image.rgb[3 * (static_cast<std::size_t>(v) * image.width + u)];
            if (p[0] < darkest || p[1] < darkest || p[2] < darkest) return true;
        }
    return false;
}

// How a rendering of a vector file agrees with the raster picture: every drawn pixel has
// ink beside it in the rendering, and the rendering's clear ink lies beside a drawn pixel:
// the same lines, give or take the renderer's smoothing of their edges.
struct InkAgreement {
    int drawn = 0, missing = 0, stray = 0;
};

// border: stray ink on the canvas's outermost rows and columns is left out, where a smoothing
// renderer inks half a pixel of a line whose pixels lie just beyond the edge.
InkAgreement CompareInk(const RgbImage& raster, const RgbImage& rendered, bool border = true) {
    InkAgreement a;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) {
            const bool ink = InkNear(raster, x, y, 255);
            const std::uint8_t* r = &raster.rgb[3 * (static_cast<std::size_t>(y) * raster.width + x)];
            if (r[0] != 255 || r[1] != 255 || r[2] != 255) {
                ++a.drawn;
                a.missing += !InkNear(rendered, x, y, 255);
            }
            const std::uint8_t* p = &rendered.rgb[3 * (static_cast<std::size_t>(y) * rendered.width + x)];
            const bool edge = x == 0 || y == 0 || x == raster.width - 1 || y == raster.height - 1;
            if ((p[0] < 160 || p[1] < 160 || p[2] < 160) && !ink && (border || !edge)) ++a.stray;
        }
    return a;
}

TEST_P(RenderToolPdf, IsReadByPdfToolsAndRendersAsTheRaster) {
    std::vector<std::string> pdfArgs = GetParam().options, pngArgs = GetParam().options;
    pdfArgs.insert(pdfArgs.end(), {"-o", (out_ / "a.pdf").string()});
    pngArgs.insert(pngArgs.end(), {"-o", (out_ / "a.png").string()});
    const RunResult pdfRun = Run(pdfArgs);
    ASSERT_EQ(pdfRun.status, GetParam().status) << pdfRun.err;
    ASSERT_EQ(Run(pngArgs).status, GetParam().status);
    const std::string pdf = ReadFile(out_ / "a.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [0 0 425.19685 371.33858]"), std::string::npos); // 150 x 131 mm
    EXPECT_NE(pdf.find("(Canvas 600 x 500 pixels at 0.25 mm: 150 x 125 mm; lines 0.25 and 0.5 mm)"),
              std::string::npos);
    // The same values, the same bytes.
    ASSERT_EQ(Run(pdfArgs).status, GetParam().status);
    EXPECT_EQ(ReadFile(out_ / "a.pdf"), pdf);

    RUN_INSTALLED_TOOL(checked, "qpdf", "qpdf", "--check", (out_ / "a.pdf").string());
    EXPECT_EQ(*checked, 0) << "qpdf --check found faults or warnings";
    // 600 pixels of 0.25 mm are 150 mm: 101.6 dots an inch give the canvas's pixels back.
    RUN_INSTALLED_TOOL(rendered, "poppler-utils", "pdftoppm", "-r", "101.6", "-png", "-singlefile",
                       (out_ / "a.pdf").string(), (root_ / "page").string());
    ASSERT_EQ(*rendered, 0);
    const std::optional<RgbImage> page = ReadImage(root_ / "page.png");
    const std::optional<RgbImage> raster = ReadImage(out_ / "a.png");
    ASSERT_TRUE(page && raster);
    ASSERT_EQ(page->width, 600);
    ASSERT_EQ(page->height, 500 + kPdfNoteStripPixels);
    const InkAgreement onPage = CompareInk(*raster, *page);
    EXPECT_GT(onPage.drawn, 300);
    EXPECT_EQ(onPage.missing, 0);
    EXPECT_EQ(onPage.stray, 0);

    // The SVG of the same options, rendered at its own size, agrees as well.
    std::vector<std::string> svgArgs = GetParam().options;
    svgArgs.insert(svgArgs.end(), {"-o", (out_ / "a.svg").string()});
    ASSERT_EQ(Run(svgArgs).status, GetParam().status);
    RUN_INSTALLED_TOOL(converted, "librsvg2-bin", "rsvg-convert", (out_ / "a.svg").string(), "-o",
                       (root_ / "svg.png").string());
    ASSERT_EQ(*converted, 0);
    const std::optional<RgbImage> svg = ReadImage(root_ / "svg.png");
    ASSERT_TRUE(svg);
    ASSERT_EQ(svg->width, 600);
    const InkAgreement inSvg = CompareInk(*raster, *svg, false);
    EXPECT_EQ(inSvg.missing, 0);
    EXPECT_EQ(inSvg.stray, 0);
}

const PdfCase kPdfCases[] = {
    {"Defaults", {}},
    {"MirroredWindowLeavesSegmentsOut", {"--x1", "4.5", "--x2", "-1.5", "--y1", "-2", "--y2", "3"}},
    {"OutlineAndDashedHiddenLines", {"--view", "isometric", "--fit", "--outline", "--hidden", "dashed"}},
    // The ends of the hole, each a hidden piece shorter than two dashes; the outer equator
    // seen from above, visible along the whole silhouette.
    {"ShortHiddenPieces",
     {"--view", "cavalier", "--fit", "--outline", "--hidden", "dashed", "--curves", "0,0"}},
    {"EquatorFromAbove", {"--view", "top", "--hidden", "dashed", "--curves", "0,8"}},
    {"OutlineCutByTheEdge",
     {"--view", "cavalier", "--x1", "-2", "--x2", "4", "--y1", "-1", "--y2", "4", "--outline", "--hidden",
      "dashed", "--curves", "0,0"}},
    {"ZoomedInWithHiddenLinesLeftOut",
     {"--x1", "-0.3", "--x2", "0.7", "--y1", "-1.5", "--y2", "-0.7", "--outline", "--hidden", "hide"}},
    // Clipped, a piece of a curve that lies on the canvas for one pixel at its edge, (123, 0).
    {"ZoomedInAndClipped",
     {"--x1", "-0.3", "--x2", "0.7", "--y1", "-1.5", "--y2", "-0.7", "--clip", "--outline", "--hidden",
      "hide"}},
    {"MarkedPoint", {"--view", "front", "--point", "1.5707963267948966,0"}},
    // The centre lines alone, so that every dash and dot is seen: the axis and the circle's
    // trace across each other, the cross seen end-on with the circle, an oblique view's
    // ellipse, and a zoomed view whose lines run off the canvas, left out and clipped.
    {"CentreLinesFront", {"--view", "front", "--curves", "0,0", "--centre-lines"}},
    {"CentreLinesTop", {"--view", "top", "--curves", "0,0", "--centre-lines"}},
    {"CentreLinesCavalierWithOutline", {"--view", "cavalier", "--fit", "--outline", "--centre-lines"}},
    {"CentreLinesZoomedIn",
     {"--view", "isometric", "--x1", "-2", "--x2", "1", "--curves", "0,0", "--centre-lines"}},
    {"CentreLinesZoomedInClipped",
     {"--view", "isometric", "--x1", "-2", "--x2", "1", "--curves", "0,0", "--centre-lines", "--clip"}},
    {"PartWithItsEdgesAndDashedHiddenLines",
     {"--fi2", "4.71", "--psi1", "-1.57", "--psi2", "1.57", "--outline", "--hidden", "dashed"}},
    {"ErrorMidway", {"--i1", "1e30"}, 1},
};

INSTANTIATE_TEST_SUITE_P(, RenderToolPdf, testing::ValuesIn(kPdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfText, KeepsLatinLettersAndEscapesWhatAStringCannotHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"Torus (R = 3)", "Torus \\(R = 3\\)"},
        {"a\\b", "a\\\\b"},
        {"J\xC3\xBCrgen", "J\\374rgen"}, // Latin-1 as octal
        {"\xE2\x82\xAC 5", "? 5"},       // beyond Latin-1
        {"tab\there", "tab here"},       // a control character
        {"\xC2\x85x", "?x"},             // a C1 control
        {"cut \xC3", "cut ?"},           // a sequence cut short
    };
    for (const auto& [utf8, pdf] : cases)
        EXPECT_EQ(PdfText(utf8), pdf) << utf8;
}

TEST(SheetScale, IsTheLargestStandardScaleThatFitsThePaper) {
    EXPECT_EQ(SheetScale(Paper::A4), (DrawingScale{1, 1})); // 80 + 80 mm wide, 20 + 80 mm high
    EXPECT_EQ(SheetScale(Paper::A3), (DrawingScale{2, 1}));
}

// The sheet on paper: A4 or A3 landscape, read by PDF tools, its border where ISO 5457 puts
// it and its title block filled from the options, the same bytes for the same options.
TEST_F(RenderTool, SheetOnPaperHasItsBorderTitleBlockAndScale) {
    struct Case {
        std::vector<std::string> options;
        const char* mediaBox; // points
        int widthMm, heightMm;
        std::vector<std::string> texts; // in the page's content
    };
    const Case cases[] = {
        {{"--sheet", "first-angle"},
         "/MediaBox [0 0 841.8898 595.2756]",
         297,
         210,
         {"(Torus)", "(1:1)", "(A4)", "(First angle)", "(Front view)", "(Side view \\(from the left\\))",
          "(Top view \\(from above\\))", "(Axonometric view)"}},
        {{"--sheet", "third-angle", "--paper", "A3", "--title", "Ring (J\xC3\xBCrgen's)", "--drawn-by",
          "A. Teacher", "--date", "2027-01-02", "--view", "isometric"},
         "/MediaBox [0 0 1190.5512 841.8898]",
         420,
         297,
         {"(Ring \\(J\\374rgen's\\))", "(2:1)", "(A3)", "(Third angle)", "(A. Teacher)", "(2027-01-02)",
          "(Side view \\(from the right\\))"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", (out_ / "s.pdf").string()});
        const RunResult run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string pdf = ReadFile(out_ / "s.pdf");
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos) << c.mediaBox;
        for (const std::string& text : c.texts)
            EXPECT_NE(pdf.find(text + " Tj"), std::string::npos) << text;
        ASSERT_EQ(Run(args).status, 0);
        EXPECT_EQ(ReadFile(out_ / "s.pdf"), pdf);

        RUN_INSTALLED_TOOL(checked, "qpdf", "qpdf", "--check", (out_ / "s.pdf").string());
        EXPECT_EQ(*checked, 0) << "qpdf --check found faults or warnings";
        // 50.8 dots an inch: two pixels a millimetre.
        RUN_INSTALLED_TOOL(rendered, "poppler-utils", "pdftoppm", "-r", "50.8", "-png", "-singlefile",
                           (out_ / "s.pdf").string(), (root_ / "sheet").string());
        ASSERT_EQ(*rendered, 0);
        const std::optional<RgbImage> page = ReadImage(root_ / "sheet.png");
        ASSERT_TRUE(page);
        ASSERT_NEAR(page->width, 2 * c.widthMm, 1); // the renderer rounds up a size a hair over
        ASSERT_NEAR(page->height, 2 * c.heightMm, 1);
        const auto dark = [&](int xMm2, int yMm2) { return InkNear(*page, xMm2, yMm2, 128); };
        const int w = 2 * c.widthMm, h = 2 * c.heightMm;
        // The border: 20 mm from the left edge, 10 mm from the others; nothing outside it.
        EXPECT_TRUE(dark(40, h / 2) && dark(w - 20, h / 3) && dark(w / 3, 20) && dark(w / 3, h - 20));
        EXPECT_FALSE(dark(34, h / 2) || dark(w - 14, h / 3) || dark(w / 3, 14) || dark(w / 3, h - 14));
        // The title block: 180 mm wide, its left edge drawn over its 32 mm height, at the bottom right.
        const int left = w - 20 - 360;
        EXPECT_TRUE(dark(left, h - 20 - 10) && dark(left, h - 20 - 54));
        EXPECT_FALSE(dark(left, h - 20 - 80));
    }
}

TEST_F(RenderTool, SheetHiddenLinesAreDashedOrLeftOut) {
    const fs::path dashed = out_ / "dashed.pdf", hidden = out_ / "hide.pdf";
    ASSERT_EQ(Run({"--sheet", "first-angle", "-o", dashed.string()}).status, 0);
    ASSERT_EQ(Run({"--sheet", "first-angle", "--hidden", "hide", "-o", hidden.string()}).status, 0);
    // The narrow dash of the views' hidden parts: 12 and 3 times 0.25 mm in 0.2 mm pixels.
    EXPECT_NE(ReadFile(dashed).find("[15 3.75] 0 d"), std::string::npos);
    EXPECT_EQ(ReadFile(hidden).find("[15 3.75] 0 d"), std::string::npos);
    EXPECT_LT(ReadFile(hidden).size(), ReadFile(dashed).size());
}

TEST_F(RenderTool, SheetNamesTheViewWhoseDrawingFailed) {
    const RunResult run = Run({"--i1", "1e38", "--sheet", "first-angle", "-o", (out_ / "s.pdf").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("axonometric view: Invalid floating point operation."), std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(out_ / "s.pdf"));
}

} // namespace
