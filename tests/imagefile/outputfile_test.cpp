// Replacing a file as careful tools do, with either kind of temporary file, and files staged
// to change together: what the targets become, what is left beside them, and what a kill at
// each moment of the work leaves.

#include "outputfile.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using picturetest::kCaughtSignals;
using picturetest::KillAtMoment;
using picturetest::ReadFile;
using picturetest::WaitForChild;

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReplaceFileTest : public testing::TestWithParam<TemporaryFile> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replace-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    int Replace(const fs::path& path, std::string_view bytes) {
        return ReplaceFile(path.string(), bytes, GetParam());
    }

    fs::path root_;
};

// The longest name a file in the folder can have (255 on most file systems).
std::size_t LongestName(const fs::path& folder) {
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

// The -j workers are started while these are held and keep them so: the writing thread's
// hold would not keep a worker's handler from running meanwhile.
TEST(CleanupSignalsHeld, HoldsTheCleanupSignalsAndGivesBackTheMask) {
    constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    sigset_t before, held, after;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    {
        const CleanupSignalsHeld hold;
        pthread_sigmask(SIG_SETMASK, nullptr, &held);
    }
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int s : kCleanupSignals) {
        EXPECT_EQ(sigismember(&held, s), 1) << s;
        EXPECT_EQ(sigismember(&after, s), sigismember(&before, s)) << s;
    }
    EXPECT_EQ(sigismember(&held, SIGUSR1), sigismember(&before, SIGUSR1)); // no other signal
}

TEST_P(ReplaceFileTest, NewFileGetsTheUmaskModeAndAnyValidName) {
    const mode_t mask = umask(027);
    const std::string longest(LongestName(root_), 'n'); // no room for a suffix
    EXPECT_EQ(Replace(root_ / longest, "picture"), 0);
    umask(mask);
    EXPECT_EQ(ReadFile(root_ / longest), "picture");
    EXPECT_EQ(ModeOf(root_ / longest), 0640u);
    EXPECT_EQ(Names(root_), std::vector<std::string>{longest});
}

TEST_P(ReplaceFileTest, ExistingFileKeepsItsMode) {
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        const fs::path target = root_ / "a.png";
        WriteFile(target, "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        EXPECT_EQ(Replace(target, "new"), 0);
        EXPECT_EQ(ReadFile(target), "new");
        EXPECT_EQ(ModeOf(target), mode);
    }
    EXPECT_EQ(Names(root_), std::vector<std::string>{"a.png"});
}

// Relative link texts are read from the link's folder, chains are followed, and a link
// to nothing yet makes the file it names.
TEST_P(ReplaceFileTest, FollowsSymbolicLinks) {
    fs::create_directory(root_ / "pictures");
    fs::create_directory(root_ / "links");
    WriteFile(root_ / "pictures" / "real.png", "old");
    fs::create_symlink("../pictures/real.png", root_ / "links" / "link.png");
    fs::create_symlink("link.png", root_ / "links" / "chain.png");
    fs::create_symlink(root_ / "pictures" / "later.png", root_ / "links" / "dangling.png");

    EXPECT_EQ(Replace(root_ / "links" / "chain.png", "new"), 0);
    EXPECT_EQ(ReadFile(root_ / "pictures" / "real.png"), "new");
    EXPECT_EQ(Replace(root_ / "links" / "dangling.png", "later"), 0);
    EXPECT_EQ(ReadFile(root_ / "pictures" / "later.png"), "later");

    EXPECT_EQ(fs::read_symlink(root_ / "links" / "link.png"), "../pictures/real.png");
    EXPECT_EQ(fs::read_symlink(root_ / "links" / "chain.png"), "link.png");
    EXPECT_TRUE(fs::is_symlink(root_ / "links" / "dangling.png"));
    EXPECT_EQ(Names(root_ / "links"), (std::vector<std::string>{"chain.png", "dangling.png", "link.png"}));
    EXPECT_EQ(Names(root_ / "pictures"), (std::vector<std::string>{"later.png", "real.png"}));
}

// /proc's links report a size of 64 whatever their length: /dev/stdout to a file deep
// in a folder is such a link.
TEST_P(ReplaceFileTest, FollowsALinkLongerThanItsReportedSize) {
    const fs::path target = root_ / (std::string(100, 'd') + ".png");
    WriteFile(target, "old");
    const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Replace("/proc/self/fd/" + std::to_string(fd), "new"), 0);
    close(fd);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(root_), std::vector<std::string>{target.filename().string()});
}

// A link whose whole path is too long to examine (over PATH_MAX), though its folder can be
// opened: taken for a plain name, the link itself would be replaced by the picture. The
// folders go as deep as the temporary folder's own length allows.
TEST_P(ReplaceFileTest, LinkTooDeepToExamineIsAnErrorAndStays) {
    const std::size_t longest = LongestName(root_);
    const std::string folderName(longest - 5, 'f');
    const std::string linkName = std::string(longest - 4, 'l') + ".png";
    int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    fs::path deep = root_;
    int depth = 0;
    // Deep enough that the link's path is too long, shallow enough that the folder's is not.
    while (deep.string().size() + 1 + folderName.size() < std::size_t{PATH_MAX} - 1) {
        ASSERT_EQ(mkdirat(folder, folderName.c_str(), 0700), 0);
        const int inner = openat(folder, folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        ASSERT_GE(inner, 0);
        folder = inner;
        deep /= folderName;
        ++depth;
    }
    WriteFile(root_ / "real.png", "old");
    ASSERT_EQ(symlinkat((root_ / "real.png").c_str(), folder, linkName.c_str()), 0);
    ASSERT_GE(deep.string().size() + 1 + linkName.size(), std::size_t{PATH_MAX});
    ASSERT_LT(deep.string().size(), std::size_t{PATH_MAX});

    EXPECT_EQ(Replace(deep / linkName, "new"), ENAMETOOLONG);
    struct stat st {};
    EXPECT_EQ(fstatat(folder, linkName.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(root_ / "real.png"), "old");

    // Cleared from the bottom up, each step short enough for the kernel.
    unlinkat(folder, linkName.c_str(), 0);
    close(folder);
    for (int i = depth; i > 0; --i) {
        fs::path parent = root_;
        for (int j = 1; j < i; ++j)
            parent /= folderName;
        const int up = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(up, 0);
        unlinkat(up, folderName.c_str(), AT_REMOVEDIR);
        close(up);
    }
}

TEST_P(ReplaceFileTest, FailuresLeaveNothing) {
    EXPECT_EQ(Replace(root_ / "missing" / "a.png", "x"), ENOENT);
    fs::create_directory(root_ / "taken.png");
    EXPECT_EQ(Replace(root_ / "taken.png", "x"), EISDIR);
    fs::create_symlink("loop.png", root_ / "loop.png");
    EXPECT_EQ(Replace(root_ / "loop.png", "x"), ELOOP);
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"loop.png", "taken.png"}));
}

// With SIGXFSZ ignored, as the renderer has it, a write beyond the file size limit fails
// and the temporary file goes with the failure.
TEST_P(ReplaceFileTest, FileSizeLimitFailsTheWriteAndLeavesNothing) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        _exit(setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                      Replace(root_ / "a.png", std::string(8192, 'p')) == EFBIG
                  ? 0
                  : 1);
    }
    const std::optional<int> status = WaitForChild(pid);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(Names(root_), std::vector<std::string>{});
}

// A device is written in place: replacing /dev/null by a picture would be a disaster.
TEST_P(ReplaceFileTest, WritesDevicesInPlace) {
    EXPECT_EQ(Replace("/dev/null", "x"), 0);
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Replace("/dev/full", "x"), ENOSPC);
}

// Whether ReplaceFile can make unnamed files in the folder: /proc for their names, and a
// file system that has them (O_TMPFILE).
bool MakesUnnamedFiles(const fs::path& folder) {
    if (access("/proc/self/fd", X_OK) != 0) return false;
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// What a folder holds after a kill: the target's content, and a temporary file beside it.
enum class Left { Old, New, Nothing, OldAndTemporary, Temporary };

std::ostream& operator<<(std::ostream& os, Left left) {
    constexpr const char* kNames[] = {"the old file", "the new file", "nothing",
                                      "the old file and a temporary", "a temporary"};
    return os << kNames[static_cast<int>(left)];
}

// The folder holds what left says, the target (if any) whole, and nothing else.
testing::AssertionResult Holds(const fs::path& folder, const fs::path& target, Left left,
                               const std::string& bytes) {
    const bool temporary = left == Left::OldAndTemporary || left == Left::Temporary;
    const bool old = left == Left::Old || left == Left::OldAndTemporary;
    const bool targetThere = old || left == Left::New;
    std::vector<std::string> names = Names(folder);
    const auto at = std::find(names.begin(), names.end(), target.filename().string());
    if ((at != names.end()) != targetThere)
        return testing::AssertionFailure() << "the target is " << (targetThere ? "missing" : "there");
    if (targetThere) {
        const std::string now = ReadFile(target);
        if (now != (old ? std::string("old") : bytes))
            return testing::AssertionFailure() << "the target has " << now.size() << " bytes";
        names.erase(at);
    }
    if (names.size() != (temporary ? 1u : 0u) || (temporary && !names.front().starts_with(".torusplot-")))
        return testing::AssertionFailure()
               << names.size() << " other names, the first " << (names.empty() ? "" : names.front());
    return testing::AssertionSuccess();
}

// A child is stopped at each moment of a replacement that its kind of temporary file reaches,
// and killed there by each signal: the caught ones leave no temporary name and the target
// old or new; SIGKILL leaves what the contract admits (a named temporary file), never a
// partial target.
TEST_P(ReplaceFileTest, KillAtEachMomentLeavesTheTargetWhole) {
    const struct {
        const char* name;
        bool existing; // the target is there before
        WriteMoment moment;
        bool named;          // the moment is reached with a named temporary file, else an unnamed one
        Left caught, killed; // after a caught signal, after SIGKILL
    } cases[] = {
        {"written over an old file", true, WriteMoment::BytesWritten, false, Left::Old, Left::Old},
        {"about to rename over an old file", true, WriteMoment::BeforeRename, false, Left::New,
         Left::OldAndTemporary},
        {"written, new", false, WriteMoment::BytesWritten, false, Left::Nothing, Left::Nothing},
        {"linked at a new name", false, WriteMoment::LinkedAtTarget, false, Left::New, Left::New},
        {"written named over an old file", true, WriteMoment::BytesWritten, true, Left::Old,
         Left::OldAndTemporary},
        {"about to rename named over an old file", true, WriteMoment::BeforeRename, true, Left::New,
         Left::OldAndTemporary},
        {"written named, new", false, WriteMoment::BytesWritten, true, Left::Nothing, Left::Temporary},
        {"about to rename named, new", false, WriteMoment::BeforeRename, true, Left::New, Left::Temporary},
    };
    // Without unnamed files here, the unnamed kind takes the named one's path.
    const bool named = GetParam() == TemporaryFile::Named || !MakesUnnamedFiles(root_);
    const std::string bytes(64 << 10, 'p');
    const fs::path target = root_ / "a.png";
    std::vector<int> signals(std::begin(kCaughtSignals), std::end(kCaughtSignals));
    signals.push_back(SIGKILL);
    for (const auto& c : cases) {
        if (c.named != named) continue;
        for (const int signal : signals) {
            for (const auto& entry : fs::directory_iterator(root_))
                fs::remove(entry.path());
            if (c.existing) WriteFile(target, "old");
            EXPECT_TRUE(KillAtMoment(c.moment, signal, [&] { Replace(target, bytes); }))
                << c.name << ", signal " << signal;
            const Left expected = signal == SIGKILL ? c.killed : c.caught;
            EXPECT_TRUE(Holds(root_, target, expected, bytes))
                << c.name << ", signal " << signal << ": expected " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ReplaceFileTest,
                         testing::Values(TemporaryFile::UnnamedWherePossible, TemporaryFile::Named),
                         [](const auto& info) {
                             return info.param == TemporaryFile::Named ? std::string("Named")
                                                                       : std::string("Unnamed");
                         });

// ---------------------------------------------------------------- staged files

class StagedFilesTest : public picturetest::TemporaryFolder {
  protected:
    fs::path Frame(int k) const { return out_ / ("f-" + std::to_string(k) + ".png"); }
    static std::string Bytes(int k) { return "new " + std::to_string(k); }

    // Frames 0 and 1 there with "old", frame 2 not yet; nothing else.
    void OldFrames() {
        for (const auto& entry : fs::directory_iterator(out_))
            fs::remove(entry.path());
        WriteFile(Frame(0), "old");
        WriteFile(Frame(1), "old");
    }
    // Stages frames 0 to 2 and commits them.
    void SaveThree() {
        StagedFiles staged;
        for (int k = 0; k < 3; ++k)
            staged.Stage(Frame(k).string(), Bytes(k));
        std::string failed;
        staged.Commit(failed);
    }
    // The names beside the frames, each a temporary file's.
    testing::AssertionResult OnlyTemporaries(std::vector<std::string> names,
                                             const std::vector<std::string>& frames) {
        for (const std::string& frame : frames) {
            const auto at = std::find(names.begin(), names.end(), frame);
            if (at == names.end()) return testing::AssertionFailure() << frame << " is missing";
            names.erase(at);
        }
        for (const std::string& name : names)
            if (!name.starts_with(".torusplot-")) return testing::AssertionFailure() << "also " << name;
        return testing::AssertionSuccess();
    }
};

// Until the commit every target is as it was, the new bytes under temporary names beside;
// then all change, each keeping its mode, a link still a link.
TEST_F(StagedFilesTest, TargetsChangeAtTheCommitAllTogether) {
    WriteFile(Frame(1), "old");
    ASSERT_EQ(chmod(Frame(1).c_str(), 0640), 0);
    WriteFile(out_ / "real.png", "old");
    fs::create_symlink("real.png", Frame(2));
    {
        StagedFiles staged;
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(staged.Stage(Frame(k).string(), Bytes(k)), 0) << k;
        EXPECT_FALSE(fs::exists(Frame(0)));
        EXPECT_EQ(ReadFile(Frame(1)), "old");
        EXPECT_EQ(ReadFile(out_ / "real.png"), "old");
        const std::vector<std::string> names = Names(out_);
        EXPECT_EQ(names.size(), 7u);
        EXPECT_TRUE(OnlyTemporaries(names, {"f-1.png", "f-2.png", "real.png"}));
        std::string failed;
        EXPECT_EQ(staged.Commit(failed), 0);
    }
    EXPECT_EQ(Names(out_),
              (std::vector<std::string>{"f-0.png", "f-1.png", "f-2.png", "f-3.png", "real.png"}));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ReadFile(Frame(k)), Bytes(k));
    EXPECT_EQ(ModeOf(Frame(1)), 0640u);
    EXPECT_TRUE(fs::is_symlink(Frame(2)));
}

TEST_F(StagedFilesTest, DroppedWithoutCommitLeavesEverythingAsItWas) {
    OldFrames();
    {
        StagedFiles staged;
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(staged.Stage(Frame(k).string(), Bytes(k)), 0) << k;
    }
    EXPECT_EQ(Names(out_), (std::vector<std::string>{"f-0.png", "f-1.png"}));
    EXPECT_EQ(ReadFile(Frame(0)), "old");
    EXPECT_EQ(ReadFile(Frame(1)), "old");
}

// Killed once two of three files are staged, a save changes no target: a caught signal
// leaves nothing else, SIGKILL its temporary files. Once the renames begin, a caught signal
// waits until they are all done.
TEST_F(StagedFilesTest, KillWhileStagingChangesNothingAndWhileCommittingWaits) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL}) {
        OldFrames();
        EXPECT_TRUE(KillAtMoment(
            WriteMoment::Staged, signal, [this] { SaveThree(); }, 2))
            << signal;
        const std::vector<std::string> names = Names(out_);
        if (signal == SIGKILL) {
            EXPECT_TRUE(OnlyTemporaries(names, {"f-0.png", "f-1.png"}));
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"f-0.png", "f-1.png"})) << signal;
        }
        EXPECT_EQ(ReadFile(Frame(0)), "old") << signal;
        EXPECT_EQ(ReadFile(Frame(1)), "old") << signal;
    }
    for (const int signal : kCaughtSignals) {
        OldFrames();
        EXPECT_TRUE(KillAtMoment(WriteMoment::BeforeRename, signal, [this] { SaveThree(); })) << signal;
        EXPECT_EQ(Names(out_), (std::vector<std::string>{"f-0.png", "f-1.png", "f-2.png"})) << signal;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ReadFile(Frame(k)), Bytes(k)) << signal;
    }
}

} // namespace
