#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

// A 24-bit device-independent bitmap: three bytes a pixel in the order blue,
// green, red, rows padded to a multiple of four bytes. Row 0 is the top row, so
// the memory can be shown as is (QImage::Format_BGR888 with BytesPerLine()).
class Bitmap {
  public:
    // Empties the bitmap: no pixels, size 0 x 0.
    void Reset();
    // Resizes; every byte of the new rows is zero (the tests of a fresh canvas rely on it).
    void SetSize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerLine() const { return stride_; }

    // Address of row y counted from the top, 0 <= y < Height().
    std::uint8_t* ScanLine(int y) {
        assert(y >= 0 && y < height_);
        return bits_.data() + static_cast<std::size_t>(y) * stride_;
    }
    const std::uint8_t* ScanLine(int y) const {
        assert(y >= 0 && y < height_);
        return bits_.data() + static_cast<std::size_t>(y) * stride_;
    }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::uint8_t* Bits() { return bits_.data(); }

    static int StrideFor(int width) { return (3 * width + 3) & ~3; }

  private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<std::uint8_t> bits_;
};
