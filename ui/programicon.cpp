#include "programicon.h"

#include "headless.h"
#include "parameters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The isometric projection; the icon's window is a square about the origin that holds the
// whole torus with a small margin.
constexpr double kI1 = -0.866025, kI2 = -0.5, kJ1 = 0.866025, kJ2 = -0.5, kK1 = 0, kK2 = 1;

// How far the torus (the circle of radius 3 in the xy plane widened by 1) reaches along
// one axis of the drawing plane whose coordinate is a x + b y + c z.
double reach(double a, double b, double c) {
    return 3 * std::hypot(a, b) + std::sqrt(a * a + b * b + c * c);
}

std::string text(double value) {
    return std::to_string(value);
}

} // namespace

QImage programIconImage(int side) {
    const double half = 1.03 * std::max(reach(kI1, kJ1, kK1), reach(kI2, kJ2, kK2));
    const auto drawing = std::make_unique<HeadlessDrawing>();
    StoreParameters(drawing->draw, DefaultTextsWith({{"i1", text(kI1)},
                                                     {"i2", text(kI2)},
                                                     {"j1", text(kJ1)},
                                                     {"j2", text(kJ2)},
                                                     {"k1", text(kK1)},
                                                     {"k2", text(kK2)},
                                                     {"x1", text(-half)},
                                                     {"x2", text(half)},
                                                     {"y1", text(-half)},
                                                     {"y2", text(half)}}));
    drawing->draw.SetCanvasSize(side, side);
    drawing->draw.DrawSurface();

    const Bitmap& canvas = drawing->platform.image.Picture();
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
