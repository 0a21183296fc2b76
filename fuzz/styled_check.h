#pragma once

// What must hold between drawings of the same values in different styles (engine/drawstyle.h),
// checked the same way by the libFuzzer target and the regression test:
//   outline  the outline only adds black pixels to the picture without it;
//   clip     every pixel painted without --clip is painted with it, in the same colour or
//            one laid down later (red, then green, then black): a line that only the clipped
//            picture draws may cross it;
//   hidden   every pixel painted with "hide" is painted with "dashed", likewise;
//   seen     when nothing is hidden, a style without the outline draws exactly the picture
//            of its hidden lines shown, the plain wire frame when it does not clip.
// Every drawing ends in a picture of white, the wire's red and green and the outline's black,
// or in one of the float layer's three messages (engine/floatmath.h).

#include "drawing_replay.h"
#include "drawstyle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class StyleRelation { Outline, Clip, Hidden, Seen };

struct StyledInput {
    DrawStyle style;
    StyleRelation relation = StyleRelation::Outline;
    DrawingInput drawing;
};

// Fuzzer bytes to a styled input: the first byte holds the style (bit 0 the outline, bits 1-2
// the hidden lines: show, dashed, hide, dashed; bit 3 clipping) and the relation (bits 4-5,
// in the order of StyleRelation); the rest is a drawing input (DecodeDrawingInput).
StyledInput DecodeStyledInput(const std::uint8_t* data, std::size_t size);

std::string DescribeStyledInput(const StyledInput& input);

// Draws on one headless 600 x 500 view, a fresh plot object for every input.
class StyledChecker {
  public:
    StyledChecker();
    ~StyledChecker();
    StyledChecker(const StyledChecker&) = delete;
    StyledChecker& operator=(const StyledChecker&) = delete;

    // The first rule broken, empty when every one holds (or the values do not read).
    std::string Run(const StyledInput& input);

  private:
    struct View;
    std::unique_ptr<View> view_;
};
