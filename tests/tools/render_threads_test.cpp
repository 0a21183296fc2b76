// The renderer where threads cannot be started (no more threads, no address space for their
// stacks): a batch draws with the workers it could start, or on the calling thread when
// none starts, and a GIF's frames are compressed in place. Nothing is aborted.

#include "rendertool.h"
#include "threadfault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/sysinfo.h>

namespace {

// The cores the machine reports while it is not 0: std::thread::hardware_concurrency asks
// get_nprocs, which this program defines (before the C library's, as pthread_create).
std::atomic<int> reportedCores{0};

} // namespace

extern "C" int get_nprocs() noexcept {
    if (const int cores = reportedCores) return cores;
    static const auto next = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "get_nprocs"));
    return next();
}

namespace {

// While one is alive, the machine reports that many cores.
class ReportedCores {
  public:
    explicit ReportedCores(int cores) { reportedCores = cores; }
    ~ReportedCores() { reportedCores = 0; }
    ReportedCores(const ReportedCores&) = delete;
    ReportedCores& operator=(const ReportedCores&) = delete;
};

using namespace rendertest;

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

// The files, the messages and the status are those of an undisturbed run, whether one
// thread start succeeds or none.
TEST_F(RenderTool, ThreadsThatCannotStartChangeOnlyTheSpeed) {
    const fs::path views = root_ / "views.txt";
    std::ofstream(views) << "-o " << (out_ / "a.png").string() << "\n--bogus\n--view top -o "
                         << (out_ / "b.svg").string() << "\n--i1 1e30 -o " << (out_ / "c.png").string()
                         << "\n--view isometric --fit -o " << (out_ / "d.bmp").string() << "\n";
    const std::vector<std::vector<std::string>> runs = {
        {"--views", views.string(), "-j", "4", "--stats"},
        {"--frames", "3", "--turn", "20", "-o", (out_ / "turn.gif").string()}};
    // A GIF is compressed on one thread a core, and in place from the start on one core: the
    // machine reports four, so that workers are asked for on any machine.
    const ReportedCores cores(4);
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.front());
        fs::remove_all(out_);
        fs::create_directory(out_);
        const RunResult undisturbed = Run(args);
        const std::map<std::string, std::string> files = FilesIn(out_);
        ASSERT_FALSE(files.empty());
        for (const int allowed : {0, 1}) {
            SCOPED_TRACE(std::to_string(allowed) + " thread starts allowed");
            fs::remove_all(out_);
            fs::create_directory(out_);
            RunResult run;
            int refused = 0;
            {
                const FailingThreadStarts failing(allowed);
                run = Run(args);
                refused = failing.Refused();
            }
            EXPECT_GT(refused, 0) << "no thread start was refused: the case tests nothing";
            EXPECT_EQ(run.status, undisturbed.status);
            EXPECT_EQ(run.err, undisturbed.err);
            EXPECT_EQ(run.out, undisturbed.out);
            EXPECT_TRUE(FilesIn(out_) == files) << "the files differ";
        }
    }
}

} // namespace
