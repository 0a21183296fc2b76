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

// At start-up, while the window manager frames the two windows: once upper's frame is
// found over lower's caption bar, lower moves down by the overlap, once. Without frames,
// or frames that leave the caption bar free, nothing moves.
void keepTitleBarClear(QWidget& upper, QWidget& lower);

// The window manager offers a caption bar, the system menu, minimize and close, and no
// maximize: the view keeps the canvas's size, so maximizing would do nothing, and the panel
// maximized would stand over the whole view.
void offerNoMaximize(QWidget& window);
