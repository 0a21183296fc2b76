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
#include <Qt>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

// The window shrinks by this factor per wheel notch (120 units of angle delta).
inline constexpr double kZoomPerNotch = 1.25;

// The window shrunk by factor about the plane point shown at canvas pixel point.
PlaneWindow zoomed(const PlaneWindow& window, QPointF point, QSize canvas, double factor);
// The window moved so that the picture follows a drag of the given pixels.
PlaneWindow panned(const PlaneWindow& window, QPoint drag, QSize canvas);

// The texts of the panel's edit boxes, given in reading order.
ParameterTexts textsOf(const std::array<QLineEdit*, kParameterCount>& fields);

// The texts of past drawings, oldest first, each with the style it was drawn in and differing
// from the one before it; a cursor marks the one shown. Recording after a step back drops
// the ones ahead.
class ViewHistory {
  public:
    void record(const ParameterTexts& texts, const DrawStyle& style = {});
    // The style of the entry that back() or forward() would move to; nullopt at that end.
    std::optional<DrawStyle> styleBack() const;
    std::optional<DrawStyle> styleForward() const;
    // The neighbouring set, the cursor moved onto it; nullopt at either end.
    std::optional<ParameterTexts> back();
    std::optional<ParameterTexts> forward();
    std::size_t size() const { return entries_.size(); }

    // The oldest entries go beyond this many.
    static constexpr std::size_t kCapacity = 1000;

  private:
    std::vector<ParameterTexts> entries_;
    std::vector<DrawStyle> styles_; // beside entries_, one for one
    std::size_t current_ = 0;       // meaningful when entries_ is not empty
};

// Reads the panel's fields once per gesture, writes the new texts and draws them
// through draw (the panel's path from the fields to the picture), which is handed the
// texts with their values when the gesture has converted them. While any of the
// fourteen fields does not hold a number, a gesture does nothing: its drawing would only
// report that. A gesture never writes a window that the drawing cannot map: it stops there.
class ViewNavigator {
  public:
    // fields: the panel's edit boxes in reading order.
    // draw: nullptr when the fields are to be read as they stand (reset, back, forward).
    ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                  std::function<void(const ConvertedTexts*)> draw);

    void beginDrag(Qt::MouseButton button);
    // offset: the pointer's offset from where the drag began.
    void drag(QPoint offset);
    void endDrag();
    // point: the canvas pixel under the pointer; notches > 0 zoom in.
    void zoom(QPointF point, double notches);
    // About the centre of the canvas; factor > 1 zooms in.
    void zoomCentre(double factor);
    void turn(double turnDegrees, double tiltDegrees);
    void applyView(const StandardView& view);
    void fit();
    // The start-up texts of the projection and window fields.
    void reset();
    void back();
    void forward();

    // Every drawing's texts go here (the panel's ReadParameters).
    ViewHistory& history() { return history_; }

  private:
    // The fields' texts with their values, nullopt unless all fourteen hold numbers.
    std::optional<ConvertedTexts> numberTexts() const;
    // Puts the texts of window into texts; false when the fields cannot hold it.
    bool setWindow(ParameterTexts& texts, const PlaneWindow& window) const;
    void zoomAbout(QPointF point, double factor);
    // Writes the texts that changed and draws, unless the window map would overflow. Only
    // the texts that differ from start's are converted.
    void show(const ConvertedTexts& start, const ParameterTexts& texts);
    void write(const ParameterTexts& texts);

    std::array<QLineEdit*, kParameterCount> fields_;
    QSize canvas_;
    std::function<void(const ConvertedTexts*)> draw_;
    ViewHistory history_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    // Every move is computed from these texts and the whole drag: no creeping rounding.
    std::optional<ConvertedTexts> dragStart_;
    // What the drag's last move wrote: a move that writes the same draws nothing.
    ParameterTexts dragShown_;
};
