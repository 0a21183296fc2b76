#include "viewnavigation.h"

#include "numbertext.h"

#include <QLineEdit>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr const char* kProjectionKeys[6] = {"i1", "i2", "j1", "j2", "k1", "k2"};
constexpr const char* kWindowKeys[4] = {"x1", "x2", "y1", "y2"};

// The largest edge written: the fields refuse 2^127 and more.
constexpr double kLargestEdge = 1e38;

// The value a text is stored as; nullopt when a field refuses it (not a number, or too
// large), which makes a gesture do nothing.
std::optional<double> storedValue(const QString& text) {
    try {
        return ConvertEntry(text.toStdString(), "");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<double> fieldValue(const QLineEdit* edit) {
    return storedValue(edit->text());
}

} // namespace

Projection turned(const Projection& start, QPoint drag) {
    const double a = 2 * std::numbers::pi * drag.x() / kPixelsPerTurn; // about z
    const double b = 2 * std::numbers::pi * drag.y() / kPixelsPerTurn; // about x
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The columns of Rz(a) Rx(b) are (ca, sa, 0), (-sa cb, ca cb, sb), (sa sb, -ca sb, cb);
    // the new i', j', k' are the projection applied to them.
    const auto column = [&](double x, double y, double z, int row) {
        return row == 0 ? x * start.i1 + y * start.j1 + z * start.k1
                        : x * start.i2 + y * start.j2 + z * start.k2;
    };
    Projection p;
    p.i1 = column(ca, sa, 0, 0);
    p.i2 = column(ca, sa, 0, 1);
    p.j1 = column(-sa * cb, ca * cb, sb, 0);
    p.j2 = column(-sa * cb, ca * cb, sb, 1);
    p.k1 = column(sa * sb, -ca * sb, cb, 0);
    p.k2 = column(sa * sb, -ca * sb, cb, 1);
    return p;
}

PlaneWindow zoomed(const PlaneWindow& w, QPointF point, QSize canvas, double factor) {
    // The plane point shown at the pixel, by the window map: x1 at column 0, y2 at row 0.
    const double u = w.x1 + point.x() * (w.x2 - w.x1) / canvas.width();
    const double v = w.y2 - point.y() * (w.y2 - w.y1) / canvas.height();
    return {u + (w.x1 - u) / factor, u + (w.x2 - u) / factor, v + (w.y1 - v) / factor,
            v + (w.y2 - v) / factor};
}

PlaneWindow panned(const PlaneWindow& w, QPoint drag, QSize canvas) {
    const double du = -drag.x() * (w.x2 - w.x1) / canvas.width();
    const double dv = drag.y() * (w.y2 - w.y1) / canvas.height();
    return {w.x1 + du, w.x2 + du, w.y1 + dv, w.y2 + dv};
}

QString projectionText(double value) {
    const double rounded = std::round(value * 1e4) / 1e4;
    if (rounded == 0) return QStringLiteral("0"); // never "-0"
    QString text = QString::number(rounded, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

std::optional<std::array<QString, 4>> windowTexts(const PlaneWindow& w) {
    const double edges[4] = {w.x1, w.x2, w.y1, w.y2};
    for (double edge : edges)
        if (!(std::abs(edge) < kLargestEdge)) return std::nullopt;
    const double extentX = std::abs(w.x2 - w.x1);
    const double extentY = std::abs(w.y2 - w.y1);
    for (int digits = 6; digits <= 17; ++digits) {
        std::array<QString, 4> texts;
        double stored[4];
        bool close = true;
        for (int i = 0; i < 4 && close; ++i) {
            texts[i] = QString::number(edges[i], 'g', digits);
            const std::optional<double> value = storedValue(texts[i]);
            const double tolerance = (i < 2 ? extentX : extentY) * 1e-5;
            close = value && std::abs(*value - edges[i]) <= tolerance;
            if (close) stored[i] = *value;
        }
        // Equal edges would stop the drawing with a division by zero.
        if (close && stored[0] != stored[1] && stored[2] != stored[3]) return texts;
    }
    return std::nullopt; // zoomed in beyond what the fields' precision shows
}

ViewNavigator::ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                             std::function<bool()> drawing, std::function<void()> clickStart)
    : fields_(fields), canvas_(canvas), drawing_(std::move(drawing)), clickStart_(std::move(clickStart)) {
    for (int p = 0; p < 6; ++p)
        projectionEdits_[p] = fields[FieldIndex(kProjectionKeys[p])];
    for (int w = 0; w < 4; ++w)
        windowEdits_[w] = fields[FieldIndex(kWindowKeys[w])];
}

void ViewNavigator::beginDrag(Qt::MouseButton button) {
    dragButton_ = button;
    // Every move is computed from these values and the whole drag: no creeping rounding.
    dragProjection_ = button == Qt::LeftButton ? readProjection() : std::nullopt;
    dragWindow_ = button == Qt::MiddleButton ? readWindow() : std::nullopt;
}

void ViewNavigator::drag(QPoint offset) {
    if (!readFields()) return; // a field edited meanwhile no longer holds a number
    if (dragProjection_) {
        write(turned(*dragProjection_, offset));
        requestStart();
    } else if (dragWindow_) {
        if (write(panned(*dragWindow_, offset, canvas_))) requestStart();
    }
}

void ViewNavigator::endDrag() {
    dragButton_ = Qt::NoButton;
    dragProjection_.reset();
    dragWindow_.reset();
}

void ViewNavigator::zoom(QPointF point, double notches) {
    const std::optional<PlaneWindow> window = readWindow();
    if (!window || window->x1 == window->x2 || window->y1 == window->y2) return;
    if (write(zoomed(*window, point, canvas_, std::pow(kZoomPerNotch, notches)))) requestStart();
}

bool ViewNavigator::takePendingStart() {
    return std::exchange(startPending_, false);
}

std::optional<std::array<double, kParameterCount>> ViewNavigator::readFields() const {
    std::array<double, kParameterCount> values;
    for (int i = 0; i < kParameterCount; ++i) {
        const std::optional<double> value = fieldValue(fields_[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return values;
}

std::optional<Projection> ViewNavigator::readProjection() const {
    if (!readFields()) return std::nullopt;
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = *fieldValue(projectionEdits_[i]);
    return Projection{v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::optional<PlaneWindow> ViewNavigator::readWindow() const {
    if (!readFields()) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = *fieldValue(windowEdits_[i]);
    return PlaneWindow{v[0], v[1], v[2], v[3]};
}

void ViewNavigator::write(const Projection& p) {
    const double values[6] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    for (int i = 0; i < 6; ++i) {
        projectionEdits_[i]->setText(projectionText(values[i]));
        projectionEdits_[i]->setCursorPosition(0); // a long text shows its sign and first digits
    }
}

bool ViewNavigator::write(const PlaneWindow& window) {
    const std::optional<std::array<QString, 4>> texts = windowTexts(window);
    if (!texts) return false;
    for (int i = 0; i < 4; ++i) {
        windowEdits_[i]->setText((*texts)[i]);
        windowEdits_[i]->setCursorPosition(0);
    }
    return true;
}

void ViewNavigator::requestStart() {
    if (drawing_())
        startPending_ = true;
    else
        clickStart_();
}
