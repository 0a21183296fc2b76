// The fuzz targets' seed corpora and every input a fuzz run found at fault, through the same
// checks as the targets, in every build (and so under the sanitizers too).

#include "conversion_check.h"
#include "drawing_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const char* target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TORUSPLOT_CORPUS_DIR) / target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RunDrawing(DrawingChecker& checker, std::string_view bytes) {
    checker.Reset();
    return checker.Run(DecodeDrawingInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(SeedCorpus, EveryConversionSeedHolds) {
    const std::vector<fs::path> files = CorpusFiles("numbertext");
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

// An input a fuzz run found at fault, and what was wrong.
struct Finding {
    const char* name;
    const char* target; // "numbertext" or "drawing"
    std::string_view bytes;
};

const Finding kFindings[] = {
    // A NUL in a text cut the "is not a number" message short where it is read as a C string.
    {"NulInText", "numbertext", std::string_view("1 e5\x06\x00", 6)},
};

void PrintTo(const Finding& f, std::ostream* os) {
    *os << f.target << ' ' << testing::PrintToString(std::string(f.bytes));
}

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, NowHolds) {
    const Finding& f = GetParam();
    if (std::string_view(f.target) == "numbertext") {
        EXPECT_EQ(CheckConversion(f.bytes), "");
    } else {
        DrawingChecker checker;
        EXPECT_EQ(RunDrawing(checker, f.bytes), "");
    }
}

INSTANTIATE_TEST_SUITE_P(, FuzzFinding, ::testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
