#include "viewnavigation.h"

#include <QLineEdit>

#include <cmath>
#include <utility>

namespace {

// Degrees of turn for a drag of this many pixels.
double dragDegrees(int pixels) {
    return 360 * pixels / kPixelsPerTurn;
}

} // namespace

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

ParameterTexts textsOf(const std::array<QLineEdit*, kParameterCount>& fields) {
    ParameterTexts texts;
    for (int i = 0; i < kParameterCount; ++i)
        texts[i] = fields[i]->text().toStdString();
    return texts;
}

// ---------------------------------------------------------------- history

void ViewHistory::record(const ParameterTexts& texts, const DrawStyle& style) {
    if (!entries_.empty()) {
        if (entries_[current_] == texts && styles_[current_] == style) return;
        entries_.resize(current_ + 1); // what lay ahead is gone
        styles_.resize(current_ + 1);
    }
    entries_.push_back(texts);
    styles_.push_back(style);
    if (entries_.size() > kCapacity) {
        entries_.erase(entries_.begin());
        styles_.erase(styles_.begin());
    }
    current_ = entries_.size() - 1;
}

std::optional<DrawStyle> ViewHistory::styleBack() const {
    if (entries_.empty() || current_ == 0) return std::nullopt;
    return styles_[current_ - 1];
}

std::optional<DrawStyle> ViewHistory::styleForward() const {
    if (current_ + 1 >= entries_.size()) return std::nullopt;
    return styles_[current_ + 1];
}

std::optional<ParameterTexts> ViewHistory::back() {
    if (entries_.empty() || current_ == 0) return std::nullopt;
    return entries_[--current_];
}

std::optional<ParameterTexts> ViewHistory::forward() {
    if (current_ + 1 >= entries_.size()) return std::nullopt;
    return entries_[++current_];
}

// ---------------------------------------------------------------- navigator

ViewNavigator::ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                             std::function<void(const ConvertedTexts*)> draw)
    : fields_(fields), canvas_(canvas), draw_(std::move(draw)) {}

void ViewNavigator::beginDrag(Qt::MouseButton button) {
    dragButton_ = button;
    dragStart_ = numberTexts();
    if (dragStart_) dragShown_ = dragStart_->texts;
}

void ViewNavigator::drag(QPoint offset) {
    if (!dragStart_) return;
    ParameterTexts texts = dragStart_->texts;
    const ParameterValues& values = dragStart_->values;
    if (dragButton_ == Qt::LeftButton)
        TurnTexts(texts, ProjectionOf(values), dragDegrees(offset.x()), dragDegrees(offset.y()));
    else if (offset != QPoint() && !setWindow(texts, panned(WindowOf(values), offset, canvas_)))
        return; // back where it began, the window keeps its texts as typed
    if (texts == dragShown_) return;
    dragShown_ = texts;
    show(*dragStart_, texts);
}

void ViewNavigator::endDrag() {
    dragButton_ = Qt::NoButton;
    dragStart_.reset();
}

void ViewNavigator::zoom(QPointF point, double notches) {
    zoomAbout(point, std::pow(kZoomPerNotch, notches));
}

void ViewNavigator::zoomCentre(double factor) {
    zoomAbout(QPointF(canvas_.width() / 2.0, canvas_.height() / 2.0), factor);
}

void ViewNavigator::zoomAbout(QPointF point, double factor) {
    const std::optional<ConvertedTexts> start = numberTexts();
    if (!start) return;
    const PlaneWindow window = WindowOf(start->values);
    if (window.x1 == window.x2 || window.y1 == window.y2) return;
    ParameterTexts texts = start->texts;
    if (setWindow(texts, zoomed(window, point, canvas_, factor))) show(*start, texts);
}

void ViewNavigator::turn(double turnDegrees, double tiltDegrees) {
    const std::optional<ConvertedTexts> start = numberTexts();
    if (!start) return;
    ParameterTexts texts = start->texts;
    TurnTexts(texts, ProjectionOf(start->values), turnDegrees, tiltDegrees);
    show(*start, texts);
}

void ViewNavigator::applyView(const StandardView& view) {
    const std::optional<ConvertedTexts> start = numberTexts();
    if (!start) return;
    ParameterTexts texts = start->texts;
    ApplyView(texts, view, WindowOf(start->values), canvas_.width(), canvas_.height());
    show(*start, texts);
}

void ViewNavigator::fit() {
    const std::optional<ConvertedTexts> start = numberTexts();
    if (!start) return;
    ParameterTexts texts = start->texts;
    const ParameterValues& values = start->values;
    if (FitTexts(texts, ProjectionOf(values), WindowOf(values), canvas_.width(), canvas_.height()))
        show(*start, texts);
}

void ViewNavigator::reset() {
    // Whatever the fields hold: the drawing reports a parameter bound that is not a number.
    ParameterTexts texts = textsOf(fields_);
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterFields[i].group != FieldGroup::Bounds) texts[i] = kParameterFields[i].initialText;
    write(texts);
    draw_(nullptr);
}

void ViewNavigator::back() {
    if (const std::optional<ParameterTexts> texts = history_.back()) {
        write(*texts);
        draw_(nullptr);
    }
}

void ViewNavigator::forward() {
    if (const std::optional<ParameterTexts> texts = history_.forward()) {
        write(*texts);
        draw_(nullptr);
    }
}

std::optional<ConvertedTexts> ViewNavigator::numberTexts() const {
    try {
        return ConvertTexts(textsOf(fields_));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool ViewNavigator::setWindow(ParameterTexts& texts, const PlaneWindow& window) const {
    const std::optional<std::array<std::string, 4>> edges = WindowTexts(window);
    if (!edges) return false;
    constexpr auto windowFields = kGroupFields<FieldGroup::Window>;
    for (int e = 0; e < 4; ++e)
        texts[windowFields[e]] = (*edges)[e];
    return true;
}

void ViewNavigator::show(const ConvertedTexts& start, const ParameterTexts& texts) {
    const ConvertedTexts shown = ConvertChanges(start, texts);
    // The window as the fields store it is the one the drawing maps.
    if (!WindowMapHolds(ProjectionOf(shown.values), WindowOf(shown.values), canvas_.width(),
                        canvas_.height()))
        return;
    write(texts);
    draw_(&shown);
}

void ViewNavigator::write(const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i) {
        const QString text = QString::fromStdString(texts[i]);
        if (fields_[i]->text() == text) continue; // a field left alone keeps its undo
        fields_[i]->setText(text);
        fields_[i]->setCursorPosition(0); // a long text shows its sign and first digits
    }
}
