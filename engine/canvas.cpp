// The canvas: its size, filling it, and the line rasterizer.

#include "draw3d.h"

#include "drawobserver.h"

#include <algorithm>
#include <climits>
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
    const bool onCanvas = OnCanvas(P1) && OnCanvas(P2);
    if (Observer) Observer->LineHandled(P1, P2, onCanvas);
    if (onCanvas) Rasterize(P1, P2, red, green, blue);
}

void TDraw3D::Rasterize(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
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

namespace {

// How far the minor coordinate has moved k steps along the major axis of Rasterize's
// Bresenham loop (major extent major, minor extent minor < major): the loop moves it when
// its decision value 2 minor (k) - major - 2 major (moves so far) is positive, which
// counts to floor((2 minor k + major - 1) / (2 major)). 128 bits: the terms reach 2^65.
std::int64_t MinorSteps(std::int64_t minor, std::int64_t major, std::int64_t k) {
    const __int128 top = static_cast<__int128>(2) * minor * k + major - 1;
    return static_cast<std::int64_t>(top / (static_cast<__int128>(2) * major));
}

} // namespace

void TDraw3D::DrawClippedLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (OnCanvas(P1) && OnCanvas(P2)) {
        Rasterize(P1, P2, red, green, blue);
        return;
    }
    const std::int64_t W = Image->Width();
    const std::int64_t H = Image->Height();
    // The same pixels as Rasterize, each found from its step number, and only the steps that
    // can land on the canvas visited: a segment may run for 2^32 pixels.
    if (P2.X < P1.X) std::swap(P1, P2);
    Bitmap& bitmap = Image->Picture();
    const std::int64_t x1 = P1.X, y1 = P1.Y;
    const std::int64_t dx = std::int64_t{P2.X} - x1;
    const std::int64_t dy = std::int64_t{P2.Y} - y1;
    const std::int64_t sy = dy >= 0 ? 1 : -1;
    const std::int64_t a = dy >= 0 ? dy : -dy;
    auto put = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && x < W && y >= 0 && y < H)
            PutPixel(bitmap.ScanLine(static_cast<int>(y)), static_cast<std::int32_t>(x), red, green, blue);
    };
    if (a > dx) {
        // Steep (vertical included): one pixel a row, rows y1 + sy k for k = 0..a.
        const std::int64_t kFirst = std::max<std::int64_t>(0, sy > 0 ? -y1 : y1 - (H - 1));
        const std::int64_t kLast = std::min<std::int64_t>(a, sy > 0 ? H - 1 - y1 : y1);
        for (std::int64_t k = kFirst; k <= kLast; ++k)
            put(x1 + (dx == 0 ? 0 : MinorSteps(dx, a, k)), y1 + sy * k);
        return;
    }
    // Shallow, diagonal or horizontal: one pixel a column, columns x1 + k for k = 0..dx.
    const std::int64_t kFirst = std::max<std::int64_t>(0, -x1);
    const std::int64_t kLast = std::min<std::int64_t>(dx, W - 1 - x1);
    for (std::int64_t k = kFirst; k <= kLast; ++k)
        put(x1 + k, y1 + sy * (a == dx ? k : a == 0 ? 0 : MinorSteps(a, dx, k)));
}

bool TDraw3D::PlotLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       int width) {
    auto steepOrNot = [](TPixel p, TPixel q) {
        const std::int64_t ax = std::int64_t{q.X} - p.X, ay = std::int64_t{q.Y} - p.Y;
        return (ay < 0 ? -ay : ay) > (ax < 0 ? -ax : ax);
    };
    const bool onCanvas = OnCanvas(P1) && OnCanvas(P2);
    if (!onCanvas && !Style.clip) return false;
    Style.clip ? DrawClippedLine(P1, P2, red, green, blue) : Rasterize(P1, P2, red, green, blue);
    const std::int32_t farthest =
        std::max(steepOrNot(P1, P2) ? std::max(P1.X, P2.X) : std::max(P1.Y, P2.Y), 0);
    if (width > 1 && farthest < INT32_MAX) {
        // The second pixel across: below a shallow segment, right of a steep one.
        const bool steep = steepOrNot(P1, P2);
        const TPixel Q1{P1.X + (steep ? 1 : 0), P1.Y + (steep ? 0 : 1)};
        const TPixel Q2{P2.X + (steep ? 1 : 0), P2.Y + (steep ? 0 : 1)};
        if (Style.clip)
            DrawClippedLine(Q1, Q2, red, green, blue);
        else if (OnCanvas(Q1) && OnCanvas(Q2))
            Rasterize(Q1, Q2, red, green, blue);
    }
    return true;
}

void SetUpStartCanvas(TDraw3D& draw3d) {
    draw3d.SetCanvasSize(kCanvasWidth, kCanvasHeight);
    draw3d.FillCanvas(255, 255, 255);
}
