#include "viewwindow.h"

#include "axesoverlay.h"
#include "errorreport.h"
#include "picturefile.h"
#include "turntablefile.h"
#include "views.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWheelEvent>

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
    draw3d_ = std::make_unique<TDraw3D>(*Panel, *Image, events_);

    // Key presses reach the window itself (it has no focusable child): the menu's keys,
    // the arrows, + and -.
    setFocusPolicy(Qt::ClickFocus);
    saveAction_ = addWindowAction(tr("Save Picture As\u2026"), {QKeySequence::Save});
    copyAction_ = addWindowAction(tr("Copy Picture"), {QKeySequence::Copy});
    connect(saveAction_, &QAction::triggered, this, &ViewWindow::savePictureAs);
    connect(copyAction_, &QAction::triggered, this, &ViewWindow::copyPicture);
    turntableAction_ =
        addWindowAction(tr("Save Turntable As\u2026"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    connect(turntableAction_, &QAction::triggered, this, &ViewWindow::saveTurntableAs);
    sheetAction_ = addWindowAction(tr("Save Sheet As\u2026"), {});
    connect(sheetAction_, &QAction::triggered, this, &ViewWindow::saveSheetAs);
    copyCommandAction_ =
        addWindowAction(tr("Copy View as Command"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    connect(copyCommandAction_, &QAction::triggered, this, &ViewWindow::copyCommandRequested);
    // The digit keys 1 to 9 choose the views in the table's order: a tenth would need a key.
    static_assert(kStandardViews.size() <= Qt::Key_9 - Qt::Key_1 + 1);
    for (int v = 0; v < static_cast<int>(kStandardViews.size()); ++v) {
        const QKeySequence digit(Qt::Key_1 + v);
        QAction* action = addWindowAction(QString::fromUtf8(kStandardViews[v].title), {digit});
        connect(action, &QAction::triggered, this, [this, v] { emit standardViewChosen(v); });
        standardViewActions_ << action;
    }
    fitAction_ = addWindowAction(tr("Fit"), {QKeySequence(Qt::Key_F)});
    resetAction_ = addWindowAction(tr("Reset View"), {QKeySequence(Qt::Key_Home)});
    // Ctrl+Z here only: in the panel it stays the fields' own undo.
    backAction_ = addWindowAction(tr("Back"), {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence::Undo});
    forwardAction_ = addWindowAction(tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right),
                                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(fitAction_, &QAction::triggered, this, &ViewWindow::fitRequested);
    connect(resetAction_, &QAction::triggered, this, &ViewWindow::resetRequested);
    connect(backAction_, &QAction::triggered, this, &ViewWindow::backRequested);
    connect(forwardAction_, &QAction::triggered, this, &ViewWindow::forwardRequested);

    addStyleActions();

    axesAction_ = new QAction(tr("Show Axes"), this);
    axesAction_->setCheckable(true);
    connect(axesAction_, &QAction::toggled, this, [this](bool shown) {
        if (!shown) {
            Image->setOverlay({});
            return;
        }
        // The plot state holds the projection as last read for a drawing.
        Image->setOverlay([this](QPainter& painter, const QRect& visible) {
            const TDraw3D& e = *draw3d_;
            paintAxesOverlay(painter, visible, {e.I1, e.I2, e.J1, e.J2, e.K1, e.K2});
        });
    });
}

QAction* ViewWindow::addWindowAction(const QString& text, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void ViewWindow::addStyleActions() {
    outlineAction_ = addWindowAction(tr("Outline"), {QKeySequence(Qt::Key_O)});
    outlineAction_->setCheckable(true);
    connect(outlineAction_, &QAction::triggered, this, [this](bool on) {
        DrawStyle style = draw3d_->Style;
        style.outline = on;
        chooseStyle(style);
    });
    auto* group = new QActionGroup(this);
    const QString titles[] = {tr("Show"), tr("Dashed"), tr("Hide")};
    for (int k = 0; k < 3; ++k) {
        QAction* action = group->addAction(titles[k]);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, k] {
            DrawStyle style = draw3d_->Style;
            style.hidden = static_cast<HiddenLines>(k);
            chooseStyle(style);
        });
        hiddenActions_ << action;
    }
    hiddenActions_[0]->setChecked(true);
    cycleHiddenAction_ = addWindowAction(tr("Next Hidden Lines"), {QKeySequence(Qt::Key_H)});
    connect(cycleHiddenAction_, &QAction::triggered, this, [this] {
        DrawStyle style = draw3d_->Style;
        style.hidden = static_cast<HiddenLines>((static_cast<int>(style.hidden) + 1) % 3);
        chooseStyle(style);
    });
    clipAction_ = addWindowAction(tr("Clip at the Edge"), {});
    clipAction_->setCheckable(true);
    connect(clipAction_, &QAction::triggered, this, [this](bool on) {
        DrawStyle style = draw3d_->Style;
        style.clip = on;
        chooseStyle(style);
    });
}

void ViewWindow::setDrawStyle(const DrawStyle& style) {
    draw3d_->Style = style;
    outlineAction_->setChecked(style.outline);
    hiddenActions_[static_cast<int>(style.hidden)]->setChecked(true);
    clipAction_->setChecked(style.clip);
}

void ViewWindow::chooseStyle(const DrawStyle& style) {
    setDrawStyle(style);
    emit drawStyleChanged();
}

ViewWindow::~ViewWindow() {
    delete turntable_; // cancelled, and what it wrote removed, before the window goes
}

void ViewWindow::runDrawing() {
    ++drawingDepth_;
    const auto leave = qScopeGuard([this] {
        --drawingDepth_;
        // However the drawing ended, the screen may not have seen the canvas since it
        // changed: an error after the fill or within a curve. Qt serves uncovered parts
        // from its backing store, so it must be told the image is out of date.
        Image->update();
    });
    draw3d_->DrawSurface();
}

void ViewWindow::runDrawingWhole() {
    ++drawingDepth_;
    Image->setHeld(true);
    events_.setHeld(true);
    const auto leave = qScopeGuard([this] {
        events_.setHeld(false);
        Image->setHeld(false);
        --drawingDepth_;
        Image->repaint(); // once, whole, or as far as an error let it come
    });
    draw3d_->DrawSurface();
}

void ViewWindow::endIfRequested() {
    if (endRequested_ && drawingDepth_ == 0 && !turntable_) QCoreApplication::exit(0);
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

void ViewWindow::saveSheetAs() {
    runGuarded([this] { ::saveSheetAs(this, drawingTexts_); });
}

void ViewWindow::savePictureAs() {
    runGuarded([this] { ::savePictureAs(this, Image->Picture(), drawingTexts_, draw3d_->Style); });
}

void ViewWindow::copyPicture() {
    runGuarded([this] { ::copyPicture(Image->Picture()); });
}

void ViewWindow::saveTurntableAs() {
    if (turntable_ || !fieldTexts_) return;
    runGuarded([this] {
        // Fields that cannot be drawn are reported as Start reports them, before any dialog.
        ConvertParameters(fieldTexts_());
        const std::optional<TurntableSettings> settings = askTurntableSettings(this, turntableSettings_);
        if (!settings) return;
        turntableSettings_ = *settings;
        const QString path = askTurntableFile(this, settings->frames);
        if (path.isEmpty()) return;
        // The texts as shown now: edits during the save belong to the next one.
        turntable_ = new TurntableSave(this, fieldTexts_(), *settings, path, draw3d_->Style);
        turntableAction_->setEnabled(false);
        connect(turntable_, &TurntableSave::finished, this, [this] {
            turntable_->deleteLater();
            turntable_ = nullptr;
            turntableAction_->setEnabled(true);
            endIfRequested();
        });
    });
}

void ViewWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (dragButton_ != Qt::NoButton || (button != Qt::LeftButton && button != Qt::MiddleButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragButton_ = button;
    dragOrigin_ = event->position().toPoint();
    emit dragStarted(button);
}

void ViewWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragButton_ == Qt::NoButton) return;
    emit dragged(event->position().toPoint() - dragOrigin_);
}

void ViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != dragButton_ || dragButton_ == Qt::NoButton) return;
    dragButton_ = Qt::NoButton;
    emit dragEnded();
}

void ViewWindow::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    emit wheelTurned(Image->mapFrom(this, event->position()), notches);
}

void ViewWindow::keyPressEvent(QKeyEvent* event) {
    // Shift gives the fine step; the keypad's keys count as the others.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const double step = modifiers == Qt::ShiftModifier ? 1 : 15;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        emit turnRequested(-step, 0);
        break;
    case Qt::Key_Right:
        emit turnRequested(step, 0);
        break;
    case Qt::Key_Up:
        emit turnRequested(0, -step);
        break;
    case Qt::Key_Down:
        emit turnRequested(0, step);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on many keyboards
        emit zoomRequested(kKeyZoom);
        break;
    case Qt::Key_Minus:
        emit zoomRequested(1 / kKeyZoom);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ViewWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (dragButton_ != Qt::NoButton) return;
    QMenu menu(this);
    menu.addAction(saveAction_);
    menu.addAction(turntableAction_);
    menu.addAction(sheetAction_);
    menu.addAction(copyAction_);
    menu.addAction(copyCommandAction_);
    menu.addSeparator();
    QMenu* views = menu.addMenu(tr("View"));
    views->addActions(standardViewActions_);
    views->addSeparator();
    views->addAction(outlineAction_);
    QMenu* hidden = views->addMenu(tr("Hidden Lines"));
    hidden->addActions(hiddenActions_);
    views->addAction(clipAction_);
    menu.addAction(fitAction_);
    menu.addAction(resetAction_);
    menu.addSeparator();
    menu.addAction(backAction_);
    menu.addAction(forwardAction_);
    menu.addSeparator();
    menu.addAction(axesAction_);
    menu.exec(event->globalPos());
}
