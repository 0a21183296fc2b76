#include "axesoverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr QChar kAxisNames[3] = {u'x', u'y', u'z'};

// Rounded to the given decimals, with the sign of a rounded zero dropped.
QString fixed(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    double rounded = std::round(value * factor) / factor;
    if (rounded == 0) rounded = 0;
    return QString::number(rounded, 'f', decimals);
}

// The legend's lines: name, angle and scale of each axis.
std::array<QString, 3> legendLines(const Projection& projection) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    std::array<QString, 3> lines;
    for (int a = 0; a < 3; ++a)
        lines[a] = QString(kAxisNames[a]) + QStringLiteral("  ") + axisReadingText(readAxis(u[a], v[a]));
    return lines;
}

struct Layout {
    int padding;
    int tripod; // side of the tripod's square
    int lineHeight;
    int legendWidth;
};

Layout layoutFor(const QFontMetrics& metrics, const Projection& projection) {
    const int lineHeight = metrics.height();
    // At least as wide as the widest reading of unit scales, so that the box keeps its
    // size while the model turns.
    int legendWidth = metrics.horizontalAdvance(QStringLiteral("x  -90.0\u00B0  0.000"));
    for (const QString& line : legendLines(projection))
        legendWidth = std::max(legendWidth, metrics.horizontalAdvance(line));
    return {lineHeight / 2, 4 * lineHeight, lineHeight, legendWidth + lineHeight / 2};
}

} // namespace

AxisReading readAxis(double u, double v) {
    const double scale = std::hypot(u, v);
    if (scale == 0) return {0, 0};
    return {std::atan2(-v, std::abs(u)) * 180 / std::numbers::pi, scale};
}

QString axisReadingText(const AxisReading& reading) {
    return fixed(reading.angle, 1) + QStringLiteral("\u00B0  ") + fixed(reading.scale, 3);
}

QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection) {
    const Layout layout = layoutFor(QFontMetrics(font), projection);
    const int width = 3 * layout.padding + layout.tripod + layout.legendWidth;
    const int height = 2 * layout.padding + std::max(layout.tripod, 3 * layout.lineHeight);
    const int margin = layout.padding;
    return QRect(visible.left() + margin, visible.bottom() - margin - height + 1, width, height);
}

void paintAxesOverlay(QPainter& painter, const QRect& visible, const Projection& projection) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    double longest = 0;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, readAxis(u[a], v[a]).scale);
    if (!(longest > 0) || !std::isfinite(longest)) return;

    const QFontMetrics metrics(painter.font());
    const Layout layout = layoutFor(metrics, projection);
    const QRect box = axesOverlayRect(painter.font(), visible, projection);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));

    // The longest image reaches 70 % of the tripod's half side; the others in proportion.
    const QPointF centre(box.left() + layout.padding + layout.tripod / 2.0, box.center().y() + 0.5);
    const double unit = 0.7 * (layout.tripod / 2.0) / longest;
    const double labelReach = 0.9 * (layout.tripod / 2.0);
    painter.setBrush(Qt::NoBrush);
    for (int a = 0; a < 3; ++a) {
        const QPointF image(u[a] * unit, -v[a] * unit); // screen rows grow downward
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawLine(centre, centre + image);
        // The name beyond the tip; an axis seen end-on keeps its name at the centre.
        const double length = std::hypot(image.x(), image.y());
        const QPointF at = length > 0 ? centre + image * (labelReach / length) : centre;
        QRectF label(0, 0, metrics.horizontalAdvance(kAxisNames[a]) + 2, metrics.height());
        label.moveCenter(at);
        painter.drawText(label, Qt::AlignCenter, QString(kAxisNames[a]));
    }

    const int legendLeft = box.left() + 2 * layout.padding + layout.tripod;
    int top = box.center().y() - 3 * layout.lineHeight / 2;
    for (const QString& line : legendLines(projection)) {
        painter.drawText(QRect(legendLeft, top, layout.legendWidth, layout.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += layout.lineHeight;
    }
    painter.restore();
}
