// Many pictures in one run (--views): the options it takes, whole batches compared file for
// file with single pictures of the same options, and lines taken as they come, in memory
// that does not grow with their number.

#include "rendertool.h"

#include "batch.h"
#include "messages.h"
#include "renderoptions.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    std::string WriteViews(const std::string& text, const char* name = "views.txt") {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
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

// Only the first line's byte-order mark is one (a text editor's UTF-8 mark); elsewhere the
// bytes are part of a word.
TEST_F(RenderBatch, SkipsAByteOrderMarkAtTheStart) {
    const std::string views = WriteViews("\xEF\xBB\xBF--view top -o " + (out_ / "a.png").string() +
                                         "\r\n\xEF\xBB\xBF-o " + (out_ / "b.png").string() + "\n");
    const RunResult run = Run({"--views", views});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, views + ":2: unexpected argument \"\xEF\xBB\xBF-o\"\n");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"a.png"});
}

// A line is at most a mebibyte, so that a file or a pipe without line ends cannot fill the
// memory; the rest of a longer line is skipped and the next line is read.
TEST_F(RenderBatch, RefusesALineLongerThanAMebibyte) {
    const std::string views =
        WriteViews("--x1 " + std::string(1 << 20, '1') + " -o " + (out_ / "long.png").string() + "\n-o " +
                   (out_ / "b.png").string() + "\n");
    const RunResult run = Run({"--views", views});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, views + ":1: the line is longer than 1048576 bytes\n");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"b.png"});
}

// Lines from a pipe are taken as they come, as xargs takes them: each picture is written
// while the next line is still to be typed.
TEST_F(RenderBatch, DrawsEachLineOfAPipeBeforeTheNextComes) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    close(pipeEnds[0]);
    RunResult run;
    std::thread renderer([&] { run = Run({"--views", "-", "-j", "2"}); });
    std::vector<std::string> appeared;
    for (const char* name : {"first.png", "second.svg", "third.png"}) {
        const std::string line = std::string("--x1=-4 -o ") + (out_ / name).string() + "\n# more to come\n";
        if (write(pipeEnds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
        // A deadline that only keeps a renderer which waits for more input from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(out_ / name) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!fs::exists(out_ / name)) break;
        appeared.push_back(name);
    }
    close(pipeEnds[1]);
    renderer.join();
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(appeared, (std::vector<std::string>{"first.png", "second.svg", "third.png"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// Runs the built tool with its writable memory (RLIMIT_DATA: the heap, the threads' stacks,
// every private writable mapping) at most limit bytes, and a thread's stack 8 MB whatever
// the caller's stack limit. Standard output is thrown away, standard error goes to errPath;
// an alarm, kept across exec, ends a tool that would hang. Returns the exit status, or
// 128 + the signal that ended the tool.
int RunWithinMemory(rlim_t limit, const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<char*> argv{const_cast<char*>(RENDER_TOOL)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const rlimit data{limit, limit}, stack{8 << 20, 8 << 20};
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            setrlimit(RLIMIT_DATA, &data) != 0 || setrlimit(RLIMIT_STACK, &stack) != 0)
            _exit(127);
        alarm(30);
        execv(RENDER_TOOL, argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The memory in which a few lines complete, and 64 MB more (for the workers' stacks and
// heaps, which a run in less memory goes without), is enough for hundreds of lines: a
// picture's file is let go once written, and the lines are read as the workers need them.
// (An SVG of the top view is about 250 KB: the pictures of every line kept would need
// some 150 MB more.)
TEST_F(RenderBatch, ManyLinesNeedNoMoreMemoryThanAFew) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine and maps its shadow as data";
#endif
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer cannot map its shadow memory within a small address space";
#endif
    // A picture and a refused line, in turn, the pictures into four files.
    const auto lines = [&](int pictures) {
        std::string text;
        for (int i = 0; i < pictures; ++i)
            text +=
                "--view top -o " + (out_ / ("top" + std::to_string(i % 4) + ".svg")).string() + "\n--bogus\n";
        return text;
    };
    const std::string few = WriteViews(lines(8), "few.txt"), many = WriteViews(lines(600), "many.txt");
    const std::string errPath = (root_ / "stderr").string();
    constexpr rlim_t kStep = 4 << 20, kMost = rlim_t{4} << 30;
    rlim_t limit = kStep;
    while (limit < kMost && RunWithinMemory(limit, {"--views", few, "-j", "2"}, errPath) != 2)
        limit += kStep;
    ASSERT_LT(limit, kMost) << ReadFile(errPath);

    const int status = RunWithinMemory(limit + 16 * kStep, {"--views", many, "-j", "2"}, errPath);
    const std::string err = ReadFile(errPath);
    EXPECT_EQ(status, 2) << err.substr(0, 200);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 600);
    EXPECT_TRUE(err.ends_with(many + ":1200: unknown option \"--bogus\"\n"))
        << err.substr(err.size() - std::min<std::size_t>(err.size(), 200));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"top0.svg", "top1.svg", "top2.svg", "top3.svg"}));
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
