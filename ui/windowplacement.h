#pragma once

// Placing top-level windows by their outer rectangle (frame and caption bar
// included), in device-independent pixels.

#include <QPoint>

class QRect;
class QWidget;

// Moves the window so that its outer top-left corner is at topLeft. Before the
// window is first shown, the window manager honours this when it adds the frame.
void moveOuter(QWidget& window, QPoint topLeft);

// How far the lower window must move down for the upper one's frame to leave its caption
// bar free: the rows of the upper frame over the lower frame's top, when they reach the
// caption bar (below the frame's edge, taken as thick as its sides); else 0, also for a
// frame without a caption bar and for an upper frame that does not begin above the lower.
int overlapAtTop(const QRect& upperFrame, const QRect& lowerFrame, const QRect& lowerClient);

// The top-left corner that puts the frame inside the area, moved the least; a frame larger
// than the area along an axis starts where the area starts, so that its caption bar and left
// edge can be reached.
QPoint keptWithin(const QRect& frame, const QRect& area);

// Where the two frames go (their top-left corners) on a screen's available area: each inside
// it; the lower (the view) below the upper (the panel), moved down by overlapAtTop when the
// upper covers its caption bar. Where the area is too low for the lower window there (a
// laptop's screen at a scale factor of 2), the lower goes to the area's top-left corner, whole
// with its message line, and the upper beside it on the right, below the lower's caption bar:
// over the lower only as far as the area is too narrow for both, on the side of the canvas
// where the torus leaves its corner free.
struct WindowPlaces {
    QPoint upper, lower;
};
WindowPlaces placeWithin(const QRect& area, const QRect& upperFrame, const QRect& lowerFrame,
                         const QRect& lowerClient);

// At start-up, while the window manager frames the two windows: they are placed by
// placeWithin on the available area of lower's screen, again each time the frames' sizes
// change; a window the user moves meanwhile stays where it is put. Without frames, on a
// screen with room, nothing moves.
void keepTitleBarClear(QWidget& upper, QWidget& lower);

// The window manager offers a caption bar, the system menu, minimize and close, and no
// maximize: the view keeps the canvas's size, so maximizing would do nothing, and the panel
// maximized would stand over the whole view.
void offerNoMaximize(QWidget& window);
