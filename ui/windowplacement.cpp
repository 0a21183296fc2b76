#include "windowplacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMargins(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// Fits the client area into the outer rectangle while the frame becomes known.
class OuterGeometryKeeper : public QObject {
  public:
    OuterGeometryKeeper(QWidget& window, const QRect& outer)
        : QObject(&window), window_(window), outer_(outer) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            fit();
            if (!frameMargins(window_).isNull() && window_.frameGeometry() == outer_) deleteLater();
            break;
        case QEvent::WindowActivate:
            fit();
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void fit() {
        const QMargins frame = frameMargins(window_);
        const QSize client = outer_.size().shrunkBy(frame);
        if (window_.size() != client) window_.resize(client);
        if (window_.frameGeometry().topLeft() != outer_.topLeft()) moveOuter(window_, outer_.topLeft());
    }

    QWidget& window_;
    QRect outer_;
};

} // namespace

void moveOuter(QWidget& window, QPoint topLeft) {
    // For a top-level window, move() places the frame's corner.
    window.move(topLeft);
}

void setOuterGeometry(QWidget& window, const QRect& outer) {
    moveOuter(window, outer.topLeft());
    window.resize(outer.size()); // until the frame is known
    new OuterGeometryKeeper(window, outer);
}
