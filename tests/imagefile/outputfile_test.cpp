// Replacing a file as careful tools do, with either kind of temporary file: what the
// target becomes, what is left beside it, and what a kill at any moment leaves.

#include "outputfile.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using picturetest::KillAtSpreadMoments;
using picturetest::ReadFile;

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

TEST_P(ReplaceFileTest, NewFileGetsTheUmaskModeAndAnyValidName) {
    const mode_t mask = umask(027);
    const std::string longest(255, 'n'); // NAME_MAX: no room for a suffix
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
// opened: taken for a plain name, the link itself would be replaced by the picture.
TEST_P(ReplaceFileTest, LinkTooDeepToExamineIsAnErrorAndStays) {
    const std::string folderName(250, 'f');
    int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    fs::path deep = root_;
    constexpr int kDepth = 16;
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(mkdirat(folder, folderName.c_str(), 0700), 0);
        const int inner = openat(folder, folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        ASSERT_GE(inner, 0);
        folder = inner;
        deep /= folderName;
    }
    WriteFile(root_ / "real.png", "old");
    const std::string linkName = std::string(200, 'l') + ".png";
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
    for (int i = kDepth; i > 0; --i) {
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
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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

// A child replaces a large file and is killed at moments spread over its whole run; each
// time the folder holds either the old file or the complete new one, and nothing else.
TEST_P(ReplaceFileTest, KillAtAnyMomentLeavesNoTemporaryFile) {
    const std::string bytes(2 << 20, 'p');
    const fs::path target = root_ / "a.png";
    const auto runChild = [&] {
        const pid_t pid = fork();
        if (pid == 0) _exit(Replace(target, bytes) == 0 ? 0 : 1);
        return pid;
    };
    constexpr int kTries = 60;
    const int killed = KillAtSpreadMoments(
        kTries, [&] { WriteFile(target, "old"); }, runChild,
        [&](int i) {
            ASSERT_EQ(Names(root_), std::vector<std::string>{"a.png"}) << "try " << i;
            const std::string now = ReadFile(target);
            ASSERT_TRUE(now == "old" || now == bytes) << "try " << i << ": " << now.size() << " bytes";
        });
    EXPECT_GT(killed, kTries / 4);
}

// SIGKILL cannot be caught, so nothing can clean up after it: a new target must never have
// had another name. The folder holds nothing or the complete file after each kill.
TEST_P(ReplaceFileTest, NewTargetKilledUncatchablyLeavesNoOtherName) {
    if (GetParam() == TemporaryFile::Named)
        GTEST_SKIP() << "a named temporary file exists while the bytes are written";
    const std::string bytes(64 << 10, 'p');
    const fs::path target = root_ / "a.png";
    const auto runChild = [&] {
        const pid_t pid = fork();
        if (pid == 0) _exit(Replace(target, bytes) == 0 ? 0 : 1);
        return pid;
    };
    constexpr int kTries = 300;
    const int killed = KillAtSpreadMoments(
        kTries, [&] { fs::remove(target); }, runChild,
        [&](int i) {
            const std::vector<std::string> names = Names(root_);
            ASSERT_TRUE(names.empty() || names == std::vector<std::string>{"a.png"})
                << "try " << i << ": " << names.size() << " names, the first " << names.front();
            if (!names.empty()) {
                ASSERT_EQ(ReadFile(target), bytes) << "try " << i;
            }
        },
        {SIGKILL});
    EXPECT_GT(killed, kTries / 4);
}

INSTANTIATE_TEST_SUITE_P(, ReplaceFileTest,
                         testing::Values(TemporaryFile::UnnamedWherePossible, TemporaryFile::Named),
                         [](const auto& info) {
                             return info.param == TemporaryFile::Named ? std::string("Named")
                                                                       : std::string("Unnamed");
                         });

} // namespace
