/*
 * Keeps the pixel storage matched to the dimensions and stride.
 */
#include "bitmap.h"

void Bitmap::Reset() {
    width_ = height_ = stride_ = 0;
    bits_.clear();
}

void Bitmap::SetSize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    stride_ = StrideFor(width_);
    // Unlike resize, assign also zeroes bytes kept from an earlier size.
    bits_.assign(static_cast<std::size_t>(stride_) * height_, 0);
}
