#pragma once

// Writing the canvas to an image file with Qt's image writers. The file appears
// under its name only when complete: it is written under a temporary name in
// the same directory and then renamed.

#include "bitmap.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum class ImageFormat { Png, Bmp, Ppm };

// The format chosen by the file name's extension (any letter case); nullopt when unsupported.
std::optional<ImageFormat> FormatForPath(std::string_view path);

// The file could not be written; the message names the file and the reason.
class ImageWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes every pixel of the canvas, including the last row and column. Throws ImageWriteError.
void WriteImage(const Bitmap& canvas, const std::string& path, ImageFormat format);
