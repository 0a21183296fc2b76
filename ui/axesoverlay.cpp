/*
 * Carries the tripod overlay between Qt's types and the plain types of the shared layout, which
 * decides the places. The overlay functions wrap the font as measuring functions and the visible
 * rectangle as a TripodBox, pass them on with the projection and the canvas, and turn the answer
 * into Qt rectangles, painter calls or SVG text. Painting and SVG both start from TripodShapesOf,
 * so equal arguments give the same shapes on screen and in a saved drawing. Nothing is kept
 * between calls.
 */
#include "axesoverlay.h"

#include <QFontMetrics>
#include <QObject>
#include <QPainter>

#include <string>
#include <string_view>

namespace {

// The layout's view of a Qt font.
TripodFont tripodFont(const QFont& font) {
    const QFontMetrics metrics(font);
    // The function returned here outlives this call, so it holds its own copy of the metrics. The
    // length is passed along because a string_view need not end in a zero byte.
    return {[metrics](std::string_view text) {
                return metrics.horizontalAdvance(
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            },
            metrics.height()};
}

TripodBox box(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QRect rect(const TripodBox& b) {
    return {b.x, b.y, b.width, b.height};
}

QRectF rect(const TripodRect& r) {
    return {r.x, r.y, r.width, r.height};
}

QPointF point(const TripodPoint& p) {
    return {p.x, p.y};
}

const QColor kFrameColour(kTripodFrameGrey, kTripodFrameGrey, kTripodFrameGrey);
const QColor kBoxFill(255, 255, 255, kTripodBoxOpacity);

} // namespace

QString axisReadingText(const AxisReading& reading) {
    return QString::fromStdString(AxisReadingText(reading));
}

AxesPlacement axesOverlayPlacement(const QFont& font, const QRect& visible, const Projection& projection,
                                   const Bitmap* canvas) {
    const TripodPlacement placement = PlaceTripod(tripodFont(font), box(visible), projection, canvas);
    return {rect(placement.tripod), rect(placement.legend)};
}

QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas) {
    const AxesPlacement placement = axesOverlayPlacement(font, visible, projection, canvas);
    // When the two boxes stand in different corners, the union also spans the picture between
    // them.
    return placement.tripod | placement.legend;
}

TripodParts tripodParts(const QFont& font, const QRect& visible, const Projection& projection,
                        const Bitmap* canvas) {
    const TripodLayout layout = LayOutTripod(tripodFont(font), box(visible), projection, canvas);
    TripodParts parts;
    // With nothing to show, the caller gets the defaults: a null box, no axis marked end-on and a
    // ring of radius 0.
    if (layout.box.empty()) return parts;
    parts.box = rect(layout.box);
    for (int a = 0; a < 3; ++a) {
        parts.arms[a] = QLineF(point(layout.armFrom[a]), point(layout.armTo[a]));
        parts.names[a] = rect(layout.names[a]);
    }
    parts.endOn = layout.endOn;
    parts.ring = layout.ring;
    return parts;
}

void paintAxesOverlay(QPainter& painter, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas) {
    // The layout is measured with the painter's own font, and the font is not changed below, so
    // the labels are drawn at the widths their cells were made for.
    const TripodShapes shapes = TripodShapesOf(tripodFont(painter.font()), box(visible), projection, canvas);
    // The pen, brush and antialiasing set below must not leak into what the caller paints next;
    // restore() at the end undoes them.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kFrameColour);
    painter.setBrush(kBoxFill);
    // With antialiasing, a one-pixel line is sharp only when centred on half pixels. A frame at x
    // = 10 with width 100 becomes 10.5 to 109.5, so its outline fills pixel columns 10 and 109 and
    // stays inside the box.
    for (const TripodBox& frame : shapes.frames)
        painter.drawRect(QRectF(rect(frame)).adjusted(0.5, 0.5, -0.5, -0.5));
    // Without this the rings would be filled with the box's white, over the lines already drawn.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, kTripodLineWidth));
    for (const TripodShapes::Line& line : shapes.lines)
        painter.drawLine(point(line.from), point(line.to));
    for (const TripodShapes::Ring& ring : shapes.rings)
        painter.drawEllipse(point(ring.centre), ring.radius, ring.radius);
    for (const TripodShapes::Label& label : shapes.labels) {
        const Qt::Alignment across = label.align == TripodAlign::Left    ? Qt::AlignLeft
                                     : label.align == TripodAlign::Right ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
        painter.drawText(rect(label.cell), across | Qt::AlignVCenter, QString::fromStdString(label.text));
    }
    painter.restore();
}

std::string axesOverlaySvg(const QFont& font, const QRect& visible, const Projection& projection,
                           const Bitmap* canvas) {
    const QFontMetricsF metrics(font);
    // pixelSize() is -1 for a font whose size was set in points; the height of a text line then
    // stands in for it.
    const TripodSvgFont svgFont{font.family().toStdString(),
                                font.pixelSize() > 0 ? double(font.pixelSize()) : metrics.height(),
                                metrics.ascent(), metrics.descent()};
    return TripodSvg(TripodShapesOf(tripodFont(font), box(visible), projection, canvas), svgFont);
}
