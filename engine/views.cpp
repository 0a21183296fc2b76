#include "views.h"

#include "floatmath.h"
#include "numbertext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

using Ext = Extended;

// The largest window edge written: the fields refuse 2^127 and more.
constexpr double kLargestEdge = 1e38;
// A pixel coordinate the window map may reach: half the 32-bit range, so that the rounding
// of the projected points and of the map's stored coefficients can never matter.
const Ext kPixelLimit = 0x1p30;
// What the fit's decimal rounding computes in: the extended value itself on the hardware type.
#if TORUSPLOT_EXTENDED_IS_SOFT
using LongDoubleOrDouble = double;
#else
using LongDoubleOrDouble = long double;
#endif
// A fitted window leaves at least this share of the canvas free on each side, in percent.
constexpr int kFitMarginPercent = 5;

constexpr auto kProjectionFields = kGroupFields<FieldGroup::Projection>;
constexpr auto kWindowFields = kGroupFields<FieldGroup::Window>;
// The structs list their members in the fields' reading order, one a field.
static_assert(kProjectionFields.size() == sizeof(Projection) / sizeof(double));
static_assert(kWindowFields.size() == sizeof(PlaneWindow) / sizeof(double));

struct Vec3 {
    Ext x, y, z;
};

Ext Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Scaled(const Vec3& a, Ext s) {
    return {a.x * s, a.y * s, a.z * s};
}

Vec3 Sum(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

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

Projection Turned(const Projection& start, double turnDegrees, double tiltDegrees) {
    const Vec3 r1{start.i1, start.j1, start.k1}; // what a model vector adds to the horizontal
    const Vec3 r2{start.i2, start.j2, start.k2}; // and to the vertical
    // The model's columns after the turn about z and the tilt about h: R = R_h(tilt) R_z(turn).
    const Ext a = Radians(turnDegrees);
    const Ext ca = TurnCosine(a), sa = TurnSine(a);
    Vec3 columns[3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}};

    const Vec3 d = Cross(r1, r2); // the direction mapped to a point, toward the viewer
    const Ext r2r2 = Dot(r2, r2);
    if (tiltDegrees != 0 && r2r2 != 0 && Dot(d, d) != 0) {
        // Across the screen: perpendicular to r2, so it projects horizontally, and to d.
        Vec3 h = Sum(r1, Scaled(r2, -Dot(r1, r2) / r2r2));
        h = Scaled(h, 1 / Sqrt(Dot(h, h)));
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
    const double rounded = std::round(value * 1e4) / 1e4;
    if (rounded == 0) return "0"; // never "-0"
    char buffer[320];             // any double: up to 309 digits before the point
    std::string text(buffer,
                     std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 4).ptr);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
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
    // FIXME: the software type reaches the C library's log10 and pow through double here, so
    // a fitted window can differ from x86-64's where needed lies within a rounding of m x 10^e.
    const long double neededHere = static_cast<LongDoubleOrDouble>(needed);
    int exponent = static_cast<int>(std::floor(std::log10(neededHere))) - 2;
    long long mantissa = std::llround(std::ceil(neededHere / std::pow(10.0L, exponent)));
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
    // TDraw3D::SetWindow's coefficients, as stored.
    const double scaleX = static_cast<double>(width / (static_cast<Ext>(w.x2) - w.x1));
    const double scaleY = static_cast<double>(height / (static_cast<Ext>(w.y2) - w.y1));
    const double offsetX = static_cast<double>(-static_cast<Ext>(w.x1) * scaleX);
    const double offsetY = static_cast<double>(static_cast<Ext>(w.y2) * scaleY);
    const PlaneExtent extent = TorusExtent(p);
    // The map is linear: the extreme pixels come from the extent's ends.
    for (const double s : {-1.0, 1.0}) {
        const Ext column = static_cast<Ext>(scaleX) * (s * extent.halfWidth) + offsetX;
        const Ext row = static_cast<Ext>(offsetY) - static_cast<Ext>(scaleY) * (s * extent.halfHeight);
        if (!(Abs(column) < kPixelLimit && Abs(row) < kPixelLimit)) return false;
    }
    return true;
}

const StandardView* FindStandardView(std::string_view key) {
    const auto same = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(
            a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
    };
    for (const StandardView& view : kStandardViews)
        if (same(key, view.key)) return &view;
    return nullptr;
}

namespace {

double FieldValue(const ParameterTexts& texts, int field) {
    return ConvertEntry(texts[field], kParameterFields[field].label);
}

void WriteView(ParameterTexts& texts, const StandardView& view) {
    for (std::size_t i = 0; i < kProjectionFields.size(); ++i)
        texts[kProjectionFields[i]] = view.texts[i];
}

} // namespace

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

void ApplyView(ParameterTexts& texts, const StandardView& view, int width, int height) {
    WriteView(texts, view);
    FitTexts(texts, width, height);
}

void ApplyView(ParameterTexts& texts, const StandardView& view, const PlaneWindow& current, int width,
               int height) {
    WriteView(texts, view);
    FitTexts(texts, ProjectionOf(texts), current, width, height);
}
