#pragma once

// Writing the canvas to an image file: PNG through libpng, BMP and PPM written
// directly. The file appears under its name only when complete (ReplaceFile in
// outputfile.h): the old file or the new one, never a partial picture.

#include "bitmap.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum class ImageFormat { Png, Bmp, Ppm };

// The format chosen by the file name's extension (any letter case); nullopt when unsupported.
std::optional<ImageFormat> FormatForPath(std::string_view path);

// The text after the last "." of the path's last part, as written; empty when there is none
// (a name that begins with its only "." has none: ".png" is a hidden file's whole name).
std::string_view FileExtension(std::string_view path);

// The file could not be written; the message names the file and the reason.
class ImageWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// zlib's settings for a PNG. The defaults are what WriteImage uses, chosen with
// bench/image_bench on the default picture (8-bit palette): run-length matching gives the
// smallest file of the fast settings (35 KB in about 4 ms; zlib's own default, level 6,
// 37 KB in 18 ms), and with it the level does not matter. A small window and hash table
// are as good for runs and save a millisecond of fresh memory in a short-lived process.
struct PngCompression {
    enum class Strategy { Default, Filtered, HuffmanOnly, Rle };
    int level = 6;
    Strategy strategy = Strategy::Rle;
    int windowBits = 13; // 9..15
    int memoryLevel = 6; // 1..9
};

// The whole file in memory, every pixel of the canvas including the last row and column.
// A PNG has an 8-bit palette when the canvas has at most 256 colours (a drawing has three),
// 24 bits a pixel otherwise; a BMP is 24-bit, bottom-up; a PPM is binary (P6).
std::string EncodeImage(const Bitmap& canvas, ImageFormat format, PngCompression compression = {});

// Encodes and replaces the file at path. Throws ImageWriteError.
void WriteImage(const Bitmap& canvas, const std::string& path, ImageFormat format);

// Encodes and writes to an open descriptor (standard output for "-o -"); name is the
// descriptor as messages call it. Throws ImageWriteError.
void WriteImage(const Bitmap& canvas, int fd, std::string_view name, ImageFormat format);
