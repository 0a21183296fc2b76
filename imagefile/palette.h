#pragma once

// The colours of pictures that have at most 256, each keeping the index it was given when it
// was first met: a PNG's palette and an animated GIF's global colour table alike.

#include "bitmap.h"

#include <cstdint>

class Palette {
  public:
    static constexpr int kMaxSize = 256;

    // A canvas pixel (blue, green, red) as its colour: 0xRRGGBB.
    static std::uint32_t Key(const std::uint8_t* pixel) { return pixel[0] | pixel[1] << 8 | pixel[2] << 16; }

    // The colour's index, added when new; -1 when it is new and the palette is full.
    int Add(std::uint32_t key) {
        const Slot& slot = slots_[Hash(key)];
        return slot.key == key ? slot.index : Look(key, true);
    }
    // Adds every colour of the canvas; false when they are more than 256.
    bool Collect(const Bitmap& canvas);
    // One canvas row as indices, one a byte, adding the colours that are new; false when a
    // colour would be the 257th.
    bool AddRow(const std::uint8_t* pixel, int width, std::uint8_t* out);
    // Drops the colours from index size on (those of a frame that brought too many).
    void Forget(int size);

    // One canvas row as palette indices of depth bits (8, 4 or 2), packed from the high bits
    // of each byte down as PNG keeps them; every colour has been added.
    void IndexRow(const std::uint8_t* pixel, int width, int depth, std::uint8_t* out);

    // The smallest table of 2, 4 or 8 bits that holds the colours: 2 bits for up to 4 (a
    // drawing's three), 4 bits for up to 16, 8 bits above. Packed rows make the default
    // picture's PNG 29.2 KB instead of 35.1 KB at 8 bits, in 3.3 instead of 4.7 ms (CPU time,
    // BM_EncodePngWindow/window:13/memory:6, before the hash below was mended).
    int Depth() const { return size_ <= 4 ? 2 : size_ <= 16 ? 4 : 8; }
    int Size() const { return size_; }
    std::uint32_t Colour(int index) const { return keys_[index]; } // 0xRRGGBB

  private:
    struct Slot {
        std::uint32_t key = 0xFFFFFFFF; // no pixel has this key
        std::uint8_t index = 0;
    };

    // A pixel finds its index in a small table addressed by a hash of its colour; a drawing
    // has a handful of colours, so the test almost never fails and costs no mispredicted
    // branch where one colour meets another (those made the PNG encoding twice as slow,
    // measured with BM_EncodePng). Red and blue folded together first: multiplied alone,
    // white and the dark red (200, 0, 0) of a drawing share a slot and take turns in it
    // (3.3 -> 2.2 ms CPU for the default picture's PNG, BM_EncodePngWindow/window:13/memory:6;
    // indexing a GIF frame 1.0 -> 0.5 ms, perf on BM_EncodeGifFrame).
    static std::uint32_t Hash(std::uint32_t key) { return (key ^ key >> 12) * 0x9E3779B1u >> 24; }

    std::uint8_t Index(const std::uint8_t* pixel) {
        const std::uint32_t key = Key(pixel);
        const Slot& slot = slots_[Hash(key)];
        return slot.key == key ? slot.index : static_cast<std::uint8_t>(Look(key, false));
    }

    // A row's pixels as indices of kDepth bits packed as IndexRow packs them (none stored for
    // a depth of 0), adding new colours when kAdd is set; false when one cannot be added.
    template <int kDepth, bool kAdd> bool Pack(const std::uint8_t* pixel, int width, std::uint8_t* out);

    // The colour's index, added when new and add is set, and noted in its slot; -1 for a
    // colour that is not there and cannot be added.
    int Look(std::uint32_t key, bool add);

    Slot slots_[256];
    std::uint32_t keys_[kMaxSize] = {};
    int size_ = 0;
};
