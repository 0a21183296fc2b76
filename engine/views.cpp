#include "views.h"

#include "floatmath.h"
#include "geometry.h"
#include "headlessplatform.h"
#include "numbertext.h"
#include "wordcase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace {

using Ext = Extended;

// The largest window edge written: the fields refuse 2^127 and more.
constexpr double kLargestEdge = 1e38;
// A pixel coordinate the window map may reach: half the 32-bit range, so that the rounding
// of the projected points and of the map's stored coefficients can never matter.
const Ext kPixelLimit = 0x1p30;

#if TORUSPLOT_EXTENDED_IS_SOFT
// 10^n as the x86-64 C library's powl gives it for |n| <= 64 (not always correctly rounded:
// 10^-2 and 10^-3 are one unit high), as x87 fields; beyond, by binary powers.
constexpr int kPowlTableLimit = 64;
constexpr x87::Fields kPowlTenTable[2 * kPowlTableLimit + 1] = {
    {0x3f2a, 0xa87fea27a539e9a5}, {0x3f2d, 0xd29fe4b18e88640e}, {0x3f31, 0x83a3eeeef9153e89},
    {0x3f34, 0xa48ceaaab75a8e2c}, {0x3f37, 0xcdb02555653131b6}, {0x3f3b, 0x808e17555f3ebf12},
    {0x3f3e, 0xa0b19d2ab70e6ed6}, {0x3f41, 0xc8de047564d20a8c}, {0x3f44, 0xfb158592be068d2f},
    {0x3f48, 0x9ced737bb6c4183d}, {0x3f4b, 0xc428d05aa4751e4d}, {0x3f4e, 0xf53304714d9265e0},
    {0x3f52, 0x993fe2c6d07b7fac}, {0x3f55, 0xbf8fdb78849a5f97}, {0x3f58, 0xef73d256a5c0f77d},
    {0x3f5c, 0x95a8637627989aae}, {0x3f5f, 0xbb127c53b17ec159}, {0x3f62, 0xe9d71b689dde71b0},
    {0x3f66, 0x9226712162ab070e}, {0x3f69, 0xb6b00d69bb55c8d1}, {0x3f6c, 0xe45c10c42a2b3b06},
    {0x3f70, 0x8eb98a7a9a5b04e3}, {0x3f73, 0xb267ed1940f1c61c}, {0x3f76, 0xdf01e85f912e37a3},
    {0x3f7a, 0x8b61313bbabce2c6}, {0x3f7d, 0xae397d8aa96c1b78}, {0x3f80, 0xd9c7dced53c72256},
    {0x3f84, 0x881cea14545c7576}, {0x3f87, 0xaa242499697392d3}, {0x3f8a, 0xd4ad2dbfc3d07788},
    {0x3f8e, 0x84ec3c97da624ab5}, {0x3f91, 0xa6274bbdd0fadd62}, {0x3f94, 0xcfb11ead453994ba},
    {0x3f98, 0x81ceb32c4b43fcf5}, {0x3f9b, 0xa2425ff75e14fc32}, {0x3f9e, 0xcad2f7f5359a3b3e},
    {0x3fa1, 0xfd87b5f28300ca0e}, {0x3fa5, 0x9e74d1b791e07e48}, {0x3fa8, 0xc612062576589ddb},
    {0x3fab, 0xf79687aed3eec551}, {0x3faf, 0x9abe14cd44753b53}, {0x3fb2, 0xc16d9a0095928a27},
    {0x3fb5, 0xf1c90080baf72cb1}, {0x3fb9, 0x971da05074da7bef}, {0x3fbc, 0xbce5086492111aea},
    {0x3fbf, 0xec1e4a7db69561a5}, {0x3fc3, 0x9392ee8e921d5d07}, {0x3fc6, 0xb877aa3236a4b449},
    {0x3fc9, 0xe69594bec44de15b}, {0x3fcd, 0x901d7cf73ab0acd9}, {0x3fd0, 0xb424dc35095cd80f},
    {0x3fd3, 0xe12e13424bb40e13}, {0x3fd7, 0x8cbccc096f5088cc}, {0x3fda, 0xafebff0bcb24aaff},
    {0x3fdd, 0xdbe6fecebdedd5bf}, {0x3fe1, 0x89705f4136b4a597}, {0x3fe4, 0xabcc77118461cefd},
    {0x3fe7, 0xd6bf94d5e57a42bc}, {0x3feb, 0x8637bd05af6c69b6}, {0x3fee, 0xa7c5ac471b478423},
    {0x3ff1, 0xd1b71758e219652c}, {0x3ff5, 0x83126e978d4fdf3c}, {0x3ff8, 0xa3d70a3d70a3d70b},
    {0x3ffb, 0xcccccccccccccccd}, {0x3fff, 0x8000000000000000}, {0x4002, 0xa000000000000000},
    {0x4005, 0xc800000000000000}, {0x4008, 0xfa00000000000000}, {0x400c, 0x9c40000000000000},
    {0x400f, 0xc350000000000000}, {0x4012, 0xf424000000000000}, {0x4016, 0x9896800000000000},
    {0x4019, 0xbebc200000000000}, {0x401c, 0xee6b280000000000}, {0x4020, 0x9502f90000000000},
    {0x4023, 0xba43b74000000000}, {0x4026, 0xe8d4a51000000000}, {0x402a, 0x9184e72a00000000},
    {0x402d, 0xb5e620f480000000}, {0x4030, 0xe35fa931a0000000}, {0x4034, 0x8e1bc9bf04000000},
    {0x4037, 0xb1a2bc2ec5000000}, {0x403a, 0xde0b6b3a76400000}, {0x403e, 0x8ac7230489e80000},
    {0x4041, 0xad78ebc5ac620000}, {0x4044, 0xd8d726b7177a8000}, {0x4048, 0x878678326eac9000},
    {0x404b, 0xa968163f0a57b400}, {0x404e, 0xd3c21bcecceda100}, {0x4052, 0x84595161401484a0},
    {0x4055, 0xa56fa5b99019a5c8}, {0x4058, 0xcecb8f27f4200f3a}, {0x405c, 0x813f3978f8940984},
    {0x405f, 0xa18f07d736b90be5}, {0x4062, 0xc9f2c9cd04674edf}, {0x4065, 0xfc6f7c4045812296},
    {0x4069, 0x9dc5ada82b70b59e}, {0x406c, 0xc5371912364ce305}, {0x406f, 0xf684df56c3e01bc7},
    {0x4073, 0x9a130b963a6c115c}, {0x4076, 0xc097ce7bc90715b3}, {0x4079, 0xf0bdc21abb48db20},
    {0x407d, 0x96769950b50d88f4}, {0x4080, 0xbc143fa4e250eb31}, {0x4083, 0xeb194f8e1ae525fd},
    {0x4087, 0x92efd1b8d0cf37be}, {0x408a, 0xb7abc627050305ae}, {0x408d, 0xe596b7b0c643c71a},
    {0x4091, 0x8f7e32ce7bea5c70}, {0x4094, 0xb35dbf821ae4f38c}, {0x4097, 0xe0352f62a19e306f},
    {0x409b, 0x8c213d9da502de45}, {0x409e, 0xaf298d050e4395d7}, {0x40a1, 0xdaf3f04651d47b4c},
    {0x40a5, 0x88d8762bf324cd10}, {0x40a8, 0xab0e93b6efee0054}, {0x40ab, 0xd5d238a4abe98068},
    {0x40af, 0x85a36366eb71f041}, {0x40b2, 0xa70c3c40a64e6c52}, {0x40b5, 0xd0cf4b50cfe20766},
    {0x40b9, 0x82818f1281ed44a0}, {0x40bc, 0xa321f2d7226895c8}, {0x40bf, 0xcbea6f8ceb02bb3a},
    {0x40c2, 0xfee50b7025c36a08}, {0x40c6, 0x9f4f2726179a2245}, {0x40c9, 0xc722f0ef9d80aad6},
    {0x40cc, 0xf8ebad2b84e0d58c}, {0x40d0, 0x9b934c3b330c8577}, {0x40d3, 0xc2781f49ffcfa6d5},
};

Ext TenTo(int n) {
    if (n >= -kPowlTableLimit && n <= kPowlTableLimit) {
        const x87::Fields& f = kPowlTenTable[n + kPowlTableLimit];
        return ExtendedFromBits(f.signExponent, f.significand);
    }
    Ext result = 1, power = 10;
    for (int k = n < 0 ? -n : n; k > 0; k >>= 1) {
        if (k & 1) result = result * power;
        if (k > 1) power = power * power;
    }
    return n < 0 ? 1 / result : result;
}
#endif
// A fitted window leaves at least this share of the canvas free on each side, in percent.
constexpr int kFitMarginPercent = 5;

constexpr auto kProjectionFields = kGroupFields<FieldGroup::Projection>;
constexpr auto kWindowFields = kGroupFields<FieldGroup::Window>;
// The structs list their members in the fields' reading order, one a field.
static_assert(kProjectionFields.size() == sizeof(Projection) / sizeof(double));
static_assert(kWindowFields.size() == sizeof(PlaneWindow) / sizeof(double));

// Sine and cosine of a turn; a NaN angle (never from the program's own gestures) passes
// through as it did with the C library's functions instead of raising an error.
Ext TurnSine(Ext a) {
    return IsNaN(a) ? a : Sine(a);
}

Ext TurnCosine(Ext a) {
    return IsNaN(a) ? a : Cosine(a);
}

Ext Radians(double degrees) {
    return static_cast<Ext>(degrees) * (kExtendedPi / 180);
}

// The value a text is stored as; nullopt when a field refuses it.
std::optional<double> StoredValue(const std::string& text) {
    try {
        return ConvertEntry(text, "");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// printf's %.*g, always with a decimal point: snprintf writes the locale's (a comma in
// German), which no field reads.
std::string General(double value, int digits) {
    char buffer[40];
    return {buffer,
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr};
}

// The value rounded to so many decimals, trailing zeros dropped, never "-0".
std::string DecimalText(double value, int decimals) {
    double scale = 1; // 10^decimals, exact
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double rounded = std::round(value * scale) / scale;
    if (rounded == 0) return "0"; // never "-0"
    char buffer[320];             // any double: up to 309 digits before the point
    std::string text(
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals).ptr);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The shortest text that a field stores as exactly this stored value.
std::string StoredText(double stored) {
    for (int digits = 1; digits < 17; ++digits) {
        std::string text = General(stored, digits);
        if (StoredValue(text) == stored) return text;
    }
    return General(stored, 17);
}

// The stored value of the decimal mantissa x 10^exponent halved; nullopt beyond the fields' range.
std::optional<double> StoredHalf(long long mantissa, int exponent) {
    if (mantissa % 2 != 0) {
        mantissa *= 5; // m / 2 = 5m / 10, still exact
        --exponent;
    } else {
        mantissa /= 2;
    }
    const std::optional<double> value =
        StoredValue(std::to_string(mantissa) + "e" + std::to_string(exponent));
    if (!value || *value == 0) return std::nullopt;
    return value;
}

} // namespace

std::optional<Vec3> TiltAxis(const Projection& p) {
    const Vec3 r1 = HorizontalRow(p), r2 = VerticalRow(p);
    const Ext r2r2 = Dot(r2, r2);
    const Vec3 d = ViewDirection(r1, r2);
    if (r2r2 == 0 || Dot(d, d) == 0) return std::nullopt;
    // Across the screen: perpendicular to r2, so it projects horizontally, and to d.
    const Vec3 h = Sum(r1, Scaled(r2, -Dot(r1, r2) / r2r2));
    return Scaled(h, 1 / Sqrt(Dot(h, h)));
}

Projection Turned(const Projection& start, double turnDegrees, double tiltDegrees) {
    const Vec3 r1 = HorizontalRow(start), r2 = VerticalRow(start);
    // The model's columns after the turn about z and the tilt about h: R = R_h(tilt) R_z(turn).
    const Ext a = Radians(turnDegrees);
    const Ext ca = TurnCosine(a), sa = TurnSine(a);
    Vec3 columns[3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}};

    if (const std::optional<Vec3> axis = tiltDegrees != 0 ? TiltAxis(start) : std::nullopt) {
        const Vec3& h = *axis;
        // Rodrigues: about h by the right-hand rule, which turns d x h (the top) toward d.
        const Ext b = Radians(tiltDegrees);
        const Ext cb = TurnCosine(b), sb = TurnSine(b);
        for (Vec3& v : columns)
            v = Sum(Sum(Scaled(v, cb), Scaled(Cross(h, v), sb)), Scaled(h, Dot(h, v) * (1 - cb)));
    }
    Projection p;
    p.i1 = static_cast<double>(Dot(r1, columns[0]));
    p.i2 = static_cast<double>(Dot(r2, columns[0]));
    p.j1 = static_cast<double>(Dot(r1, columns[1]));
    p.j2 = static_cast<double>(Dot(r2, columns[1]));
    p.k1 = static_cast<double>(Dot(r1, columns[2]));
    p.k2 = static_cast<double>(Dot(r2, columns[2]));
    return p;
}

std::string ProjectionText(double value) {
    return DecimalText(value, 4);
}

std::optional<std::array<std::string, 4>> WindowTexts(const PlaneWindow& w) {
    const double edges[4] = {w.x1, w.x2, w.y1, w.y2};
    for (double edge : edges)
        if (!(std::abs(edge) < kLargestEdge)) return std::nullopt;
    const double extentX = std::abs(w.x2 - w.x1);
    const double extentY = std::abs(w.y2 - w.y1);
    for (int digits = 6; digits <= 17; ++digits) {
        std::array<std::string, 4> texts;
        double stored[4];
        bool close = true;
        for (int i = 0; i < 4 && close; ++i) {
            texts[i] = General(edges[i], digits);
            const std::optional<double> value = StoredValue(texts[i]);
            const double tolerance = (i < 2 ? extentX : extentY) * 1e-5;
            close = value && std::abs(*value - edges[i]) <= tolerance;
            if (close) stored[i] = *value;
        }
        // Equal edges would stop the drawing with a division by zero.
        if (close && stored[0] != stored[1] && stored[2] != stored[3]) return texts;
    }
    return std::nullopt; // zoomed in beyond what the fields' precision shows
}

PlaneExtent TorusExtent(const Projection& p) {
    // Along a direction with components r, the circle reaches R |(rx, ry)| and the tube adds r |r|.
    const auto half = [](Ext x, Ext y, Ext z) {
        return static_cast<double>(kTorusMajorRadius * Sqrt(x * x + y * y) +
                                   kTorusMinorRadius * Sqrt(x * x + y * y + z * z));
    };
    return {half(p.i1, p.j1, p.k1), half(p.i2, p.j2, p.k2)};
}

std::optional<PlaneWindow> FittedWindow(const Projection& p, const PlaneWindow& current, int width,
                                        int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const PlaneExtent extent = TorusExtent(p);
    // Plane units per pixel that keep the margin on both axes. The window's centre maps to
    // pixel n / 2 and the last pixel is n - 1, so the torus may reach n / 2 - 1 - margin
    // pixels either way: the pixel its extreme point rounds to is then still outside the
    // margin, on the far side too. A canvas of a few pixels keeps the margin's share only.
    const auto reach = [](int pixels) {
        const int margin = (pixels * kFitMarginPercent + 99) / 100; // whole pixels, rounded up
        const Ext either = static_cast<Ext>(pixels) / 2 - 1 - margin;
        return either > 0 ? either : Ext(pixels * (50 - kFitMarginPercent)) / 100;
    };
    const Ext needed = std::max(extent.halfWidth / reach(width), extent.halfHeight / reach(height));
    if (!(needed > 0) || !IsFinite(needed)) return std::nullopt;
    // Rounded up to three significant digits, m x 10^e, so that the edges are short exact decimals.
    int exponent = 0;
    long long mantissa = 0;
#if TORUSPLOT_EXTENDED_IS_SOFT
    // The same steps in the software type: the decade by exact comparisons from double's
    // estimate (the ceiling's correction below makes an estimate one decade off come out the
    // same), 10^e as x86-64's powl gives it, and the ceiling by hand.
    exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(needed)))) - 2;
    while (needed >= TenTo(exponent + 3))
        ++exponent;
    while (needed < TenTo(exponent + 2))
        --exponent;
    const Ext scaled = needed / TenTo(exponent);
    Ext whole = Round(scaled);
    if (whole < scaled) whole = whole + 1;
    mantissa = static_cast<std::int64_t>(whole);
#else
    exponent = static_cast<int>(std::floor(std::log10(needed))) - 2;
    mantissa = std::llround(std::ceil(needed / std::pow(10.0L, exponent)));
#endif
    if (mantissa >= 1000) { // log10 came out just below a power of ten
        mantissa = (mantissa + 9) / 10;
        ++exponent;
    }
    const std::optional<double> halfX = StoredHalf(mantissa * width, exponent);
    const std::optional<double> halfY = StoredHalf(mantissa * height, exponent);
    if (!halfX || !halfY) return std::nullopt;
    const double sx = current.x2 < current.x1 ? -1 : 1;
    const double sy = current.y2 < current.y1 ? -1 : 1;
    const PlaneWindow window{-sx * *halfX, sx * *halfX, -sy * *halfY, sy * *halfY};
    if (!WindowMapHolds(p, window, width, height)) return std::nullopt;
    return window;
}

bool WindowMapHolds(const Projection& p, const PlaneWindow& w, int width, int height) {
    if (!(w.x1 != w.x2 && w.y1 != w.y2)) return false; // NaN too
    // TDraw3D::SetWindow's coefficients, as stored; one beyond the double range fails the map.
    double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
    try {
        StoreWindowMap(w.x1, w.x2, w.y1, w.y2, width, height, scaleX, scaleY, offsetX, offsetY);
    } catch (const MathError&) {
        return false;
    }
    const PlaneExtent extent = TorusExtent(p);
    // The map is linear: the extreme pixels come from the extent's ends.
    for (const double s : {-1.0, 1.0}) {
        const Ext column = MapColumn(scaleX, offsetX, s * extent.halfWidth);
        const Ext row = MapRow(scaleY, offsetY, s * extent.halfHeight);
        if (!(Abs(column) < kPixelLimit && Abs(row) < kPixelLimit)) return false;
    }
    return true;
}

const StandardView* FindStandardView(std::string_view key) {
    for (const StandardView& view : kStandardViews)
        if (SameWord(key, view.key)) return &view;
    return nullptr;
}

const char* ConventionKey(Convention convention) {
    return convention == Convention::FirstAngle ? "first-angle" : "third-angle";
}

std::optional<Convention> FindConvention(std::string_view key) {
    for (const Convention c : {Convention::FirstAngle, Convention::ThirdAngle})
        if (SameWord(key, ConventionKey(c))) return c;
    return std::nullopt;
}

const ProjectionTexts& ViewTexts(const StandardView& view, Convention convention) {
    return convention == Convention::ThirdAngle && view.thirdAngle[0] ? view.thirdAngle : view.texts;
}

Projection AxonometricProjection(const Axonometry& a) {
    const Ext alpha = Radians(a.alpha), beta = Radians(a.beta);
    const auto scaled = [](double scale, Ext component) { return static_cast<double>(scale * component); };
    return {scaled(a.sx, -Cosine(alpha)),
            scaled(a.sx, -Sine(alpha)),
            scaled(a.sy, Cosine(beta)),
            scaled(a.sy, -Sine(beta)),
            0,
            a.sz};
}

std::optional<std::array<double, 3>> OrthographicScales(double alpha, double beta) {
    if (!(alpha >= 0 && alpha <= 90 && beta >= 0 && beta <= 90)) return std::nullopt;
    // An axis drawn level, or angles adding up to 90 or more, is an oblique projection or a
    // view with an axis end-on: no reduction makes it an axonometry.
    if (alpha == 0 || beta == 0 || !(alpha + beta < 90)) return std::nullopt;
    // The rows of an orthographic projection are orthonormal: with the axes' directions d and
    // squared scales A, B, C, A dx dx' + B dy dy' + C dz dz' = I, three equations for three
    // unknowns, solved by hand.
    const Ext a = Radians(alpha), b = Radians(beta);
    const Ext sinA = Sine(a), sinB = Sine(b);
    const Ext denominator = Sine(a + b);
    // Both axes level (alpha = beta = 0): no orthographic projection, and no quotient.
    const Ext denominatorA = Cosine(a) * denominator, denominatorB = Cosine(b) * denominator;
    if (denominatorA == 0 || denominatorB == 0) return std::nullopt;
    const Ext A = sinB / denominatorA;
    const Ext B = sinA / denominatorB;
    const Ext C = 1 - A * sinA * sinA - B * sinB * sinB;
    // A scale that rounds below zero by a hair is an axis seen end-on (the side and top views).
    const Ext kSlack = Ext(1) / 1e15;
    for (const Ext square : {A, B, C})
        if (!IsFinite(square) || square < -kSlack) return std::nullopt;
    const auto root = [](Ext square) { return static_cast<double>(Sqrt(std::max<Ext>(square, 0))); };
    return std::array<double, 3>{root(A), root(B), root(C)};
}

std::string AxonometryText(double value) {
    return DecimalText(value, 6);
}

void AxonometryTexts(ParameterTexts& texts, const Axonometry& axonometry) {
    const Projection p = AxonometricProjection(axonometry);
    const double values[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    for (std::size_t i = 0; i < kProjectionFields.size(); ++i)
        texts[kProjectionFields[i]] = AxonometryText(values[i]);
}

namespace {

// The angle in degrees, from 0 to 90, of the direction (u, v) with u, v >= 0 and not both 0:
// halved until it is as close as the type holds, by the sign of v cos m - u sin m.
Ext QuadrantDegrees(Ext u, Ext v) {
    Ext low = 0, high = 90;
    for (int step = 0; step < 80; ++step) {
        const Ext middle = (low + high) / 2;
        Ext sine, cosine;
        SineCosine(middle * (kExtendedPi / 180), sine, cosine);
        (v * cosine - u * sine > 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

// The value to a few decimals (at most 18).
double RoundedTo(Ext value, int decimals) {
    std::int64_t power = 1;
    for (int d = 0; d < decimals; ++d)
        power *= 10;
    const Ext scale = static_cast<Ext>(power);
    return static_cast<double>(Round(value * scale) / scale);
}

// An axis drawn as (-s cos a, -s sin a) or (s cos a, -s sin a): its angle and scale, written
// as shortly as the fields' six decimals of its image allow. side is -1 for x, 1 for y.
std::optional<std::pair<double, double>> AxisOf(double horizontal, double vertical, int side) {
    const Ext u = side * static_cast<Ext>(horizontal), v = -static_cast<Ext>(vertical);
    if (!(u >= 0 && v >= 0) || (u == 0 && v == 0)) return std::nullopt;
    const Ext degrees = QuadrantDegrees(u, v), scale = Sqrt(u * u + v * v);
    if (!(scale <= 100)) return std::nullopt;
    const std::string want[2] = {AxonometryText(horizontal), AxonometryText(vertical)};
    // The fewest decimals in all, the angle's first.
    for (int total = 0; total <= 12; ++total)
        for (int angleDecimals = std::max(0, total - 6); angleDecimals <= std::min(total, 6);
             ++angleDecimals) {
            const double a = RoundedTo(degrees, angleDecimals), s = RoundedTo(scale, total - angleDecimals);
            if (s <= 0 || a > 90) continue;
            const Projection p = AxonometricProjection({a, a, s, s, 1});
            const double h = side < 0 ? p.i1 : p.j1, w = side < 0 ? p.i2 : p.j2;
            if (AxonometryText(h) == want[0] && AxonometryText(w) == want[1]) return std::pair{a, s};
        }
    return std::pair{RoundedTo(degrees, 6), RoundedTo(scale, 6)};
}

} // namespace

std::optional<Axonometry> AxonometryOf(const ParameterTexts& texts) {
    Projection p{};
    try {
        p = ProjectionOf(texts);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (p.k1 != 0 || !(p.k2 > 0 && p.k2 <= 100)) return std::nullopt;
    const auto x = AxisOf(p.i1, p.i2, -1), y = AxisOf(p.j1, p.j2, 1);
    if (!x || !y) return std::nullopt;
    double sz = p.k2;
    for (int decimals = 6; decimals >= 0; --decimals)
        if (const double shorter = RoundedTo(p.k2, decimals); AxonometryText(shorter) == AxonometryText(p.k2))
            sz = shorter;
    return Axonometry{x->first, y->first, x->second, y->second, sz};
}

bool DrawsOnCanvas(const ParameterValues& values, int width, int height, const DrawStyle& style) {
    // A full drawing on a canvas of its own: the rules that leave a line out are the
    // rasterizer's, and only it knows them. About as long as the drawing itself (0.85 ms of
    // CPU on BM_DrawsOnCanvas against 0.84 ms on BM_DefaultDrawing), once a notch in.
    const auto drawing = std::make_unique<HeadlessDrawing>();
    drawing->draw3d.SetCanvasSize(width, height);
    // With clipping, lines that leave the canvas still show their part on it.
    if (drawing->Draw(values, style)) return true;
    const Bitmap& canvas = drawing->Canvas();
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* row = canvas.ScanLine(y);
        for (int x = 0; x < 3 * canvas.Width(); ++x)
            if (row[x] != 255) return true;
    }
    return false;
}

double TorusPixelSize(const Projection& p, const PlaneWindow& w, int width, int height) {
    const PlaneExtent extent = TorusExtent(p);
    const double columns = 2 * extent.halfWidth * width / std::abs(w.x2 - w.x1);
    const double rows = 2 * extent.halfHeight * height / std::abs(w.y2 - w.y1);
    return std::max(columns, rows);
}

namespace {

double FieldValue(const ParameterTexts& texts, int field) {
    return ConvertEntry(texts[field], kParameterFields[field].label);
}

void WriteView(ParameterTexts& texts, const StandardView& view, Convention convention) {
    WriteProjectionTexts(texts, ViewTexts(view, convention));
}

} // namespace

void WriteProjectionTexts(ParameterTexts& texts, const ProjectionTexts& projection) {
    for (std::size_t i = 0; i < kProjectionFields.size(); ++i)
        texts[kProjectionFields[i]] = projection[i];
}

// A braced list is evaluated in order: the fields are converted, and fail, in reading order.
Projection ProjectionOf(const ParameterTexts& texts) {
    const auto v = [&](int i) { return FieldValue(texts, kProjectionFields[i]); };
    return {v(0), v(1), v(2), v(3), v(4), v(5)};
}

PlaneWindow WindowOf(const ParameterTexts& texts) {
    const auto v = [&](int i) { return FieldValue(texts, kWindowFields[i]); };
    return {v(0), v(1), v(2), v(3)};
}

Projection ProjectionOf(const ParameterValues& values) {
    const auto v = [&](int i) { return values[kProjectionFields[i]]; };
    return {v(0), v(1), v(2), v(3), v(4), v(5)};
}

PlaneWindow WindowOf(const ParameterValues& values) {
    const auto v = [&](int i) { return values[kWindowFields[i]]; };
    return {v(0), v(1), v(2), v(3)};
}

void WriteProjection(ParameterValues& values, const Projection& p) {
    const double fields[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    for (std::size_t i = 0; i < kProjectionFields.size(); ++i)
        values[kProjectionFields[i]] = fields[i];
}

void WriteWindow(ParameterValues& values, const PlaneWindow& w) {
    const double fields[] = {w.x1, w.x2, w.y1, w.y2};
    for (std::size_t i = 0; i < kWindowFields.size(); ++i)
        values[kWindowFields[i]] = fields[i];
}

Projection ViewProjection(const StandardView& view, Convention convention) {
    const ProjectionTexts& texts = ViewTexts(view, convention);
    const auto v = [&](int i) {
        return ConvertEntry(texts[i], kParameterFields[kProjectionFields[i]].label);
    };
    return {v(0), v(1), v(2), v(3), v(4), v(5)};
}

namespace {
// The model axis a view is seen along, toward its viewer: 0, 1, 2 for x, y, z and the sign;
// axis -1 for none.
struct AxisDirection {
    int axis = -1, sign = 0;
};
AxisDirection AlongAxis(const Projection& p) {
    const Vec3 d = ViewDirection(HorizontalRow(p), VerticalRow(p));
    const Extended components[3] = {d.x, d.y, d.z};
    AxisDirection along;
    for (int k = 0; k < 3; ++k) {
        if (components[k] == 0) continue;
        if (along.axis >= 0) return {};
        along = {k, components[k] > 0 ? 1 : -1};
    }
    return along;
}
} // namespace

std::optional<ViewPlace> PlaceBesideFront(const Projection& p, Convention convention) {
    const AxisDirection along = AlongAxis(p);
    if (along.axis <= 0) return std::nullopt;
    // Seen from +y (Front's right) or +z (above); first angle places it opposite.
    const int away = convention == Convention::FirstAngle ? -along.sign : along.sign;
    return along.axis == 1 ? ViewPlace{away, 0} : ViewPlace{0, -away};
}

const char* ViewedFrom(const Projection& p) {
    const AxisDirection along = AlongAxis(p);
    if (along.axis < 0) return nullptr;
    static const char* const kFrom[3][2] = {
        {"from behind", "from the front"}, {"from the left", "from the right"}, {"from below", "from above"}};
    return kFrom[along.axis][along.sign > 0];
}

std::string ViewTitle(const StandardView& view, Convention convention) {
    std::string title = view.title;
    if (!view.thirdAngle[0]) return title;
    if (const char* from = ViewedFrom(ViewProjection(view, convention)))
        title += std::string(" (") + from + ')';
    return title;
}

void TurnTexts(ParameterTexts& texts, double turnDegrees, double tiltDegrees) {
    if (turnDegrees == 0 && tiltDegrees == 0) return; // no movement rewrites nothing
    TurnTexts(texts, ProjectionOf(texts), turnDegrees, tiltDegrees);
}

void TurnTexts(ParameterTexts& texts, const Projection& start, double turnDegrees, double tiltDegrees) {
    if (turnDegrees == 0 && tiltDegrees == 0) return;
    const Projection p = Turned(start, turnDegrees, tiltDegrees);
    const double values[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    for (std::size_t i = 0; i < kProjectionFields.size(); ++i)
        texts[kProjectionFields[i]] = ProjectionText(values[i]);
}

bool FitTexts(ParameterTexts& texts, int width, int height) {
    return FitTexts(texts, ProjectionOf(texts), WindowOf(texts), width, height);
}

bool FitTexts(ParameterTexts& texts, const Projection& p, const PlaneWindow& current, int width, int height) {
    const std::optional<PlaneWindow> window = FittedWindow(p, current, width, height);
    if (!window) return false;
    const double values[] = {window->x1, window->x2, window->y1, window->y2};
    for (std::size_t i = 0; i < kWindowFields.size(); ++i)
        texts[kWindowFields[i]] = StoredText(values[i]);
    return true;
}

void ApplyView(ParameterTexts& texts, const StandardView& view, int width, int height,
               Convention convention) {
    WriteView(texts, view, convention);
    FitTexts(texts, width, height);
}

void ApplyView(ParameterTexts& texts, const StandardView& view, const PlaneWindow& current, int width,
               int height, Convention convention) {
    WriteView(texts, view, convention);
    FitTexts(texts, ProjectionOf(texts), current, width, height);
}
