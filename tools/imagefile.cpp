#include "imagefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

std::optional<ImageFormat> FormatForPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return ImageFormat::Png;
    if (extension == "bmp") return ImageFormat::Bmp;
    if (extension == "ppm") return ImageFormat::Ppm;
    return std::nullopt;
}

namespace {

constexpr int kPngQuality = 50;

const char* QtFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return "png";
    case ImageFormat::Bmp:
        return "bmp";
    case ImageFormat::Ppm:
        return "ppm";
    }
    return "png";
}

// The canvas as an 8-bit palette image when it holds at most 256 colours (a drawing has
// three): the same pixels with a third of the data to compress. nullopt when there are more.
std::optional<QImage> PaletteImage(const Bitmap& canvas) {
    QImage image(canvas.Width(), canvas.Height(), QImage::Format_Indexed8);
    QList<QRgb> palette;
    std::uint32_t lastKey = 0xFFFFFFFF; // no pixel has this key, so the first one looks its colour up
    uchar lastIndex = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* pixel = canvas.ScanLine(y);
        uchar* out = image.scanLine(y);
        for (int x = 0; x < canvas.Width(); ++x, pixel += 3) {
            const std::uint32_t key = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
            if (key != lastKey) {
                const QRgb colour = qRgb(pixel[2], pixel[1], pixel[0]);
                qsizetype index = palette.indexOf(colour);
                if (index < 0) {
                    if (palette.size() == 256) return std::nullopt;
                    index = palette.size();
                    palette.append(colour);
                }
                lastKey = key;
                lastIndex = static_cast<uchar>(index);
            }
            out[x] = lastIndex;
        }
    }
    image.setColorTable(palette);
    return image;
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ImageWriteError("cannot write \"" + path + "\": " + reason);
}

// Writes the bytes to a new file beside the target and renames it over the target: the
// name shows either the old file or the complete new one, and a failure removes the
// temporary file. No fsync: the rename alone keeps readers from a partial picture, and a
// flush to disk would cost more than the whole drawing.
void ReplaceFile(const std::string& path, const QByteArray& bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) Fail(path, std::strerror(errno));

    // mkstemp makes the file private; give it the permissions a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (error == 0 && left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        Fail(path, std::strerror(error));
    }
}

} // namespace

void WriteImage(const Bitmap& canvas, const std::string& path, ImageFormat format) {
    // The canvas memory as it is: rows top down, blue-green-red, padded to BytesPerLine().
    QImage image(canvas.Bits(), canvas.Width(), canvas.Height(), canvas.BytesPerLine(),
                 QImage::Format_BGR888);
    if (format == ImageFormat::Png) {
        if (std::optional<QImage> palette = PaletteImage(canvas)) image = std::move(*palette);
    }

    // Encoded in memory first, so that nothing touches the disk unless encoding succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG, BMP and PPM are built into Qt: with no plugin paths, the writer skips scanning the
    // plugin folder (milliseconds at start-up) and no plugin can take the place of the built-in one.
    QCoreApplication::setLibraryPaths({});
    QImageWriter writer(&buffer, QtFormatName(format));
    // PNG's quality picks the zlib level (0 smallest and slowest, 100 stored). At 50 the default
    // drawing compresses to about 40 KB in a few milliseconds; the default level takes three times
    // as long for a file a tenth smaller.
    if (format == ImageFormat::Png) writer.setQuality(kPngQuality);
    if (!writer.write(image)) Fail(path, writer.errorString().toStdString());
    ReplaceFile(path, bytes);
}
