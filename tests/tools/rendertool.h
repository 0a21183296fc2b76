#pragma once

// What the renderer's tests share: one run in process (or of the built tool), the
// engine drawn directly as the reference, and the picture readers of tests/imagefile.

#include "picturefiles.h"

#include "draw3d.h"
#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace rendertest {

using namespace picturetest;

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
    explicit SegmentRecorder(const TDraw3D& draw3d) : draw3d_(draw3d) {}
    void CurveStarting(int, unsigned) override { ++curve_; }
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override {
        segments.push_back({P1, P2, drawn, {draw3d_.PenRed, draw3d_.PenGreen, draw3d_.PenBlue}, curve_});
    }
    std::vector<Segment> segments;

  private:
    const TDraw3D& draw3d_;
    int curve_ = -1;
};

// The engine drawn directly, as the tool should draw it: a fresh view, one Start.
struct Reference {
    std::unique_ptr<HeadlessDrawing> drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D& draw3d = drawing->draw3d;
    DrawTally stats;
    SegmentRecorder recorder{draw3d};
    ObserverPair observers{&stats, &recorder};
    bool failed = false;

    explicit Reference(const ParameterChanges& values = {});
    const Bitmap& Canvas() const { return drawing->Canvas(); }
};

bool HasColour(const Bitmap& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A temporary folder per test, and the renderer run on it.
class RenderTool : public picturetest::TemporaryFolder {
  protected:
    // Runs the renderer in process (the built tool when standard output is closed, as
    // only its main guards that) with its standard error captured, and its standard
    // output captured or sent elsewhere, beside (not in) the output folder.
    RunResult Run(const std::vector<std::string>& args, Stdout out = Stdout::File);
    // The built tool as a separate process, in the given working folder (else this one's).
    RunResult RunProcess(const std::vector<std::string>& args, Stdout out = Stdout::File,
                         const fs::path& folder = {});
};

// Runs a program found on the PATH (argv[0]), its output to /dev/null, for at most
// kChildDeadline: its exit status (128 + the signal that ended it; -1 past the deadline,
// with a failure noted), or nullopt when no such program is installed.
std::optional<int> RunProgram(const std::vector<std::string>& argv);

} // namespace rendertest
