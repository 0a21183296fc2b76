/*
 * Runs the renderer for the tests, collects its exit status and both output streams, and draws the
 * same parameters directly on the engine as a reference. Run works inside the test process by
 * pointing descriptors 1 and 2 elsewhere for the length of a block; for a closed standard output
 * it hands over to RunProcess, which spawns the built tool. Both write to the same two files under
 * root_, so runs must follow one another, and a later run replaces the texts of an earlier one.
 */
#include "rendertool.h"

#include "render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rendertest {

Reference::Reference(const ParameterChanges& values) {
    // The observer is attached before the drawing starts, so the tally and the recorder see the
    // drawing from its first curve.
    draw3d.Observer = &observers;
    ReadParameters(draw3d, DefaultTextsWith(values));
    try {
        draw3d.DrawSurface();
    } catch (const MathError&) {
        // A MathError ends the drawing but not the test: what was recorded up to then stays
        // readable.
        failed = true;
    }
}

bool HasColour(const Bitmap& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // A pixel takes three bytes, blue first: for x = 2 they are bytes 6, 7 and 8 of the
            // line.
            const std::uint8_t* p = canvas.ScanLine(y) + 3 * x;
            if (p[0] == blue && p[1] == green && p[2] == red) return true;
        }
    return false;
}

namespace {

// Points a standard descriptor at another file for its lifetime, and back.
class Redirect {
  public:
    // The old file is duplicated first because dup2 closes whatever fd refers to. Redirect owns
    // the descriptor passed as to, and can close it at once since fd now refers to the same file.
    Redirect(int fd, int to) : fd_(fd), saved_(dup(fd)) {
        dup2(to, fd);
        close(to);
    }
    ~Redirect() {
        dup2(saved_, fd_);
        close(saved_);
    }
    // A copy would restore the descriptor and close saved_ a second time.
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    int fd_;
    int saved_;
};

} // namespace

RunResult RenderTool::Run(const std::vector<std::string>& args, Stdout out) {
    if (out == Stdout::Closed) return RunProcess(args, out);
    const std::string outPath = (root_ / "stdout").string(), errPath = (root_ / "stderr").string();
    // With Stdout::Full no new file is made here, so one left by an earlier run would be taken for
    // this run's output.
    fs::remove(outPath);
    // Text the test itself has buffered must leave before descriptor 1 changes, or it would end up
    // in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    RunResult result;
    {
        // The block ends before the files are read, which puts both descriptors back first.
        const Redirect toOut(1, out == Stdout::File
                                    ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                    : open("/dev/full", O_WRONLY));
        const Redirect toErr(2, open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        result.status = RunRenderer({args.begin(), args.end()});
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

RunResult RenderTool::RunProcess(const std::vector<std::string>& args, Stdout out, const fs::path& folder) {
    // The array borrows the characters of args, which must therefore stay unchanged until the
    // spawn.
    std::vector<char*> argv{const_cast<char*>(RENDER_TOOL)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = (root_ / "stdout").string(), errPath = (root_ / "stderr").string();
    fs::remove(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out == Stdout::File)
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else if (out == Stdout::Full)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they are added, so both capture files are opened before the
    // folder changes.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    RunResult result;
    // If the spawn fails, status keeps its initial -1.
    if (posix_spawn(&pid, RENDER_TOOL, &actions, nullptr, argv.data(), environ) == 0) {
        if (const std::optional<int> status = WaitForChild(pid))
            result.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

std::optional<int> RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // args must not be empty, as argv[0] names the program. The error comes back as the return
    // value, not in errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A program that is not installed is told apart from a failure, so that the caller can decide
    // what its absence means.
    if (error == ENOENT) return std::nullopt;
    if (error != 0) {
        ADD_FAILURE() << args[0] << ": " << std::strerror(error);
        return -1;
    }
    const std::optional<int> status = WaitForChild(pid);
    if (!status) return -1;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

} // namespace rendertest
