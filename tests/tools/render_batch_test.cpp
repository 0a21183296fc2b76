// Many pictures in one run (--views): the options it takes, and whole batches compared file
// for file with single pictures of the same options.

#include "rendertool.h"

#include "batch.h"
#include "messages.h"
#include "renderoptions.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace rendertest;
using Json = nlohmann::json;

// ---------------------------------------------------------------- options

TEST(RenderOptionsViews, TakesJobsAndStatsBeside) {
    const RenderOptions options = ParseRenderOptions({"--views", "list.txt", "-j", "3", "--stats"});
    EXPECT_EQ(options.views, "list.txt");
    EXPECT_EQ(options.jobs, 3);
    EXPECT_TRUE(options.stats);
    EXPECT_EQ(ParseRenderOptions({"--views=-", "--jobs=1"}).jobs, 1);
    EXPECT_EQ(ParseRenderOptions({"--views", "-"}).jobs, 0); // one worker a core
}

struct RefusedOptionsCase {
    const char* name;
    std::vector<std::string_view> args;
    OptionScope scope;
    const char* message;
};

void PrintTo(const RefusedOptionsCase& c, std::ostream* os) {
    for (std::string_view arg : c.args)
        *os << '"' << arg << "\" ";
}

class RenderOptionsViewsRefused : public testing::TestWithParam<RefusedOptionsCase> {};

TEST_P(RenderOptionsViewsRefused, SaysWhy) {
    const RefusedOptionsCase& c = GetParam();
    try {
        ParseRenderOptions(c.args, c.scope);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

constexpr OptionScope kCommand = OptionScope::CommandLine, kLine = OptionScope::ViewsLine;

const RefusedOptionsCase kRefusedOptionsCases[] = {
    {"JobsWithoutViews", {"-j", "2", "-o", "a.png"}, kCommand, "-j is for --views"},
    {"NoJobs", {"--views", "v", "-j", "0"}, kCommand, "-j: \"0\" is not a number of workers (1 to 1024)"},
    {"JobsNotANumber", {"--views", "v", "-j", "two"}, kCommand, "-j: \"two\" is not a number"},
    {"JobsTrailing", {"--views", "v", "-j2x"}, kCommand, "-j: \"2x\" is not a number"},
    {"TooManyJobs", {"--views", "v", "-j", "1025"}, kCommand, "-j: \"1025\""},
    {"ViewsWithPicture", {"--views", "v", "--x1", "2"}, kCommand, "every picture's options are on its line"},
    {"ViewsWithOutput", {"--views", "v", "-o", "a.png"}, kCommand, "every picture's options are on its line"},
    {"ViewsEmptyName", {"--views="}, kCommand, "no file name given (--views FILE)"},
    {"LineViews", {"--views", "w", "-o", "a.png"}, kLine, "option --views is for the command line"},
    {"LineJobs", {"-j2", "-o", "a.png"}, kLine, "option -j is for the command line"},
    {"LineStats", {"-o", "a.png", "--stats"}, kLine, "option --stats is for the command line"},
    {"LineHelp", {"--he"}, kLine, "option --help is for the command line"},
    {"LineVersion", {"--version"}, kLine, "option --version is for the command line"},
    {"LineStandardOutput", {"-o", "-", "--format", "png"}, kLine, "writes to a file, not to standard output"},
    {"LineWithoutOutput", {"--x1", "2"}, kLine, "no output file given"},
};

INSTANTIATE_TEST_SUITE_P(, RenderOptionsViewsRefused, testing::ValuesIn(kRefusedOptionsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- whole batches

class RenderBatch : public RenderTool {
  protected:
    // The list of views in the temporary folder (beside the output folder), its path.
    std::string WriteViews(const std::string& text) {
        const fs::path path = root_ / "views.txt";
        std::ofstream(path) << text;
        return path.string();
    }
    // The picture and the summary of one line's options drawn as a single picture.
    std::pair<std::string, std::string> Single(std::vector<std::string> args) {
        const fs::path single = root_ / "single";
        fs::create_directories(single);
        args.insert(args.end(), {"--stats", "-o", (single / "picture").string() + ".png"});
        const RunResult run = Run(args);
        return {ReadFile(single / "picture.png"), run.out};
    }
};

// Good lines beside every kind of fault: each good file is the single picture of its
// options, each fault is reported at its line, and the worst status is the run's.
TEST_F(RenderBatch, GoodAndBadLinesWithAnyNumberOfWorkers) {
    const std::string views = WriteViews("# views for the report\n"
                                         "-o " +
                                         (out_ / "default.png").string() +
                                         "\n"
                                         "\n"
                                         "--x1 'nan' -o " +
                                         (out_ / "nan.png").string() +
                                         "\n"
                                         "--i1 1 --i2=0 --j1 0 --j2 1 --k2 0 -o \"" +
                                         (out_ / "from above.png").string() +
                                         "\"\r\n"
                                         "--z1 3 -o " +
                                         (out_ / "z.png").string() +
                                         "\n"
                                         "   # --x1 7 -o " +
                                         (out_ / "commented.png").string() +
                                         "\n"
                                         "--i1 1e30 -o " +
                                         (out_ / "partial.png").string() +
                                         "\n"
                                         "-o " +
                                         (out_ / "missing" / "a.png").string() +
                                         "\n"
                                         "--fi2 4.71 --psi1=-1.57 -o " +
                                         (out_ / "part.svg").string() +
                                         "\n"
                                         "-o 'unclosed.png\n"
                                         "--view isometric --x1=-6 -o " +
                                         (out_ / "iso.png").string() +
                                         "\n"
                                         "--view nosuch -o " +
                                         (out_ / "nosuch.png").string() + "\n");
    std::string unknownView; // the message of the same options on a command line
    try {
        ParseRenderOptions({"--view", "nosuch", "-o", "a.png"});
    } catch (const UsageError& e) {
        unknownView = e.what();
    }
    ASSERT_NE(unknownView, "");
    const std::string expectedErr =
        views + ":4: --x1: \"nan\" is not a number\n" + views + ":6: unknown option \"--z1\"\n" + views +
        ":8: Invalid floating point operation.\n" + views + ":9: cannot write \"" +
        ShortenedText((out_ / "missing" / "a.png").string()) + "\": No such file or directory\n" + views +
        ":11: a single quote is not closed\n" + views + ":13: " + unknownView + "\n";
    const std::vector<std::string> expectedFiles{"default.png", "from above.png", "iso.png", "part.svg",
                                                 "partial.png"};

    for (const char* jobs : {"1", "2", "5"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        fs::remove_all(out_);
        fs::create_directory(out_);
        const RunResult run = Run({"--views", views, "-j", jobs, "--stats"});
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, expectedErr);
        EXPECT_EQ(OutputFiles(), expectedFiles);

        // Each picture and summary line as the single picture of the line's options gives them.
        const struct {
            int line;
            std::vector<std::string> args;
            const char* file;
        } pictures[] = {
            {2, {}, "default.png"},
            {5, {"--i1", "1", "--i2=0", "--j1", "0", "--j2", "1", "--k2", "0"}, "from above.png"},
            {8, {"--i1", "1e30"}, "partial.png"},
            {9, {}, nullptr},
            {10, {"--fi2", "4.71", "--psi1=-1.57"}, "part.svg"},
            {12, {"--view", "isometric", "--x1=-6"}, "iso.png"},
        };
        std::istringstream summaries(run.out);
        for (const auto& p : pictures) {
            std::string line;
            ASSERT_TRUE(std::getline(summaries, line)) << "no summary for line " << p.line;
            Json summary = Json::parse(line);
            EXPECT_EQ(summary["line"], p.line);
            summary.erase("line");
            auto [bytes, stats] = Single(p.args);
            EXPECT_EQ(summary, Json::parse(stats)) << "line " << p.line;
            if (!p.file) continue;
            if (std::string_view(p.file).ends_with(".svg")) {
                std::vector<std::string> args = p.args;
                args.insert(args.end(), {"-o", (root_ / "single.svg").string()});
                Run(args);
                bytes = ReadFile(root_ / "single.svg");
            }
            EXPECT_EQ(ReadFile(out_ / p.file), bytes) << p.file;
        }
        std::string rest;
        EXPECT_FALSE(std::getline(summaries, rest)) << rest;
    }
}

TEST_F(RenderBatch, AllGoodLinesCompleteWithoutOutput) {
    const std::string views = WriteViews("-o " + (out_ / "a.ppm").string() + "\n--format bmp -o " +
                                         (out_ / "b.picture").string() + "\n# nothing else\n");
    const RunResult run = Run({"--views", views});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.ppm", "b.picture"}));
    const Reference reference;
    EXPECT_TRUE(SamePicture(out_ / "a.ppm", reference.Canvas()));
    EXPECT_TRUE(SamePicture(out_ / "b.picture", reference.Canvas()));
}

TEST_F(RenderBatch, StatusIsTheWorstLine) {
    const struct {
        std::string text;
        int status;
    } cases[] = {
        {"", 0},
        {"-o " + (out_ / "turn.gif").string(), 2}, // an animation is no single picture
        {"--i1 1e30 -o " + (out_ / "a.png").string(), 1},
        {"--i1 1e30 -o " + (out_ / "a.png").string() + "\n--x1 ,5 -o " + (out_ / "b.png").string(), 2},
        {"-o " + (out_ / "no" / "a.png").string() + "\n--x1 ,5 -o " + (out_ / "b.png").string(), 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"--views", WriteViews(c.text)}).status, c.status) << c.text;
    }
}

// Standard input is "-" on the command line and "<stdin>" in the messages.
TEST_F(RenderBatch, ReadsStandardInput) {
    const std::string views = WriteViews("-o " + (out_ / "a.png").string() + "\n-o\n");
    const int saved = dup(STDIN_FILENO);
    dup2(open(views.c_str(), O_RDONLY), STDIN_FILENO);
    const RunResult run = Run({"--views", "-"});
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "<stdin>:2: option -o needs a value\n");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"a.png"});
}

TEST_F(RenderBatch, UnreadableListIsRefused) {
    const RunResult run = Run({"--views", (root_ / "none.txt").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot read \"" + ShortenedText((root_ / "none.txt").string()) +
                           "\": No such file or directory"),
              std::string::npos)
        << run.err;
}

} // namespace
