// The built renderer run as a separate process: exit status, messages, and the
// written picture compared pixel for pixel with the engine drawn in this process.

#include "drawstats.h"

#include "draw3d.h"
#include "floatmath.h"
#include "headless.h"
#include "parameters.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine drawn directly, as the tool should draw it: a fresh view, one Start.
struct Reference {
    std::unique_ptr<HeadlessDrawing> drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D* draw = &drawing->draw;
    DrawStats stats;
    bool failed = false;

    explicit Reference(const ParameterChanges& values = {}) {
        draw->Observer = &stats;
        StoreParameters(*draw, DefaultTextsWith(values));
        try {
            draw->DrawSurface();
        } catch (const MathError&) {
            failed = true;
        }
    }
    const Bitmap& Canvas() const { return drawing->platform.image.Picture(); }
};

// Every pixel of the file against the canvas, the last row and column included.
testing::AssertionResult SamePicture(const fs::path& file, const Bitmap& canvas) {
    const QImage image = QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB888);
    if (image.width() != canvas.Width() || image.height() != canvas.Height())
        return testing::AssertionFailure() << file << " is " << image.width() << " x " << image.height();
    int differences = 0;
    std::string first;
    for (int y = 0; y < canvas.Height(); ++y) {
        const uchar* got = image.constScanLine(y);
        const std::uint8_t* want = canvas.ScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            const uchar* g = got + 3 * x;
            const std::uint8_t* w = want + 3 * x; // blue, green, red
            if (g[0] != w[2] || g[1] != w[1] || g[2] != w[0]) {
                if (differences++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " pixels differ, the first at (" << first << ")";
}

bool HasColour(const Bitmap& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const std::uint8_t* p = canvas.ScanLine(y) + 3 * x;
            if (p[0] == blue && p[1] == green && p[2] == red) return true;
        }
    return false;
}

class RenderTool : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "render-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        out_ = root_ / "out";
        fs::create_directory(out_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the tool with its standard output and error captured beside (not in) the output folder.
    RunResult Run(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(RENDER_TOOL)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string outPath = (root_ / "stdout").string(), errPath = (root_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        RunResult result;
        if (posix_spawn(&pid, RENDER_TOOL, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path root_;
    fs::path out_;
};

// ---------------------------------------------------------------- complete pictures

struct PictureCase {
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
    ASSERT_TRUE(reference.failed);
    ASSERT_EQ(reference.stats.progressSteps, 1);
    ASSERT_TRUE(HasColour(reference.Canvas(), 200, 0, 0));

    const RunResult run = Run({"--i1", "1e30", "--stats", "-o", (out_ / "partial.png").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Invalid floating point operation."), std::string::npos) << run.err;
    EXPECT_TRUE(SamePicture(out_ / "partial.png", reference.Canvas()));
    const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(stats["error"].toString().toStdString(), "Invalid floating point operation.");
    EXPECT_EQ(stats["progress_steps"].toInt(), 1);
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
    if (!c.noOutput) args.insert(args.end(), {"-o", (out_ / "a.png").string()});
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 2);
    for (const std::string& part : c.expectedInMessage)
        EXPECT_NE(run.err.find(part), std::string::npos) << "missing " << part << " in: " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OutputFiles().empty());
}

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

// ---------------------------------------------------------------- files that cannot be written

TEST_F(RenderTool, UnwritableFileExitsWithThreeAndLeavesNothing) {
    const std::string missing = (out_ / "missing" / "a.png").string();
    RunResult run = Run({"-o", missing});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;

    // A folder under the target name: the temporary file must not stay behind.
    fs::create_directory(out_ / "taken.png");
    run = Run({"-o", (out_ / "taken.png").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("taken.png"), std::string::npos) << run.err;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"taken.png"});
    EXPECT_TRUE(fs::is_directory(out_ / "taken.png"));
}

// ---------------------------------------------------------------- summary

TEST_F(RenderTool, StatsForTheDefaultsDescribeTheSweepAndReadBackExactly) {
    const RunResult run = Run({"--stats", "-o", (out_ / "a.ppm").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << run.out;
    const QJsonObject stats = document.object();

    EXPECT_TRUE(stats["error"].isNull());
    const struct {
        const char* name;
        int curves;
        int points;
    } families[] = {{"family1", 100, 100}, {"family2", 101, 101}};
    for (const auto& family : families) {
        const QJsonObject f = stats[family.name].toObject();
        EXPECT_EQ(f["curves"].toInt(), family.curves) << family.name;
        const QJsonArray points = f["points"].toArray();
        ASSERT_EQ(points.size(), family.curves) << family.name;
        for (const QJsonValue& count : points)
            EXPECT_EQ(count.toInt(), family.points) << family.name;
    }
    EXPECT_EQ(stats["segments"].toInt(), 20000);
    EXPECT_EQ(stats["progress_steps"].toInt(), 201);

    const Reference reference;
    EXPECT_EQ(stats["lines_drawn"].toInt(), reference.stats.linesDrawn);
    const QJsonObject state = stats["state"].toObject();
    const TDraw3D& d = *reference.draw;
    const std::map<std::string, double> doubles = {
        {"I1", d.I1},           {"I2", d.I2},           {"J1", d.J1},         {"J2", d.J2},
        {"K1", d.K1},           {"K2", d.K2},           {"X1", d.X1},         {"X2", d.X2},
        {"Y1", d.Y1},           {"Y2", d.Y2},           {"Fi1", d.Fi1},       {"Fi2", d.Fi2},
        {"Psi1", d.Psi1},       {"Psi2", d.Psi2},       {"DFi", d.DFi},       {"DPsi", d.DPsi},
        {"Fi", d.Fi},           {"Psi", d.Psi},         {"ScaleX", d.ScaleX}, {"ScaleY", d.ScaleY},
        {"OffsetX", d.OffsetX}, {"OffsetY", d.OffsetY},
    };
    EXPECT_EQ(state.size(), static_cast<qsizetype>(doubles.size() + 3));
    for (const auto& [name, value] : doubles) {
        ASSERT_TRUE(state[QString::fromStdString(name)].isDouble()) << name;
        EXPECT_EQ(state[QString::fromStdString(name)].toDouble(), value) << name; // bit for bit
    }
    EXPECT_EQ(state["Fi"].toDouble(), 6.342799999998832);
    EXPECT_EQ(state["PenRed"].toInt(), 0);
    EXPECT_EQ(state["PenGreen"].toInt(), 180);
    EXPECT_EQ(state["PenBlue"].toInt(), 0);
}

TEST_F(RenderTool, HelpAndVersion) {
    RunResult run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("torusplot-render ") + TORUSPLOT_VERSION + "\n");

    run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const ParameterField& field : kParameterFields)
        EXPECT_NE(run.out.find(std::string("--") + field.key + " "), std::string::npos) << field.key;
    EXPECT_TRUE(OutputFiles().empty());
}

} // namespace
