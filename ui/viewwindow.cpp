#include "viewwindow.h"

#include "actions.h"
#include "angledialogs.h"
#include "axesoverlay.h"
#include "canvasdescription.h"
#include "errorreport.h"
#include "picturefile.h"
#include "printing.h"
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

#include <algorithm>
#include <functional>
#include <map>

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
    hint_ = new QLabel(tr(kFirstScreenHint), Image);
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
    saveAction_ = addTableAction(ActionId::SavePicture);
    copyAction_ = addTableAction(ActionId::CopyPicture);
    connect(saveAction_, &QAction::triggered, this, &ViewWindow::savePictureAs);
    connect(copyAction_, &QAction::triggered, this, &ViewWindow::copyPicture);
    turntableAction_ = addTableAction(ActionId::SaveTurntable);
    connect(turntableAction_, &QAction::triggered, this, &ViewWindow::saveTurntableAs);
    sheetAction_ = addTableAction(ActionId::SaveSheet);
    connect(sheetAction_, &QAction::triggered, this, &ViewWindow::saveSheetAs);
    printAction_ = addTableAction(ActionId::Print);
    connect(printAction_, &QAction::triggered, this, &ViewWindow::print);
    copyCommandAction_ = addTableAction(ActionId::CopyViewCommand);
    connect(copyCommandAction_, &QAction::triggered, this, &ViewWindow::copyCommandRequested);
    copyFieldsCommandAction_ = addTableAction(ActionId::CopyFieldsCommand);
    copyFieldsCommandAction_->setEnabled(false);
    connect(copyFieldsCommandAction_, &QAction::triggered, this, &ViewWindow::copyFieldsCommandRequested);
    for (int v = 0; v < static_cast<int>(kStandardViews.size()); ++v) {
        QAction* action = addTableAction(ActionId::View, v);
        connect(action, &QAction::triggered, this, [this, v] { emit standardViewChosen(v); });
        standardViewActions_ << action;
    }
    fitAction_ = addTableAction(ActionId::Fit);
    resetAction_ = addTableAction(ActionId::Reset);
    backAction_ = addTableAction(ActionId::Back);
    forwardAction_ = addTableAction(ActionId::Forward);
    connect(fitAction_, &QAction::triggered, this, &ViewWindow::fitRequested);
    connect(resetAction_, &QAction::triggered, this, &ViewWindow::resetRequested);
    connect(backAction_, &QAction::triggered, this, &ViewWindow::backRequested);
    connect(forwardAction_, &QAction::triggered, this, &ViewWindow::forwardRequested);
    setHistorySteps(false, false);

    turnByAction_ = addTableAction(ActionId::TurnBy);
    connect(turnByAction_, &QAction::triggered, this, [this] {
        if (const std::optional<TurnAngles> angles = askTurnAngles(this))
            emit turnByChosen(angles->turn, angles->tilt);
    });
    axonometryAction_ = addTableAction(ActionId::Axonometry);
    connect(axonometryAction_, &QAction::triggered, this, [this] {
        // At the picture's axonometry; before the first drawing, the fields'.
        const ParameterTexts view = drawingTexts_ ? *drawingTexts_
                                    : fieldTexts_ ? fieldTexts_()
                                                  : DefaultParameterTexts();
        if (const std::optional<Axonometry> axonometry = askAxonometry(this, view))
            emit axonometryChosen(*axonometry);
    });
    auto* conventions = new QActionGroup(this);
    firstAngleAction_ = conventions->addAction(tableTitle(ActionId::FirstAngle));
    thirdAngleAction_ = conventions->addAction(tableTitle(ActionId::ThirdAngle));
    registerTableAction(ActionOf(ActionId::FirstAngle), firstAngleAction_);
    registerTableAction(ActionOf(ActionId::ThirdAngle), thirdAngleAction_);
    for (QAction* action : conventions->actions())
        action->setCheckable(true);
    firstAngleAction_->setChecked(true);
    // The views the convention changes are named by where they are seen from.
    const auto retitleViews = [this] {
        for (int v = 0; v < static_cast<int>(standardViewActions_.size()); ++v)
            standardViewActions_[v]->setText(
                QString::fromStdString(ActionTitle(ActionOf(ActionId::View, v), convention())));
    };
    retitleViews();
    connect(firstAngleAction_, &QAction::toggled, this, retitleViews);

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

    axesInPicturesAction_ = new QAction(tableTitle(ActionId::AxesInPictures), this);
    registerTableAction(ActionOf(ActionId::AxesInPictures), axesInPicturesAction_);
    axesInPicturesAction_->setCheckable(true);
    axesAction_ = addTableAction(ActionId::ShowAxes);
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

    showPanelAction_ = addTableAction(ActionId::ShowPanel);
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

QString ViewWindow::tableTitle(ActionId id) {
    const std::string_view title = ActionOf(id).title;
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The action's title and keys as the table of actions (viewing/actions.h) gives them.
QAction* ViewWindow::addTableAction(ActionId id, int view) {
    const ViewAction& entry = ActionOf(id, view);
    QList<QKeySequence> keys;
    for (std::string_view key : entry.keys)
        keys << QKeySequence(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                             QKeySequence::PortableText);
    auto* action =
        new QAction(QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())), this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    registerTableAction(entry, action);
    return action;
}

void ViewWindow::registerTableAction(const ViewAction& entry, QAction* action) {
    tableActions_.emplace_back(&entry, action);
    // The menu lists them in the table's order, whatever the order they were made in.
    std::stable_sort(tableActions_.begin(), tableActions_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void ViewWindow::setHistorySteps(bool back, bool forward) {
    backAction_->setEnabled(back);
    forwardAction_->setEnabled(forward);
}

void ViewWindow::addStyleActions() {
    outlineAction_ = addTableAction(ActionId::Outline);
    outlineAction_->setCheckable(true);
    connect(outlineAction_, &QAction::triggered, this, [this](bool on) {
        DrawStyle style = draw3d_->Style;
        style.outline = on;
        chooseStyle(style);
    });
    auto* group = new QActionGroup(this);
    const ActionId hiddenIds[] = {ActionId::HiddenShow, ActionId::HiddenDashed, ActionId::HiddenHide};
    for (int k = 0; k < 3; ++k) {
        QAction* action = group->addAction(tableTitle(hiddenIds[k]));
        registerTableAction(ActionOf(hiddenIds[k]), action);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, k] {
            DrawStyle style = draw3d_->Style;
            style.hidden = static_cast<HiddenLines>(k);
            chooseStyle(style);
        });
        hiddenActions_ << action;
    }
    hiddenActions_[0]->setChecked(true);
    cycleHiddenAction_ = addTableAction(ActionId::NextHidden);
    connect(cycleHiddenAction_, &QAction::triggered, this, [this] {
        DrawStyle style = draw3d_->Style;
        style.hidden = static_cast<HiddenLines>((static_cast<int>(style.hidden) + 1) % 3);
        chooseStyle(style);
    });
    clipAction_ = addTableAction(ActionId::Clip);
    clipAction_->setCheckable(true);
    connect(clipAction_, &QAction::triggered, this, [this](bool on) {
        DrawStyle style = draw3d_->Style;
        style.clip = on;
        chooseStyle(style);
    });
    centreLinesAction_ = addTableAction(ActionId::CentreLines);
    centreLinesAction_->setCheckable(true);
    connect(centreLinesAction_, &QAction::triggered, this, [this](bool on) {
        DrawStyle style = draw3d_->Style;
        style.centreLines = on;
        chooseStyle(style);
    });
    curvesAction_ = addTableAction(ActionId::Curves);
    connect(curvesAction_, &QAction::triggered, this, [this] {
        if (const std::optional<DrawStyle> style = askCurves(dialogParent(), draw3d_->Style))
            chooseStyle(*style);
    });
    markPointAction_ = addTableAction(ActionId::MarkPoint);
    connect(markPointAction_, &QAction::triggered, this, [this] {
        if (const std::optional<DrawStyle> style = askPoint(dialogParent(), draw3d_->Style))
            chooseStyle(*style);
    });
    clearPointAction_ = addTableAction(ActionId::ClearPoint);
    clearPointAction_->setEnabled(false);
    connect(clearPointAction_, &QAction::triggered, this, [this] {
        DrawStyle style = draw3d_->Style;
        style.point.reset();
        chooseStyle(style);
    });
}

void ViewWindow::setDrawStyle(const DrawStyle& style) {
    draw3d_->Style = style;
    outlineAction_->setChecked(style.outline);
    hiddenActions_[static_cast<int>(style.hidden)]->setChecked(true);
    clipAction_->setChecked(style.clip);
    centreLinesAction_->setChecked(style.centreLines);
    clearPointAction_->setEnabled(style.point.has_value());
}

void ViewWindow::chooseStyle(const DrawStyle& style) {
    setDrawStyle(style);
    emit drawStyleChanged();
}

ViewWindow::~ViewWindow() {
    delete turntable_; // cancelled, and what it wrote removed, before the window goes
}

void ViewWindow::describeCanvas() {
    Image->setAccessibleDescription(QString::fromStdString(
        CanvasDescription(drawingTexts_.value_or(DefaultParameterTexts()), draw3d_->Style, convention())));
}

void ViewWindow::runDrawing() {
    showStatus({}); // a new picture: what stopped the last gesture no longer holds
    hint_->hide();
    describeCanvas();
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
    describeCanvas();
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

void ViewWindow::print() {
    SheetChoice choice = sheetChoice();
    const DrawStyle style = draw3d_->Style;
    runGuarded([this, &choice, &style] { printAs(dialogParent(), drawingTexts_, style, choice); });
    sheetChoice_ = choice;
}

void ViewWindow::saveSheetAs() {
    // The sheet's hidden lines as the view's: left out where the view hides them, else dashed.
    SheetChoice choice = sheetChoice();
    runGuarded([this, &choice] { ::saveSheetAs(dialogParent(), drawingTexts_, choice); });
    sheetChoice_ = choice;
}

SheetChoice ViewWindow::sheetChoice() const {
    // The title block as last typed; the convention, the hidden lines (left out where the view
    // hides them, else dashed) and the marked point as the view's.
    SheetChoice choice = sheetChoice_;
    choice.convention = convention();
    choice.settings.hideHidden = draw3d_->Style.hidden == HiddenLines::Hide;
    choice.settings.point = draw3d_->Style.point;
    return choice;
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
    // The keys of their own in the table of actions: the arrows (with Shift the fine step), +
    // and -; the keypad's keys count as the others.
    const QKeyCombination key(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const QByteArray text = QKeySequence(key).toString(QKeySequence::PortableText).toUtf8();
    const ViewAction* action = ActionForKey(std::string_view(text.constData(), text.size()), kProgram);
    const std::optional<KeyGesture> gesture = action ? KeyGestureOf(action->id) : std::nullopt;
    if (!gesture) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (gesture->zoom)
        emit zoomRequested(gesture->zoom);
    else
        emit turnRequested(gesture->turn, gesture->tilt);
}

void ViewWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (dragButton_ != Qt::NoButton) return;
    // The menu as the table of actions lays it out: a submenu where its first item comes,
    // after a separator when that item asks for one.
    QMenu menu(this);
    std::map<std::string_view, QMenu*> menus{{"", &menu}};
    std::function<QMenu*(std::string_view, bool)> menuAt = [&](std::string_view path, bool separated) {
        if (const auto found = menus.find(path); found != menus.end()) return found->second;
        const std::size_t slash = path.rfind('/');
        QMenu* parent = menuAt(slash == std::string_view::npos ? "" : path.substr(0, slash), false);
        if (separated) parent->addSeparator();
        const std::string_view title = slash == std::string_view::npos ? path : path.substr(slash + 1);
        QMenu* made = parent->addMenu(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
        menus.emplace(path, made);
        return made;
    };
    for (const auto& [entry, action] : tableActions_) {
        if (!entry->menu) continue;
        const bool opens = !menus.contains(*entry->menu);
        QMenu* into = menuAt(*entry->menu, entry->separatorBefore);
        if (entry->separatorBefore && !opens) into->addSeparator();
        into->addAction(action);
    }
    menu.exec(event->globalPos());
}
