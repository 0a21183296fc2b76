#pragma once

// The axes tripod shown over the view when asked for: the images of the x, y and z
// unit vectors under the projection last drawn, with the numbers a teacher reads off
// an axonometry. It is painted on screen only; the canvas never holds it.

#include "viewnavigation.h"

#include <QRect>
#include <QString>

class QFont;
class QPainter;

// What a drawing plane image (u, v) of a unit vector says: u to the right, v upward.
struct AxisReading {
    // Degrees below the horizontal, -90..90 whichever side the image points to:
    // negative above it (z in the usual views is -90). 0 for an image of length 0.
    double angle = 0;
    // The image's length: the axis's scale.
    double scale = 0;
};
AxisReading readAxis(double u, double v);
// "30.0°  1.000": the angle with one decimal and the scale with three, never "-0.0".
QString axisReadingText(const AxisReading& reading);

// Where the tripod of the projection goes when drawn with font inside visible (image
// coordinates): its bottom-left corner, with a small margin.
QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection);
// Paints the tripod of the projection at axesOverlayRect(painter's font, ...). An
// all-zero projection (nothing drawn yet) shows nothing.
void paintAxesOverlay(QPainter& painter, const QRect& visible, const Projection& projection);
