// Whole renderer runs: exit status, messages, and the written picture compared pixel
// for pixel with the engine drawn directly.

#include "rendertool.h"

#include "messages.h"
#include "valueoptions.h"
#include "version.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace rendertest;
using Json = nlohmann::json;

// ---------------------------------------------------------------- complete pictures

struct PictureCase {
    // Becomes the test's name through the generator at the table's end, so it must be unique in
    // the table and made of letters and digits.
    const char* name;
    std::vector<std::string> args;
    ParameterChanges values; // what the args set, for the reference
    const char* file;
};

void PrintArgs(const std::vector<std::string>& args, std::ostream* os) {
    for (const std::string& arg : args)
        *os << '"' << arg << "\" ";
}

void PrintTo(const PictureCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderToolPicture : public RenderTool, public testing::WithParamInterface<PictureCase> {};

// Two ways to one picture: the tool gets the arguments, Reference draws from the values in this
// process, and the written file must match its canvas. The list of files is compared whole, so a
// leftover temporary file fails the test as well.
TEST_P(RenderToolPicture, MatchesTheEngineDrawnDirectly) {
    const PictureCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", (out_ / c.file).string()});
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{c.file});
    const Reference reference(c.values);
    ASSERT_FALSE(reference.failed);
    EXPECT_TRUE(SamePicture(out_ / c.file, reference.Canvas()));
}

// Each row states its settings twice, as arguments and as values for the reference, and the two
// must agree. The file's extension picks the format.
const PictureCase kPictureCases[] = {
    {"DefaultPng", {}, {}, "default.png"},
    {"DefaultBmp", {}, {}, "default.bmp"},
    {"DefaultPpm", {}, {}, "default.ppm"},
    // From above, in a window that puts curves on the last row; both forms of a negative value.
    {"FromAboveZoomedPng",
     {"--i1", "1", "--i2=0", "--j1=0", "--j2", "1", "--k2", "0", "--x1", "-2.5", "--x2=4.5", "--y1=-4",
      "--y2", "1.6"},
     {{"i1", "1"},
      {"i2", "0"},
      {"j1", "0"},
      {"j2", "1"},
      {"k2", "0"},
      {"x1", "-2.5"},
      {"x2", "4.5"},
      {"y1", "-4"},
      {"y2", "1.6"}},
     "above.png"},
};

INSTANTIATE_TEST_SUITE_P(, RenderToolPicture, testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- an error while drawing

TEST_F(RenderTool, ErrorMidwayWritesThePartialPicture) {
    // Huge i' sends every point off the first curve (fi = 0, x = 0) beyond the pixel range.
    const Reference reference(ParameterChanges{{"i1", "1e30"}});
    // The premise is checked first: the engine must fail with exactly one progress step done and
    // with red ink on the canvas. Otherwise a blank or a complete picture could match and the test
    // would say nothing about a partial one.
    ASSERT_TRUE(reference.failed);
    ASSERT_EQ(reference.stats.progressSteps, 1);
    ASSERT_TRUE(HasColour(reference.Canvas(), 200, 0, 0));

    const RunResult run = Run({"--i1", "1e30", "--stats", "-o", (out_ / "partial.png").string()});
    // Status 1 is an error in the drawing itself, apart from 2 for refused arguments and 3 for
    // failed writing: the picture and the summary are still delivered, and the summary carries the
    // error's text where a good run has null.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Invalid floating point operation."), std::string::npos) << run.err;
    EXPECT_TRUE(SamePicture(out_ / "partial.png", reference.Canvas()));
    const Json stats = Json::parse(run.out);
    EXPECT_EQ(stats["error"], "Invalid floating point operation.");
    EXPECT_EQ(stats["progress_steps"], 1);
}

// ---------------------------------------------------------------- refused before drawing

struct RefusedCase {
    const char* name;
    std::vector<std::string> args; // "-o FILE" in the output folder is added unless noOutput
    std::vector<std::string> expectedInMessage;
    bool noOutput = false;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class RenderToolRefused : public RenderTool, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RenderToolRefused, ExitsWithTwoWritingNothing) {
    const RefusedCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // Rows with noOutput bring their own -o or test its absence; the rest get a valid one, so that
    // the fault under test is the only reason to refuse.
    if (!c.noOutput) args.insert(args.end(), {"-o", (out_ / "a.png").string()});
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 2);
    for (const std::string& part : c.expectedInMessage)
        EXPECT_NE(run.err.find(part), std::string::npos) << "missing " << part << " in: " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OutputFiles().empty());
}

// The number -1e39 fits a double but exceeds the largest single, about 3.4e38, hence the overflow.
// MissingValue needs noOutput for its order: --fi1 must come last, as an -o added after it would
// stand where its value belongs.
const RefusedCase kRefusedCases[] = {
    {"NotANumber", {"--psi2", "6,28"}, {"--psi2", "\"6,28\"", "not a number"}},
    {"EmptyText", {"--y1="}, {"--y1", "\"\""}},
    {"Overflow", {"--x1=-1e39"}, {"--x1", "\"-1e39\"", "Floating point overflow"}},
    {"UnknownOption", {"--z1", "3"}, {"--z1", "usage:"}},
    {"MissingValue", {"-o", "a.png", "--fi1"}, {"--fi1", "usage:"}, true},
    {"NoOutput", {"--stats"}, {"usage:"}, true},
    {"UnsupportedExtension", {"-o", "a.jpg"}, {"a.jpg", "usage:"}, true},
};

INSTANTIATE_TEST_SUITE_P(, RenderToolRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value or a name with control characters is quoted with them escaped: one message line
// that cannot steer the terminal.
TEST_F(RenderTool, MessagesShowControlCharactersEscaped) {
    // The byte 0x9B alone and the pair 0xC2 0x9B, its UTF-8 form, both mean the control sequence
    // introducer to terminals, like escape and a bracket. Those literals are split because a hex
    // escape takes in every hex digit that follows, and the 2 would become part of it.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--x1", "\x1b[2J5", "-o", "a.png"}, "--x1: \"\\x1b[2J5\" is not a number\n"},
        {{"--psi2=1\ntorusplot-render: fake", "-o", "a.png"},
         "--psi2: \"1\\ntorusplot-render: fake\" is not a number\n"},
        {{"-o", "pic.j\rpg"}, "\"pic.j\\rpg\": unknown extension .j\\rpg"},
        {{"-o", "a.png", "\x7f"}, "unexpected argument \"\\x7f\""},
        {{"--y2",
          "\xc2\x9b"
          "2J5",
          "-o", "a.png"},
         "--y2: \"\\xc2\\x9b2J5\" is not a number\n"},
        {{"-o", "a.png",
          "\x9b"
          "2J"},
         "unexpected argument \"\\x9b2J\""},
    };
    for (const auto& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Looks at all of standard error, not just the expected part. Control codes are those
        // below 0x20, except the newline, and 0x7F to 0x9F. The cast matters where char is signed:
        // there 0xE9 would be -23 and count as below 0x20.
        const bool clean = std::none_of(run.err.begin(), run.err.end(), [](char ch) {
            const auto code = static_cast<unsigned char>(ch);
            return (code < 0x20 && ch != '\n') || (code >= 0x7F && code <= 0x9F);
        });
        EXPECT_TRUE(clean) << run.err;
    }
    // The file name in a failure to write, too: a name relative to the output folder, so that
    // no temporary folder's length cuts it.
    const RunResult run = RunProcess({"-o", "no\x1b/a.png"}, Stdout::File, out_);
    // The name is a valid argument, so the run gets past the parser and fails only at the missing
    // folder: 3, not 2.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "torusplot-render: cannot write \"no\\x1b/a.png\": No such file or directory\n");
}

// ---------------------------------------------------------------- files that cannot be written

TEST_F(RenderTool, UnwritableFileExitsWithThreeAndLeavesNothing) {
    const std::string missing = (out_ / "missing" / "a.png").string();
    RunResult run = Run({"-o", missing});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "torusplot-render: cannot write " + QuotedText(missing) + ": No such file or directory\n");

    // A folder under the target name: the temporary file must not stay behind.
    const std::string taken = (out_ / "taken.png").string();
    fs::create_directory(taken);
    run = Run({"-o", taken});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "torusplot-render: cannot write " + QuotedText(taken) + ": Is a directory\n");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"taken.png"});
    EXPECT_TRUE(fs::is_directory(out_ / "taken.png"));
}

// ---------------------------------------------------------------- summary

TEST_F(RenderTool, StatsForTheDefaultsDescribeTheSweepAndReadBackExactly) {
    const RunResult run = Run({"--stats", "-o", (out_ / "a.ppm").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(Json::accept(run.out)) << run.out;
    const Json stats = Json::parse(run.out);

    EXPECT_TRUE(stats["error"].is_null());
    const struct {
        const char* name;
        int curves;
        int points;
    } families[] = {{"family1", 100, 100}, {"family2", 101, 101}};
    for (const auto& family : families) {
        const Json& f = stats[family.name];
        EXPECT_EQ(f["curves"], family.curves) << family.name;
        const Json& points = f["points"];
        ASSERT_EQ(points.size(), static_cast<std::size_t>(family.curves)) << family.name;
        for (const Json& count : points)
            EXPECT_EQ(count, family.points) << family.name;
    }
    // A curve of n points has n - 1 segments: 100 * 99 = 9900 in the first family and 101 * 100 =
    // 10100 in the second, 20000 together. The 201 progress steps are one for each curve, 100 +
    // 101.
    EXPECT_EQ(stats["segments"], 20000);
    EXPECT_EQ(stats["progress_steps"], 201);

    const Reference reference;
    EXPECT_EQ(stats["lines_drawn"], reference.stats.linesDrawn);
    const Json& state = stats["state"];
    // The three beyond the table are the pen's colours, tested below. An exact size catches a
    // member that is written but listed nowhere.
    EXPECT_EQ(state.size(), kPlotStateValues.size() + 3);
    for (const PlotStateValue& field : kPlotStateValues) {
        const std::string name = field.name;
        const double value = reference.draw3d.*field.value;
        ASSERT_TRUE(state[name].is_number()) << name;
        EXPECT_EQ(state[name].get<double>(), value) << name; // bit for bit
        // The shortest text that reads back to the value, as std::to_chars writes it.
        char shortest[32];
        // to_chars writes no terminating zero, so its end pointer bounds the text. The comma in
        // the search marks the number's end: without it a longer text with the same beginning
        // would pass too.
        const std::string text(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
        EXPECT_NE(run.out.find('"' + name + "\":" + text + ','), std::string::npos) << name << " " << text;
    }
    // A fixed number beside the reference: a change in the engine moves both sides of the loop
    // above together, but not this line.
    EXPECT_EQ(state["Fi"].get<double>(), 6.342799999998832);
    EXPECT_EQ(state["PenRed"], 0);
    EXPECT_EQ(state["PenGreen"], 180);
    EXPECT_EQ(state["PenBlue"], 0);
}

TEST_F(RenderTool, HelpAndVersion) {
    RunResult run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("torusplot-render ") + kVersion + "\n");

    run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const ParameterField& field : kParameterFields)
        EXPECT_NE(run.out.find(std::string("--") + field.key + " "), std::string::npos) << field.key;
    EXPECT_NE(run.out.find(ValueOptionsHelp()), std::string::npos) << "the views and --fit";
    EXPECT_TRUE(OutputFiles().empty());
}

// ---------------------------------------------------------------- file layouts and formats

// The layouts the files have always had, to the byte: a BMP header as Qt's writer made it,
// rows bottom up; a binary PPM. A PNG has an 8-bit palette.
TEST_F(RenderTool, FilesKeepTheirByteLayout) {
    const Reference reference;
    const Bitmap& canvas = reference.Canvas();
    ASSERT_EQ(Run({"-o", (out_ / "a.bmp").string()}).status, 0);
    ASSERT_EQ(Run({"-o", (out_ / "a.ppm").string()}).status, 0);
    ASSERT_EQ(Run({"-o", (out_ / "a.png").string()}).status, 0);

    const unsigned char kBmpHeader[54] = {0x42, 0x4d, 0xd6, 0xbb, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36,
                                          0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x58, 0x02, 0x00, 0x00,
                                          0xf4, 0x01, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0xa0, 0xbb, 0x0d, 0x00, 0x61, 0x0f, 0x00, 0x00, 0x61, 0x0f,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::string bmp(reinterpret_cast<const char*>(kBmpHeader), sizeof kBmpHeader);
    // BMP stores the last row first. A row of 600 pixels takes 1800 bytes, a multiple of 4, so the
    // format's padding to 4 bytes adds nothing and the canvas rows can be copied as they are, blue
    // first.
    for (int y = canvas.Height() - 1; y >= 0; --y)
        bmp.append(reinterpret_cast<const char*>(canvas.ScanLine(y)), 3 * canvas.Width());
    EXPECT_TRUE(ReadFile(out_ / "a.bmp") == bmp);

    // PPM has rows from the top and red first, so the three bytes of each canvas pixel are taken
    // in reverse, from 2 down to 0.
    std::string ppm = "P6\n600 500\n255\n";
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            for (int c = 2; c >= 0; --c)
                ppm += static_cast<char>(canvas.ScanLine(y)[3 * x + c]);
    EXPECT_TRUE(ReadFile(out_ / "a.ppm") == ppm);

    const std::string png = ReadFile(out_ / "a.png");
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4; width and height
    // follow from 16 to 23. Bit depth and colour type are then bytes 24 and 25, and the size check
    // keeps both reads inside the file.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png[24], 2) << "bit depth: three colours";
    EXPECT_EQ(png[25], 3) << "colour type: palette";
    EXPECT_TRUE(SamePicture(out_ / "a.png", canvas));
}

TEST_F(RenderTool, StandardOutputCarriesTheFileBytes) {
    // Two runs per format with the same value, one to a file and one to standard output. A dash
    // has no extension, so the second names its format.
    for (const std::string format : {"png", "bmp", "ppm", "svg"}) {
        const fs::path file = out_ / ("a." + format);
        ASSERT_EQ(Run({"--x1=-4", "-o", file.string()}).status, 0) << format;
        const RunResult run = Run({"--x1=-4", "-o", "-", "--format", format});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == ReadFile(file)) << format;
    }
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.bmp", "a.png", "a.ppm", "a.svg"}));
}

TEST_F(RenderTool, FormatOverridesTheExtension) {
    const RunResult run = Run({"-o", (out_ / "picture.png").string(), "--format=ppm"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadFile(out_ / "picture.png").starts_with("P6\n"));
    EXPECT_TRUE(SamePicture(out_ / "picture.png", Reference().Canvas()));
}

// ---------------------------------------------------------------- SVG

struct Polyline {
    std::array<int, 3> colour;
    std::vector<TPixel> points;
    bool operator==(const Polyline& o) const {
        if (colour != o.colour || points.size() != o.points.size()) return false;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].X != o.points[i].X || points[i].Y != o.points[i].Y) return false;
        return true;
    }
};

void PrintTo(const Polyline& p, std::ostream* os) {
    *os << "rgb(" << p.colour[0] << ',' << p.colour[1] << ',' << p.colour[2] << ") " << p.points.size()
        << " points from " << p.points.front().X << ',' << p.points.front().Y;
}

// The polylines of the file, each point back to its pixel; a point that is not a pixel's
// centre fails the test.
std::vector<Polyline> ParsePolylines(const std::string& svg) {
    const std::string head = "<polyline stroke=\"rgb(";
    std::vector<Polyline> result;
    for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1)) {
        Polyline p{};
        int used = 0;
        // A return of 3 says only that the three colours were read. The count from %n is stored
        // when the text after them matched too, so used left at 0 reveals a differing rest.
        // Otherwise it gives the offset of the first coordinate.
        if (std::sscanf(svg.c_str() + at + head.size(), "%d,%d,%d)\" points=\"%n", &p.colour[0], &p.colour[1],
                        &p.colour[2], &used) != 3 ||
            used == 0) {
            ADD_FAILURE() << "unreadable polyline at " << at;
            break;
        }
        const std::size_t start = at + head.size() + used;
        const std::size_t end = svg.find("\"/>", start);
        std::istringstream points(svg.substr(start, end - start));
        double x = 0, y = 0;
        char comma = 0;
        while (points >> x >> comma >> y) {
            EXPECT_EQ(comma, ',');
            // A centre lies half a pixel past a whole number: 12.5 - 0.5 = 12 equals its floor and
            // gives pixel 12, while 12.25 - 0.5 = 11.75 does not equal 12 and fails.
            EXPECT_EQ(x - 0.5, std::floor(x)) << x;
            EXPECT_EQ(y - 0.5, std::floor(y)) << y;
            p.points.push_back(
                {static_cast<std::int32_t>(std::floor(x)), static_cast<std::int32_t>(std::floor(y))});
        }
        result.push_back(std::move(p));
    }
    return result;
}

// What the picture should hold: the drawn segments in order, consecutive ones of one curve
// joined, a segment left out ending the run.
std::vector<Polyline> ExpectedPolylines(const std::vector<Segment>& segments) {
    std::vector<Polyline> result;
    bool inRun = false;
    int curve = -1;
    for (const Segment& s : segments) {
        if (!s.drawn) {
            inRun = false;
            continue;
        }
        // Outside a run there may be no polyline yet, so back() is not touched and a dummy pixel
        // stands in; the condition below tests inRun first and never looks at it.
        const TPixel last = inRun ? result.back().points.back() : TPixel{};
        // Three reasons to start anew: a gap, another curve, or a start that is not the last end.
        // Segments A-B and B-C, one left out, then D-E of the same curve give A B C and D E. A
        // polyline takes the colour of its first segment.
        if (!inRun || s.curve != curve || s.P1.X != last.X || s.P1.Y != last.Y) {
            result.push_back({s.colour, {s.P1}});
            inRun = true;
        }
        result.back().points.push_back(s.P2);
        curve = s.curve;
    }
    return result;
}

struct SvgCase {
    const char* name;
    ParameterChanges values;
    bool error = false;
};

void PrintTo(const SvgCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderToolSvg : public RenderTool, public testing::WithParamInterface<SvgCase> {};

TEST_P(RenderToolSvg, HoldsTheSegmentsTheRasterDrew) {
    const SvgCase& c = GetParam();
    const Reference reference(c.values);
    ASSERT_EQ(reference.failed, c.error);
    std::vector<std::string> args;
    // The joined form with an equals sign keeps a negative value such as -2 in one argument with
    // its key.
    for (const auto& [key, value] : c.values)
        args.push_back("--" + key + "=" + value);
    args.insert(args.end(), {"-o", (out_ / "a.svg").string()});
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, c.error ? 1 : 0) << run.err;
    const std::string svg = ReadFile(out_ / "a.svg");

    EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="600" height="500" )"
                       R"(viewBox="0 0 600 500">)"),
              std::string::npos);
    // The delimiter svg is needed because the text itself contains a closing bracket followed by a
    // quote, which would end a plain raw string.
    EXPECT_NE(svg.find(R"svg(<rect width="600" height="500" fill="rgb(255,255,255)"/>)svg"),
              std::string::npos);
    EXPECT_NE(svg.find(R"(<g fill="none" stroke-width="1")"), std::string::npos);
    const std::vector<Polyline> polylines = ParsePolylines(svg);
    EXPECT_EQ(polylines, ExpectedPolylines(reference.recorder.segments));

    // The same segments through the rasterizer give the raster picture.
    const auto redraw = std::make_unique<HeadlessDrawing>();
    // A polyline of n points gives back n - 1 segments. The bound is written i + 1 < size()
    // because size() - 1 would wrap around for an empty one.
    for (const Polyline& p : polylines)
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i)
            redraw->draw3d.DrawLine(p.points[i], p.points[i + 1], p.colour[0], p.colour[1], p.colour[2]);
    const Bitmap& got = redraw->Canvas();
    const Bitmap& want = reference.Canvas();
    EXPECT_TRUE(std::equal(got.Bits(), got.Bits() + got.BytesPerLine() * got.Height(), want.Bits()));

    // A real SVG renderer reads it. The test command installs it (scripts/deps.sh test), so in
    // CI its absence is a fault; elsewhere the check is skipped.
    const fs::path png = root_ / "svg.png";
    const std::optional<int> converted =
        RunProgram({"rsvg-convert", (out_ / "a.svg").string(), "-o", png.string()});
    if (!converted) {
        if (std::getenv("CI")) FAIL() << "rsvg-convert is not installed (librsvg2-bin)";
        GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
    }
    ASSERT_EQ(*converted, 0);
    const std::optional<RgbImage> image = ReadImage(png);
    ASSERT_TRUE(image);
    // Only the size is compared, as the converter need not colour pixels as the rasterizer does.
    EXPECT_EQ(image->width, 600);
    EXPECT_EQ(image->height, 500);
}

// Each row's values serve twice, as options for the tool and as changes for the reference. The
// last one checks that a run stopped by an error still writes the segments drawn until then.
const SvgCase kSvgCases[] = {
    {"Defaults", {}},
    {"MirroredWindowLeavesSegmentsOut", {{"x1", "4.5"}, {"x2", "-1.5"}, {"y1", "-2"}, {"y2", "3"}}},
    {"FromAbove", {{"i1", "1"}, {"i2", "0"}, {"j1", "0"}, {"j2", "1"}, {"k2", "0"}}},
    {"ErrorMidway", {{"i1", "1e30"}}, true},
};

INSTANTIATE_TEST_SUITE_P(, RenderToolSvg, testing::ValuesIn(kSvgCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The mirrored case above must really leave segments out inside a curve and go on drawing
// after them, or it would not test the break.
TEST(RenderToolSvgCase, MirroredWindowBreaksCurves) {
    // The values repeat those of the mirrored row above and must be changed together with them.
    const Reference reference({{"x1", "4.5"}, {"x2", "-1.5"}, {"y1", "-2"}, {"y2", "3"}});
    const std::vector<Segment>& s = reference.recorder.segments;
    int resumed = 0;
    // Starts at 1 since each step looks one back, and counts a drawn segment right after a left
    // out one of the same curve; a change of curve between the two does not count.
    for (std::size_t i = 1; i < s.size(); ++i)
        resumed += !s[i - 1].drawn && s[i].drawn && s[i - 1].curve == s[i].curve;
    EXPECT_GT(resumed, 10);
}

} // namespace
