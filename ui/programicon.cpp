#include "programicon.h"

#include "icondrawing.h"

QImage programIconImage(int side) {
    const auto drawing = IconDrawing(side);
    const Bitmap& canvas = drawing->Canvas();
    QImage icon(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* from = canvas.ScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < side; ++x, from += 3) {
            // The drawing has three colours: the white background goes, the curves stay.
            const bool background = from[0] == 255 && from[1] == 255 && from[2] == 255;
            to[x] = background ? qRgba(0, 0, 0, 0) : qRgb(from[2], from[1], from[0]);
        }
    }
    return icon;
}

QIcon programIcon() {
    // One large picture: the window system's smaller sizes are smoothed from it.
    return QIcon(QPixmap::fromImage(programIconImage(256)));
}
