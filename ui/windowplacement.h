#pragma once

// Placing top-level windows by their outer rectangle (frame and caption bar
// included), in device-independent pixels.

#include <QPoint>

class QWidget;

// Moves the window so that its outer top-left corner is at topLeft. Before the
// window is first shown, the window manager honours this when it adds the frame.
void moveOuter(QWidget& window, QPoint topLeft);
