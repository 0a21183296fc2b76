#include "axesoverlay.h"

#include <QFontMetrics>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr QChar kAxisNames[3] = {u'x', u'y', u'z'};

QString angleText(const AxisReading& reading) {
    return QString::fromStdString(AxisAngleText(reading));
}

QString scaleText(const AxisReading& reading) {
    return QString::fromStdString(AxisScaleText(reading));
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
    legend.angleWidth = metrics.horizontalAdvance(QString::fromUtf8(kWidestAxisAngle));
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

QString axisReadingText(const AxisReading& reading) {
    return QString::fromStdString(AxisReadingText(reading));
}

namespace {

// How many pixels of the canvas inside the rectangle are not white.
int drawnPixels(const Bitmap& canvas, const QRect& rect) {
    const QRect area = rect & QRect(0, 0, canvas.Width(), canvas.Height());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* row = canvas.ScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            count += row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255;
    }
    return count;
}

} // namespace

AxesPlacement axesOverlayPlacement(const QFont& font, const QRect& visible, const Projection& projection,
                                   const Bitmap* canvas) {
    const Layout layout = layoutFor(QFontMetrics(font), projection);
    const int height = 2 * layout.padding + std::max(layout.tripod, 3 * layout.lineHeight);
    const QSize tripod(2 * layout.padding + layout.tripod, height);
    const QSize legend(2 * layout.padding + layout.legend.width(), height);
    const int margin = layout.padding;
    // A box of this size in corner c: bottom-left, bottom-right, top-left, top-right.
    const auto inCorner = [&](QSize size, int c) {
        const int x = c % 2 == 0 ? visible.left() + margin : visible.right() - margin - size.width() + 1;
        const int y = c < 2 ? visible.bottom() - margin - height + 1 : visible.top() + margin;
        return QRect(QPoint(x, y), size);
    };
    std::vector<AxesPlacement> candidates;
    for (int c = 0; c < 4; ++c) { // the tripod and its legend side by side
        const QRect both = inCorner(QSize(tripod.width() + legend.width(), height), c);
        candidates.push_back(
            {QRect(both.topLeft(), tripod), QRect(both.topLeft() + QPoint(tripod.width(), 0), legend)});
    }
    if (!canvas) return candidates[0];
    // Apart, in two corners, when no corner is free for both (a fitted top view).
    for (int t = 0; t < 4; ++t)
        for (int l = 0; l < 4; ++l)
            if (t != l) candidates.push_back({inCorner(tripod, t), inCorner(legend, l)});
    // The boxes go where they hide the least of the picture, together on a tie.
    const AxesPlacement* best = nullptr;
    int fewest = 0;
    for (const AxesPlacement& p : candidates) {
        const int covered = drawnPixels(*canvas, p.tripod) + drawnPixels(*canvas, p.legend);
        if (!best || covered < fewest) {
            fewest = covered;
            best = &p;
        }
    }
    return *best;
}

QRect axesOverlayRect(const QFont& font, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas) {
    const AxesPlacement placement = axesOverlayPlacement(font, visible, projection, canvas);
    return placement.tripod | placement.legend;
}

namespace {

// The tripod as shapes, so that the screen and a saved SVG drawing show the same.
struct AxesShapes {
    struct Line {
        QPointF from, to;
    };
    struct Ring {
        QPointF centre;
        double radius;
    };
    struct Label {
        QRectF rect;
        Qt::Alignment alignment;
        QString text;
    };
    std::vector<QRect> frames;
    std::vector<Line> lines;
    std::vector<Ring> rings;
    std::vector<Label> labels;
};

// Whether the arm passes through the rectangle: by points along it a pixel apart at most.
bool crosses(const QLineF& arm, const QRectF& rect) {
    const int steps = std::max(1, static_cast<int>(std::ceil(arm.length())));
    for (int k = 0; k <= steps; ++k)
        if (rect.contains(arm.pointAt(static_cast<double>(k) / steps))) return true;
    return false;
}

// How badly a name's rectangle sits: the other names and the arms it meets, and whether it
// leaves the box (where it would cover the picture). 0 is a free place.
int clash(const TripodParts& parts, int axis, const QRectF& name) {
    int count = QRectF(parts.box).contains(name) ? 0 : 4;
    for (int other = 0; other < 3; ++other) {
        if (other == axis) continue;
        if (!parts.names[other].isEmpty() && parts.names[other].intersects(name)) count += 2;
        if (!parts.endOn[other] && crosses(parts.arms[other], name)) ++count;
    }
    return count;
}

} // namespace

TripodParts tripodParts(const QFont& font, const QRect& visible, const Projection& projection,
                        const Bitmap* canvas) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    double longest = 0;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, readAxis(u[a], v[a]).scale);
    if (!(longest > 0) || !std::isfinite(longest)) return {};

    const QFontMetrics metrics(font);
    const Layout layout = layoutFor(metrics, projection);
    TripodParts parts;
    parts.box = axesOverlayPlacement(font, visible, projection, canvas).tripod;
    parts.ring = layout.lineHeight / 5.0;
    // The longest image reaches 70 % of the tripod's half side; the others in proportion.
    const QRect& box = parts.box;
    const QPointF centre(box.left() + layout.padding + layout.tripod / 2.0, box.center().y() + 0.5);
    const double unit = 0.7 * (layout.tripod / 2.0) / longest;
    const double labelReach = 0.9 * (layout.tripod / 2.0);
    std::vector<int> endOn;
    for (int a = 0; a < 3; ++a) {
        const QPointF image(u[a] * unit, -v[a] * unit); // screen rows grow downward
        parts.arms[a] = QLineF(centre, centre + image);
        const double length = std::hypot(image.x(), image.y());
        if (length < parts.ring) {
            parts.endOn[a] = true;
            endOn.push_back(a);
            continue;
        }
        // The name beyond the tip.
        QRectF name(0, 0, metrics.horizontalAdvance(kAxisNames[a]) + 2, metrics.height());
        name.moveCenter(centre + image * (labelReach / length));
        parts.names[a] = name;
    }
    // An axis seen end-on is a ring at the centre; its name goes beside the ring, below and to
    // the left where that is free, else at the first free place around it.
    for (const int a : endOn) {
        const QSizeF size(metrics.horizontalAdvance(kAxisNames[a]) + 2, metrics.height());
        const double reachX = parts.ring + size.width() / 2 + 1, reachY = parts.ring + size.height() / 2 + 1;
        constexpr int kPlaces[8][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        QRectF best;
        int fewest = 0;
        for (const auto& [dx, dy] : kPlaces) {
            QRectF name(QPointF(), size);
            name.moveCenter(centre + QPointF(dx * reachX, dy * reachY));
            const int count = clash(parts, a, name);
            if (best.isEmpty() || count < fewest) {
                best = name;
                fewest = count;
            }
            if (count == 0) break;
        }
        parts.names[a] = best;
    }
    return parts;
}

namespace {

// Nothing for an all-zero projection (nothing drawn yet).
AxesShapes axesShapes(const QFont& font, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas) {
    const TripodParts parts = tripodParts(font, visible, projection, canvas);
    if (parts.box.isEmpty()) return {};
    const QFontMetrics metrics(font);
    const Layout layout = layoutFor(metrics, projection);
    const AxesPlacement placement = axesOverlayPlacement(font, visible, projection, canvas);
    AxesShapes shapes;
    if (placement.tripod.topRight() + QPoint(1, 0) == placement.legend.topLeft())
        shapes.frames = {placement.tripod | placement.legend};
    else
        shapes.frames = {placement.tripod, placement.legend};
    for (int a = 0; a < 3; ++a) {
        shapes.lines.push_back({parts.arms[a].p1(), parts.arms[a].p2()});
        if (parts.endOn[a]) shapes.rings.push_back({parts.arms[a].p1(), parts.ring});
        shapes.labels.push_back({parts.names[a], Qt::AlignCenter, QString(kAxisNames[a])});
    }

    const Legend& legend = layout.legend;
    const int left = placement.legend.left() + layout.padding;
    int top = placement.legend.center().y() - 3 * layout.lineHeight / 2;
    for (int a = 0; a < 3; ++a, top += layout.lineHeight) {
        const auto cell = [&](int offset, int width) {
            return QRectF(left + offset, top, width, layout.lineHeight);
        };
        shapes.labels.push_back(
            {cell(0, legend.nameWidth), Qt::AlignLeft | Qt::AlignVCenter, QString(kAxisNames[a])});
        shapes.labels.push_back({cell(legend.nameWidth + legend.gap, legend.angleWidth),
                                 Qt::AlignRight | Qt::AlignVCenter, angleText(legend.readings[a])});
        shapes.labels.push_back(
            {cell(legend.nameWidth + 2 * legend.gap + legend.angleWidth, legend.scaleWidth),
             Qt::AlignRight | Qt::AlignVCenter, scaleText(legend.readings[a])});
    }
    return shapes;
}

const QColor kFrameColour(128, 128, 128);
const QColor kBoxFill(255, 255, 255, 230);
constexpr double kAxisWidth = 1.5;

QString svgNumber(double value) {
    return QString::number(value, 'f', 2);
}

QString svgEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

void paintAxesOverlay(QPainter& painter, const QRect& visible, const Projection& projection,
                      const Bitmap* canvas) {
    const AxesShapes shapes = axesShapes(painter.font(), visible, projection, canvas);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kFrameColour);
    painter.setBrush(kBoxFill);
    for (const QRect& frame : shapes.frames)
        painter.drawRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, kAxisWidth));
    for (const AxesShapes::Line& line : shapes.lines)
        painter.drawLine(line.from, line.to);
    for (const AxesShapes::Ring& ring : shapes.rings)
        painter.drawEllipse(ring.centre, ring.radius, ring.radius);
    for (const AxesShapes::Label& label : shapes.labels)
        painter.drawText(label.rect, label.alignment, label.text);
    painter.restore();
}

std::string axesOverlaySvg(const QFont& font, const QRect& visible, const Projection& projection,
                           const Bitmap* canvas) {
    const AxesShapes shapes = axesShapes(font, visible, projection, canvas);
    if (shapes.lines.empty()) return {};
    const QFontMetricsF metrics(font);
    QString out = QStringLiteral("<g class=\"axes\" font-family=\"%1\" font-size=\"%2\">\n")
                      .arg(svgEscaped(font.family()),
                           svgNumber(font.pixelSize() > 0 ? font.pixelSize() : metrics.height()));
    for (const QRect& frame : shapes.frames)
        out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#ffffff\" "
                              "fill-opacity=\"%5\" stroke=\"%6\"/>\n")
                   .arg(svgNumber(frame.x() + 0.5), svgNumber(frame.y() + 0.5), svgNumber(frame.width() - 1),
                        svgNumber(frame.height() - 1), svgNumber(kBoxFill.alphaF()), kFrameColour.name());
    for (const AxesShapes::Line& line : shapes.lines)
        out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000000\" "
                              "stroke-width=\"%5\"/>\n")
                   .arg(svgNumber(line.from.x()), svgNumber(line.from.y()), svgNumber(line.to.x()),
                        svgNumber(line.to.y()), svgNumber(kAxisWidth));
    for (const AxesShapes::Ring& ring : shapes.rings)
        out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"#000000\" "
                              "stroke-width=\"%4\"/>\n")
                   .arg(svgNumber(ring.centre.x()), svgNumber(ring.centre.y()), svgNumber(ring.radius),
                        svgNumber(kAxisWidth));
    // Baselines where the painter puts them: the text's box centred vertically in the cell.
    const double baseline = (metrics.ascent() - metrics.descent()) / 2;
    for (const AxesShapes::Label& label : shapes.labels) {
        const bool right = label.alignment & Qt::AlignRight;
        const bool centred = label.alignment & Qt::AlignHCenter;
        const double x = right ? label.rect.right() : centred ? label.rect.center().x() : label.rect.left();
        out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>\n")
                   .arg(svgNumber(x), svgNumber(label.rect.center().y() + baseline),
                        right     ? QStringLiteral("end")
                        : centred ? QStringLiteral("middle")
                                  : QStringLiteral("start"),
                        svgEscaped(label.text));
    }
    out += QStringLiteral("</g>\n");
    return out.toStdString();
}
