#include "viewwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>

ViewWindow::ViewWindow() {
    setObjectName(QStringLiteral("Draw3D"));
    // White where the window grows beyond the panel.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Panel = new QtPanel(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Image = new QtImage(Panel);
    Image->setObjectName(QStringLiteral("Image"));
    engine_ = std::make_unique<TDraw3D>(*Panel, *Image, events_);
}

ViewWindow::~ViewWindow() = default;

void ViewWindow::runDrawing() {
    ++drawingDepth_;
    const auto leave = qScopeGuard([this] {
        --drawingDepth_;
        // However the drawing ended, the screen may not have seen the canvas since it
        // changed: an error after the fill or within a curve. Qt serves uncovered parts
        // from its backing store, so it must be told the image is out of date.
        Image->update();
    });
    engine_->DrawSurface();
}

void ViewWindow::endIfRequested() {
    if (endRequested_ && drawingDepth_ == 0) QCoreApplication::exit(0);
}

void ViewWindow::closeEvent(QCloseEvent* event) {
    // The window stays on screen until the program ends: a drawing in progress goes on
    // to its end with the panel live.
    event->ignore();
    endRequested_ = true;
    endIfRequested();
}

void ViewWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && companion_) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (isMinimized()) {
            if (companion_->isVisible()) {
                companion_->hide();
                companionHidden_ = true;
            }
        } else if ((change->oldState() & Qt::WindowMinimized) && companionHidden_) {
            companionHidden_ = false;
            companion_->show();
        }
    }
    QWidget::changeEvent(event);
}
