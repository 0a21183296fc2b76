// Draws the installed icon: the torus in a fitted isometric view, as the program's windows
// show it (ui/programicon.cpp), on a transparent square, written as an RGBA PNG.
// Usage: torusplot-makeicon SIZE FILE

#include "icondrawing.h"
#include "imagefile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The side the engine draws at for an icon of this size: about 256 pixels, a whole multiple
// of the size. Its one-pixel curves are then averaged down in blocks, so that a small icon
// shows the torus's shape smoothly instead of a knot of whole pixels.
int drawnSide(int size) {
    const int factor = size >= 256 ? 1 : (256 + size / 2) / size;
    return size * factor;
}

// RGBA rows, straight (not premultiplied) alpha: each pixel the average of a block of the
// drawing, the white background counting as transparent.
std::vector<unsigned char> iconPixels(int size) {
    const int side = drawnSide(size);
    const int block = side / size;
    const auto drawing = IconDrawing(side);
    const Bitmap& canvas = drawing->Canvas();

    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long red = 0, green = 0, blue = 0, covered = 0;
            for (int by = 0; by < block; ++by) {
                const std::uint8_t* p = canvas.ScanLine(y * block + by) + x * block * 3;
                for (int bx = 0; bx < block; ++bx, p += 3) {
                    if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue; // background
                    blue += p[0];
                    green += p[1];
                    red += p[2];
                    ++covered;
                }
            }
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            if (covered == 0) continue; // transparent black
            out[0] = static_cast<unsigned char>((red + covered / 2) / covered);
            out[1] = static_cast<unsigned char>((green + covered / 2) / covered);
            out[2] = static_cast<unsigned char>((blue + covered / 2) / covered);
            const long area = static_cast<long>(block) * block;
            out[3] = static_cast<unsigned char>((255 * covered + area / 2) / area);
        }
    return rgba;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng reports a failure by a long jump back here: this frame holds nothing to destroy.
bool writeRows(png_structp png, png_infop info, png_bytepp rows, int size, std::string* bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

std::string encodePng(const std::vector<unsigned char>& rgba, int size) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(size);
    for (int y = 0; y < size; ++y)
        rows[y] = const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * size * 4]);
    std::string bytes;
    const bool written = info && writeRows(png, info, rows.data(), size, &bytes);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) throw std::runtime_error("libpng could not encode the icon");
    return bytes;
}

} // namespace

int main(int argc, char* argv[]) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: torusplot-makeicon SIZE FILE (SIZE 16 to 1024)\n");
        return 2;
    }
    try {
        WriteBytes(argv[2], encodePng(iconPixels(size), size));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torusplot-makeicon: %s\n", e.what());
        return 1;
    }
    return 0;
}
