// Replacing a file as careful tools do, with either kind of temporary file: what the
// target becomes, what is left beside it, and what a kill at any moment leaves.

#include "outputfile.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

TEST_P(ReplaceFileTest, FailuresLeaveNothing) {
    EXPECT_EQ(Replace(root_ / "missing" / "a.png", "x"), ENOENT);
    fs::create_directory(root_ / "taken.png");
    EXPECT_EQ(Replace(root_ / "taken.png", "x"), EISDIR);
    fs::create_symlink("loop.png", root_ / "loop.png");
    EXPECT_EQ(Replace(root_ / "loop.png", "x"), ELOOP);
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"loop.png", "taken.png"}));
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

INSTANTIATE_TEST_SUITE_P(, ReplaceFileTest,
                         testing::Values(TemporaryFile::UnnamedWherePossible, TemporaryFile::Named),
                         [](const auto& info) {
                             return info.param == TemporaryFile::Named ? std::string("Named")
                                                                       : std::string("Unnamed");
                         });

} // namespace
