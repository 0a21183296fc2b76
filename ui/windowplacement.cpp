#include "windowplacement.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// How long after start-up a window manager may still be adding frames.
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
        if (!upper_ || !lower_ || !upper_->isVisible() || !lower_->isVisible() || !lower_->screen()) return;
        const QRect upperFrame = upper_->frameGeometry(), lowerFrame = lower_->frameGeometry();
        const QRect lowerClient = lower_->geometry();
        // Placed again only when the window manager has changed a frame: a move of the same
        // frames is the user's doing.
        const Frames frames{upperFrame.size(), lowerFrame.size(),
                            lowerClient.topLeft() - lowerFrame.topLeft()};
        if (placedFrames_ && *placedFrames_ == frames) return;
        placedFrames_ = frames;
        const WindowPlaces places =
            placeWithin(lower_->screen()->availableGeometry(), upperFrame, lowerFrame, lowerClient);
        moveFrame(*upper_, upperFrame, places.upper);
        moveFrame(*lower_, lowerFrame, places.lower);
    }

    // By the client area, whose offset in the frame is known now; Qt's own idea of where the
    // frame is may still lag behind the window manager's.
    static void moveFrame(QWidget& window, const QRect& frame, QPoint topLeft) {
        if (topLeft == frame.topLeft()) return;
        window.setGeometry(QRect(window.geometry().topLeft() + (topLeft - frame.topLeft()), window.size()));
    }

    struct Frames {
        QSize upper, lower;
        QPoint lowerClient;
        bool operator==(const Frames&) const = default;
    };

    QPointer<QWidget> upper_;
    QPointer<QWidget> lower_;
    QTimer look_;
    std::optional<Frames> placedFrames_;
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

QPoint keptWithin(const QRect& frame, const QRect& area) {
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {along(frame.left(), frame.width(), area.left(), area.width()),
            along(frame.top(), frame.height(), area.top(), area.height())};
}

WindowPlaces placeWithin(const QRect& area, const QRect& upperFrame, const QRect& lowerFrame,
                         const QRect& lowerClient) {
    const QRect upper(keptWithin(upperFrame, area), upperFrame.size());
    const QRect below = lowerFrame.translated(0, overlapAtTop(upper, lowerFrame, lowerClient));
    if (area.contains(QRect(keptWithin(below, area), below.size())) && below.bottom() <= area.bottom())
        return {upper.topLeft(), keptWithin(below, area)};
    // Side by side: the view whole at the top-left, the panel to its right below its caption
    // bar, over the canvas's top-right corner where the screen is too narrow.
    const QPoint lower = keptWithin(QRect(area.topLeft(), lowerFrame.size()), area);
    const QPoint besideIt(lower.x() + lowerFrame.width(), lower.y() + (lowerClient.top() - lowerFrame.top()));
    return {keptWithin(QRect(besideIt, upperFrame.size()), area), lower};
}

void keepTitleBarClear(QWidget& upper, QWidget& lower) {
    new TitleBarKeeper(upper, lower);
}

void offerNoMaximize(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}
