// The drawing options (--outline, --hidden, --clip): parsed in any order with the values,
// drawn as the engine draws them, taken by batch lines and turntables, counted by --stats
// and grouped in SVG.

#include "rendertool.h"

#include "drawnpicture.h"
#include "renderoptions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

namespace {

using namespace rendertest;
using Json = nlohmann::json;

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
    for (const auto& c : cases) {
        const RenderOptions options = ParseRenderOptions(c.args);
        EXPECT_EQ(options.style, c.style) << c.args.front();
    }
    EXPECT_EQ(ParseRenderOptions({"--x1=-6", "--clip", "--x2=6", "-o", "a.png"}).texts,
              ParseRenderOptions({"--x1=-6", "--x2=6", "-o", "a.png"}).texts);
    EXPECT_TRUE(ParseRenderOptions({"--outline", "-o", "a.png"}, OptionScope::ViewsLine).style.outline);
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
    EXPECT_NE(ReadFile(out_ / "styled.png"), ReadFile(out_ / "plain.png"));
    // --hidden show alone is the default picture.
    ASSERT_EQ(Run({"--hidden", "show", "-o", (out_ / "show.png").string()}).status, 0);
    EXPECT_EQ(ReadFile(out_ / "show.png"), ReadFile(out_ / "plain.png"));
}

TEST_F(RenderTool, BatchLinesAndTurntablesTakeTheStyle) {
    const std::string single = (out_ / "single.png").string();
    ASSERT_EQ(Run({"--outline", "--hidden", "hide", "-o", single}).status, 0);
    {
        std::ofstream list(out_ / "list.txt");
        list << "--hidden hide -o " << (out_ / "line.png").string() << " --outline\n";
    }
    const RunResult batch = Run({"--views", (out_ / "list.txt").string(), "-j", "1"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(ReadFile(out_ / "line.png"), ReadFile(single));
    const RunResult turntable =
        Run({"--outline", "--frames", "2", "--hidden", "hide", "-o", (out_ / "frame-%d.png").string()});
    ASSERT_EQ(turntable.status, 0) << turntable.err;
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
    EXPECT_NE(hidden.find("stroke-dasharray=\"12 3\""), std::string::npos);
    EXPECT_NE(hidden.find("stroke-dasharray=\"24 6\""), std::string::npos); // the hidden outline
    EXPECT_EQ(polylines(outline) + polylines(visible), stats["parts_visible"].get<long>());
    EXPECT_EQ(polylines(hidden), stats["parts_hidden"].get<long>());
    // Every vertex at a pixel's centre.
    EXPECT_TRUE(std::regex_search(visible, std::regex("points=\"[0-9]+\\.5,[0-9]+\\.5 ")));
    const std::string drawn = svg.substr(svg.find("<g id="));
    EXPECT_FALSE(std::regex_search(drawn, std::regex("[0-9]\\.[0-46-9]")));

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
