#include "gifframe.h"

#include <algorithm>
#include <string>

int GifDelay(int delayMs) {
    return delayMs <= 0 ? 0 : std::clamp((delayMs + 5) / 10, 1, 0xFFFF);
}

GifFrame IndexGifFrame(Palette& palette, const Bitmap& frame, int delayMs, int number) {
    GifFrame indexed;
    indexed.indices.resize(static_cast<std::size_t>(frame.Width()) * frame.Height());
    indexed.delay = GifDelay(delayMs);
    std::uint8_t* out = indexed.indices.data();
    const int before = palette.Size();
    // A local, because a store through a byte pointer could change any member as far as
    // the compiler knows.
    const int width = frame.Width();
    for (int y = 0; y < frame.Height(); ++y) {
        const std::uint8_t* pixel = frame.ScanLine(y);
        for (const std::uint8_t* end = out + width; out != end; ++out, pixel += 3) {
            const int index = palette.Add(Palette::Key(pixel));
            if (index < 0) {
                palette.Forget(before);
                throw GifEncodeError("cannot encode the GIF picture: frame " + std::to_string(number) +
                                     " brings the colours to more than 256, the most a GIF holds");
            }
            *out = static_cast<std::uint8_t>(index);
        }
    }
    indexed.bits = palette.Depth();
    return indexed;
}
