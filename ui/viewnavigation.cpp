/*
 * Turns drags, wheel notches and view commands into new texts for the parameter fields and has
 * them drawn. The fields are the state: an operation reads them, converts them to numbers,
 * computes a new window or projection and hands the texts to show(), which refuses a view the
 * window map cannot hold and otherwise writes, marks as pending and draws. commit() later moves
 * the pending view into the history, so that a whole drag or a burst of wheel steps becomes one
 * entry. Reset and the history steps write the fields directly, without converting them. Turns are
 * kept as a base view with total angles, which stays in use while the projection texts are the
 * ones it wrote.
 */
#include "viewnavigation.h"

#include <QLineEdit>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Degrees of turn for a drag of this many pixels.
double dragDegrees(int pixels) {
    return 360 * pixels / kPixelsPerTurn;
}

} // namespace

// Each edge's distance from the plane point under the pixel is divided by factor, so that point
// stays where it is on screen. Example: for x from 0 to 10 on 100 columns, pixel 25 shows 2.5;
// factor 2 gives 1.25 to 6.25, where pixel 25 again shows 2.5.
PlaneWindow zoomed(const PlaneWindow& w, QPointF point, QSize canvas, double factor) {
    // The plane point shown at the pixel, by the window map: x1 at column 0, y2 at row 0.
    const double u = w.x1 + point.x() * (w.x2 - w.x1) / canvas.width();
    const double v = w.y2 - point.y() * (w.y2 - w.y1) / canvas.height();
    return {u + (w.x1 - u) / factor, u + (w.x2 - u) / factor, v + (w.y1 - v) / factor,
            v + (w.y2 - v) / factor};
}

// The window moves against the drag, so the picture follows the pointer: 10 pixels to the right on
// 100 columns turn 0 to 10 into -1 to 9. The vertical sign is the opposite one because rows count
// downwards.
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

void ViewHistory::record(const ParameterTexts& texts, const std::optional<Orbit>& orbit,
                         const DrawStyle& style) {
    if (!entries_.empty()) {
        // Recording the current view again changes nothing and keeps the views ahead. The orbit is
        // not compared.
        if (entries_[current_].texts == texts && entries_[current_].style == style) return;
        // With A, B, C recorded and B current, a new view D leaves A, B, D.
        entries_.resize(current_ + 1); // what lay ahead is gone
    }
    entries_.push_back({texts, orbit, style});
    // Beyond the capacity the oldest view goes. The current index is computed afterwards, as
    // erasing shifts the entries.
    if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
    current_ = entries_.size() - 1;
}

// Moves the position itself, so currentStyle() and currentOrbit() then describe the view returned
// here.
std::optional<ParameterTexts> ViewHistory::back() {
    if (entries_.empty() || current_ == 0) return std::nullopt;
    return entries_[--current_].texts;
}

std::optional<ParameterTexts> ViewHistory::forward() {
    // Adding on the left keeps this right for an empty history, where size() - 1 would wrap
    // around.
    if (current_ + 1 >= entries_.size()) return std::nullopt;
    return entries_[++current_].texts;
}

// Points into the entries, like currentOrbit(): valid only until the next record().
const DrawStyle* ViewHistory::currentStyle() const {
    return entries_.empty() ? nullptr : &entries_[current_].style;
}

const Orbit* ViewHistory::currentOrbit() const {
    if (entries_.empty() || !entries_[current_].orbit) return nullptr;
    return &*entries_[current_].orbit;
}

// ---------------------------------------------------------------- orbit

namespace {

constexpr auto kProjectionFields = kGroupFields<FieldGroup::Projection>;

// Compares texts, not numbers: "1" retyped as "1.0" counts as a changed projection and starts a
// new orbit.
bool sameProjectionTexts(const ParameterTexts& a, const ParameterTexts& b) {
    for (int field : kProjectionFields)
        if (a[field] != b[field]) return false;
    return true;
}

// To a millionth of a degree: sums of steps that cancel come out as exactly 0.
double kept(double degrees) {
    // Example: 0.1 + 0.2 - 0.3 leaves about 5.6e-17 in binary and is rounded to 0, at which
    // WriteOrbitTexts gives back the base texts unchanged.
    return std::round(degrees * 1e6) / 1e6;
}

} // namespace

// The tilts from the base view, in degrees, over which the z axis does not turn over on screen; k2
// is its vertical part. With rows (1,0,0) and (0,0,1), a = 1 and b = 0 give -90 to 90. With rows
// (1,0,0) and (0,1,0), a = 0 and b = -1 give -180 to 0, so that view tilts one way only.
TiltRange TiltRangeOf(const Projection& p) {
    using Ext = long double;
    const Ext r1[3] = {p.i1, p.j1, p.k1};
    const Ext r2[3] = {p.i2, p.j2, p.k2};
    // The cross product of the rows, needed only to recognise parallel ones, for which h below
    // would have no length to divide by.
    const Ext d[3] = {r1[1] * r2[2] - r1[2] * r2[1], r1[2] * r2[0] - r1[0] * r2[2],
                      r1[0] * r2[1] - r1[1] * r2[0]};
    const Ext r2r2 = r2[0] * r2[0] + r2[1] * r2[1] + r2[2] * r2[2];
    if (r2r2 == 0 || d[0] * d[0] + d[1] * d[1] + d[2] * d[2] == 0) return {0, 0}; // Turned does not tilt it
    // The tilt axis h of Turned; only its x and y matter here.
    const Ext along = (r1[0] * r2[0] + r1[1] * r2[1] + r1[2] * r2[2]) / r2r2;
    // The first row less its part along the second, which makes it perpendicular to that row.
    const Ext h[3] = {r1[0] - along * r2[0], r1[1] - along * r2[1], r1[2] - along * r2[2]};
    const Ext length = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    // Tilted by t about h, z goes to z cos t + (h x z) sin t + h h_z (1 - cos t), and h is
    // perpendicular to r2: k2(t) = a cos t + b sin t.
    const Ext a = r2[2];
    const Ext b = (r2[0] * h[1] - r2[1] * h[0]) / length;
    if (std::hypot(a, b) < 1e-12L) return {-1e9, 1e9}; // z lies along the tilt axis: it never turns over
    // Between the two zeros of k2 around 0, where it keeps its sign (that of a, or of b at a level z).
    const Ext sign = a < 0 ? -1 : 1;
    const double phase =
        static_cast<double>(std::atan2(sign * b, sign * a) * (180 / std::numbers::pi_v<Ext>));
    // Taking the minimum and maximum with 0 keeps the untilted base inside the range even when
    // rounding puts a zero of k2 slightly on the wrong side.
    return {std::min(0.0, phase - 90), std::max(0.0, phase + 90)};
}

// The range is measured from the base view, so it is computed once here and limits the total tilt,
// not the single step.
Orbit OrbitFrom(const ConvertedTexts& start) {
    Orbit orbit;
    orbit.base = start.texts;
    orbit.baseValue = ProjectionOf(start.values);
    orbit.tiltRange = TiltRangeOf(orbit.baseValue);
    return orbit;
}

// Adds to the total angles instead of turning an already rounded projection, so many small steps
// gather no error in the texts.
Orbit Moved(const Orbit& orbit, double turnDegrees, double tiltDegrees) {
    Orbit moved = orbit;
    // Brings the turn into -180 to 180: 350 + 20 becomes 10, and 190 becomes -170.
    moved.turn = std::remainder(kept(orbit.turn + turnDegrees), 360.0);
    if (moved.turn == 0) moved.turn = 0; // never -0
    // What goes beyond a limit is dropped, not saved up, so a step back takes effect at once.
    moved.tilt = std::clamp(kept(orbit.tilt + tiltDegrees), orbit.tiltRange.low, orbit.tiltRange.high);
    return moved;
}

// Goes back to the base's own texts first, so a view turned away and back again shows the
// projection exactly as it was typed.
void WriteOrbitTexts(ParameterTexts& texts, const Orbit& orbit) {
    for (int field : kProjectionFields)
        texts[field] = orbit.base[field];
    TurnTexts(texts, orbit.baseValue, orbit.turn, orbit.tilt); // at 0, 0 it writes nothing
}

// ---------------------------------------------------------------- navigator

ViewNavigator::ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                             std::function<void(const ConvertedTexts*)> draw)
    : fields_(fields), canvas_(canvas), draw_(std::move(draw)) {
    // Each step of a burst restarts this timer; it fires once, kBurstPause after the last step,
    // and the burst becomes one history entry.
    burstTimer_.setSingleShot(true);
    burstTimer_.setInterval(kBurstPause);
    QObject::connect(&burstTimer_, &QTimer::timeout, [this] { endBurst(); });
}

// The start view is also the first history entry, so there is something to go back to after the
// first change.
void ViewNavigator::setStartView(const ParameterTexts& texts) {
    startView_ = texts;
    history_.record(texts, std::nullopt, style());
    notifyHistory();
}

void ViewNavigator::beginDrag(Qt::MouseButton button) {
    // A wheel burst still pending gets its own entry instead of being swallowed by the drag.
    commit();
    dragButton_ = button;
    dragMoved_ = false;
    dragRefused_ = false;
    try {
        dragStart_ = numberTexts();
    } catch (const std::exception&) {
        dragRefused_ = true; // reported at the end: a report now would take the held button's release
        return;
    }
    dragShown_ = dragStart_->texts;
    // Only the left button turns; with another one drag() pans the window.
    if (button == Qt::LeftButton) dragOrbit_ = orbitFor(*dragStart_);
}

void ViewNavigator::drag(QPoint offset) {
    // Noted before the check for a refused start, since endDrag reports a bad field only if the
    // pointer moved.
    if (offset != QPoint()) dragMoved_ = true;
    if (!dragStart_) return;
    // offset is the whole way from the press, not the last step. Starting from the press's texts
    // each time avoids adding up rounding and restores them when the pointer returns.
    ParameterTexts texts = dragStart_->texts;
    const ParameterValues& values = dragStart_->values;
    std::optional<Orbit> turned;
    if (dragButton_ == Qt::LeftButton) {
        turned = Moved(dragOrbit_, dragDegrees(offset.x()), dragDegrees(offset.y()));
        WriteOrbitTexts(texts, *turned);
    } else if (offset != QPoint() && !setWindow(texts, panned(WindowOf(values), offset, canvas_))) {
        return; // back where it began, the window keeps its texts as typed
    }
    // Nothing new to draw, for example while the tilt is held at its limit.
    if (texts == dragShown_) return;
    if (!show(*dragStart_, texts)) return;
    dragShown_ = texts;
    // The orbit is taken over only once its view is shown. A refused view leaves the orbit, like
    // the fields, at the last one drawn.
    if (turned) {
        orbit_ = turned;
        orbitShown_ = texts;
    }
}

// All the drag's state is cleared and its view committed before the last line, because that line
// may throw. A mere click on unreadable fields reports nothing.
void ViewNavigator::endDrag() {
    dragButton_ = Qt::NoButton;
    const bool refused = dragRefused_ && dragMoved_;
    dragRefused_ = false;
    dragStart_.reset();
    commit();
    if (refused) numberTexts(); // throws the field's error, as Start reports it
}

// Notches multiply: two give the factor squared, and a negative count zooms out by the same ratio.
void ViewNavigator::zoom(QPointF point, double notches) {
    zoomAbout(point, std::pow(kZoomPerNotch, notches));
}

void ViewNavigator::zoomCentre(double factor) {
    zoomAbout(QPointF(canvas_.width() / 2.0, canvas_.height() / 2.0), factor);
}

void ViewNavigator::zoomAbout(QPointF point, double factor) {
    const ConvertedTexts start = numberTexts();
    const PlaneWindow window = WindowOf(start.values);
    // A window without width or height stays so at any factor.
    if (window.x1 == window.x2 || window.y1 == window.y2) return;
    ParameterTexts texts = start.texts;
    const auto stop = [this](const QString& why) {
        if (report_) report_(why);
    };
    if (!setWindow(texts, zoomed(window, point, canvas_, factor)))
        return stop(QObject::tr("Zoom stops here: the x and y fields cannot hold a smaller window."));
    // The limits are tested on the numbers read back from the new texts, which are what the fields
    // will hold after rounding.
    const ConvertedTexts shown = ConvertChanges(start, texts);
    // Each limit is tested only in its own direction, so a view already past one can still be
    // zoomed back.
    if (factor > 1 && !DrawsOnCanvas(shown.values, canvas_.width(), canvas_.height(), style()))
        return stop(
            QObject::tr("Zoom stops here: closer in, no line of the torus would be left on the canvas."));
    if (factor < 1 && TorusPixelSize(ProjectionOf(shown.values), WindowOf(shown.values), canvas_.width(),
                                     canvas_.height()) < kSmallestTorusPixels)
        return stop(QObject::tr("Zoom stops here: further out, the torus would be less than %1 pixels wide.")
                        .arg(kSmallestTorusPixels));
    if (show(start, texts)) continueBurst();
}

// Throws on an unreadable field before anything has changed. The orbit is stored only after show()
// accepts the view, so later steps continue from what is on screen.
void ViewNavigator::turn(double turnDegrees, double tiltDegrees) {
    const ConvertedTexts start = numberTexts();
    const Orbit turned = Moved(orbitFor(start), turnDegrees, tiltDegrees);
    ParameterTexts texts = start.texts;
    WriteOrbitTexts(texts, turned);
    if (texts == start.texts) return; // stopped at the top or bottom view
    if (!show(start, texts)) return;
    orbit_ = turned;
    orbitShown_ = texts;
    continueBurst();
}

// The fields are read first, so that an unreadable one throws before the history is touched. The
// first commit closes a pending burst; the second records this view at once, without waiting for
// the timer.
void ViewNavigator::applyView(const StandardView& view, Convention convention) {
    const ConvertedTexts start = numberTexts();
    commit();
    ParameterTexts texts = start.texts;
    ApplyView(texts, view, WindowOf(start.values), canvas_.width(), canvas_.height(), convention);
    if (show(start, texts)) commit();
}

void ViewNavigator::applyAxonometry(const Axonometry& axonometry) {
    const ConvertedTexts start = numberTexts();
    commit();
    ParameterTexts texts = start.texts;
    AxonometryTexts(texts, axonometry);
    // The fit needs the numbers of the projection just written, so the changed texts are converted
    // again before it.
    const ConvertedTexts turned = ConvertChanges(start, texts);
    FitTexts(texts, ProjectionOf(turned.values), WindowOf(turned.values), canvas_.width(), canvas_.height());
    if (show(start, texts)) commit();
}

void ViewNavigator::fit() {
    const ConvertedTexts start = numberTexts();
    commit();
    ParameterTexts texts = start.texts;
    const ParameterValues& values = start.values;
    // When the fit writes nothing or the view is refused, the fields and the picture stay as they
    // are.
    if (FitTexts(texts, ProjectionOf(values), WindowOf(values), canvas_.width(), canvas_.height()) &&
        show(start, texts))
        commit();
}

void ViewNavigator::reset() {
    commit();
    // Whatever the fields hold: the drawing reports a parameter bound that is not a number.
    ParameterTexts texts = textsOf(fields_);
    // The Bounds fields keep their present texts, and all the others return to the start view.
    // Nothing is converted here, so this also works when a field holds no number.
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterFields[i].group != FieldGroup::Bounds) texts[i] = startView_[i];
    write(texts);
    pending_ = texts;
    pendingStyle_ = style();
    commit();
    draw_(nullptr);
}

// The pending view has to be an entry before stepping. With A and B recorded and C pending, C is
// committed and B comes back; without the commit it would be A.
void ViewNavigator::back() {
    commit();
    if (const std::optional<ParameterTexts> texts = history_.back()) stepTo(*texts);
}

// Committing a changed pending view drops what lay ahead, and this then does nothing.
void ViewNavigator::forward() {
    commit();
    if (const std::optional<ParameterTexts> texts = history_.forward()) stepTo(*texts);
}

// Runs after the history has moved, and sets nothing pending, so the step makes no entry of its
// own. Fields and style are in place before the drawing. For an entry without an orbit the old one
// stays, but orbitFor() ignores it unless its projection texts match.
void ViewNavigator::stepTo(const ParameterTexts& texts) {
    write(texts);
    if (const DrawStyle* drawn = history_.currentStyle(); drawn && applyStyle_) applyStyle_(*drawn);
    if (const Orbit* orbit = history_.currentOrbit()) {
        orbit_ = *orbit; // turning on from here stays exact
        orbitShown_ = texts;
    }
    notifyHistory();
    draw_(nullptr);
}

// Commits first, so that a burst still pending comes before this view in the history.
void ViewNavigator::recordStart(const ParameterTexts& texts) {
    commit();
    history_.record(texts, std::nullopt, style());
    notifyHistory();
}

void ViewNavigator::endBurst() {
    commit();
}

bool ViewNavigator::canGoBack() const {
    const ParameterTexts* current = history_.current();
    // A pending view that differs from the current entry counts as a step, because back() commits
    // it before moving.
    return history_.canGoBack() || (pending_ && current && *pending_ != *current);
}

bool ViewNavigator::canGoForward() const {
    const ParameterTexts* current = history_.current();
    // A new view drops what lies ahead.
    return history_.canGoForward() && !(pending_ && current && *pending_ != *current);
}

void ViewNavigator::continueBurst() {
    burstTimer_.start();
}

void ViewNavigator::commit() {
    burstTimer_.stop();
    if (!pending_) return;
    std::optional<Orbit> orbit;
    // Only the projection texts have to match, so a zoom after a turn still records the orbit,
    // while a projection from another source is recorded without one.
    if (orbit_ && sameProjectionTexts(orbitShown_, *pending_)) orbit = orbit_;
    history_.record(*pending_, orbit, pendingStyle_);
    pending_.reset();
    notifyHistory();
}

void ViewNavigator::notifyHistory() {
    if (historyChanged_) historyChanged_();
}

// Throws when a field cannot be converted, so callers run it before changing anything.
ConvertedTexts ViewNavigator::numberTexts() const {
    return ConvertTexts(textsOf(fields_));
}

// Continues the present orbit as long as the fields hold the projection it wrote; typing another
// one makes that the new base.
Orbit ViewNavigator::orbitFor(const ConvertedTexts& start) const {
    if (orbit_ && sameProjectionTexts(orbitShown_, start.texts)) return *orbit_;
    return OrbitFrom(start);
}

// False when the fields' format cannot hold the window; the texts are then untouched.
bool ViewNavigator::setWindow(ParameterTexts& texts, const PlaneWindow& window) const {
    const std::optional<std::array<std::string, 4>> edges = WindowTexts(window);
    if (!edges) return false;
    constexpr auto windowFields = kGroupFields<FieldGroup::Window>;
    for (int e = 0; e < 4; ++e)
        texts[windowFields[e]] = (*edges)[e];
    return true;
}

// A refused view returns false before the fields, the pending view or the picture change, and
// callers then skip their own updates.
bool ViewNavigator::show(const ConvertedTexts& start, const ParameterTexts& texts) {
    const ConvertedTexts shown = ConvertChanges(start, texts);
    // The window as the fields store it is the one the drawing maps.
    if (!WindowMapHolds(ProjectionOf(shown.values), WindowOf(shown.values), canvas_.width(),
                        canvas_.height()))
        return false;
    write(texts);
    // Replaces the pending view of the step before, so only the last view of a drag or burst
    // reaches the history. The style is kept with it, as it may change before the commit.
    pending_ = texts;
    pendingStyle_ = style();
    notifyHistory();
    // Points to a local, so the receiver may use it only during the call.
    draw_(&shown);
    return true;
}

// Only fills the fields; recording and drawing are left to the caller.
void ViewNavigator::write(const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i) {
        const QString text = QString::fromStdString(texts[i]);
        if (fields_[i]->text() == text) continue; // a field left alone keeps its undo
        fields_[i]->setText(text);
        fields_[i]->setCursorPosition(0); // a long text shows its sign and first digits
    }
}
