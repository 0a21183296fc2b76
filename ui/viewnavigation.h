#pragma once

// Turning, zooming and choosing views, by writing the control panel's fields: the
// picture on screen always stays the one that the fields shown produce, so a view
// found by hand can be typed, kept and drawn again exactly.

#include "drawstyle.h"
#include "parameters.h"
#include "views.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <Qt>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

// The window shrinks by this factor per wheel notch (120 units of angle delta).
inline constexpr double kZoomPerNotch = 1.25;
// Zooming out stops before the torus would be smaller than this on the canvas, in pixels.
inline constexpr double kSmallestTorusPixels = 8;

// The window shrunk by factor about the plane point shown at canvas pixel point.
PlaneWindow zoomed(const PlaneWindow& window, QPointF point, QSize canvas, double factor);
// The window moved so that the picture follows a drag of the given pixels.
PlaneWindow panned(const PlaneWindow& window, QPoint drag, QSize canvas);

// The texts of the panel's edit boxes, given in reading order.
ParameterTexts textsOf(const std::array<QLineEdit*, kParameterCount>& fields);

// How far the model may tilt from a projection, in degrees: the orbit stops where the
// image of the model's z axis comes to lie level (the top or bottom view), so that the
// model never turns over. Both 0 for a projection that cannot tilt.
struct TiltRange {
    double low, high;
};
TiltRange TiltRangeOf(const Projection& p);

// The orientation that keys and drags reach from the projection last typed or chosen:
// Turned(base, turn, tilt), kept exactly so that the four-decimal texts never feed back
// into the next step and a full turn ends on the texts it began from.
struct Orbit {
    ParameterTexts base; // its projection texts are the ones typed or chosen
    Projection baseValue{};
    TiltRange tiltRange{};
    double turn = 0, tilt = 0; // degrees; turn in [-180, 180], tilt within tiltRange
};
// The orbit from these texts, at no turn and tilt.
Orbit OrbitFrom(const ConvertedTexts& start);
// The orbit moved by the degrees given: the turn taken modulo a full turn, the tilt stopped
// at its range. Sums are kept to a millionth of a degree, so that steps that cancel end at 0.
Orbit Moved(const Orbit& orbit, double turnDegrees, double tiltDegrees);
// Writes the orbit's six projection texts: the base's own texts at no turn and tilt.
void WriteOrbitTexts(ParameterTexts& texts, const Orbit& orbit);

// The texts of past views, oldest first, each with the style it was drawn in and differing
// from the one before it; a cursor marks the one shown. Recording after a step back drops
// the ones ahead. An entry reached by turning keeps its orbit, so that turning on from it
// stays exact.
class ViewHistory {
  public:
    void record(const ParameterTexts& texts, const std::optional<Orbit>& orbit = std::nullopt,
                const DrawStyle& style = {});
    // The neighbouring set, the cursor moved onto it; nullopt at either end.
    std::optional<ParameterTexts> back();
    std::optional<ParameterTexts> forward();
    std::size_t size() const { return entries_.size(); }
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < entries_.size(); }
    // The entry the cursor is on; nullptr while there is none.
    const ParameterTexts* current() const { return entries_.empty() ? nullptr : &entries_[current_].texts; }
    // The orbit the entry under the cursor was reached by; nullptr for none.
    const Orbit* currentOrbit() const;
    const DrawStyle* currentStyle() const;

    // The oldest entries go beyond this many.
    static constexpr std::size_t kCapacity = 1000;

  private:
    struct Entry {
        ParameterTexts texts;
        std::optional<Orbit> orbit;
        DrawStyle style;
    };
    std::vector<Entry> entries_;
    std::size_t current_ = 0; // meaningful when entries_ is not empty
};

// Reads the panel's fields once per gesture, writes the new texts and draws them
// through draw (the panel's path from the fields to the picture), which is handed the
// texts with their values when the gesture has converted them. While any of the
// fourteen fields does not hold a number, a gesture throws the field's error (the drawing
// would only report that), a drag at its end. A gesture never writes a window that the
// drawing cannot map: it stops there.
//
// The history of views gets one entry per gesture: a drag from press to release, a burst
// of wheel notches or keys (ended by a pause of kBurstPause, or by any other gesture), a
// menu action, a Start (recordStart).
class ViewNavigator {
  public:
    // fields: the panel's edit boxes in reading order.
    // draw: nullptr when the fields are to be read as they stand (reset, back, forward).
    ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                  std::function<void(const ConvertedTexts*)> draw);

    // The view shown at start: the first entry of the history, and where reset returns.
    void setStartView(const ParameterTexts& texts);
    // Called whenever canGoBack or canGoForward may have changed.
    void setHistoryChanged(std::function<void()> changed) { historyChanged_ = std::move(changed); }

    void beginDrag(Qt::MouseButton button);
    // offset: the pointer's offset from where the drag began.
    void drag(QPoint offset);
    void endDrag();
    // point: the canvas pixel under the pointer; notches > 0 zoom in.
    void zoom(QPointF point, double notches);
    // About the centre of the canvas; factor > 1 zooms in.
    void zoomCentre(double factor);
    void turn(double turnDegrees, double tiltDegrees);
    void applyView(const StandardView& view, Convention convention = Convention::FirstAngle);
    // The axonometry's six projection texts, then a fit.
    void applyAxonometry(const Axonometry& axonometry);
    // Where a zoom says why it stops: at the last window that still shows a line of the torus
    // going in, at a torus a few pixels wide going out.
    void setStatusReport(std::function<void(const QString&)> report) { report_ = std::move(report); }
    void fit();
    // The start view's projection and window texts; the bounds stay as they are.
    void reset();
    void back();
    void forward();

    // Start drew these texts: an entry of their own, after the burst before it.
    void recordStart(const ParameterTexts& texts);
    // The pause after a burst of wheel notches or keys: the view reached becomes an entry.
    void endBurst();
    bool canGoBack() const;
    bool canGoForward() const;
    // Where the style of a drawing (outline, hidden lines, clipping) is read, to keep it with
    // each entry, and set again, before Back or Forward draws an entry.
    void setStyleAccess(std::function<DrawStyle()> current, std::function<void(const DrawStyle&)> apply) {
        styleOf_ = std::move(current);
        applyStyle_ = std::move(apply);
    }
    // The pause that ends a burst; tests shorten it to see the timer do it.
    void setBurstPause(int milliseconds) { burstTimer_.setInterval(milliseconds); }
    static constexpr int kBurstPause = 500; // ms

    const ViewHistory& history() const { return history_; }

  private:
    // The fields' texts with their values; throws the first field's error.
    ConvertedTexts numberTexts() const;
    // The orbit for these texts: the one kept, unless its projection texts were changed
    // since (typed, chosen, or stepped to), then a new one from them.
    Orbit orbitFor(const ConvertedTexts& start) const;
    // Puts the texts of window into texts; false when the fields cannot hold it.
    bool setWindow(ParameterTexts& texts, const PlaneWindow& window) const;
    void zoomAbout(QPointF point, double factor);
    // Writes the texts that changed and draws, unless the window map would overflow; false
    // then. Only the texts that differ from start's are converted.
    bool show(const ConvertedTexts& start, const ParameterTexts& texts);
    void write(const ParameterTexts& texts);
    // Back or forward: writes and draws the entry the cursor moved onto.
    void stepTo(const ParameterTexts& texts);
    // A step of a burst was shown: the burst's pause starts again.
    void continueBurst();
    // The view a gesture showed, not yet an entry, becomes one.
    void commit();
    void notifyHistory();
    DrawStyle style() const { return styleOf_ ? styleOf_() : DrawStyle{}; }

    std::array<QLineEdit*, kParameterCount> fields_;
    QSize canvas_;
    std::function<void(const ConvertedTexts*)> draw_;
    std::function<void()> historyChanged_;
    std::function<void(const QString&)> report_;
    ViewHistory history_;
    ParameterTexts startView_ = DefaultParameterTexts();
    // What the last gesture showed, while it is no entry yet.
    std::optional<ParameterTexts> pending_;
    DrawStyle pendingStyle_; // the style pending_ was drawn in
    std::function<DrawStyle()> styleOf_;
    std::function<void(const DrawStyle&)> applyStyle_;
    QTimer burstTimer_;
    std::optional<Orbit> orbit_;
    // The projection texts the orbit last wrote: fields that differ were changed since.
    ParameterTexts orbitShown_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    // Every move is computed from these texts and the whole drag: no creeping rounding.
    std::optional<ConvertedTexts> dragStart_;
    Orbit dragOrbit_;
    // A drag that found a field that is not a number reports it when it ends, if it moved.
    bool dragRefused_ = false;
    bool dragMoved_ = false;
    // What the drag's last move wrote: a move that writes the same draws nothing.
    ParameterTexts dragShown_;
};
