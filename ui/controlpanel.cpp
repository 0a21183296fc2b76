#include "controlpanel.h"

#include "application.h"
#include "errorreport.h"
#include "rendercommand.h"
#include "windowplacement.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Outer top-left corners, and the panel's client size: the controls need all of it
// whatever height the window manager gives the title bar.
constexpr QPoint kPanelOuterTopLeft{202, 8};
constexpr QSize kPanelClient{429, 146};
constexpr QPoint kViewOuterTopLeft{200, 155};

QFont sansSerif(int pixels) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// Return and Enter click the focused button, as Space does. Buttons that are not
// "default" in Qt's dialog sense ignore them otherwise.
class ReturnClicksButton : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

// What each field holds, in the order of kParameterFields: the field's tooltip.
constexpr const char* kFieldDescriptions[kParameterCount] = {
    "x-coordinate of the image of the unit vector along the model's x axis",
    "y-coordinate of the image of the unit vector along the model's x axis",
    "x-coordinate of the image of the unit vector along the model's y axis",
    "y-coordinate of the image of the unit vector along the model's y axis",
    "x-coordinate of the image of the unit vector along the model's z axis",
    "y-coordinate of the image of the unit vector along the model's z axis",
    "x at the left edge of the view",
    "x at the right edge of the view",
    "y at the bottom edge of the view",
    "y at the top edge of the view",
    "first angle fi about the torus's axis, in radians: the dark red curves are those of constant fi",
    "last angle fi about the torus's axis, in radians",
    "first angle psi about the tube's centre line, in radians: the green curves are those of constant psi",
    "last angle psi about the tube's centre line, in radians",
};

// Whether the field shows its whole text, or scrolls it.
bool textFits(QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.features = QStyleOptionFrame::None;
    // QLineEdit's own test whether it scrolls: the room is its contents rectangle less the
    // text margins and the two pixels it keeps clear on either side, and the text needs
    // one pixel more than its advance.
    const QRect room = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins());
    const int needed = qRound(QFontMetricsF(edit.font()).horizontalAdvance(edit.text())) + 1;
    return needed <= room.width() - 2 * 2;
}

// Keys that never edit a field: with Ctrl, Alt or Meta, or a function key. Only these of
// the view's shortcuts work in the panel too; digits, F, Home, + and - stay the fields'.
bool editsNoField(const QKeySequence& key) {
    if (key.isEmpty()) return false;
    const QKeyCombination combination = key[0];
    return (combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
           (combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F35);
}

} // namespace

TControl_Panel::TControl_Panel(const std::optional<ParameterTexts>& texts, const DrawStyle& style) {
    setUpWindow();
    createControls();
    describeFields();
    fillFields(texts);
    chainFocus();
    connectButtons();
    runGuarded([this] { SetDrawCaption(this); });
    if (Draw3D) {
        Draw3D->setDrawStyle(style); // before the start view is kept with its style
        connectViewGestures();
        shareViewShortcuts();
    }
    showActive();
    // A view asked for on the command line is shown as a gesture's is, whole: the user asked
    // to see it, not to watch it grow. Queued, so that it comes once the windows are up and
    // an error report has them to stand over.
    if (texts && Draw3D)
        QMetaObject::invokeMethod(
            this, [this] { drawWhole(); }, Qt::QueuedConnection);
}

void TControl_Panel::setUpWindow() {
    setObjectName(QStringLiteral("Control_Panel"));
    setWindowTitle(QStringLiteral("Control Panel "));
    setFont(sansSerif(kControlFontPixels));
    // The common sans-serif faces are wider than the layout's: condensed, the static
    // texts keep clear of their neighbours at the full height.
    labelFont_ = sansSerif(kLabelFontPixels);
    labelFont_.setStretch(QFont::Condensed);
    // Unshaped: "fi =" keeps the dot on its i instead of becoming the fi ligature.
    labelFont_.setStyleStrategy(QFont::PreferNoShaping);
    // Only the view window's closing ends the program; the panel's hides it, and the view's
    // "Show Control Panel" brings it back.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Larger is allowed, smaller would hide controls.
    setMinimumSize(kPanelClient);
    offerNoMaximize(*this);
}

void TControl_Panel::createControls() {
    // In tab order; places are in client pixels.
    Start_Button = addButton("Start_Button", {319, 91, 39, 20}, QStringLiteral("Start"));
    StaticText10 = addLabel("StaticText10", {33, 7}, QStringLiteral("Projection"));
    StaticText11 = addLabel("StaticText11", {13, 33}, QStringLiteral("i'  ="));
    StaticText12 = addLabel("StaticText12", {13, 59}, QStringLiteral("j'  ="));
    StaticText13 = addLabel("StaticText13", {13, 85}, QStringLiteral("k' ="));
    EditI1 = addEdit("EditI1", {46, 33, 39, 21});
    EditI2 = addEdit("EditI2", {98, 33, 39, 21});
    EditJ1 = addEdit("EditJ1", {46, 59, 39, 21});
    EditJ2 = addEdit("EditJ2", {98, 59, 39, 21});
    EditK1 = addEdit("EditK1", {46, 85, 39, 21});
    EditK2 = addEdit("EditK2", {98, 85, 39, 21});
    StaticText14 = addLabel("StaticText14", {208, 7}, QStringLiteral("Scale"));
    StaticText15 = addLabel("StaticText15", {156, 33}, QStringLiteral("x ="));
    StaticText16 = addLabel("StaticText16", {156, 59}, QStringLiteral("y ="));
    EditX1 = addEdit("EditX1", {189, 33, 39, 21});
    EditX2 = addEdit("EditX2", {241, 33, 39, 21});
    EditY1 = addEdit("EditY1", {189, 59, 39, 21});
    EditY2 = addEdit("EditY2", {241, 59, 39, 21});
    Exit_Button = addButton("Exit_Button", {371, 91, 39, 20}, QStringLiteral("Exit"));
    StaticText1 = addLabel("StaticText1", {272, 7}, QStringLiteral("Parameter Boundaries"));
    EditFi1 = addEdit("EditFi1", {319, 33, 39, 21});
    EditFi2 = addEdit("EditFi2", {371, 33, 39, 21});
    EditPsi1 = addEdit("EditPsi1", {319, 59, 39, 21});
    EditPsi2 = addEdit("EditPsi2", {371, 59, 39, 21});
    StaticText2 = addLabel("StaticText2", {293, 33}, QStringLiteral("fi ="));
    StaticText3 = addLabel("StaticText3", {286, 59}, QStringLiteral("psi="));
}

void TControl_Panel::describeFields() {
    const auto edits = parameterEdits();
    for (int i = 0; i < kParameterCount; ++i) {
        QLineEdit* edit = edits[i];
        const QString description = QString::fromUtf8(kFieldDescriptions[i]);
        edit->setToolTip(description);
        connect(edit, &QLineEdit::textChanged, edit, [edit, description] {
            // A text wider than its field is shown whole below what the field holds.
            edit->setToolTip(textFits(*edit) ? description : description + '\n' + edit->text());
            // Written by the program (start-up, a gesture, Back): the field shows the start of
            // the text, with its sign, instead of its end.
            if (!edit->isModified()) edit->setCursorPosition(0);
        });
    }
}

void TControl_Panel::fillFields(const std::optional<ParameterTexts>& texts) {
    const auto edits = parameterEdits();
    for (int i = 0; i < kParameterCount; ++i)
        edits[i]->setText(QString::fromStdString(texts ? (*texts)[i] : kParameterFields[i].initialText));
}

void TControl_Panel::chainFocus() {
    // Focus follows the order of creation over the controls that take it.
    std::vector<QWidget*> chain;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() & Qt::TabFocus) chain.push_back(child);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TControl_Panel::connectButtons() {
    connect(Start_Button, &QPushButton::clicked, this, [this] {
        runGuarded([this] { Plocha(Start_Button); });
        // Gestures in the view during the drawing wrote the fields and asked for a
        // drawing; it runs now that no drawing is left to nest it in.
        if (wholePending_ && !Draw3D->drawing() && !Draw3D->closing()) drawWhole();
        // A close of the view during the drawing waits for it. Here, after runGuarded: the
        // program then ends whether the drawing finished or failed, and only once the
        // failure's report has been dismissed.
        Draw3D->endIfRequested();
    });
    connect(Exit_Button, &QPushButton::clicked, this, [this] { runGuarded([this] { Exit(Exit_Button); }); });
    auto* returnClicks = new ReturnClicksButton(this);
    Start_Button->installEventFilter(returnClicks);
    Exit_Button->installEventFilter(returnClicks);
    // Return in a field is a click on Start: one path for every Start.
    for (QLineEdit* edit : parameterEdits())
        connect(edit, &QLineEdit::returnPressed, Start_Button, &QPushButton::click);
}

void TControl_Panel::showActive() {
    // Shown after the view window, as the active window.
    resize(kPanelClient);
    moveOuter(*this, kPanelOuterTopLeft);
    keepTitleBarClear(*this, *Draw3D);
    Start_Button->setFocus();
    show();
    // Qt draws the focus frame only once the keyboard has moved the focus, and showing
    // the window clears that mark; a user who starts with Return or Space should see
    // where it goes.
    setAttribute(Qt::WA_KeyboardFocusChange);
    activateWindow();
}

void TControl_Panel::showEvent(QShowEvent* event) {
    Start_Button->setFocus();
    QWidget::showEvent(event);
}

TControl_Panel::~TControl_Panel() = default;

std::array<QLineEdit*, kParameterCount> TControl_Panel::parameterEdits() const {
    return {EditI1, EditI2, EditJ1, EditJ2,  EditK1,  EditK2,   EditX1,
            EditX2, EditY1, EditY2, EditFi1, EditFi2, EditPsi1, EditPsi2};
}

void TControl_Panel::copyViewAsCommand() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(RenderCommand(drawnTexts_.value_or(fieldTexts()), Draw3D->draw3d().Style)));
}

void TControl_Panel::copyFieldsAsCommand() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(RenderCommand(fieldTexts(), Draw3D->draw3d().Style)));
}

void TControl_Panel::updateCommandActions() {
    if (Draw3D) Draw3D->copyFieldsCommandAction()->setEnabled(drawnTexts_ && *drawnTexts_ != fieldTexts());
}

void TControl_Panel::Plocha(QObject* /*Sender*/) {
    ReadParameters();
    if (navigator_) navigator_->recordStart(*drawnTexts_);
    Draw3D->setVisible(true); // it is visible already: not moved, raised or activated
    Draw3D->runDrawing();
}

void TControl_Panel::Exit(QObject* /*Sender*/) {
    if (!Draw3D->mayLeave(this)) return; // the user keeps the turntable saving
    Draw3D->hide();
    endProgramNow();
}

void TControl_Panel::SetDrawCaption(QObject* /*Sender*/) {
    Draw3D = std::make_unique<ViewWindow>();
    Draw3D->setCompanion(this);
    // The client area, fixed: the canvas does not grow or shrink with the window.
    Draw3D->setFixedSize(kCanvasWidth, kCanvasHeight);
    offerNoMaximize(*Draw3D);
    moveOuter(*Draw3D, kViewOuterTopLeft);
    Draw3D->setWindowTitle(QStringLiteral("Parametric Surface"));
    Draw3D->setFieldTexts([this] { return fieldTexts(); });
    SetUpStartCanvas(Draw3D->draw3d());
    Draw3D->Image->update();
    Draw3D->show();
}

void TControl_Panel::drawWhole(const ConvertedTexts* converted) {
    if (Draw3D->drawing()) {
        wholePending_ = true; // drawn from the fields, which hold the texts by then
        return;
    }
    wholePending_ = false;
    runGuarded([this, converted] {
        if (converted)
            storeConverted(*converted);
        else
            ReadParameters();
        Draw3D->setVisible(true);
        Draw3D->runDrawingWhole();
    });
    Draw3D->endIfRequested();
}

void TControl_Panel::connectViewGestures() {
    navigator_ =
        std::make_unique<ViewNavigator>(parameterEdits(), QSize(kCanvasWidth, kCanvasHeight),
                                        [this](const ConvertedTexts* converted) { drawWhole(converted); });
    ViewNavigator* navigator = navigator_.get();
    ViewWindow* view = Draw3D.get();
    navigator->setHistoryChanged(
        [navigator, view] { view->setHistorySteps(navigator->canGoBack(), navigator->canGoForward()); });
    navigator->setStyleAccess([view] { return view->draw3d().Style; },
                              [view](const DrawStyle& style) { view->setDrawStyle(style); });
    // The start-up view, the command line's included, is the first a user can go back to, drawn or not.
    navigator->setStartView(fieldTexts());
    // A gesture's engine work is guarded as a Start is: an error is reported, and nothing
    // unwinds through Qt's event dispatch.
    connect(view, &ViewWindow::dragStarted, this,
            [navigator](Qt::MouseButton button) { runGuarded([&] { navigator->beginDrag(button); }); });
    connect(view, &ViewWindow::dragged, this,
            [navigator](QPoint offset) { runGuarded([&] { navigator->drag(offset); }); });
    connect(view, &ViewWindow::dragEnded, this, [navigator] { runGuarded([&] { navigator->endDrag(); }); });
    connect(view, &ViewWindow::wheelTurned, this, [navigator](QPointF point, double notches) {
        runGuarded([&] { navigator->zoom(point, notches); });
    });
    connect(view, &ViewWindow::turnRequested, this,
            [navigator](double turn, double tilt) { runGuarded([&] { navigator->turn(turn, tilt); }); });
    connect(view, &ViewWindow::turnByChosen, this,
            [navigator](double turn, double tilt) { runGuarded([&] { navigator->turnBy(turn, tilt); }); });
    connect(view, &ViewWindow::zoomRequested, this,
            [navigator](double factor) { runGuarded([&] { navigator->zoomCentre(factor); }); });
    connect(view, &ViewWindow::standardViewChosen, this, [navigator, view](int index) {
        runGuarded([&] { navigator->applyView(kStandardViews[index], view->convention()); });
    });
    connect(view, &ViewWindow::axonometryChosen, this, [navigator](const Axonometry& axonometry) {
        runGuarded([&] { navigator->applyAxonometry(axonometry); });
    });
    navigator->setStatusReport([view](const QString& why) { view->showStatus(why); });
    connect(view, &ViewWindow::copyCommandRequested, this,
            [this] { runGuarded([this] { copyViewAsCommand(); }); });
    connect(view, &ViewWindow::copyFieldsCommandRequested, this,
            [this] { runGuarded([this] { copyFieldsAsCommand(); }); });
    for (QLineEdit* edit : parameterEdits())
        connect(edit, &QLineEdit::textChanged, this, &TControl_Panel::updateCommandActions);
    updateCommandActions();
    connect(view, &ViewWindow::fitRequested, this, [navigator] { runGuarded([&] { navigator->fit(); }); });
    connect(view, &ViewWindow::resetRequested, this,
            [navigator] { runGuarded([&] { navigator->reset(); }); });
    connect(view, &ViewWindow::backRequested, this, [navigator] { runGuarded([&] { navigator->back(); }); });
    connect(view, &ViewWindow::forwardRequested, this,
            [navigator] { runGuarded([&] { navigator->forward(); }); });
    // A change of the outline, hidden lines or clipping draws the fields' view again in it,
    // a step of the history of its own.
    connect(view, &ViewWindow::drawStyleChanged, this, [this, view] {
        navigator_->chooseStyle(view->draw3d().Style);
        if (drawnTexts_) navigator_->recordStart(*drawnTexts_);
    });
}

void TControl_Panel::shareViewShortcuts() {
    // In a field, the field's own keys come first (Qt asks it): Ctrl+C copies its text and
    // Ctrl+Z undoes its edit; elsewhere in the panel they are the view's.
    for (QAction* action : Draw3D->actions())
        if (!action->shortcuts().isEmpty() && std::ranges::all_of(action->shortcuts(), editsNoField))
            addAction(action);
}

ParameterTexts TControl_Panel::fieldTexts() const {
    return textsOf(parameterEdits());
}

void TControl_Panel::ReadParameters() {
    const ParameterTexts texts = fieldTexts();
    ::ReadParameters(Draw3D->draw3d(), texts);
    keepDrawingTexts(texts);
}

void TControl_Panel::storeConverted(const ConvertedTexts& converted) {
    StoreParameters(Draw3D->draw3d(), converted.values);
    keepDrawingTexts(converted.texts);
}

void TControl_Panel::keepDrawingTexts(const ParameterTexts& texts) {
    Draw3D->setDrawingTexts(texts);
    drawnTexts_ = texts;
    updateCommandActions();
}

QPushButton* TControl_Panel::addButton(const char* name, const QRect& place, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A static text keeps its top-left corner and takes the size of its text plus a
// two-pixel margin all round.
QLabel* TControl_Panel::addLabel(const char* name, QPoint place, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(labelFont_);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(2);
    const QFontMetrics metrics(labelFont_);
    label->setGeometry(QRect(place, QSize(metrics.horizontalAdvance(caption) + 4, metrics.height() + 4)));
    return label;
}

QLineEdit* TControl_Panel::addEdit(const char* name, const QRect& place) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    edit->setMaxLength(std::numeric_limits<int>::max()); // any text, any length
    return edit;
}
