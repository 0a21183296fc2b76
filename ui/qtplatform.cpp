#include "qtplatform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

// ---------------------------------------------------------------- panel

QtPanel::QtPanel(QWidget* parent) : QtControl(parent) {
    setContentsMargins(1, 1, 1, 1); // the bevel
}

void QtPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().button());
    // Light top and left edge, dark bottom and right edge.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// ---------------------------------------------------------------- image

QtImage::QtImage(QWidget* parent) : QtControl(parent) {
    // Every pixel comes from the canvas: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtImage::SetVisible(bool visible) {
    ImageControl::SetVisible(visible);
    setVisible(visible);
}

void QtImage::Repaint() {
    if (!held_) repaint();
}

void QtImage::setOverlay(Overlay overlay) {
    overlay_ = std::move(overlay);
    update();
}

void QtImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const Bitmap& bitmap = std::as_const(*this).Picture();
    const QRect canvasRect(0, 0, bitmap.Width(), bitmap.Height());
    const QRect dirty = event->rect();
    if (!canvasRect.contains(dirty)) painter.fillRect(dirty, palette().button());
    const QRect area = dirty & canvasRect;
    if (!area.isEmpty()) {
        // Wraps the canvas memory of the area to paint: no copy of ours. The bitmap outlives this paint.
        const QImage canvas(bitmap.ScanLine(area.top()) + 3 * area.left(), area.width(), area.height(),
                            bitmap.BytesPerLine(), QImage::Format_BGR888);
        // Qt 6.4 takes a slow generic path from BGR888 to the screen's 32-bit format; by way of
        // RGB888 both conversions are vectorised, which makes a repaint about four times faster.
        // Drawn at its size in device-independent pixels, without smoothing: on a device of
        // scale factor 2 each pixel becomes a crisp 2 x 2 block.
        painter.drawImage(
            area.topLeft(),
            canvas.convertToFormat(QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32));
    }
    if (overlay_) overlay_(painter, visibleRegion().boundingRect());
}

// ---------------------------------------------------------------- events

void QtEventPump::ProcessMessages() {
    if (!held_) QCoreApplication::processEvents();
}
