#include "windowplacement.h"

#include <QWidget>

void moveOuter(QWidget& window, QPoint topLeft) {
    // For a top-level window, move() places the frame's corner.
    window.move(topLeft);
}
