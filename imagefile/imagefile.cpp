#include "imagefile.h"

#include "outputfile.h"
#include "palette.h"

#include "messages.h"
#include "wordcase.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <unistd.h>

std::string_view FileExtension(std::string_view path) {
    // The folders are cut off first, so that a dot in one of them does not count: "out.d/plot" has
    // no extension.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

const ImageFormatInfo& FormatInfo(ImageFormat format) {
    for (const ImageFormatInfo& info : kImageFormats)
        if (info.format == format) return info;
    // The returned reference must refer to something, so a value without a row gets the first one.
    return kImageFormats[0];
}

std::string FormatNames(std::string_view prefix) {
    std::string names;
    const std::size_t count = std::size(kImageFormats);
    for (std::size_t i = 0; i < count; ++i) {
        // With five rows, i = 1 to 3 put a comma before the name and i = 4 puts " or ".
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += prefix;
        names += kImageFormats[i].name;
    }
    return names;
}

std::optional<ImageFormat> FormatNamed(std::string_view name) {
    for (const ImageFormatInfo& info : kImageFormats)
        if (SameWord(name, info.name)) return info.format;
    return std::nullopt;
}

std::optional<ImageFormat> FormatForPath(std::string_view path) {
    return FormatNamed(FileExtension(path));
}

namespace {

// ---------------------------------------------------------------- PNG

int ZlibStrategy(PngCompression::Strategy strategy) {
    switch (strategy) {
    case PngCompression::Strategy::Default:
        return Z_DEFAULT_STRATEGY;
    case PngCompression::Strategy::Filtered:
        return Z_FILTERED;
    case PngCompression::Strategy::HuffmanOnly:
        return Z_HUFFMAN_ONLY;
    case PngCompression::Strategy::Rle:
        return Z_RLE;
    }
    return Z_DEFAULT_STRATEGY;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null flush function would make libpng use its default, which
// treats the io pointer as a stdio FILE.
void NoFlush(png_structp) {}

extern "C" void StoreError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    text->assign(message); // room reserved beforehand: this cannot allocate and throw through libpng
    // An error function must not return to libpng. Once WritePng has called setjmp, the jump lands
    // there with the value 1.
    png_longjmp(png, 1);
}

extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing here may need a destructor: every buffer is
// made by the caller, out with room for the whole file. palette is null for 24-bit rows.
// Row by row, so that no second copy of the picture is ever made.
bool WritePng(const Bitmap& canvas, Palette* palette, std::uint8_t* row, PngCompression compression,
              std::string& out, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, StoreError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_compression_level(png, compression.level);
    png_set_compression_strategy(png, ZlibStrategy(compression.strategy));
    png_set_compression_window_bits(png, compression.windowBits);
    png_set_compression_mem_level(png, compression.memoryLevel);
    const int depth = palette ? palette->Depth() : 8;
    png_set_IHDR(png, info, canvas.Width(), canvas.Height(), depth,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_color colours[Palette::kMaxSize];
        for (int i = 0; i < palette->Size(); ++i) {
            const std::uint32_t colour = palette->Colour(i);
            colours[i] = {static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                          static_cast<png_byte>(colour)};
        }
        png_set_PLTE(png, info, colours, palette->Size());
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE); // the usual advice for palette images
#ifdef PNG_WRITE_CHECK_FOR_INVALID_INDEX_SUPPORTED
        // Every index is one of the palette's: libpng's scan of each row for one beyond it
        // took as many instructions as the deflating (2.0 M for the default picture, callgrind).
        png_set_check_for_invalid_index(png, 0);
#endif
    } else {
        png_set_bgr(png);
    }
    png_write_info(png, info);
    for (int y = 0; y < canvas.Height(); ++y) {
        if (palette) {
            palette->IndexRow(canvas.ScanLine(y), canvas.Width(), depth, row);
            png_write_row(png, row);
        } else {
            // libpng copies the row before it transforms it: the canvas is only read.
            png_write_row(png, const_cast<std::uint8_t*>(canvas.ScanLine(y)));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string EncodePng(const Bitmap& canvas, PngCompression compression) {
    Palette palette;
    const bool indexed = palette.Collect(canvas);
    // One byte a pixel is enough for the deepest palette, 8 bits; 24-bit rows do not use it.
    std::vector<std::uint8_t> row(canvas.Width());
    // Room for the worst case, stored blocks: zlib's bound, a filter byte a row, the chunks.
    // Only the pages written are ever touched.
    const std::size_t rowSize = indexed ? (static_cast<std::size_t>(canvas.Width()) * palette.Depth() + 7) / 8
                                        : 3 * static_cast<std::size_t>(canvas.Width());
    // With 1000 pixels at 2 bits a row is (2000 + 7) / 8 = 250 bytes, 251 with its filter byte;
    // 800 rows make 200800.
    const std::size_t rawSize = (rowSize + 1) * canvas.Height();
    std::string bytes;
    // A chunk adds 12 bytes of length, type and checksum. For 200800 raw bytes that term is 24 *
    // 12 = 288; the last term leaves room for the remainder, the signature and the other chunks.
    bytes.reserve(compressBound(static_cast<uLong>(rawSize)) + rawSize / 8192 * 12 + 4096);
    std::string error;
    error.reserve(256);
    if (!WritePng(canvas, indexed ? &palette : nullptr, row.data(), compression, bytes, error))
        throw ImageWriteError("cannot encode the PNG picture: " + (error.empty() ? "out of memory" : error));
    return bytes;
}

// ---------------------------------------------------------------- BMP and PPM

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    // Low byte first whatever the machine's own order: 3937 is 0x0F61 and goes out as 61 0F 00 00.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string EncodeBmp(const Bitmap& canvas) {
    constexpr std::uint32_t kHeaderSize = 14 + 40;
    constexpr std::uint32_t kPixelsPerMetre = 3937; // 100 dots an inch, as the files have always said
    // Rows are padded to a multiple of four bytes: 5 pixels give (15 + 3) & ~3 = 16, one byte of
    // padding, and 4 pixels give 12, none.
    const std::uint32_t rowSize = (3 * canvas.Width() + 3) & ~3u;
    const std::uint32_t imageSize = rowSize * canvas.Height();
    std::string out;
    out.reserve(kHeaderSize + imageSize);
    out += "BM";
    PutLittle(out, kHeaderSize + imageSize, 4);
    PutLittle(out, 0, 4); // reserved
    // Where the pixels start, counted from the start of the file; the fields up to there must add
    // up to this size.
    PutLittle(out, kHeaderSize, 4);
    PutLittle(out, 40, 4); // BITMAPINFOHEADER
    PutLittle(out, canvas.Width(), 4);
    PutLittle(out, canvas.Height(), 4); // positive: rows bottom up
    PutLittle(out, 1, 2);               // planes
    PutLittle(out, 24, 2);              // bits a pixel
    PutLittle(out, 0, 4);               // no compression
    PutLittle(out, imageSize, 4);
    PutLittle(out, kPixelsPerMetre, 4);
    PutLittle(out, kPixelsPerMetre, 4);
    PutLittle(out, 0, 4); // colours used
    PutLittle(out, 0, 4); // important colours
    // The canvas rows are already blue-green-red; the padding is written as zeros whatever the canvas holds.
    for (int y = canvas.Height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(canvas.ScanLine(y)),
                   3 * static_cast<std::size_t>(canvas.Width()));
        out.append(rowSize - 3 * canvas.Width(), '\0');
    }
    return out;
}

std::string EncodePpm(const Bitmap& canvas) {
    // A canvas of 3 by 2 gets an 11-byte header and 18 bytes of pixels, rows top down without
    // padding.
    std::string out =
        "P6\n" + std::to_string(canvas.Width()) + ' ' + std::to_string(canvas.Height()) + "\n255\n";
    const std::size_t header = out.size();
    out.resize(header + 3 * static_cast<std::size_t>(canvas.Width()) * canvas.Height());
    // Taken after the resize, which may move the buffer.
    char* rgb = out.data() + header;
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* bgr = canvas.ScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x, bgr += 3, rgb += 3) {
            rgb[0] = static_cast<char>(bgr[2]);
            rgb[1] = static_cast<char>(bgr[1]);
            rgb[2] = static_cast<char>(bgr[0]);
        }
    }
    return out;
}

} // namespace

std::string EncodeImage(const Bitmap& canvas, ImageFormat format, PngCompression compression) {
    switch (format) {
    case ImageFormat::Png:
        return EncodePng(canvas, compression);
    case ImageFormat::Bmp:
        return EncodeBmp(canvas);
    case ImageFormat::Ppm:
        return EncodePpm(canvas);
    case ImageFormat::Svg:
    case ImageFormat::Pdf:
    case ImageFormat::Gif:
        break;
    }
    throw std::logic_error("EncodeImage: SVG and PDF are drawn from the segments and GIF is an animation");
}

ImageWriteError CannotWrite(const std::string& target, std::string_view reason) {
    return ImageWriteError("cannot write " +
                           (target == kStandardOutput ? std::string("standard output") : QuotedText(target)) +
                           ": " + std::string(reason));
}

ImageWriteError CannotWrite(const std::string& target, int error) {
    // The text is copied into the exception at once, as a later strerror call may overwrite it.
    return CannotWrite(target, std::strerror(error));
}

void WriteBytes(const std::string& target, std::string_view bytes) {
    // Standard output is written directly, so a failure midway leaves the earlier bytes sent. A
    // file really named "-" has to be given as "./-".
    const int error = target == kStandardOutput ? WriteAll(STDOUT_FILENO, bytes) : ReplaceFile(target, bytes);
    if (error != 0) throw CannotWrite(target, error);
}

void WriteImage(const Bitmap& canvas, const std::string& target, ImageFormat format) {
    // Encoded in memory first, so that nothing touches the disk unless encoding succeeded.
    WriteBytes(target, EncodeImage(canvas, format));
}
