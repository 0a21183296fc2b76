// The renderer's streams: standard output that is full or closed, resource limits, and a
// run killed at each moment of its writing. What the target file becomes (name, mode,
// links) is ReplaceFile's contract, tested in tests/imagefile.

#include "rendertool.h"

#include "render.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace rendertest;

// A summary, picture, help or version text that does not reach standard output is a failed
// write: exit 3 and the reason on standard error. The picture file is written all the same,
// and a closed standard output is never mistaken for the file.
TEST_F(RenderTool, StandardOutputThatCannotBeWrittenEndsWithThree) {
    const struct {
        std::vector<std::string> args;
        Stdout out;
        const char* reason;
    } cases[] = {
        {{"--stats"}, Stdout::Full, "No space left on device"},
        {{"--stats"}, Stdout::Closed, "Bad file descriptor"},
        {{"--help"}, Stdout::Full, "No space left on device"},
        {{"--version"}, Stdout::Closed, "Bad file descriptor"},
        {{"-o", "-", "--format", "png"}, Stdout::Full, "No space left on device"},
        {{"-o", "-", "--format", "svg"}, Stdout::Closed, "Bad file descriptor"},
    };
    const Reference reference;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        const bool toFile = args.front() == "--stats";
        if (toFile) args.insert(args.end(), {"-o", (out_ / "a.ppm").string()});
        const RunResult run = Run(args, c.out);
        EXPECT_EQ(run.status, 3) << args.front();
        EXPECT_EQ(run.err, std::string("torusplot-render: cannot write standard output: ") + c.reason + "\n");
        if (toFile) {
            EXPECT_TRUE(SamePicture(out_ / "a.ppm", reference.Canvas())) << args.front();
        }
    }
}

// Runs the tool with one resource limit lowered, as "ulimit" would in a shell; standard
// output goes to /dev/null, standard error to a file beside the output folder.
RunResult RunLimited(int resource, rlim_t limit, const std::vector<std::string>& args, const fs::path& root) {
    std::vector<char*> argv{const_cast<char*>(RENDER_TOOL)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string errPath = (root / "stderr").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const rlimit lowered{limit, limit};
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || setrlimit(resource, &lowered) != 0)
            _exit(127);
        execv(RENDER_TOOL, argv.data());
        _exit(127);
    }
    RunResult result;
    if (const std::optional<int> status = WaitForChild(pid))
        result.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    result.err = ReadFile(errPath);
    return result;
}

// Beyond the file size limit a write fails (EFBIG) instead of ending the process by
// SIGXFSZ: a failed write like any other, and no temporary file stays behind.
TEST_F(RenderTool, FileSizeLimitIsAFailedWrite) {
    for (const char* name : {"a.png", "a.svg"}) {
        const RunResult run = RunLimited(RLIMIT_FSIZE, 4096, {"-o", (out_ / name).string()}, root_);
        EXPECT_EQ(run.status, 3) << name;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(": File too large\n"), std::string::npos) << run.err;
        EXPECT_TRUE(OutputFiles().empty()) << name;
    }
}

// An address space just large enough to start in (found by trying --version, as the
// libraries' sizes differ between systems) leaves no room for the canvas.
TEST_F(RenderTool, OutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves its shadow memory beyond any small address space";
#endif
    rlim_t kilobytes = 2048;
    while (kilobytes < (1 << 18) && RunLimited(RLIMIT_AS, kilobytes << 10, {"--version"}, root_).status != 0)
        kilobytes += 128;
    const RunResult run =
        RunLimited(RLIMIT_AS, (kilobytes + 256) << 10, {"-o", (out_ / "a.png").string()}, root_);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "torusplot-render: out of memory\n");
    EXPECT_TRUE(OutputFiles().empty());
}

// A run stopped at each moment of writing over an old picture, killed there by each signal
// the renderer cleans up after: the folder holds the old file or the complete new picture,
// and nothing else. A numbered turntable killed while its frames are staged changes none.
TEST_F(RenderTool, KillAtEachMomentLeavesTheOldOrTheNewPicture) {
    const fs::path target = out_ / "a.bmp";
    ASSERT_EQ(Run({"-o", target.string()}).status, 0);
    const std::string picture = ReadFile(target);
    // The renderer in the child, as its main runs it.
    const auto render = [](std::vector<std::string> args) {
        return [args] {
            std::signal(SIGXFSZ, SIG_IGN);
            _exit(RunRenderer({args.begin(), args.end()}));
        };
    };

    const struct {
        WriteMoment moment;
        bool replaced;
    } moments[] = {{WriteMoment::BytesWritten, false}, {WriteMoment::BeforeRename, true}};
    for (const auto& m : moments) {
        for (const int signal : kCaughtSignals) {
            std::ofstream(target) << "old";
            EXPECT_TRUE(KillAtMoment(m.moment, signal, render({"-o", target.string()}))) << signal;
            EXPECT_EQ(OutputFiles(), std::vector<std::string>{"a.bmp"}) << signal;
            EXPECT_TRUE(ReadFile(target) == (m.replaced ? picture : "old")) << signal;
        }
    }

    for (const char* frame : {"f-0.bmp", "f-1.bmp"})
        std::ofstream(out_ / frame) << "old";
    EXPECT_TRUE(KillAtMoment(WriteMoment::Staged, SIGTERM,
                             render({"--frames", "3", "-o", (out_ / "f-%d.bmp").string()}), 2));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.bmp", "f-0.bmp", "f-1.bmp"}));
    EXPECT_EQ(ReadFile(out_ / "f-0.bmp"), "old");
    EXPECT_EQ(ReadFile(out_ / "f-1.bmp"), "old");
}

} // namespace
