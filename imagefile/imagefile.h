#pragma once

// The picture formats and writing a picture to its target: PNG through libpng, BMP and
// PPM encoded here from the canvas, SVG and PDF drawn from the segments (svgdrawing.h,
// pdfdrawing.h). A file
// appears under its name only when complete (ReplaceFile in outputfile.h): the old file
// or the new one, never a partial picture.

#include "bitmap.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum class ImageFormat { Png, Bmp, Ppm, Svg, Pdf, Gif };

// One row of the table of formats.
struct ImageFormatInfo {
    ImageFormat format;
    const char* name;          // the --format value and the extension, in lower case
    const char* dialogFilter;  // the save dialog's name filter
    bool fromCanvas;           // encoded from the canvas pixels (EncodeImage)
    bool animation = false;    // written only as a turntable (picture/turntable.h), never as a single picture
    bool fromSegments = false; // drawn from the segments kept while drawing (svgdrawing.h, pdfdrawing.h)
};

// Every format, in the order offered: the first is the default.
inline constexpr ImageFormatInfo kImageFormats[] = {
    {ImageFormat::Png, "png", "PNG image (*.png)", true},
    {ImageFormat::Bmp, "bmp", "BMP image (*.bmp)", true},
    {ImageFormat::Ppm, "ppm", "PPM image (*.ppm)", true},
    {ImageFormat::Svg, "svg", "SVG drawing (*.svg)", false, false, true},
    {ImageFormat::Pdf, "pdf", "PDF drawing (*.pdf)", false, false, true},
    {ImageFormat::Gif, "gif", "GIF animation (*.gif)", false, true},
};

const ImageFormatInfo& FormatInfo(ImageFormat format);

// The names for messages, each after prefix: "png, bmp, ppm, svg, pdf or gif" (prefix "."; ".png, ...").
std::string FormatNames(std::string_view prefix = "");

// The format of this name (any letter case); nullopt when there is none.
std::optional<ImageFormat> FormatNamed(std::string_view name);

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
// bench/image_bench on the default picture (2-bit palette, rows unfiltered; CPU times on a
// busy 2-core machine): run-length matching gives the smallest file of the fast settings,
// 29.2 KB in about 3 ms at any level (zlib's default strategy: 31.1 KB at level 1 in 5.1 ms,
// 29.6 KB at level 6 in 6.1 ms; filtered matching at level 6: 28.9 KB in 7.7 ms). Runs need
// no big window or hash table; the small ones cost 0.1% more file and save a quarter of
// the encoding (BM_EncodePngWindow, 2.2 against 3.0 ms).
struct PngCompression {
    enum class Strategy { Default, Filtered, HuffmanOnly, Rle };
    int level = 6;
    Strategy strategy = Strategy::Rle;
    int windowBits = 13; // 9..15
    int memoryLevel = 6; // 1..9
};

// The whole file in memory, every pixel of the canvas including the last row and column.
// A PNG has a palette when the canvas has at most 256 colours, of 2 bits a pixel up to 4
// colours (a drawing has three), 4 bits up to 16, 8 bits up to 256; 24 bits a pixel
// otherwise. A BMP is 24-bit, bottom-up; a PPM is binary (P6). Only for a
// format made from the canvas (fromCanvas).
std::string EncodeImage(const Bitmap& canvas, ImageFormat format, PngCompression compression = {});

// The target "-" is standard output; any other is a path, replaced by ReplaceFile.
inline constexpr const char* kStandardOutput = "-";

// Writes bytes to the target. Throws CannotWrite's error.
void WriteBytes(const std::string& target, std::string_view bytes);

// The one wording of a failed write: "cannot write <target>: <reason>", the target quoted
// (or "standard output"), the reason the errno value's text or what the encoder said.
ImageWriteError CannotWrite(const std::string& target, int error);
ImageWriteError CannotWrite(const std::string& target, std::string_view reason);

// Encodes the canvas (a fromCanvas format) and writes it to the target. Throws ImageWriteError.
void WriteImage(const Bitmap& canvas, const std::string& target, ImageFormat format);
