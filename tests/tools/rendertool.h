#pragma once

// What the renderer's end-to-end tests share: running the built tool as a separate
// process, the engine drawn directly as the reference, and reading the pictures back
// with libpng and by their simple layouts.

#include "drawstats.h"

#include "draw3d.h"
#include "floatmath.h"
#include "headless.h"
#include "parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace rendertest {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path);

// Where the tool's standard output goes.
enum class Stdout { File, Closed, Full };

struct RunResult {
    int status = -1; // the exit status, or 128 + the signal that ended the tool
    std::string out;
    std::string err;
};

// One DrawLine call as the rasterizer saw it, with the pen of its curve.
struct Segment {
    TPixel P1;
    TPixel P2;
    bool drawn;
    std::array<int, 3> colour;
    int curve; // counted over both families from 0
};

class SegmentRecorder : public DrawObserver {
  public:
    explicit SegmentRecorder(const TDraw3D& view) : view_(view) {}
    void CurveStarting(int, unsigned) override { ++curve_; }
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override {
        segments.push_back({P1, P2, drawn, {view_.PenRed, view_.PenGreen, view_.PenBlue}, curve_});
    }
    std::vector<Segment> segments;

  private:
    const TDraw3D& view_;
    int curve_ = -1;
};

// The engine drawn directly, as the tool should draw it: a fresh view, one Start.
struct Reference {
    std::unique_ptr<HeadlessDrawing> drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D* draw = &drawing->draw;
    DrawStats stats;
    SegmentRecorder recorder{*draw};
    ObserverPair observers{&stats, &recorder};
    bool failed = false;

    explicit Reference(const ParameterChanges& values = {});
    const Bitmap& Canvas() const { return drawing->platform.image.Picture(); }
};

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

// Runs a writer once undisturbed (start() launches it and returns its process), then tries
// times more with a kill at moments spread over that run's length: SIGINT, SIGTERM, SIGHUP
// and SIGPIPE in turn. prepare() runs before each start, check(i) after each try; a writer
// that finished before its signal must have succeeded. Returns how many the signal ended.
int KillAtSpreadMoments(int tries, const std::function<void()>& prepare, const std::function<pid_t()>& start,
                        const std::function<void(int)>& check);

// A canvas of exactly min(colours, width * height) colours, at most 768, met in reading order:
// the pixel i counted in reading order has colour number i mod colours.
Bitmap Gradient(int width, int height, int colours);

bool HasColour(const Bitmap& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A temporary folder per test with an empty "out" folder for the pictures.
class RenderTool : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the tool with its standard error captured, and its standard output captured
    // or sent elsewhere, beside (not in) the output folder.
    RunResult Run(const std::vector<std::string>& args, Stdout out = Stdout::File);

    std::vector<std::string> OutputFiles() const;

    fs::path root_;
    fs::path out_;
};

} // namespace rendertest
