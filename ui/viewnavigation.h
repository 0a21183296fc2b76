#pragma once

// Turning and zooming with the mouse, by writing the control panel's fields: the
// picture on screen always stays the one that the fields shown produce, so a view
// found by hand can be typed, kept and drawn again exactly.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include "parameters.h"
#include <Qt>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

// i', j', k': where the model's unit vectors land in the drawing plane.
struct Projection {
    double i1, i2, j1, j2, k1, k2;
};

// The part of the drawing plane the canvas shows: x1 at its left, y2 at its top edge.
struct PlaneWindow {
    double x1, x2, y1, y2;
};

// One full turn of the model per this many pixels of drag.
inline constexpr double kPixelsPerTurn = 600;
// The window shrinks by this factor per wheel notch (120 units of angle delta).
inline constexpr double kZoomPerNotch = 1.25;

// The projection times a rotation of model space: about the z axis by drag.x() and
// about the x axis by drag.y(), both in pixels.
Projection turned(const Projection& start, QPoint drag);
// The window shrunk by factor about the plane point shown at canvas pixel point.
PlaneWindow zoomed(const PlaneWindow& window, QPointF point, QSize canvas, double factor);
// The window moved so that the picture follows a drag of the given pixels.
PlaneWindow panned(const PlaneWindow& window, QPoint drag, QSize canvas);

// A projection value as written into its field: rounded to four decimals, short.
QString projectionText(double value);
// The texts for a window: six significant digits where they keep each edge within
// a hundred-thousandth of the window's extent, more where they do not. nullopt for a
// window the fields cannot hold (an edge beyond the stored range, or equal edges).
std::optional<std::array<QString, 4>> windowTexts(const PlaneWindow& window);

// Reads the panel's fields at a gesture's start, writes the new values and runs
// Start through the given click. While any of the fourteen fields does not hold a
// number the gesture does nothing: its Start would only report that. While a drawing runs, gestures only
// write the fields: one Start follows when the drawing has ended (takePendingStart), so Starts never nest
// from moves.
class ViewNavigator {
  public:
    // fields: the panel's edit boxes in reading order.
    ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                  std::function<bool()> drawing, std::function<void()> clickStart);

    void beginDrag(Qt::MouseButton button);
    // offset: the pointer's offset from where the drag began.
    void drag(QPoint offset);
    void endDrag();
    // point: the canvas pixel under the pointer; notches > 0 zoom in.
    void zoom(QPointF point, double notches);

    // Whether a gesture asked for a Start while a drawing ran; clears the request.
    bool takePendingStart();

  private:
    // The values of the fields, nullopt unless all fourteen hold numbers.
    std::optional<std::array<double, kParameterCount>> readFields() const;
    std::optional<Projection> readProjection() const;
    std::optional<PlaneWindow> readWindow() const;
    void write(const Projection& projection);
    bool write(const PlaneWindow& window);
    void requestStart();

    std::array<QLineEdit*, kParameterCount> fields_;
    std::array<QLineEdit*, 6> projectionEdits_;
    std::array<QLineEdit*, 4> windowEdits_;
    QSize canvas_;
    std::function<bool()> drawing_;
    std::function<void()> clickStart_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    std::optional<Projection> dragProjection_;
    std::optional<PlaneWindow> dragWindow_;
    bool startPending_ = false;
};
