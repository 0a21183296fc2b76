#pragma once

// The view as both faces show it, without a window system: the fourteen texts of the
// fields, the style and convention they are drawn in, and every gesture and action as an
// operation that writes new texts and says what to draw. The program's window and the web
// page keep no view logic of their own: they hand the model plain pixels, degrees and the
// time, and show what it answers. The picture on screen always stays the one that the texts
// produce, so a view found by hand can be typed, kept and drawn again exactly.
//
// A face's protocol:
//   - typing: setText / setTexts whenever the fields change (before an operation at the latest);
//   - an operation returns a ViewStep: when its draw is set, the face draws texts() in style();
//   - Start (the face's own reading and drawing of the texts): recordDrawn after it drew;
//   - time: the operations of a burst take the time in milliseconds of a clock that only goes
//     forward; the face calls step(now) when the pause has passed (burstEndsAt), or endBurst.
// A field that is not a number makes an operation throw the field's error (NumberFormatError
// or MathError, as Start reports it); a drag reports it at its end. Nothing else throws for
// what a user did.

#include "draw3d.h"
#include "drawstyle.h"
#include "parameters.h"
#include "views.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The window shrinks by this factor per wheel notch (120 units of angle delta) and per key.
inline constexpr double kZoomPerNotch = 1.25;
inline constexpr double kKeyZoom = 1.25;
// Degrees per arrow key, and with Shift.
inline constexpr double kTurnStep = 15;
inline constexpr double kFineTurnStep = 1;
// Zooming out stops before the torus would be smaller than this on the canvas, in pixels.
inline constexpr double kSmallestTorusPixels = 8;
// The pause that ends a burst of wheel notches or keys, in milliseconds.
inline constexpr std::int64_t kBurstPauseMs = 500;

// The factor of a wheel turned by notches (> 0 in), 1.25 a notch: whole notches exact, a part
// of one (a fine wheel's 120ths) by the engine's arithmetic, the same on every platform.
double ZoomFactor(double notches);
// The window shrunk by factor about the plane point shown at canvas pixel (px, py) of a
// width x height canvas.
PlaneWindow Zoomed(const PlaneWindow& window, double px, double py, int width, int height, double factor);
// The window moved so that the picture follows a drag of (dx, dy) pixels.
PlaneWindow Panned(const PlaneWindow& window, int dx, int dy, int width, int height);
// Degrees of turn for a drag of this many pixels.
double DragDegrees(int pixels);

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

// What an operation asks of its face.
struct ViewStep {
    // Draw texts() in style() now.
    bool draw = false;
    // texts() with their values when the operation converted them: the drawing stores these
    // instead of reading the texts again. Without them (Reset, Back, Forward, a style) the face
    // reads the texts as Start does, and reports a field that is not a number as Start does.
    std::optional<ConvertedTexts> converted;
    // Why the operation stopped where it did (a zoom or tilt stop), for the status line; empty
    // when it did not stop.
    std::string status;
    // style() changed (Back, Forward, Outline, Hidden Lines, Clip): the face's menu shows it.
    bool styleChanged = false;
};

// What the view says over its empty canvas, until the first drawing.
inline constexpr const char* kFirstScreenHint = "Press Start, or drag to turn";

// Pinch: two fingers, zooming by their spread's ratio about where they began and moving the
// window with their centre.
enum class DragKind { Turn, Pan, Pinch };

class ViewModel {
  public:
    explicit ViewModel(int canvasWidth = kCanvasWidth, int canvasHeight = kCanvasHeight);

    // ---- what is shown
    // The fields' texts, in reading order: what the last operation wrote, or what was typed since.
    const ParameterTexts& texts() const { return texts_; }
    // Typing: no step of the history and nothing drawn.
    void setText(int field, const std::string& text);
    void setTexts(const ParameterTexts& texts);
    const DrawStyle& style() const { return style_; }
    // Which view Top and Side are (the View menu's choice); first angle at start.
    Convention convention() const { return convention_; }
    void setConvention(Convention convention) { convention_ = convention; }
    int canvasWidth() const { return width_; }
    int canvasHeight() const { return height_; }

    // ---- the start view: the command line's or the link's
    // Writes the texts and style, records them (after what came before) and makes them where
    // Reset returns.
    void setStartView(const ParameterTexts& texts, const DrawStyle& style = {});
    const ParameterTexts& startView() const { return startView_; }
    // The face drew these texts by Start (or after a style change): an entry of their own, after
    // the burst before it.
    void recordDrawn(const ParameterTexts& texts);

    // ---- gestures
    // A drag from press to release is one step of the history; offsets are the pointer's from
    // where the drag began, so that every move is computed from the same start.
    void beginDrag(DragKind kind);
    ViewStep drag(int dx, int dy);
    // During a Pinch: the window of the drag's start zoomed by factor (> 1 in) about canvas
    // pixel (px, py), where the fingers' centre began, then moved by the centre's offset
    // (dx, dy). The zoom stops as the wheel's do: a factor refused keeps the last one taken.
    ViewStep pinch(double px, double py, double factor, int dx, int dy);
    // Throws the error of a field that is not a number when the drag moved.
    void endDrag();
    // The wheel about canvas pixel (px, py); notches > 0 zoom in. Part of a burst.
    ViewStep zoom(double px, double py, double notches, std::int64_t nowMs);
    // About the centre of the canvas; factor > 1 zooms in. Part of a burst (the + and - keys).
    ViewStep zoomCentre(double factor, std::int64_t nowMs);
    // On the orbit; part of a burst (the arrow keys).
    ViewStep turn(double turnDegrees, double tiltDegrees, std::int64_t nowMs);

    // ---- actions: each a step of its own
    ViewStep applyView(const StandardView& view); // in convention()
    // kStandardViews[index]; nothing for an index outside.
    ViewStep applyView(int index);
    // The axonometry's six projection texts, then a fit.
    ViewStep applyAxonometry(const Axonometry& axonometry);
    ViewStep fit();
    // Turn By: the orbit moved once by the degrees given.
    ViewStep turnBy(double turnDegrees, double tiltDegrees);
    // Home: the start view's projection and window texts; the bounds stay as they are.
    ViewStep reset();
    ViewStep setStyle(const DrawStyle& style);
    ViewStep setOutline(bool outline);
    ViewStep setHidden(HiddenLines hidden);
    ViewStep setClip(bool clip);
    ViewStep setCentreLines(bool centreLines);

    // ---- history
    // Texts typed since the view drawn are first returned from: the first Back shows the view
    // drawn, and Forward the typing again.
    ViewStep back();
    ViewStep forward();
    bool canGoBack() const;
    bool canGoForward() const;
    const ViewHistory& history() const { return history_; }

    // ---- time
    // Ends the burst whose pause has passed by nowMs: the view reached becomes an entry. True
    // when it did.
    bool step(std::int64_t nowMs);
    // Ends the burst now, whatever the time.
    void endBurst();
    // When the burst under way ends (its last step's time plus the pause); nullopt when none is.
    std::optional<std::int64_t> burstEndsAt() const;
    std::int64_t burstPause() const { return burstPauseMs_; }
    void setBurstPause(std::int64_t milliseconds) { burstPauseMs_ = milliseconds; }

  private:
    ConvertedTexts numberTexts() const;
    Orbit orbitFor(const ConvertedTexts& start) const;
    bool setWindow(ParameterTexts& texts, const PlaneWindow& window) const;
    ViewStep zoomAbout(double px, double py, double factor, std::int64_t nowMs);
    // Writes into texts the start's window zoomed by factor about (px, py); the reason of a stop
    // (texts untouched) when the zoom goes no further.
    std::string zoomInto(const ConvertedTexts& start, double px, double py, double factor,
                         ParameterTexts& texts) const;
    ViewStep turnOnOrbit(double turnDegrees, double tiltDegrees);
    // Takes the texts unless the window map would overflow (an empty step then).
    ViewStep show(const ConvertedTexts& start, const ParameterTexts& texts);
    ViewStep stepTo(const ParameterTexts& texts);
    void continueBurst(std::int64_t nowMs);
    void commit();

    int width_, height_;
    ParameterTexts texts_ = DefaultParameterTexts();
    DrawStyle style_;
    Convention convention_ = Convention::FirstAngle;
    ViewHistory history_;
    ParameterTexts startView_ = DefaultParameterTexts();
    // What the last gesture showed, while it is no entry yet, and the style it was drawn in.
    std::optional<ParameterTexts> pending_;
    DrawStyle pendingStyle_;
    std::int64_t burstPauseMs_ = kBurstPauseMs;
    std::optional<std::int64_t> burstLastMs_; // the last step of a burst under way
    std::optional<Orbit> orbit_;
    // The projection texts the orbit last wrote: texts that differ were changed since.
    ParameterTexts orbitShown_;
    DragKind dragKind_ = DragKind::Turn;
    bool dragging_ = false;
    std::optional<ConvertedTexts> dragStart_;
    Orbit dragOrbit_;
    bool dragRefused_ = false;
    bool dragMoved_ = false;
    ParameterTexts dragShown_;
    double pinchFactor_ = 1; // the last factor a pinch took
};
