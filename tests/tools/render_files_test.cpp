// The renderer's streams: standard output that is full or closed, and the built tool
// killed at any moment of a run. What the target file becomes (name, mode, links) is
// ReplaceFile's contract, tested in tests/imagefile.

#include "rendertool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>

extern char** environ;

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

// The tool is killed with each of the four signals at moments spread over a whole run;
// the folder then holds the old file or the complete new picture, and nothing else.
TEST_F(RenderTool, KillAtAnyMomentLeavesNoTemporaryFile) {
    const fs::path target = out_ / "a.bmp";
    ASSERT_EQ(Run({"-o", target.string()}).status, 0);
    const std::string picture = ReadFile(target);

    const auto spawn = [&] {
        const std::string path = target.string();
        char* argv[] = {const_cast<char*>(RENDER_TOOL), const_cast<char*>("-o"),
                        const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, RENDER_TOOL, nullptr, nullptr, argv, environ), 0);
        return pid;
    };
    constexpr int kTries = 120;
    const int killed = KillAtSpreadMoments(
        kTries, [&] { std::ofstream(target) << "old"; }, spawn,
        [&](int i) {
            ASSERT_EQ(OutputFiles(), std::vector<std::string>{"a.bmp"}) << "try " << i;
            const std::string now = ReadFile(target);
            ASSERT_TRUE(now == "old" || now == picture) << "try " << i << ": " << now.size() << " bytes";
        });
    EXPECT_GT(killed, kTries / 4);
}

} // namespace
