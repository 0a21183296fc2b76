#pragma once

// What must hold for any set of fourteen values, checked the same way by the libFuzzer target
// and the seeded property run: the drawing ends, in a picture or in one of the three arithmetic
// messages of the engine's float layer (engine/floatmath.h), exactly as an independent replay
// of the loop rules on a second view says. Each check returns an empty string when everything
// holds, otherwise a description of the first rule it found broken.

#include "parameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fourteen values of a drawing, in reading order: texts that go through the conversion,
// or values stored into the fields directly.
struct DrawingInput {
    bool fromTexts = true;
    ParameterTexts texts = DefaultParameterTexts();
    std::array<double, kParameterCount> values{};
};

// Fuzzer bytes to a drawing input. The first byte picks the kind:
//   'T'  texts, one a line (missing lines keep the panel's initial texts);
//   'S'  raw doubles, folded into the stored range and reduced to the stored precision;
//   'R'  raw doubles, folded into the stored range (|x| < 2^127), full precision;
//   'A'  raw doubles, any finite value.
// Doubles are 8 bytes each, little-endian; missing or non-finite ones keep the initial values.
// Any other first byte picks one of the four by its value.
DrawingInput DecodeDrawingInput(const std::uint8_t* data, std::size_t size);

// What one drawing did, as the observer saw it.
struct DrawingRecord {
    std::vector<unsigned> curves[2]; // point counts of each family's curves, in order
    long linesHandled = 0;           // calls of DrawLine
    long progressSteps = 0;
    bool failed = false;     // ended in an error (conversion or drawing)
    bool readFailed = false; // that error came from reading the values: nothing was drawn
    std::string message;     // that error's message
};

// Runs drawings one after another on one headless 600 x 500 view, each continuing from the
// state the previous one left, and checks each against a replay on a second view.
class DrawingChecker {
  public:
    DrawingChecker();
    ~DrawingChecker();
    DrawingChecker(const DrawingChecker&) = delete;
    DrawingChecker& operator=(const DrawingChecker&) = delete;

    std::string Run(const DrawingInput& input);
    // Back to the state of a new checker: fresh view objects, white canvases.
    void Reset();
    const DrawingRecord& Last() const { return last_; }

  private:
    struct View;
    // Run's phases. Store and Draw return Run's result when it ends there; each check
    // returns the first rule broken, empty for none.
    std::optional<std::string> Store(const DrawingInput& input);
    std::optional<std::string> Draw();
    std::string CheckOwnRules() const;
    std::string CheckAgainstReplay(int repaintsBefore, int eventCallsBefore); // replays on the reference
    std::string CheckFailedStore(const ParameterTexts& texts, const Bitmap& canvasBefore,
                                 const std::array<double, kParameterCount>& fieldsBefore);

    std::unique_ptr<View> actual_;
    std::unique_ptr<View> reference_;
    DrawingRecord last_;
};

// A readable form of an input, for failure messages and regression tables.
std::string DescribeDrawingInput(const DrawingInput& input);
