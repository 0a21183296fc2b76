#pragma once

// The axes tripod shown over the view when asked for: the images of the x, y and z
// unit vectors under the projection last drawn, with the numbers a teacher reads off
// an axonometry. It is painted on screen only; the canvas never holds it. Its places are
// the layout both faces share (axestripod.h), measured with the Qt font.

#include "axestripod.h"
#include "axisreading.h"
#include "bitmap.h"
#include "viewnavigation.h"

#include <QLineF>
#include <QRect>
#include <QString>

#include <array>
#include <string>

class QFont;
class QPainter;

// The reading of an axis's image and its text (ReadAxis, AxisReadingText), as QString.
inline AxisReading readAxis(double u, double v) {
    return ReadAxis(u, v);
}
QString axisReadingText(const AxisReading& reading);

// Where the tripod and its legend go when drawn with font inside visible (image coordinates,
// which are the canvas's): side by side in the corner, with a small margin, where they cover
// the fewest drawn pixels of the canvas, bottom-left first on a tie and without a canvas; in
// two corners when that covers fewer.
struct AxesPlacement {
    QRect tripod, legend;
};
AxesPlacement axesOverlayPlacement(const QFont& font, const QRect& visible, const Projection& projection,
                                   const Bitmap* canvas = nullptr);
// The rectangle around both boxes.
QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas = nullptr);
// The tripod's own parts in image coordinates: the box, each axis's arm (from the centre to its
// tip) and the rectangle of its name. An axis seen end-on, or so nearly that its arm is shorter
// than the ring's radius (at a tilt stop), is drawn as a ring at the centre. The names overlap
// neither each other nor the arms, and stay inside the box: an end-on axis's name takes the
// first free place around its ring. An empty box for an all-zero projection.
struct TripodParts {
    QRect box;
    std::array<QLineF, 3> arms;
    std::array<QRectF, 3> names;
    std::array<bool, 3> endOn{};
    double ring = 0; // the radius of an end-on axis's ring
};
TripodParts tripodParts(const QFont& font, const QRect& visible, const Projection& projection,
                        const Bitmap* canvas = nullptr);
// Paints the tripod of the projection at axesOverlayRect(painter's font, ...). An
// all-zero projection (nothing drawn yet) shows nothing.
void paintAxesOverlay(QPainter& painter, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas = nullptr);
// The same tripod as SVG elements (one group, the texts in font's family), for a saved
// drawing; empty for an all-zero projection.
std::string axesOverlaySvg(const QFont& font, const QRect& visible, const Projection& projection,
                           const Bitmap* canvas = nullptr);
