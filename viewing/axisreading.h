#pragma once

// What the axes tripod says of each axis: the angle of its image below the horizontal, which
// way it points, and its scale, in the words both faces show (the program's overlay, the
// page's).

#include <string>

// What a drawing plane image (u, v) of a unit vector says: u to the right, v upward.
struct AxisReading {
    // Degrees below the horizontal, -90..90 whichever side the image points to:
    // negative above it (z in the usual views is -90). 0 for an image of length 0.
    double angle = 0;
    // The image's length: the axis's scale.
    double scale = 0;
    // Which way the image points across the picture: -1 left, 1 right, 0 straight up or down.
    int side = 0;
};
AxisReading ReadAxis(double u, double v);

// "30.0° left": the angle below the horizontal with one decimal and its side ("30.0° above,
// right" above it; "left", "up", "down" along the picture's axes; "end-on" for an axis seen
// end-on); never "-0.0".
std::string AxisAngleText(const AxisReading& reading);
// "1.000": the scale with three decimals.
std::string AxisScaleText(const AxisReading& reading);
// Both, two spaces apart.
std::string AxisReadingText(const AxisReading& reading);

// The widest angle the legend keeps room for at unit scales, so that it keeps its size while
// the model turns.
inline constexpr const char* kWidestAxisAngle = "90.0\u00B0 right";
