#pragma once

// What the tests of written pictures share: a temporary folder, reading a file and a
// picture back (PNG through libpng, BMP and PPM by their simple layouts, GIF frames
// through giflib), comparing it with a canvas, waiting for a child process with a deadline,
// and killing a writer at a named moment of its work.

#include "bitmap.h"
#include "outputfile.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace picturetest {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path);

// A picture read back: rows top down, red-green-blue.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// PNG (through libpng), BMP or PPM by the file's first bytes; nullopt when unreadable.
std::optional<RgbImage> ReadImage(const fs::path& file);

// Every pixel of the file against the canvas, the last row and column included.
testing::AssertionResult SamePicture(const fs::path& file, const Bitmap& canvas);

// How long a test waits for a process of its own before it kills it and fails.
inline constexpr std::chrono::seconds kChildDeadline{30};

// The status of the child process as waitpid gives it (options: WUNTRACED to return
// when it stops), or nullopt with a failure noted: waiting failed, or the deadline passed
// and the child was killed (SIGKILL) and reaped.
std::optional<int> WaitForChild(pid_t pid, int options = 0, std::chrono::seconds deadline = kChildDeadline);

// The signals a write cleans up after (outputfile.h), and the one it cannot.
inline constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Runs write() in a child process that stops when its writing reaches moment for the
// count-th time (writeMomentHook), sends it signal there and lets it go on: the child
// must end by that signal. A child that exits before the moment or takes past the
// deadline is a failure.
testing::AssertionResult KillAtMoment(WriteMoment moment, int signal, const std::function<void()>& write,
                                      int count = 1);

// An animated GIF decoded by giflib (DGifSlurp), closed when dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using DecodedGif = std::unique_ptr<GifFileType, GifCloser>;

// The whole file decoded, or null with a failure noted.
DecodedGif DecodeGif(const std::string& bytes);

// Frame i against the canvas: the whole screen, no table of its own, every pixel's colour.
testing::AssertionResult SameGifFrame(const GifFileType& gif, int i, const Bitmap& canvas);

// A temporary folder per test (root_) with an empty "out" folder for the pictures.
class TemporaryFolder : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The names in out_, sorted.
    std::vector<std::string> OutputFiles() const;

    fs::path root_;
    fs::path out_;
};

// A canvas of exactly min(colours, width * height) colours, at most 768, met in reading order:
// the pixel i counted in reading order has colour number i mod colours.
Bitmap Gradient(int width, int height, int colours);

// A canvas of runs of 1 to 7 pixels, each of one of colours near white (at most 766): colour 0
// white, every other one white but a single byte a little lower. Runs that start and end
// anywhere in a group of pixels, and neighbours that differ in one byte.
Bitmap NearWhiteRuns(int width, int height, int colours);

} // namespace picturetest
