#pragma once

// An animated GIF's frames as the file holds them, without the file's encoder: one colour
// table for all frames, each colour keeping the index it was given when it was first met,
// every frame the whole picture as indices into it, shown for its delay and left in place
// for the next, the whole looping forever. The program's writer (animatedgif.h, through
// giflib) and the page's (its script's GIF writer) both store these.

#include "bitmap.h"
#include "palette.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

// The frames cannot become a GIF: more than 256 colours, a frame of another size, or the
// encoder failed. The message says which.
class GifEncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A frame as palette indices, one byte a pixel, top row first.
struct GifFrame {
    std::vector<std::uint8_t> indices;
    int bits = 2;  // the colour table's size when it was indexed: 2, 4 or 8
    int delay = 0; // hundredths of a second
};

// A frame's disposal, "do not dispose": the next frame is drawn over it (each covers it whole).
inline constexpr int kGifDisposal = 1;
// The NETSCAPE2.0 extension's count: 0 repeats forever.
inline constexpr int kGifLoops = 0;

// A delay in milliseconds as a GIF stores it: rounded to the nearest hundredth of a second
// (40 ms is 4, 45 ms is 5), but a delay asked for never becomes 0, which viewers show at a
// pace of their own (often 100 ms), far from the few milliseconds meant: 1 to 14 ms is 1.
int GifDelay(int delayMs);

// The frame's indices into palette, its new colours added; number: the frame's, from 1, for
// the message. A colour beyond 256 throws GifEncodeError, the palette as it was before.
GifFrame IndexGifFrame(Palette& palette, const Bitmap& frame, int delayMs, int number);
