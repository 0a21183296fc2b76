#include "viewwindow.h"

#include "angledialogs.h"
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
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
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

    // Over the canvas, not in it: a saved picture stays the canvas.
    hint_ = new QLabel(tr("Press Start, or drag to turn"), Image);
    hint_->setObjectName(QStringLiteral("Hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette grey = hint_->palette();
    grey.setColor(QPalette::WindowText, Qt::darkGray);
    hint_->setPalette(grey);
    const int hintHeight = hint_->sizeHint().height();
    hint_->setGeometry(0, (kCanvasHeight - hintHeight) / 2, kCanvasWidth, hintHeight);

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
    copyFieldsCommandAction_ = addWindowAction(tr("Copy Fields as Command"), {});
    copyFieldsCommandAction_->setEnabled(false);
    connect(copyFieldsCommandAction_, &QAction::triggered, this, &ViewWindow::copyFieldsCommandRequested);
    // The digit keys 1 to 9 choose the views in the table's order: a tenth would need a key.
    static_assert(kStandardViews.size() <= Qt::Key_9 - Qt::Key_1 + 1);
    for (int v = 0; v < static_cast<int>(kStandardViews.size()); ++v) {
        const QKeySequence digit(Qt::Key_1 + v);
        QAction* action = addWindowAction(QString::fromUtf8(kStandardViews[v].title), {digit});
        connect(action, &QAction::triggered, this, [this, v] { emit standardViewChosen(v); });
        standardViewActions_ << action;
    }
    // Shift+F too: the menu shows a capital F.
    fitAction_ = addWindowAction(tr("Fit"), {QKeySequence(Qt::Key_F), QKeySequence(Qt::SHIFT | Qt::Key_F)});
    resetAction_ = addWindowAction(tr("Reset View"), {QKeySequence(Qt::Key_Home)});
    // Ctrl+Z here only: in the panel it stays the fields' own undo.
    backAction_ = addWindowAction(tr("Back"), {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence::Undo});
    forwardAction_ = addWindowAction(tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right),
                                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(fitAction_, &QAction::triggered, this, &ViewWindow::fitRequested);
    connect(resetAction_, &QAction::triggered, this, &ViewWindow::resetRequested);
    connect(backAction_, &QAction::triggered, this, &ViewWindow::backRequested);
    connect(forwardAction_, &QAction::triggered, this, &ViewWindow::forwardRequested);
    setHistorySteps(false, false);

    turnByAction_ = addWindowAction(tr("Turn By\u2026"), {QKeySequence(Qt::Key_T)});
    connect(turnByAction_, &QAction::triggered, this, [this] {
        if (const std::optional<TurnAngles> angles = askTurnAngles(this))
            emit turnByChosen(angles->turn, angles->tilt);
    });
    axonometryAction_ = addWindowAction(tr("Axonometry\u2026"), {QKeySequence(Qt::Key_X)});
    connect(axonometryAction_, &QAction::triggered, this, [this] {
        // At the picture's axonometry; before the first drawing, the fields'.
        const ParameterTexts view = drawingTexts_ ? *drawingTexts_
                                    : fieldTexts_ ? fieldTexts_()
                                                  : DefaultParameterTexts();
        if (const std::optional<Axonometry> axonometry = askAxonometry(this, view))
            emit axonometryChosen(*axonometry);
    });
    // ISO 128-30's two arrangements; which view Side is, and where Top lies, follow the choice.
    auto* conventions = new QActionGroup(this);
    firstAngleAction_ = conventions->addAction(tr("First-Angle Projection"));
    thirdAngleAction_ = conventions->addAction(tr("Third-Angle Projection"));
    for (QAction* action : conventions->actions())
        action->setCheckable(true);
    firstAngleAction_->setChecked(true);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setAutoFillBackground(true);
    status_->setMargin(3);
    status_->setWordWrap(true);
    status_->setMaximumWidth(kCanvasWidth - 8);
    status_->hide();
    statusTimer_ = new QTimer(this);
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(4000);
    connect(statusTimer_, &QTimer::timeout, status_, &QLabel::hide);

    addStyleActions();

    axesInPicturesAction_ = new QAction(tr("Axes in Saved Pictures"), this);
    axesInPicturesAction_->setCheckable(true);
    axesAction_ = addWindowAction(tr("Show Axes"), {QKeySequence(Qt::Key_A)});
    axesAction_->setCheckable(true);
    connect(axesAction_, &QAction::toggled, this, [this](bool shown) {
        if (!shown) {
            Image->setOverlay({});
            return;
        }
        // The plot state holds the projection as last read for a drawing.
        Image->setOverlay([this](QPainter& painter, const QRect& visible) {
            const TDraw3D& e = *draw3d_;
            paintAxesOverlay(painter, visible, {e.I1, e.I2, e.J1, e.J2, e.K1, e.K2}, &Image->Picture());
        });
    });

    // The panel, once its window has been closed, has no other way back.
    showPanelAction_ =
        addWindowAction(tr("Show Control Panel"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)});
    connect(showPanelAction_, &QAction::triggered, this, [this] {
        if (!companion_) return;
        companionHidden_ = false;
        companion_->showNormal();
        companion_->raise();
        companion_->activateWindow();
    });
}

Convention ViewWindow::convention() const {
    return thirdAngleAction_->isChecked() ? Convention::ThirdAngle : Convention::FirstAngle;
}

void ViewWindow::setConvention(Convention convention) {
    conventionAction(convention)->setChecked(true);
}

QAction* ViewWindow::conventionAction(Convention convention) const {
    return convention == Convention::ThirdAngle ? thirdAngleAction_ : firstAngleAction_;
}

void ViewWindow::showStatus(const QString& text) {
    if (text.isEmpty()) {
        status_->hide();
        statusTimer_->stop();
        return;
    }
    // Across the bottom of the canvas, where the picture's margin usually is.
    status_->setText(text);
    status_->adjustSize();
    status_->move(4, kCanvasHeight - status_->height() - 4);
    status_->show();
    status_->raise();
    statusTimer_->start();
}

QString ViewWindow::statusText() const {
    return status_->isVisible() ? status_->text() : QString();
}

QAction* ViewWindow::addWindowAction(const QString& text, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void ViewWindow::setHistorySteps(bool back, bool forward) {
    backAction_->setEnabled(back);
    forwardAction_->setEnabled(forward);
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
    showStatus({}); // a new picture: what stopped the last gesture no longer holds
    hint_->hide();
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
    showStatus({});
    hint_->hide();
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

bool ViewWindow::mayLeave(QWidget* asking) {
    if (!turntable_) return true;
    if (!askLeaveDuringSave(asking ? asking : this)) return false;
    // The save may have ended while the question was open: then there is nothing to cancel.
    if (turntable_) {
        delete turntable_; // cancelled, and what it wrote removed
        turntableAction_->setEnabled(true);
    }
    return true;
}

void ViewWindow::closeEvent(QCloseEvent* event) {
    // The window stays on screen until the program ends: a drawing in progress goes on
    // to its end with the panel live.
    event->ignore();
    if (!endRequested_ && !mayLeave()) return;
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

QWidget* ViewWindow::dialogParent() {
    // A shortcut pressed in the panel opens its dialog over the panel, and the focus goes
    // back there when it closes.
    if (companion_ && companion_->isActiveWindow()) return companion_;
    return this;
}

void ViewWindow::saveSheetAs() {
    runGuarded([this] { ::saveSheetAs(dialogParent(), drawingTexts_, convention()); });
}

void ViewWindow::savePictureAs() {
    runGuarded([this] {
        const TDraw3D& e = *draw3d_;
        const PictureAxes axes{{e.I1, e.I2, e.J1, e.J2, e.K1, e.K2}, Image->font()};
        ::savePictureAs(dialogParent(), Image->Picture(), drawingTexts_, draw3d_->Style,
                        axesInPicturesAction_->isChecked() ? &axes : nullptr);
    });
}

void ViewWindow::copyPicture() {
    runGuarded([this] { ::copyPicture(Image->Picture()); });
}

void ViewWindow::saveTurntableAs() {
    if (turntable_ || !fieldTexts_) return;
    runGuarded([this] {
        // Fields that cannot be drawn are reported as Start reports them, before any dialog.
        ConvertParameters(fieldTexts_());
        const std::optional<TurntableSettings> settings =
            askTurntableSettings(dialogParent(), turntableSettings_);
        if (!settings) return;
        turntableSettings_ = *settings;
        const QString path = askTurntableFile(dialogParent(), settings->frames);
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
    const double step = modifiers == Qt::ShiftModifier ? kFineTurnStep : kTurnStep;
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
    menu.addAction(copyFieldsCommandAction_);
    menu.addSeparator();
    QMenu* views = menu.addMenu(tr("View"));
    views->addActions(standardViewActions_);
    views->addSeparator();
    views->addAction(firstAngleAction_);
    views->addAction(thirdAngleAction_);
    views->addSeparator();
    views->addAction(outlineAction_);
    QMenu* hidden = views->addMenu(tr("Hidden Lines"));
    hidden->addActions(hiddenActions_);
    views->addAction(clipAction_);
    menu.addAction(turnByAction_);
    menu.addAction(axonometryAction_);
    menu.addAction(fitAction_);
    menu.addAction(resetAction_);
    menu.addSeparator();
    menu.addAction(backAction_);
    menu.addAction(forwardAction_);
    menu.addSeparator();
    menu.addAction(axesAction_);
    menu.addAction(axesInPicturesAction_);
    menu.addAction(showPanelAction_);
    menu.exec(event->globalPos());
}
