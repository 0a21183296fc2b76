/*
 * Turns wheel, pinch, drag, key and menu input into new parameter texts and tells the caller what
 * to draw. A gesture converts the current texts to numbers, computes a window or an orbit in
 * extended precision, writes it back as texts and passes them to show, which refuses a window the
 * drawing cannot map. What show accepts waits in pending_ until commit records it in the history,
 * so a burst or a drag becomes one entry. Operations therefore commit before starting a step of
 * their own. Turning works from a kept orbit, not from its rounded texts, for as long as the
 * projection texts are the ones that orbit wrote.
 */
#include "viewmodel.h"

#include "floatmath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Ext = Extended;

constexpr auto kProjectionFields = kGroupFields<FieldGroup::Projection>;
constexpr auto kWindowFields = kGroupFields<FieldGroup::Window>;

// Why a turn stops at the top or bottom view.
constexpr const char* kTiltStop =
    "Tilt stops here: the z axis is seen end-on, and further the torus would turn over.";

// Compares the texts, not their values: 0.5 retyped as 0.50 counts as a change and starts a new
// orbit.
bool sameProjectionTexts(const ParameterTexts& a, const ParameterTexts& b) {
    for (int field : kProjectionFields)
        if (a[field] != b[field]) return false;
    return true;
}

// To a millionth of a degree: sums of steps that cancel come out as exactly 0.
double kept(double degrees) {
    // For example 0.1 + 0.2 becomes 300000 millionths and comes back as the double nearest 0.3.
    return static_cast<double>(Round(Ext(degrees) * Ext(1e6)) / Ext(1e6));
}

// The angle in degrees, within [-90, 90], whose sine and cosine are in the ratio b : a, for
// a >= 0 and (a, b) not both 0: found by halving, as the engine's sine and cosine are the same
// on every platform and the C library's arc tangent is not.
Ext phaseDegrees(Ext a, Ext b) {
    // a sin t - b cos t = r sin(t - phase) is below 0 exactly for t below the phase here.
    Ext low = -90, high = 90;
    const Ext toRadians = kExtendedPi / 180;
    // Each pass halves the bracket. With a = b = 1, the middle 0 gives -1, so low becomes 0, and
    // the bracket then closes on 45.
    for (int n = 0; n < 80 && low < high; ++n) {
        const Ext middle = (low + high) / 2;
        // No representable number is left between the ends, so further halving would change
        // nothing.
        if (middle == low || middle == high) break;
        Ext sine, cosine;
        SineCosine(middle * toRadians, sine, cosine);
        if (a * sine - b * cosine < 0)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
}

// base^exponent by squaring, for exponent >= 0.
Ext power(Ext base, long long exponent) {
    Ext result = 1;
    // Exponent 5 is binary 101, so the result takes base and base^4 and skips base^2.
    for (; exponent > 0; exponent /= 2, base = base * base)
        if (exponent % 2 != 0) result = result * base;
    return result;
}

// 1.25^(1/120), a wheel's smallest step (the window system's angle is in 120ths of a notch).
const Ext kZoomPerUnit = ExtendedFromBits(0x3fff, 0x803cfd6089a3533f);
// No window survives more notches than this either way; a wilder angle is taken as this.
constexpr long long kMostUnits = 120LL * 100000;

} // namespace

double ZoomFactor(double notches) {
    const double rounded = std::round(notches * 120);
    // The clamp comes before the cast because converting a double outside the range of long long
    // is undefined.
    const long long units = static_cast<long long>(std::clamp<double>(rounded, -kMostUnits, kMostUnits));
    const long long size = units < 0 ? -units : units;
    // -1.5 notches are -180 units: one whole notch and 60 small steps give 1.25 * 1.118 = 1.398,
    // and the negative sign turns that into its reciprocal, 0.716.
    const Ext factor = power(Ext(kZoomPerNotch), size / 120) * power(kZoomPerUnit, size % 120);
    return static_cast<double>(units < 0 ? Ext(1) / factor : factor);
}

// Each edge's distance from the fixed point (u, v) is divided by the factor, so that point stays
// under the same pixel. For x from -1 to 1 on 400 columns, px = 300 and factor 2, u is 0.5 and the
// new window runs from -0.25 to 0.75, which still shows 0.5 at column 300.
PlaneWindow Zoomed(const PlaneWindow& w, double px, double py, int width, int height, double factor) {
    // The plane point shown at the pixel, by the window map: x1 at column 0, y2 at row 0.
    const Ext x1 = w.x1, x2 = w.x2, y1 = w.y1, y2 = w.y2, f = factor;
    const Ext u = x1 + Ext(px) * (x2 - x1) / Ext(width);
    const Ext v = y2 - Ext(py) * (y2 - y1) / Ext(height);
    return {static_cast<double>(u + (x1 - u) / f), static_cast<double>(u + (x2 - u) / f),
            static_cast<double>(v + (y1 - v) / f), static_cast<double>(v + (y2 - v) / f)};
}

PlaneWindow Panned(const PlaneWindow& w, int dx, int dy, int width, int height) {
    const Ext x1 = w.x1, x2 = w.x2, y1 = w.y1, y2 = w.y2;
    // The window moves against the drag in x, so that the picture follows it: 100 pixels right on
    // 400 columns showing -1 to 1 gives -1.5 to 0.5. In y the sign is the other way round, because
    // rows count downwards while y grows upwards.
    const Ext du = -Ext(dx) * (x2 - x1) / Ext(width);
    const Ext dv = Ext(dy) * (y2 - y1) / Ext(height);
    return {static_cast<double>(x1 + du), static_cast<double>(x2 + du), static_cast<double>(y1 + dv),
            static_cast<double>(y2 + dv)};
}

double DragDegrees(int pixels) {
    return static_cast<double>(Ext(360) * Ext(pixels) / Ext(kPixelsPerTurn));
}

// ---------------------------------------------------------------- orbit

TiltRange TiltRangeOf(const Projection& p) {
    const std::optional<Vec3> h = TiltAxis(p); // the axis Turned tilts about
    if (!h) return {0, 0};                     // Turned does not tilt it
    // Tilted by t about h, z goes to z cos t + (h x z) sin t + h h_z (1 - cos t), and h is
    // perpendicular to the vertical row r2: k2(t) = a cos t + b sin t.
    const Vec3 r2 = VerticalRow(p);
    // k2(t) is also r cos(t - phase), with the tangent of phase equal to b / a, so its zeros lie
    // 90 degrees on either side of phase. With a = 0.5 and b = 0.866 the phase is 60 and the range
    // is -30 to 150.
    const Ext a = r2.z;
    const Ext b = r2.x * h->y - r2.y * h->x;
    // This also keeps the pair (0, 0), which has no phase, away from phaseDegrees.
    if (Sqrt(a * a + b * b) < Ext(1e-12))
        return {-1e9, 1e9}; // z lies along the tilt axis: it never turns over
    // Between the two zeros of k2 around 0, where it keeps its sign (that of a, or of b at a level z).
    const Ext sign = a < 0 ? -1 : 1;
    // Flipping both signs meets the a >= 0 that phaseDegrees needs and leaves the zeros of k2
    // where they are.
    const double phase = static_cast<double>(phaseDegrees(sign * a, sign * b));
    // The phase lies within [-90, 90], so 0 belongs to the range; min and max keep it there
    // despite rounding, and an untilted orbit is never clamped away from its start.
    return {std::min(0.0, static_cast<double>(Ext(phase) - 90)),
            std::max(0.0, static_cast<double>(Ext(phase) + 90))};
}

// Keeps the texts beside their values: the texts restore the start exactly, while the values feed
// the turning.
Orbit OrbitFrom(const ConvertedTexts& start) {
    Orbit orbit;
    orbit.base = start.texts;
    orbit.baseValue = ProjectionOf(start.values);
    orbit.tiltRange = TiltRangeOf(orbit.baseValue);
    return orbit;
}

Orbit Moved(const Orbit& orbit, double turnDegrees, double tiltDegrees) {
    Orbit moved = orbit;
    // The remainder is taken to the nearest multiple of 360, so 170 + 15 = 185 becomes -175.
    moved.turn = std::remainder(kept(static_cast<double>(Ext(orbit.turn) + Ext(turnDegrees))), 360.0);
    // std::remainder gives a zero the sign of its first argument, so -360 yields -0, which
    // compares equal to 0 and is replaced here.
    if (moved.turn == 0) moved.turn = 0; // never -0
    // Callers recognise a stop by comparing this tilt with the unclamped sum, so they must round
    // that sum with kept as well.
    moved.tilt = std::clamp(kept(static_cast<double>(Ext(orbit.tilt) + Ext(tiltDegrees))),
                            orbit.tiltRange.low, orbit.tiltRange.high);
    return moved;
}

void WriteOrbitTexts(ParameterTexts& texts, const Orbit& orbit) {
    // The base texts go in first, so an orbit back at 0, 0 shows what was typed rather than a
    // rounded form of it. Window and bounds fields are not touched.
    for (int field : kProjectionFields)
        texts[field] = orbit.base[field];
    TurnTexts(texts, orbit.baseValue, orbit.turn, orbit.tilt); // at 0, 0 it writes nothing
}

// ---------------------------------------------------------------- history

void ViewHistory::record(const ParameterTexts& texts, const std::optional<Orbit>& orbit,
                         const DrawStyle& style) {
    if (!entries_.empty()) {
        // Recording the view already under the cursor leaves the entries ahead in place, and also
        // leaves the orbit stored with it.
        if (entries_[current_].texts == texts && entries_[current_].style == style) return;
        entries_.resize(current_ + 1); // what lay ahead is gone
    }
    entries_.push_back({texts, orbit, style});
    // The cursor is set after this erase, since dropping the oldest entry shifts every index down
    // by one.
    if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
    current_ = entries_.size() - 1;
}

std::optional<ParameterTexts> ViewHistory::back() {
    if (entries_.empty() || current_ == 0) return std::nullopt;
    return entries_[--current_].texts;
}

std::optional<ParameterTexts> ViewHistory::forward() {
    // Adding 1 on the left avoids size() - 1, which would wrap round for an empty history.
    if (current_ + 1 >= entries_.size()) return std::nullopt;
    return entries_[++current_].texts;
}

// The pointer leads into entries_, so it must not be kept across a call of record, which can move
// or drop entries.
const DrawStyle* ViewHistory::currentStyle() const {
    return entries_.empty() ? nullptr : &entries_[current_].style;
}

const Orbit* ViewHistory::currentOrbit() const {
    if (entries_.empty() || !entries_[current_].orbit) return nullptr;
    return &*entries_[current_].orbit;
}

// ---------------------------------------------------------------- model

ViewModel::ViewModel(int canvasWidth, int canvasHeight) : width_(canvasWidth), height_(canvasHeight) {}

// An index outside the fields is ignored. The orbit need not be told of typing: orbitFor notices
// changed projection texts by comparing them.
void ViewModel::setText(int field, const std::string& text) {
    if (field >= 0 && field < kParameterCount) texts_[field] = text;
}

void ViewModel::setTexts(const ParameterTexts& texts) {
    texts_ = texts;
}

void ViewModel::setStartView(const ParameterTexts& texts, const DrawStyle& style) {
    // A gesture still pending is recorded first, under the style it was drawn in, before style_
    // changes.
    commit();
    startView_ = texts;
    texts_ = texts;
    style_ = style;
    history_.record(texts, std::nullopt, style);
}

void ViewModel::recordDrawn(const ParameterTexts& texts) {
    // If the texts are those of the pending gesture, this commit records them with their orbit and
    // the record below finds nothing new to add.
    commit();
    history_.record(texts, std::nullopt, style_);
}

void ViewModel::beginDrag(DragKind kind) {
    // Ends a burst under way, so that the drag becomes a history step of its own.
    commit();
    dragKind_ = kind;
    dragging_ = true;
    dragMoved_ = false;
    dragRefused_ = false;
    dragStart_.reset();
    pinchFactor_ = 1;
    try {
        // On a throw dragStart_ stays empty, which makes drag and pinch answer with an empty step
        // until the drag ends.
        dragStart_ = numberTexts();
    } catch (const std::exception&) {
        dragRefused_ = true; // reported at the end: a report now would take the held button's release
        return;
    }
    dragShown_ = dragStart_->texts;
    // The orbit is fixed once per drag, because the offsets are totals from the press and not
    // steps between moves.
    if (kind == DragKind::Turn) dragOrbit_ = orbitFor(*dragStart_);
}

ViewStep ViewModel::drag(int dx, int dy) {
    // Noted before the guard, so that a refused drag also remembers that it moved; endDrag reports
    // the error only then.
    if (dx != 0 || dy != 0) dragMoved_ = true;
    if (!dragging_ || !dragStart_) return {};
    // Every move starts again from the texts at the press, so rounding does not build up and
    // returning to the start restores them.
    ParameterTexts texts = dragStart_->texts;
    std::optional<Orbit> turned;
    std::string status;
    if (dragKind_ == DragKind::Turn) {
        turned = Moved(dragOrbit_, DragDegrees(dx), DragDegrees(dy));
        WriteOrbitTexts(texts, *turned);
        // A difference from the unclamped sum means that Moved cut the tilt at its range.
        if (turned->tilt != kept(static_cast<double>(Ext(dragOrbit_.tilt) + Ext(DragDegrees(dy)))))
            status = kTiltStop;
    } else if ((dx != 0 || dy != 0) &&
               !setWindow(texts, Panned(WindowOf(dragStart_->values), dx, dy, width_, height_))) {
        return {}; // back where it began, the window keeps its texts as typed
    }
    ViewStep stopped;
    stopped.status = status;
    // The pointer can move without changing a text, for instance while held at a tilt stop;
    // nothing is drawn, but the status is still given.
    if (texts == dragShown_) return stopped;
    ViewStep shown = show(*dragStart_, texts);
    shown.status = status;
    if (!shown.draw) return shown;
    dragShown_ = texts;
    if (turned) {
        // orbit_ and orbitShown_ change together, and only once show has taken the texts;
        // otherwise a later turn would go on from an orbit that is not on screen.
        orbit_ = turned;
        orbitShown_ = texts;
    }
    return shown;
}

ViewStep ViewModel::pinch(double px, double py, double factor, int dx, int dy) {
    if (factor != 1 || dx != 0 || dy != 0) dragMoved_ = true;
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (!dragging_ || !dragStart_ || dragKind_ != DragKind::Pinch || !(factor > 0)) return {};
    const PlaneWindow window = WindowOf(dragStart_->values);
    if (window.x1 == window.x2 || window.y1 == window.y2) return {};
    ParameterTexts texts = dragStart_->texts;
    std::string status;
    if (factor != 1) {
        // A refused zoom leaves texts at the drag's start, so the last accepted factor is applied
        // again below instead of letting the picture jump back to its size at the start.
        status = zoomInto(*dragStart_, px, py, factor, texts);
        if (status.empty())
            pinchFactor_ = factor;
        else if (pinchFactor_ != 1)
            zoomInto(*dragStart_, px, py, pinchFactor_, texts);
    }
    if (dx != 0 || dy != 0) {
        // The shift is measured in the zoomed window, so the zoom has to come first: at factor 2,
        // 100 of 400 pixels over a width of 2 move it by 0.25 instead of 0.5.
        const ConvertedTexts zoomed = ConvertChanges(*dragStart_, texts);
        if (!setWindow(texts, Panned(WindowOf(zoomed.values), dx, dy, width_, height_))) {
            ViewStep stopped;
            stopped.status = status;
            return stopped;
        }
    }
    ViewStep stopped;
    stopped.status = status;
    if (texts == dragShown_) return stopped;
    ViewStep shown = show(*dragStart_, texts);
    shown.status = status;
    if (shown.draw) dragShown_ = texts;
    return shown;
}

void ViewModel::endDrag() {
    // Read before the flags are cleared. The error is thrown last, so the drag is fully closed by
    // the time the exception leaves.
    const bool refused = dragRefused_ && dragMoved_;
    dragging_ = false;
    dragRefused_ = false;
    dragStart_.reset();
    commit();
    if (refused) numberTexts(); // throws the field's error, as Start reports it
}

ViewStep ViewModel::zoom(double px, double py, double notches, std::int64_t nowMs) {
    return zoomAbout(px, py, ZoomFactor(notches), nowMs);
}

ViewStep ViewModel::zoomCentre(double factor, std::int64_t nowMs) {
    return zoomAbout(width_ / 2.0, height_ / 2.0, factor, nowMs);
}

std::string ViewModel::zoomInto(const ConvertedTexts& start, double px, double py, double factor,
                                ParameterTexts& texts) const {
    ParameterTexts zoomed = start.texts;
    if (!setWindow(zoomed, Zoomed(WindowOf(start.values), px, py, width_, height_, factor)))
        return "Zoom stops here: the x and y fields cannot hold a smaller window.";
    // The limits are tested on the window as the fields will hold it, after rounding to text, not
    // on the exact one.
    const ConvertedTexts shown = ConvertChanges(start, zoomed);
    // Each limit is tested only in the direction that approaches it, so a view already past one
    // can still be zoomed back.
    if (factor > 1 && !DrawsOnCanvas(shown.values, width_, height_, style_))
        return "Zoom stops here: closer in, no line of the torus would be left on the canvas. "
               "Fit brings the whole torus back to the middle.";
    if (factor < 1 && TorusPixelSize(ProjectionOf(shown.values), WindowOf(shown.values), width_, height_) <
                          kSmallestTorusPixels)
        return "Zoom stops here: further out, the torus would be less than " +
               std::to_string(static_cast<int>(kSmallestTorusPixels)) + " pixels wide.";
    // Written only on success; pinch relies on its texts being unchanged after a refusal.
    texts = zoomed;
    return {};
}

ViewStep ViewModel::zoomAbout(double px, double py, double factor, std::int64_t nowMs) {
    const ConvertedTexts start = numberTexts();
    const PlaneWindow window = WindowOf(start.values);
    // A window without width or height cannot be scaled, so nothing happens. Reversed edges pass
    // this test.
    if (window.x1 == window.x2 || window.y1 == window.y2) return {};
    ParameterTexts texts = start.texts;
    std::string why = zoomInto(start, px, py, factor, texts);
    if (!why.empty()) {
        ViewStep step;
        step.status = std::move(why);
        return step;
    }
    ViewStep step = show(start, texts);
    // Only a step that draws extends the burst; notches turned against a stop do not put off its
    // end.
    if (step.draw) continueBurst(nowMs);
    return step;
}

// Shared by turn and turnBy. It leaves the burst alone, so each caller decides when the result
// becomes a history entry.
ViewStep ViewModel::turnOnOrbit(double turnDegrees, double tiltDegrees) {
    const ConvertedTexts start = numberTexts();
    const Orbit from = orbitFor(start);
    const Orbit turned = Moved(from, turnDegrees, tiltDegrees);
    ViewStep stopped;
    if (turned.tilt != kept(static_cast<double>(Ext(from.tilt) + Ext(tiltDegrees))))
        stopped.status = kTiltStop;
    ParameterTexts texts = start.texts;
    WriteOrbitTexts(texts, turned);
    // Equal texts also result from a full turn of 360 degrees, which Moved reduces to 0.
    if (texts == start.texts) return stopped; // stopped at the top or bottom view
    ViewStep step = show(start, texts);
    if (!step.draw) return stopped;
    orbit_ = turned;
    orbitShown_ = texts;
    step.status = stopped.status;
    return step;
}

ViewStep ViewModel::turn(double turnDegrees, double tiltDegrees, std::int64_t nowMs) {
    ViewStep step = turnOnOrbit(turnDegrees, tiltDegrees);
    if (step.draw) continueBurst(nowMs);
    return step;
}

ViewStep ViewModel::turnBy(double turnDegrees, double tiltDegrees) {
    // Called only for its exception: a field that is not a number stops the action before commit
    // ends the burst.
    numberTexts();
    commit();
    ViewStep step = turnOnOrbit(turnDegrees, tiltDegrees);
    commit();
    return step;
}

ViewStep ViewModel::applyView(const StandardView& view) {
    const ConvertedTexts start = numberTexts();
    // The first commit closes the gesture before this action and the second records the action. If
    // show refuses, pending_ is empty and the second records nothing.
    commit();
    ParameterTexts texts = start.texts;
    ApplyView(texts, view, WindowOf(start.values), width_, height_, convention_);
    ViewStep step = show(start, texts);
    commit();
    return step;
}

ViewStep ViewModel::applyView(int index) {
    if (index < 0 || index >= static_cast<int>(kStandardViews.size())) return {};
    return applyView(kStandardViews[index]);
}

ViewStep ViewModel::applyAxonometry(const Axonometry& axonometry) {
    const ConvertedTexts start = numberTexts();
    commit();
    ParameterTexts texts = start.texts;
    AxonometryTexts(texts, axonometry);
    // The fit needs the values of the projection just written, so the changed texts are converted
    // before it.
    const ConvertedTexts turned = ConvertChanges(start, texts);
    // The answer is not looked at here, unlike in fit, so the new projection goes on to show
    // either way.
    FitTexts(texts, ProjectionOf(turned.values), WindowOf(turned.values), width_, height_);
    ViewStep step = show(start, texts);
    commit();
    return step;
}

ViewStep ViewModel::fit() {
    const ConvertedTexts start = numberTexts();
    commit();
    ParameterTexts texts = start.texts;
    const ParameterValues& values = start.values;
    if (!FitTexts(texts, ProjectionOf(values), WindowOf(values), width_, height_)) return {};
    ViewStep step = show(start, texts);
    commit();
    return step;
}

ViewStep ViewModel::reset() {
    commit();
    // Whatever the texts hold: the drawing reports a parameter bound that is not a number.
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterFields[i].group != FieldGroup::Bounds) texts_[i] = startView_[i];
    // Set directly instead of through show, because the texts are not converted here and a bound
    // may not be a number. The commit that follows makes the reset an entry.
    pending_ = texts_;
    pendingStyle_ = style_;
    commit();
    ViewStep step;
    step.draw = true;
    return step;
}

ViewStep ViewModel::setStyle(const DrawStyle& style) {
    // The pending view is recorded under its own style before style_ is replaced.
    commit();
    ViewStep step;
    step.styleChanged = style != style_;
    style_ = style;
    step.draw = true; // the face records it with recordDrawn once drawn
    return step;
}

ViewStep ViewModel::setOutline(bool outline) {
    DrawStyle style = style_;
    style.outline = outline;
    return setStyle(style);
}

ViewStep ViewModel::setHidden(HiddenLines hidden) {
    DrawStyle style = style_;
    style.hidden = hidden;
    return setStyle(style);
}

ViewStep ViewModel::setClip(bool clip) {
    DrawStyle style = style_;
    style.clip = clip;
    return setStyle(style);
}

ViewStep ViewModel::setCentreLines(bool centreLines) {
    DrawStyle style = style_;
    style.centreLines = centreLines;
    return setStyle(style);
}

ViewStep ViewModel::back() {
    commit();
    // Texts typed since the view drawn stay one Forward away.
    if (const ParameterTexts* current = history_.current(); current && *current != texts_) {
        // A copy, because the record below can move the entries that current points into.
        const ParameterTexts drawn = *current;
        // With A drawn and B typed, the history becomes A, B with the cursor on B; stepping back
        // then shows A and leaves B for Forward.
        history_.record(texts_, std::nullopt, style_);
        if (history_.current() && *history_.current() == texts_) {
            history_.back();
            return stepTo(drawn);
        }
    }
    if (const std::optional<ParameterTexts> texts = history_.back()) return stepTo(*texts);
    return {};
}

ViewStep ViewModel::forward() {
    // A pending view that differs from the current entry is recorded here, which drops what lay
    // ahead, so Forward then finds nothing.
    commit();
    if (const std::optional<ParameterTexts> texts = history_.forward()) return stepTo(*texts);
    return {};
}

// The history's cursor must already be on the entry shown, since its style and orbit are read from
// there. pending_ stays empty, so stepping through the history adds no entry.
ViewStep ViewModel::stepTo(const ParameterTexts& texts) {
    texts_ = texts;
    ViewStep step;
    step.draw = true;
    if (const DrawStyle* drawn = history_.currentStyle(); drawn && *drawn != style_) {
        style_ = *drawn;
        step.styleChanged = true;
    }
    if (const Orbit* orbit = history_.currentOrbit()) {
        orbit_ = *orbit; // turning on from here stays exact
        orbitShown_ = texts;
    }
    return step;
}

bool ViewModel::canGoBack() const {
    const ParameterTexts* current = history_.current();
    if (history_.canGoBack()) return true;
    if (!current) return false;
    // back would first record a differing pending view or typed texts, and the current entry would
    // then lie behind them.
    return (pending_ && *pending_ != *current) || texts_ != *current;
}

bool ViewModel::canGoForward() const {
    const ParameterTexts* current = history_.current();
    // A new view drops what lies ahead.
    return history_.canGoForward() && !(pending_ && current && *pending_ != *current);
}

bool ViewModel::step(std::int64_t nowMs) {
    // A pause that has just been reached counts as passed: with the last step at 1000 and a pause
    // of 500, the burst ends at 1500.
    if (!burstLastMs_ || nowMs - *burstLastMs_ < burstPauseMs_) return false;
    commit();
    return true;
}

void ViewModel::endBurst() {
    commit();
}

std::optional<std::int64_t> ViewModel::burstEndsAt() const {
    // A drag also fills pending_ but sets no burst time, so it has no end to wait for.
    if (!burstLastMs_ || !pending_) return std::nullopt;
    return *burstLastMs_ + burstPauseMs_;
}

void ViewModel::continueBurst(std::int64_t nowMs) {
    burstLastMs_ = nowMs;
}

void ViewModel::commit() {
    // Cleared even when nothing is pending, so repeated calls are harmless and a finished burst is
    // not ended twice.
    burstLastMs_.reset();
    if (!pending_) return;
    std::optional<Orbit> orbit;
    // The orbit is stored only while the pending projection is the one it wrote: a zoom after a
    // turn keeps it, a newly chosen projection does not.
    if (orbit_ && sameProjectionTexts(orbitShown_, *pending_)) orbit = orbit_;
    history_.record(*pending_, orbit, pendingStyle_);
    pending_.reset();
}

ConvertedTexts ViewModel::numberTexts() const {
    return ConvertTexts(texts_);
}

Orbit ViewModel::orbitFor(const ConvertedTexts& start) const {
    // After a 15 degree turn and a zoom the projection texts still match, so another 15 goes to 30
    // from the same base instead of from rounded texts.
    if (orbit_ && sameProjectionTexts(orbitShown_, start.texts)) return *orbit_;
    return OrbitFrom(start);
}

bool ViewModel::setWindow(ParameterTexts& texts, const PlaneWindow& window) const {
    // Without texts for the edges nothing is written, so the window is never half changed. The
    // edges must come in the order of kWindowFields.
    const std::optional<std::array<std::string, 4>> edges = WindowTexts(window);
    if (!edges) return false;
    for (int e = 0; e < 4; ++e)
        texts[kWindowFields[e]] = (*edges)[e];
    return true;
}

ViewStep ViewModel::show(const ConvertedTexts& start, const ParameterTexts& texts) {
    ConvertedTexts shown = ConvertChanges(start, texts);
    // The window as the fields store it is the one the drawing maps.
    if (!WindowMapHolds(ProjectionOf(shown.values), WindowOf(shown.values), width_, height_)) return {};
    texts_ = texts;
    // Each step of a burst replaces the one before, so only the last view reached becomes an
    // entry.
    pending_ = texts;
    pendingStyle_ = style_;
    ViewStep step;
    step.draw = true;
    step.converted = std::move(shown);
    return step;
}
