#include "windowplacement.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace {

// How long after start-up a window manager may still be adding frames; afterwards a
// window the user moves over the other stays where it is put.
constexpr int kFramingMs = 3000;
// Qt does not report every change of the frame's size; the frames are also looked at
// this often.
constexpr int kLookMs = 50;

class TitleBarKeeper : public QObject {
  public:
    TitleBarKeeper(QWidget& upper, QWidget& lower) : QObject(&lower), upper_(&upper), lower_(&lower) {
        upper.installEventFilter(this);
        lower.installEventFilter(this);
        connect(&look_, &QTimer::timeout, this, &TitleBarKeeper::check);
        look_.start(kLookMs);
        QTimer::singleShot(kFramingMs, this, [this] { deleteLater(); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Expose:
            check();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void check() {
        if (!upper_ || !lower_ || !upper_->isVisible() || !lower_->isVisible()) return;
        const int overlap =
            overlapAtTop(upper_->frameGeometry(), lower_->frameGeometry(), lower_->geometry());
        if (overlap <= 0) return;
        lower_->move(lower_->pos() + QPoint(0, overlap));
        look_.stop();
        deleteLater(); // once: a later overlap is the user's doing
    }

    QPointer<QWidget> upper_;
    QPointer<QWidget> lower_;
    QTimer look_;
};

} // namespace

void moveOuter(QWidget& window, QPoint topLeft) {
    // For a top-level window, move() places the frame's corner.
    window.move(topLeft);
}

int overlapAtTop(const QRect& upperFrame, const QRect& lowerFrame, const QRect& lowerClient) {
    const int captionTop = lowerFrame.top() + (lowerClient.left() - lowerFrame.left());
    if (lowerClient.top() <= captionTop) return 0; // no caption bar
    if (!upperFrame.intersects(lowerFrame) || upperFrame.top() >= lowerFrame.top() ||
        upperFrame.bottom() < captionTop)
        return 0;
    return upperFrame.bottom() + 1 - lowerFrame.top();
}

void keepTitleBarClear(QWidget& upper, QWidget& lower) {
    new TitleBarKeeper(upper, lower);
}

void offerNoMaximize(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}
