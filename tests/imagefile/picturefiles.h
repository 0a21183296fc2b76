#pragma once

// What the tests of written pictures share: a temporary folder, reading a file and a
// picture back (PNG through libpng, BMP and PPM by their simple layouts, GIF frames
// through giflib), comparing it with a canvas, and killing a writer at moments spread over its run.

#include "bitmap.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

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

// Runs a writer undisturbed (start() launches it and returns its process), then tries
// times more with a kill at moments spread over that run's length: the signals in turn
// (SIGINT, SIGTERM, SIGHUP and SIGPIPE unless given). prepare() runs before each start, check(i) after each
// try; a writer that finished before its signal must have succeeded. Returns how many the signal ended.
int KillAtSpreadMoments(int tries, const std::function<void()>& prepare, const std::function<pid_t()>& start,
                        const std::function<void(int)>& check,
                        const std::vector<int>& signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE});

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

} // namespace picturetest
