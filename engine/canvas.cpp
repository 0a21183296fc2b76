// The canvas: its size, filling it, and the line rasterizer.

#include "draw3d.h"

#include "drawobserver.h"

#include <cstring>
#include <utility>

namespace {

inline void PutPixel(std::uint8_t* row, std::int32_t x, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
    std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

} // namespace

TDraw3D::TDraw3D(PanelControl& panel, ImageControl& image, EventPump& events)
    : Panel(&panel), Image(&image), Events(&events) {}

void TDraw3D::SetCanvasSize(int W, int H) {
    Panel->SetAlign(Align::None);
    Panel->SetWidth(W);
    Panel->SetHeight(H);
    Image->SetAlign(Align::None);
    Bitmap& bitmap = Image->Picture();
    bitmap.Reset();
    bitmap.SetSize(W, H);
    Image->SetWidth(W);
    Image->SetHeight(H);
    Image->SetVisible(true);
}

void TDraw3D::FillCanvas(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const int W = Image->Width();
    const int H = Image->Height();
    Bitmap& bitmap = Image->Picture();
    if (W <= 0 || H <= 0) return;
    // The first row pixel by pixel, the others as copies of it: the same bytes, far fewer stores.
    std::uint8_t* first = bitmap.ScanLine(0);
    for (int c = 0; c < W; ++c)
        PutPixel(first, c, red, green, blue);
    for (int r = 1; r < H; ++r)
        std::memcpy(bitmap.ScanLine(r), first, 3 * static_cast<std::size_t>(W));
}

void TDraw3D::DrawLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::int32_t W = Image->Width();
    const std::int32_t H = Image->Height();
    const bool onCanvas =
        P1.X >= 0 && P1.X < W && P1.Y >= 0 && P1.Y < H && P2.X >= 0 && P2.X < W && P2.Y >= 0 && P2.Y < H;
    if (Observer) Observer->LineHandled(P1, P2, onCanvas);
    if (!onCanvas) return;

    // Always start at the left endpoint (a vertical line starts at P1).
    if (P2.X < P1.X) std::swap(P1, P2);
    Bitmap& bitmap = Image->Picture();
    // Both endpoints are on the canvas, so the differences cannot overflow.
    const std::int32_t x1 = P1.X, y1 = P1.Y, x2 = P2.X, y2 = P2.Y;
    const std::int32_t dx = x2 - x1;
    const std::int32_t dy = y2 - y1; // positive points down the picture
    std::uint8_t* row = bitmap.ScanLine(y1);
    PutPixel(row, x1, red, green, blue);

    if (dx == 0) {
        // Vertical, either way, or a single point.
        const std::int32_t step = dy > 0 ? 1 : -1;
        for (std::int32_t y = y1; y != y2;) {
            y += step;
            PutPixel(bitmap.ScanLine(y), x1, red, green, blue);
        }
        return;
    }
    if (dy == 0) {
        // Horizontal: one row for the whole run.
        for (std::int32_t x = x1 + 1; x <= x2; ++x)
            PutPixel(row, x, red, green, blue);
        return;
    }
    const std::int32_t sy = dy > 0 ? 1 : -1;
    const std::int32_t a = dy > 0 ? dy : -dy;
    if (a == dx) {
        // Diagonal, downward or upward.
        for (std::int32_t k = 1; k <= dx; ++k)
            PutPixel(bitmap.ScanLine(y1 + sy * k), x1 + k, red, green, blue);
        return;
    }
    // Bresenham: the minor coordinate moves only when the decision value is strictly
    // positive, so an exact half stays on the starting endpoint's side.
    if (a > dx) {
        // Steep: one pixel per row.
        std::int32_t x = x1;
        std::int32_t D = 2 * dx - a;
        for (std::int32_t y = y1; y != y2;) {
            y += sy;
            if (D > 0) {
                ++x;
                D += 2 * (dx - a);
            } else {
                D += 2 * dx;
            }
            PutPixel(bitmap.ScanLine(y), x, red, green, blue);
        }
    } else {
        // Shallow: one pixel per column; a new row address only when the row changes.
        std::int32_t y = y1;
        std::int32_t D = 2 * a - dx;
        for (std::int32_t x = x1; x < x2;) {
            ++x;
            if (D > 0) {
                y += sy;
                row = bitmap.ScanLine(y);
                D += 2 * (a - dx);
            } else {
                D += 2 * a;
            }
            PutPixel(row, x, red, green, blue);
        }
    }
}

void SetUpStartCanvas(TDraw3D& draw3d) {
    draw3d.SetCanvasSize(kCanvasWidth, kCanvasHeight);
    draw3d.FillCanvas(255, 255, 255);
}
