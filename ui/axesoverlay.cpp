#include "axesoverlay.h"

#include <QFontMetrics>
#include <QPainter>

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

QString angleText(const AxisReading& reading) {
    return fixed(reading.angle, 1) + QChar(u'\u00B0');
}

QString scaleText(const AxisReading& reading) {
    return fixed(reading.scale, 3);
}

// The legend: a line per axis of its name, its angle and its scale, the numbers
// right-aligned in their columns.
struct Legend {
    std::array<AxisReading, 3> readings;
    int nameWidth, angleWidth, scaleWidth, gap;
    int width() const { return nameWidth + gap + angleWidth + gap + scaleWidth; }
};

Legend legendFor(const QFontMetrics& metrics, const Projection& projection) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    Legend legend{};
    // At least as wide as the widest readings at unit scales, so that the box keeps its
    // size while the model turns.
    legend.angleWidth = metrics.horizontalAdvance(QStringLiteral("-90.0\u00B0"));
    legend.scaleWidth = metrics.horizontalAdvance(QStringLiteral("0.000"));
    for (int a = 0; a < 3; ++a) {
        legend.readings[a] = readAxis(u[a], v[a]);
        legend.nameWidth = std::max(legend.nameWidth, metrics.horizontalAdvance(kAxisNames[a]));
        legend.angleWidth =
            std::max(legend.angleWidth, metrics.horizontalAdvance(angleText(legend.readings[a])));
        legend.scaleWidth =
            std::max(legend.scaleWidth, metrics.horizontalAdvance(scaleText(legend.readings[a])));
    }
    legend.gap = metrics.horizontalAdvance(QStringLiteral("  "));
    return legend;
}

struct Layout {
    int padding;
    int tripod; // side of the tripod's square
    int lineHeight;
    Legend legend;
};

Layout layoutFor(const QFontMetrics& metrics, const Projection& projection) {
    const int lineHeight = metrics.height();
    return {lineHeight / 2, 4 * lineHeight, lineHeight, legendFor(metrics, projection)};
}

} // namespace

AxisReading readAxis(double u, double v) {
    const double scale = std::hypot(u, v);
    if (scale == 0) return {0, 0};
    return {std::atan2(-v, std::abs(u)) * 180 / std::numbers::pi, scale};
}

QString axisReadingText(const AxisReading& reading) {
    return angleText(reading) + QStringLiteral("  ") + scaleText(reading);
}

QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection) {
    const Layout layout = layoutFor(QFontMetrics(font), projection);
    const int width = 4 * layout.padding + layout.tripod + layout.legend.width();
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

    const Legend& legend = layout.legend;
    const int left = box.left() + 3 * layout.padding + layout.tripod;
    int top = box.center().y() - 3 * layout.lineHeight / 2;
    for (int a = 0; a < 3; ++a, top += layout.lineHeight) {
        const auto cell = [&](int offset, int width) {
            return QRect(left + offset, top, width, layout.lineHeight);
        };
        painter.drawText(cell(0, legend.nameWidth), Qt::AlignLeft | Qt::AlignVCenter, QString(kAxisNames[a]));
        painter.drawText(cell(legend.nameWidth + legend.gap, legend.angleWidth),
                         Qt::AlignRight | Qt::AlignVCenter, angleText(legend.readings[a]));
        painter.drawText(cell(legend.nameWidth + 2 * legend.gap + legend.angleWidth, legend.scaleWidth),
                         Qt::AlignRight | Qt::AlignVCenter, scaleText(legend.readings[a]));
    }
    painter.restore();
}
