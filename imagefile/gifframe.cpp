/*
 * Turns a canvas into palette indices row by row, adding its new colours to the caller's palette.
 */
#include "gifframe.h"

#include <algorithm>
#include <string>

int GifDelay(int delayMs) {
    // 4 ms divides to 0 and is raised to 1; zero or less stays 0.
    return delayMs <= 0 ? 0 : std::clamp((delayMs + 5) / 10, 1, 0xFFFF);
}

GifFrame IndexGifFrame(Palette& palette, const Bitmap& frame, int delayMs, int number) {
    GifFrame indexed;
    indexed.indices.resize(static_cast<std::size_t>(frame.Width()) * frame.Height());
    indexed.delay = GifDelay(delayMs);
    std::uint8_t* out = indexed.indices.data();
    const int before = palette.Size();
    for (int y = 0; y < frame.Height(); ++y)
        if (!palette.AddRow(frame.ScanLine(y), frame.Width(),
                            out + static_cast<std::size_t>(y) * frame.Width())) {
            // Rows above may have added colours before this one failed.
            palette.Forget(before);
            throw GifEncodeError("cannot encode the GIF picture: frame " + std::to_string(number) +
                                 " brings the colours to more than 256, the most a GIF holds");
        }
    // Read after the last row: a fifth colour raises 2 bits to 4.
    indexed.bits = palette.Depth();
    return indexed;
}
