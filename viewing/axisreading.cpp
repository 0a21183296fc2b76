#include "axisreading.h"

#include <cmath>
#include <numbers>

namespace {

// Rounded to the given decimals (half away from zero), with the sign of a rounded zero
// dropped; digits only, whatever the locale.
std::string Fixed(double value, int decimals) {
    long long factor = 1;
    for (int d = 0; d < decimals; ++d)
        factor *= 10;
    const long long units = std::llround(std::abs(value) * static_cast<double>(factor));
    std::string fraction = std::to_string(units % factor);
    fraction.insert(0, decimals - fraction.size(), '0');
    std::string text = value < 0 && units != 0 ? "-" : "";
    text.append(std::to_string(units / factor)).append(".").append(fraction);
    return text;
}

// Readings within this many degrees of the picture's axes (they show as 0.0 or 90.0) are
// named by the axis alone.
constexpr double kAlongAxisDegrees = 0.05;

} // namespace

AxisReading ReadAxis(double u, double v) {
    const double scale = std::hypot(u, v);
    if (scale == 0) return {0, 0, 0};
    return {std::atan2(-v, std::abs(u)) * 180 / std::numbers::pi, scale, u < 0 ? -1 : u > 0 ? 1 : 0};
}

std::string AxisAngleText(const AxisReading& reading) {
    if (reading.scale == 0) return "end-on";
    const std::string side = reading.side < 0 ? "left" : "right";
    const double angle = std::abs(reading.angle);
    if (reading.side == 0 || angle >= 90 - kAlongAxisDegrees) return reading.angle < 0 ? "up" : "down";
    if (angle < kAlongAxisDegrees) return side;
    std::string text = Fixed(angle, 1);
    text.append("\u00B0").append(reading.angle < 0 ? " above, " : " ").append(side);
    return text;
}

std::string AxisScaleText(const AxisReading& reading) {
    return Fixed(reading.scale, 3);
}

std::string AxisReadingText(const AxisReading& reading) {
    std::string text = AxisAngleText(reading);
    text.append("  ").append(AxisScaleText(reading));
    return text;
}
