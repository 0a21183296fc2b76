/*
 * Numbers up to 256 distinct colours in order of first appearance and packs pixel rows into those
 * numbers; keys_ up to size_ decides which colours exist, slots_ only speeds up finding them.
 */
#include "palette.h"

#include <algorithm>

bool Palette::Collect(const Bitmap& canvas) {
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* pixel = canvas.ScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x, pixel += 3) {
            const std::uint32_t key = Key(pixel);
            // On failure the first 256 colours stay in the palette until Forget cuts it back.
            if (slots_[Hash(key)].key != key && Look(key, true) < 0) return false;
        }
    }
    return true;
}

void Palette::Forget(int size) {
    size_ = size;
    // A slot left as it was would still match its key and give out a dropped index.
    for (Slot& slot : slots_)
        if (slot.index >= size) slot = {};
}

void Palette::IndexRow(const std::uint8_t* pixel, int width, int depth, std::uint8_t* out) {
    if (depth == 8) {
        for (int x = 0; x < width; ++x, pixel += 3)
            out[x] = Index(pixel);
        return;
    }
    const int perByte = 8 / depth;
    for (int x = 0; x < width; x += perByte) {
        unsigned byte = 0;
        // Five pixels at depth 2: the second byte has n = 1 and is shifted left by 6.
        const int n = std::min(perByte, width - x);
        for (int i = 0; i < n; ++i, pixel += 3)
            byte = byte << depth | Index(pixel);
        // A row's last byte may hold fewer pixels: its low bits are zeros.
        *out++ = static_cast<std::uint8_t>(byte << depth * (perByte - n));
    }
}

int Palette::Look(std::uint32_t key, bool add) {
    int index = 0;
    while (index < size_ && keys_[index] != key)
        ++index;
    if (index == size_) {
        if (!add || size_ == kMaxSize) return -1;
        keys_[size_] = key;
        ++size_;
    }
    // This evicts a colour sharing the slot; the search through keys_ still finds it.
    slots_[Hash(key)] = {key, static_cast<std::uint8_t>(index)};
    return index;
}
