// The fuzz targets' seed corpora and every input a fuzz run found at fault, through the same
// checks as the targets, in every build (and so under the sanitizers too).

#include "conversion_check.h"
#include "drawing_replay.h"
#include "styled_check.h"
#ifdef TORUSPLOT_FUZZ_OPTIONS
#include "options_check.h"
#endif
#ifdef TORUSPLOT_FUZZ_EXACT
#include "exact_check.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only regular files directly in the target's folder are listed; the iterator does not go into
// subfolders. A folder that does not exist makes it throw, which fails the test that asked.
std::vector<fs::path> CorpusFiles(const char* target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TORUSPLOT_CORPUS_DIR) / target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // The order in which a directory is walked is unspecified. Sorting gives a fixed order, which
    // matters where one checker is handed from file to file.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps every byte as stored, with no translation of line ends. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reset comes first so that an input is judged by itself, whatever the checker ran before,
// even where the seed test shares one checker.
std::string RunDrawing(DrawingChecker& checker, std::string_view bytes) {
    checker.Reset();
    return checker.Run(DecodeDrawingInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(SeedCorpus, EveryConversionSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("numbertext");
    // Without this an empty folder would pass, since the loop below would check nothing.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
        EXPECT_EQ(CheckConversion(ReadFile(file)), "") << file;
}

TEST(SeedCorpus, EveryDrawingSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("drawing");
    ASSERT_FALSE(files.empty());
    DrawingChecker checker;
    for (const fs::path& file : files)
        EXPECT_EQ(RunDrawing(checker, ReadFile(file)), "") << file;
}

// Unlike RunDrawing this calls no reset: the seed test passes one checker through all files in
// sorted order, while a finding gets a new one.
std::string RunStyled(StyledChecker& checker, std::string_view bytes) {
    return checker.Run(DecodeStyledInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(SeedCorpus, EveryStyledSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("styled");
    ASSERT_FALSE(files.empty());
    StyledChecker checker;
    for (const fs::path& file : files)
        EXPECT_EQ(RunStyled(checker, ReadFile(file)), "") << file;
}

#ifdef TORUSPLOT_FUZZ_OPTIONS
TEST(SeedCorpus, EveryOptionsSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("options");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
        EXPECT_EQ(CheckOptions(ReadFile(file)), "") << file;
}
#endif

#ifdef TORUSPLOT_FUZZ_EXACT
// The bytes go through the same decoder as the styled target's, so both targets read one input
// format.
std::string RunExact(std::string_view bytes) {
    return CheckExactDrawing(
        DecodeStyledInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(SeedCorpus, EveryExactSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("exact");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
        EXPECT_EQ(RunExact(ReadFile(file)), "") << file;
}
#endif

// An input a fuzz run found at fault, and what was wrong.
struct Finding {
    const char* name;
    const char* target; // the fuzz target: "numbertext", "drawing", "styled", "options" or "exact"
    // A view carries its length, so NUL bytes survive, but it owns nothing: point it at a literal
    // or other storage that lasts as long as the table.
    std::string_view bytes;
};

// Give the length when the bytes hold a NUL. The entry below is 6 bytes long; built from the bare
// literal, the view would end before the NUL and hold 5.
const Finding kFindings[] = {
    // A NUL in a text cut the "is not a number" message short where it is read as a C string.
    {"NulInText", "numbertext", std::string_view("1 e5\x06\x00", 6)},
};

// GoogleTest finds this by the argument's type, so it has to stay in Finding's namespace.
// PrintToString escapes unprintable bytes.
void PrintTo(const Finding& f, std::ostream* os) {
    *os << f.target << ' ' << testing::PrintToString(std::string(f.bytes));
}

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

// In a build without the options or exact target, a finding for it passes without being checked. A
// target name outside the five fails, so a misspelt entry shows.
TEST_P(FuzzFinding, NowHolds) {
    const Finding& f = GetParam();
    const std::string_view target = f.target;
    if (target == "numbertext") {
        EXPECT_EQ(CheckConversion(f.bytes), "");
    } else if (target == "drawing") {
        DrawingChecker checker;
        EXPECT_EQ(RunDrawing(checker, f.bytes), "");
    } else if (target == "styled") {
        StyledChecker checker;
        EXPECT_EQ(RunStyled(checker, f.bytes), "");
    } else if (target == "options") {
#ifdef TORUSPLOT_FUZZ_OPTIONS
        EXPECT_EQ(CheckOptions(f.bytes), "");
#endif
    } else if (target == "exact") {
#ifdef TORUSPLOT_FUZZ_EXACT
        EXPECT_EQ(RunExact(f.bytes), "");
#endif
    } else {
        ADD_FAILURE() << "no fuzz target " << target;
    }
}

INSTANTIATE_TEST_SUITE_P(, FuzzFinding, ::testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
