#pragma once

// Placing top-level windows by their outer rectangle (frame and caption bar
// included), in screen pixels.

#include <QPoint>
#include <QRect>

class QWidget;

// Moves the window so that its outer top-left corner is at topLeft. Before the
// window is first shown, the window manager honours this when it adds the frame.
void moveOuter(QWidget& window, QPoint topLeft);

// Places the window, before it is first shown, so that its outer rectangle is outer.
// The frame's size is known only once the window system has framed the window, so
// the client area is fitted again until then (at the latest until the window is
// first activated); after that the user moves and sizes the window freely.
void setOuterGeometry(QWidget& window, const QRect& outer);
