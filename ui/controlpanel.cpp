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

// A text wider than its field is shown whole as the field's tooltip; one that fits
// has none.
void showWholeTextAsToolTip(QLineEdit& edit) {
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
    const bool fits = needed <= room.width() - 2 * 2;
    edit.setToolTip(fits ? QString() : edit.text());
}

} // namespace

TControl_Panel::TControl_Panel(const std::optional<ParameterTexts>& texts) {
    setUpWindow();
    createControls();
    fillFields(texts);
    chainFocus();
    connectButtons();
    runGuarded([this] { SetDrawCaption(this); });
    if (Draw3D) connectViewGestures();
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
    // Only the view window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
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
    Start_Button->setFocus();
    show();
    // Qt draws the focus frame only once the keyboard has moved the focus, and showing
    // the window clears that mark; a user who starts with Return or Space should see
    // where it goes.
    setAttribute(Qt::WA_KeyboardFocusChange);
    activateWindow();
}

TControl_Panel::~TControl_Panel() = default;

std::array<QLineEdit*, kParameterCount> TControl_Panel::parameterEdits() const {
    return {EditI1, EditI2, EditJ1, EditJ2,  EditK1,  EditK2,   EditX1,
            EditX2, EditY1, EditY2, EditFi1, EditFi2, EditPsi1, EditPsi2};
}

void TControl_Panel::copyViewAsCommand() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(RenderCommand(fieldTexts(), Draw3D->draw3d().Style)));
}

void TControl_Panel::Plocha(QObject* /*Sender*/) {
    ReadParameters();
    Draw3D->setVisible(true); // it is visible already: not moved, raised or activated
    Draw3D->runDrawing();
}

void TControl_Panel::Exit(QObject* /*Sender*/) {
    Draw3D->hide();
    endProgramNow();
}

void TControl_Panel::SetDrawCaption(QObject* /*Sender*/) {
    Draw3D = std::make_unique<ViewWindow>();
    Draw3D->setCompanion(this);
    Draw3D->resize(kCanvasWidth, kCanvasHeight); // the client area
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
    // The start-up view is the first a user can go back to, drawn or not.
    navigator_->history().record(DefaultParameterTexts());
    ViewNavigator* navigator = navigator_.get();
    ViewWindow* view = Draw3D.get();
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
    connect(view, &ViewWindow::zoomRequested, this,
            [navigator](double factor) { runGuarded([&] { navigator->zoomCentre(factor); }); });
    connect(view, &ViewWindow::standardViewChosen, this,
            [navigator](int index) { runGuarded([&] { navigator->applyView(kStandardViews[index]); }); });
    connect(view, &ViewWindow::copyCommandRequested, this,
            [this] { runGuarded([this] { copyViewAsCommand(); }); });
    connect(view, &ViewWindow::fitRequested, this, [navigator] { runGuarded([&] { navigator->fit(); }); });
    connect(view, &ViewWindow::resetRequested, this,
            [navigator] { runGuarded([&] { navigator->reset(); }); });
    connect(view, &ViewWindow::backRequested, this, [this] { stepThroughHistory(&ViewNavigator::back); });
    connect(view, &ViewWindow::forwardRequested, this,
            [this] { stepThroughHistory(&ViewNavigator::forward); });
    // A change of the outline, hidden lines or clipping draws the fields' view again in it.
    connect(view, &ViewWindow::drawStyleChanged, this, [this] { drawWhole(nullptr); });

    // Back and forward from the panel too; Ctrl+Z stays the fields' own undo here.
    const std::pair<QKeyCombination, void (ViewNavigator::*)()> steps[] = {
        {Qt::ALT | Qt::Key_Left, &ViewNavigator::back}, {Qt::ALT | Qt::Key_Right, &ViewNavigator::forward}};
    for (const auto& [key, step] : steps) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, step] { stepThroughHistory(step); });
    }
}

void TControl_Panel::stepThroughHistory(void (ViewNavigator::*step)()) {
    runGuarded([&] {
        // The entry's style first, so that the step draws the view as it was drawn.
        ViewHistory& history = navigator_->history();
        const std::optional<DrawStyle> style =
            step == &ViewNavigator::back ? history.styleBack() : history.styleForward();
        if (style) Draw3D->setDrawStyle(*style);
        (navigator_.get()->*step)();
    });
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
    if (navigator_) navigator_->history().record(texts, Draw3D->draw3d().Style);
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
    connect(edit, &QLineEdit::textChanged, edit, [edit] { showWholeTextAsToolTip(*edit); });
    return edit;
}
