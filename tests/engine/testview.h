#pragma once

// What the engine tests share: a plot object on the headless platform, pixel access,
// and the running sums a sweep goes through.

#include "draw3d.h"
#include "drawobserver.h"
#include "headlessplatform.h"
#include "parameters.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
    }
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{200, 0, 0};
inline constexpr Rgb kGreen{0, 180, 0};

// A view set up as the program does it at start-up, or with a small white canvas of
// another size. Neither copyable nor movable, since the engine keeps pointers into
// the platform.
class TestView {
  public:
    TestView() : drawing_(std::make_unique<HeadlessDrawing>()), platform(drawing_->platform) {}
    TestView(int width, int height) : TestView() {
        drawing_->draw3d.SetCanvasSize(width, height);
        drawing_->draw3d.FillCanvas(255, 255, 255);
    }
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;

    TDraw3D& operator*() { return drawing_->draw3d; }
    TDraw3D* operator->() { return &drawing_->draw3d; }

    const Bitmap& Canvas() const { return drawing_->Canvas(); }
    Rgb Pixel(int x, int y) const {
        const std::uint8_t* p = Canvas().ScanLine(y) + 3 * x;
        return {p[2], p[1], p[0]}; // stored blue, green, red
    }
    // The canvas bytes, padding included.
    std::vector<std::uint8_t> Bytes() const { return CanvasBytes(Canvas()); }
    int CountPixels(Rgb colour) const {
        int n = 0;
        for (int y = 0; y < Canvas().Height(); ++y)
            for (int x = 0; x < Canvas().Width(); ++x)
                n += Pixel(x, y) == colour;
        return n;
    }

    void Store(const ParameterTexts& texts) { ReadParameters(**this, texts); }

  private:
    std::unique_ptr<HeadlessDrawing> drawing_;

  public:
    HeadlessPlatform& platform;
};

// The value a running sum takes after one more step: the sum in extended
// precision, stored as a double.
inline double NextRunningValue(double value, double step) {
    return static_cast<double>(static_cast<long double>(value) + step);
}

// The unit vector along which the view looks, in long double, for checks made apart from
// the engine's own arithmetic.
inline void UnitDirection(const TDraw3D& v, long double u[3]) {
    using Real = long double;
    const Real d[3] = {static_cast<Real>(v.J1) * v.K2 - static_cast<Real>(v.K1) * v.J2,
                       static_cast<Real>(v.K1) * v.I2 - static_cast<Real>(v.I1) * v.K2,
                       static_cast<Real>(v.I1) * v.J2 - static_cast<Real>(v.J1) * v.I2};
    const Real n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i)
        u[i] = d[i] / n;
}
