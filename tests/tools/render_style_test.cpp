// The drawing options (--outline, --hidden, --clip): parsed in any order with the values,
// drawn as the engine draws them, taken by batch lines and turntables, counted by --stats
// and grouped in SVG.

#include "rendertool.h"

#include "drawnpicture.h"
#include "renderoptions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>

namespace {

using namespace rendertest;
using Json = nlohmann::json;

// Each row is parsed as a whole and its style compared at once, so an option that disturbs another
// one shows up too.
TEST(RenderOptionsStyle, ReadInAnyOrderWithTheValues) {
    const struct {
        std::vector<std::string_view> args;
        DrawStyle style;
    } cases[] = {
        {{"-o", "a.png"}, {}},
        {{"--outline", "-o", "a.png"}, {true, HiddenLines::Show, false}},
        {{"--hidden", "dashed", "--view", "front", "-o", "a.png"}, {false, HiddenLines::Dashed, false}},
        {{"--x1=-6", "--hidden=hide", "--clip", "--outline", "-o", "a.png"}, {true, HiddenLines::Hide, true}},
        {{"--hidden", "dashed", "--hidden", "show", "-o", "a.gif"}, {false, HiddenLines::Show, false}},
    };
    // The DrawStyle members are outline, hidden lines and clip, in that order. A later --hidden
    // replaces an earlier one, so the last row ends with Show although it asked for dashed first;
    // a row that names no drawing option must give the default style.
    for (const auto& c : cases) {
        const RenderOptions options = ParseRenderOptions(c.args);
        EXPECT_EQ(options.style, c.style) << c.args.front();
    }
    // The style option stands between two values here: the texts must be the same as without it,
    // so it neither swallows a neighbour nor counts as a value.
    EXPECT_EQ(ParseRenderOptions({"--x1=-6", "--clip", "--x2=6", "-o", "a.png"}).texts,
              ParseRenderOptions({"--x1=-6", "--x2=6", "-o", "a.png"}).texts);
    EXPECT_TRUE(ParseRenderOptions({"--outline", "-o", "a.png"}, OptionScope::ViewsLine).style.outline);
    // An unknown word, a missing value, a value on a switch that takes none, and a drawing option
    // next to --views: with a batch the style belongs in the lines of the list.
    for (const auto& args : {std::vector<std::string_view>{"--hidden", "dotted", "-o", "a.png"},
                             std::vector<std::string_view>{"--hidden", "-o", "a.png"},
                             std::vector<std::string_view>{"--outline=yes", "-o", "a.png"},
                             std::vector<std::string_view>{"--views", "v", "--clip"}}) {
        EXPECT_THROW(ParseRenderOptions(args), UsageError) << args.front();
    }
    try {
        ParseRenderOptions({"--hidden", "dotted", "-o", "a.png"});
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find("--hidden: \"dotted\" is not show, dashed or hide"),
                  std::string::npos)
            << e.what();
    }
}

TEST(RenderOptionsStyle, HelpNamesTheOptions) {
    const std::string help = HelpText();
    for (const char* option : {"--outline", "--hidden STYLE", "--clip"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The picture the engine draws with this style from the initial texts.
std::string EnginePicture(const DrawStyle& style, ImageFormat format) {
    // Draws in this process and encodes the result, without starting the tool, so that a byte
    // comparison with the tool's file covers the way of an option from the command line to the
    // drawing. The third argument is true for SVG alone.
    const DrawnPicture picture(ConvertParameters(DefaultParameterTexts()), false, format == ImageFormat::Svg,
                               style);
    return picture.Bytes(format);
}

TEST_F(RenderTool, StyledPicturesAreTheEnginesAndDefaultsStayAsTheyWere) {
    const DrawStyle styled{true, HiddenLines::Dashed, true};
    ASSERT_EQ(Run({"-o", (out_ / "plain.png").string()}).status, 0);
    ASSERT_EQ(Run({"--outline", "--hidden", "dashed", "--clip", "-o", (out_ / "styled.png").string()}).status,
              0);
    EXPECT_EQ(ReadFile(out_ / "plain.png"), EnginePicture({}, ImageFormat::Png));
    EXPECT_EQ(ReadFile(out_ / "styled.png"), EnginePicture(styled, ImageFormat::Png));
    // If the engine ignored the style, both comparisons above would still hold with two equal
    // pictures; this one rules that out.
    EXPECT_NE(ReadFile(out_ / "styled.png"), ReadFile(out_ / "plain.png"));
    // --hidden show alone is the default picture.
    ASSERT_EQ(Run({"--hidden", "show", "-o", (out_ / "show.png").string()}).status, 0);
    EXPECT_EQ(ReadFile(out_ / "show.png"), ReadFile(out_ / "plain.png"));
}

TEST_F(RenderTool, BatchLinesAndTurntablesTakeTheStyle) {
    const std::string single = (out_ / "single.png").string();
    ASSERT_EQ(Run({"--outline", "--hidden", "hide", "-o", single}).status, 0);
    {
        // The block ends the stream's life, which flushes and closes the list before the tool
        // opens it.
        std::ofstream list(out_ / "list.txt");
        list << "--hidden hide -o " << (out_ / "line.png").string() << " --outline\n";
    }
    const RunResult batch = Run({"--views", (out_ / "list.txt").string(), "-j", "1"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(ReadFile(out_ / "line.png"), ReadFile(single));
    const RunResult turntable =
        Run({"--outline", "--frames", "2", "--hidden", "hide", "-o", (out_ / "frame-%d.png").string()});
    ASSERT_EQ(turntable.status, 0) << turntable.err;
    // Frame 0 stands at the starting angle and so equals the single picture; frame 1 is turned,
    // and equal bytes there would mean that the turn was lost.
    EXPECT_EQ(ReadFile(out_ / "frame-0.png"), ReadFile(single));
    EXPECT_NE(ReadFile(out_ / "frame-1.png"), ReadFile(single));
}

TEST_F(RenderTool, StatsCountThePartsOfAStyledDrawingOnly) {
    const RunResult plain = Run({"--stats", "-o", (out_ / "a.png").string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Json::parse(plain.out).contains("parts_visible"));

    const struct {
        const char* hidden;
        bool anyHidden;
    } cases[] = {{"show", false}, {"dashed", true}, {"hide", false}};
    long visible[3] = {};
    for (int k = 0; k < 3; ++k) {
        const RunResult run =
            Run({"--stats", "--outline", "--hidden", cases[k].hidden, "-o", (out_ / "b.png").string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json stats = Json::parse(run.out);
        visible[k] = stats["parts_visible"].get<long>();
        EXPECT_EQ(stats["parts_hidden"].get<long>() > 0, cases[k].anyHidden) << cases[k].hidden;
        EXPECT_EQ(stats["progress_steps"], 202) << cases[k].hidden; // the outline's step after the curves
    }
    EXPECT_EQ(visible[0], 201 + 2); // shown: every curve whole, and both branches of the outline
    // Where the surface covers a curve, the curve falls into several visible pieces, so the count
    // rises above the 203 whole parts. Dashed and hide cut at the same places and differ only in
    // the hidden pieces, hence the equal visible counts.
    EXPECT_GT(visible[1], visible[0]);
    EXPECT_EQ(visible[1], visible[2]);
}

TEST_F(RenderTool, SvgGroupsTheOutlineTheVisibleAndTheHiddenParts) {
    const std::string file = (out_ / "a.svg").string();
    const RunResult run = Run({"--outline", "--hidden", "dashed", "--stats", "-o", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadFile(file);
    const Json stats = Json::parse(run.out);
    auto group = [&](const std::string& id) {
        const std::size_t start = svg.find("<g id=\"" + id + "\"");
        EXPECT_NE(start, std::string::npos) << id;
        return svg.substr(start, svg.find("</g>", start) - start);
    };
    auto polylines = [](const std::string& text) {
        long n = 0;
        for (std::size_t at = 0; (at = text.find("<polyline", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    const std::string outline = group("outline"), visible = group("visible"), hidden = group("hidden");
    EXPECT_NE(outline.find("stroke-width=\"2\""), std::string::npos);
    // Every hidden part narrow, the outline's too, each dashed in 12 and 3 or, a short one, in
    // two shorter dashes about the gap.
    EXPECT_EQ(hidden.find("stroke-width"), std::string::npos);
    EXPECT_NE(hidden.find("stroke=\"rgb(0,0,0)\" stroke-dasharray=\"12 3\""), std::string::npos);
    EXPECT_TRUE(std::regex_search(hidden, std::regex("stroke-dasharray=\"([1-9]|1[01])(\\.[0-9]+)? 3\"")));
    long dashed = 0;
    for (std::size_t at = 0; (at = hidden.find("stroke-dasharray=", at)) != std::string::npos; ++at)
        ++dashed;
    EXPECT_EQ(polylines(outline) + polylines(visible), stats["parts_visible"].get<long>());
    EXPECT_EQ(polylines(hidden), stats["parts_hidden"].get<long>());
    EXPECT_EQ(dashed, polylines(hidden));
    // Every vertex at a pixel's centre.
    EXPECT_TRUE(std::regex_search(visible, std::regex("points=\"[0-9]+\\.5,[0-9]+\\.5 ")));
    std::string points;
    const std::regex pointsOf("points=\"([^\"]*)\"");
    for (std::sregex_iterator m(svg.begin(), svg.end(), pointsOf), end; m != end; ++m)
        points += (*m)[1].str() + ' ';
    EXPECT_FALSE(std::regex_search(points, std::regex("[0-9]\\.[0-46-9]")));

    // Hiding leaves the hidden group empty; the default has no groups at all.
    ASSERT_EQ(Run({"--outline", "--hidden", "hide", "-o", file}).status, 0);
    const std::string hiding = ReadFile(file);
    const std::size_t from = hiding.find("<g id=\"hidden\"");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(polylines(hiding.substr(from, hiding.find("</g>", from) - from)), 0);
    EXPECT_GT(polylines(hiding), 0);
    ASSERT_EQ(Run({"-o", file}).status, 0);
    EXPECT_EQ(ReadFile(file).find("<g id="), std::string::npos);
}

} // namespace

namespace {

using namespace rendertest;

// ---------------------------------------------------------------- the sheet

bool Inked(const RgbImage& image, int x, int y) {
    // Three bytes a pixel, rows without padding: in an image 600 wide, x = 10 and y = 2 start at
    // byte 3 * (2 * 600 + 10) = 3630. Nothing checks the range, so the caller must stay inside the
    // image.
    const std::uint8_t* p = image.rgb.data() + 3 * (static_cast<std::size_t>(y) * image.width + x);
    return p[0] != 255 || p[1] != 255 || p[2] != 255;
}

// What a cell shows near its centre, off the centre lines that cross there (20 pixels down
// and right), and on the ring of radius 3 about it (at the sheet's scale): the view from
// above is a ring around an empty hole; the front and side views are the tube seen across,
// drawn through the centre.
struct CellLook {
    bool centre, ring;
};

CellLook LookAt(const RgbImage& sheet, int column, int row) {
    const int cx = column * kSheetCell + kSheetCell / 2 + 20, cy = row * kSheetCell + kSheetCell / 2 + 20;
    const int ring = static_cast<int>(kSheetCell * 3 / (2 * 1.15 * 4)); // radius 3 in pixels
    return {Inked(sheet, cx, cy) || Inked(sheet, cx, cy + 1), Inked(sheet, cx - 20, cy - 20 - ring)};
}

TEST_F(RenderTool, SheetLaysOutTheViewsByTheConvention) {
    const struct {
        const char* convention;
        int aboveColumn, aboveRow, frontColumn, frontRow, symbolCirclesLeft;
    } cases[] = {{"first-angle", 0, 1, 0, 0, 0}, {"third-angle", 0, 0, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.convention);
        const fs::path file = out_ / (std::string(c.convention) + ".png");
        const RunResult run = Run({"--view", "front", "--sheet", c.convention, "-o", file.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::optional<RgbImage> sheet = ReadImage(file);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->width, 2 * kSheetCell);
        ASSERT_EQ(sheet->height, 2 * kSheetCell);
        const CellLook above = LookAt(*sheet, c.aboveColumn, c.aboveRow);
        EXPECT_FALSE(above.centre); // the hole
        EXPECT_TRUE(above.ring);
        const CellLook front = LookAt(*sheet, c.frontColumn, c.frontRow);
        EXPECT_TRUE(front.centre); // the tube behind the hole, seen across
        EXPECT_FALSE(front.ring);  // above the tube: nothing
        // The side view right of the front in both: the view from the left in first angle,
        // from the right in third.
        const CellLook side = LookAt(*sheet, 1, c.frontRow);
        EXPECT_TRUE(side.centre);
        EXPECT_FALSE(side.ring);
        // The symbol in the bottom right corner: the circles where the convention puts a view
        // from the left. Ink in the left or right half of its box, on its middle row.
        const int middle = 2 * kSheetCell - 2 * 12;
        int left = 0, right = 0;
        for (int x = 2 * kSheetCell - 7 * 12; x < 2 * kSheetCell - 1; ++x)
            (x < 2 * kSheetCell - 4 * 12 ? left : right) += Inked(*sheet, x, middle - 12);
        // The row of the big circle's top: a flat run there, where the cone's slanted edge
        // touches it at a pixel or two.
        EXPECT_EQ(left > right, c.symbolCirclesLeft == 1) << left << " " << right;
    }
}

TEST_F(RenderTool, SheetAsSvgGroupsEachView) {
    const fs::path file = out_ / "sheet.svg";
    const RunResult run = Run({"--sheet", "third-angle", "-o", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadFile(file);
    for (const char* id : {"front", "above", "side", "axonometric", "symbol", "front-outline", "above-hidden",
                           "axonometric-visible"})
        EXPECT_NE(svg.find(std::string("id=\"") + id + '"'), std::string::npos) << id;
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
    // Every view has its centre lines: the axis or the cross, and the circle or its trace.
    for (const std::string view : {"front", "above", "side", "axonometric"}) {
        const std::size_t start = svg.find("<g id=\"" + view + "-centre-lines\"");
        ASSERT_NE(start, std::string::npos) << view;
        const std::string group = svg.substr(start, svg.find("</g>", start) - start);
        EXPECT_GE(std::count(group.begin(), group.end(), '\n'), view == "above" ? 3 + 1 : 2 + 1) << view;
    }
}

TEST(RenderOptionsSheet, RefusesWhatASheetCannotBe) {
    EXPECT_EQ(ParseRenderOptions({"--sheet", "first-angle", "-o", "s.svg"}).sheet, Convention::FirstAngle);
    const struct {
        std::vector<std::string_view> args;
        const char* message;
    } cases[] = {
        {{"--sheet", "second-angle", "-o", "s.png"},
         "--sheet: \"second-angle\" is not first-angle or third-angle"},
        {{"--sheet", "first-angle", "-o", "s.gif"},
         "--sheet is written as pdf (on paper), png, bmp, ppm or svg, not as gif"},
        {{"--sheet", "first-angle", "--clip", "-o", "s.pdf"}, "--sheet draws every view whole"},
        {{"--sheet", "first-angle", "--paper", "a5", "-o", "s.pdf"}, "--paper: \"a5\" is not a4 or a3"},
        {{"--sheet", "first-angle", "--title", "T", "-o", "s.png"}, "are for a sheet written as pdf or svg"},
        {{"--date", "today", "-o", "s.pdf"}, "are for --sheet"},
        {{"--sheet", "first-angle", "-o", "s-%d.png"}, "--sheet makes one picture"},
        {{"--sheet", "first-angle", "--stats", "-o", "s.png"}, "--stats describes one"},
    };
    for (const auto& c : cases) {
        try {
            ParseRenderOptions(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ParseRenderOptions({"--sheet", "first-angle", "-o", "s.png"}, OptionScope::ViewsLine),
                 UsageError);
    EXPECT_THROW(
        ParseRenderOptions({"--sheet", "first-angle", "--title", "T", "-o", "s.pdf"}, OptionScope::ViewsLine),
        UsageError);
}

// The marked point in each format: the SVG's group "point" has the cross's lines between
// black pixels of the raster and the label as text, the PDF the same lines and the label.
TEST_F(RenderTool, SvgAndPdfMarkThePointAsTheRasterDoes) {
    const struct {
        std::vector<std::string> options;
        long lines; // 2: the cross; 4: the broken cross; 0: no mark
    } cases[] = {
        {{"--view", "front", "--point", "1.5707963267948966,0"}, 2},
        {{"--view", "front", "--point", "-1.5707963267948966,0", "--hidden", "dashed"}, 4},
        {{"--view", "front", "--point", "-1.5707963267948966,0", "--hidden", "hide"}, 0},
        {{"--view", "front", "--point", "-1.5707963267948966,0"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> svgArgs = c.options, pngArgs = c.options, pdfArgs = c.options;
        svgArgs.insert(svgArgs.end(), {"-o", (out_ / "a.svg").string()});
        pngArgs.insert(pngArgs.end(), {"-o", (out_ / "a.png").string()});
        pdfArgs.insert(pdfArgs.end(), {"-o", (out_ / "a.pdf").string()});
        ASSERT_EQ(Run(svgArgs).status, 0);
        ASSERT_EQ(Run(pngArgs).status, 0);
        ASSERT_EQ(Run(pdfArgs).status, 0);
        const std::string svg = ReadFile(out_ / "a.svg"), pdf = ReadFile(out_ / "a.pdf");
        const std::optional<RgbImage> png = ReadImage(out_ / "a.png");
        ASSERT_TRUE(png);
        const std::size_t start = svg.find("<g id=\"point\"");
        EXPECT_EQ(pdf.find("(P) Tj") != std::string::npos, c.lines > 0);
        if (c.lines == 0) {
            EXPECT_EQ(start, std::string::npos);
            continue;
        }
        ASSERT_NE(start, std::string::npos);
        const std::string group = svg.substr(start, svg.find("</g>", start) - start);
        EXPECT_NE(group.find(">P</text>"), std::string::npos);
        const std::regex line("<polyline points=\"([0-9]+)\\.5,([0-9]+)\\.5 ([0-9]+)\\.5,([0-9]+)\\.5\"/>");
        long lines = 0;
        for (std::sregex_iterator m(group.begin(), group.end(), line), end; m != end; ++m, ++lines)
            for (const int end : {1, 3}) {
                const int x = std::stoi((*m)[end]), y = std::stoi((*m)[end + 1]);
                const std::uint8_t* p = &png->rgb[3 * (static_cast<std::size_t>(y) * png->width + x)];
                EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << x << ',' << y;
            }
        EXPECT_EQ(lines, c.lines);
    }
}

// The centre lines in SVG: a group of their own after the drawing's, plain or styled, a
// polyline for each run the engine drew (the axis or the cross's two lines, and the circle),
// dashed as the raster's pattern; without the option no such group.
TEST_F(RenderTool, SvgHasTheCentreLinesInAGroupOfTheirOwn) {
    const struct {
        std::vector<std::string> options;
        long lines;
        bool styled;
    } cases[] = {
        {{"--view", "front", "--centre-lines"}, 2, false},
        {{"--view", "top", "--centre-lines", "--outline"}, 3, true},
        {{"--view", "isometric", "--fit", "--centre-lines", "--hidden", "hide"}, 2, true},
        {{"--view", "front"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", (out_ / "a.svg").string()});
        ASSERT_EQ(Run(args).status, 0);
        const std::string svg = ReadFile(out_ / "a.svg");
        EXPECT_EQ(svg.find("<g id=\"visible\"") != std::string::npos, c.styled);
        const std::size_t start = svg.find("<g id=\"centre-lines\"");
        if (c.lines == 0) {
            EXPECT_EQ(start, std::string::npos);
            continue;
        }
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(svg.find("<g id=", start + 1), std::string::npos); // the last group
        const std::string group = svg.substr(start, svg.find("</g>", start) - start);
        EXPECT_EQ(group.rfind("<g id=\"centre-lines\" stroke=\"rgb(0,0,0)\" stroke-linecap=\"butt\" "
                              "stroke-dasharray=\"24 3 1 3\" stroke-dashoffset=\"0.5\">",
                              0),
                  0u);
        long lines = 0;
        for (std::size_t at = 0; (at = group.find("<polyline", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace
