/*
 * Turns mouse, wheel and command input into steps of a view model and carries each step out on the
 * parameter fields and the drawing. An action generally loads the fields' texts and the view's
 * style into the model, asks it for a step and hands that to perform. Wheel zooms and small turns
 * come in bursts that a single-shot timer closes after a pause; other actions stop that timer. The
 * history callback is told whenever Back or Forward may have changed.
 */
#include "viewnavigation.h"

#include <QLineEdit>
#include <QObject>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

ParameterTexts textsOf(const std::array<QLineEdit*, kParameterCount>& fields) {
    ParameterTexts texts;
    for (int i = 0; i < kParameterCount; ++i)
        texts[i] = fields[i]->text().toStdString();
    return texts;
}

ViewNavigator::ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                             std::function<void(const ConvertedTexts*)> draw)
    : fields_(fields), draw_(std::move(draw)), model_(canvas.width(), canvas.height()) {
    clock_.start();
    burstTimer_.setSingleShot(true);
    burstTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&burstTimer_, &QTimer::timeout, [this] { pauseElapsed(); });
    // Typing may give Back a view to return to: the one drawn.
    for (QLineEdit* field : fields_)
        typing_.push_back(QObject::connect(field, &QLineEdit::textEdited, [this] {
            // textEdited follows the user's typing but not setText, so the texts that write() puts
            // into the fields do not come back here.
            sync();
            notifyHistory();
        }));
}

// The fields may outlive the navigator, and their connections hold this without a context object,
// so they are cut by hand.
ViewNavigator::~ViewNavigator() {
    for (const QMetaObject::Connection& connection : typing_)
        QObject::disconnect(connection);
}

// Needed before a step is computed: the model would otherwise start from its own last texts and
// overwrite what was typed since.
void ViewNavigator::sync() {
    model_.setTexts(textsOf(fields_));
    // A style set on the view itself (not through chooseStyle) is the model's from now on.
    if (styleOf_ && styleOf_() != model_.style()) model_.setStyle(styleOf_());
}

void ViewNavigator::setStartView(const ParameterTexts& texts) {
    model_.setStartView(texts, styleOf_ ? styleOf_() : DrawStyle{});
    notifyHistory();
}

void ViewNavigator::beginDrag(Qt::MouseButton button) {
    sync();
    burstTimer_.stop();
    model_.beginDrag(button == Qt::LeftButton ? DragKind::Turn : DragKind::Pan);
    notifyHistory();
}

void ViewNavigator::drag(QPoint offset) {
    perform(model_.drag(offset.x(), offset.y()));
}

void ViewNavigator::endDrag() {
    // The guard tells the history on leaving the function, even if endDrag throws.
    const auto notify = qScopeGuard([this] { notifyHistory(); });
    model_.endDrag();
}

void ViewNavigator::zoom(QPointF point, double notches) {
    sync();
    ViewStep step = model_.zoom(point.x(), point.y(), notches, now());
    // Kept aside because the step is moved away by the next line.
    const bool shown = step.draw;
    perform(std::move(step));
    // Every zoom that draws starts the pause afresh; one that draws nothing leaves a running timer
    // as it is.
    if (shown) awaitPause();
}

void ViewNavigator::zoomCentre(double factor) {
    sync();
    ViewStep step = model_.zoomCentre(factor, now());
    const bool shown = step.draw;
    perform(std::move(step));
    if (shown) awaitPause();
}

void ViewNavigator::turn(double turnDegrees, double tiltDegrees) {
    sync();
    ViewStep step = model_.turn(turnDegrees, tiltDegrees, now());
    const bool shown = step.draw;
    perform(std::move(step));
    if (shown) awaitPause();
}

void ViewNavigator::turnBy(double turnDegrees, double tiltDegrees) {
    sync();
    // Unlike turn, this passes no time to the model and waits for no pause.
    burstTimer_.stop();
    perform(model_.turnBy(turnDegrees, tiltDegrees));
}

void ViewNavigator::applyView(const StandardView& view, Convention convention) {
    sync();
    burstTimer_.stop();
    // Set first, so that the view is applied under the new convention.
    model_.setConvention(convention);
    perform(model_.applyView(view));
}

void ViewNavigator::applyAxonometry(const Axonometry& axonometry) {
    sync();
    burstTimer_.stop();
    perform(model_.applyAxonometry(axonometry));
}

void ViewNavigator::fit() {
    sync();
    burstTimer_.stop();
    perform(model_.fit());
}

void ViewNavigator::reset() {
    sync();
    burstTimer_.stop();
    perform(model_.reset());
}

void ViewNavigator::back() {
    sync();
    burstTimer_.stop();
    perform(model_.back());
}

void ViewNavigator::forward() {
    sync();
    burstTimer_.stop();
    perform(model_.forward());
}

void ViewNavigator::chooseStyle(const DrawStyle& style) {
    // The texts alone, not sync(): that would first hand the model the view's current style as a
    // change of its own.
    model_.setTexts(textsOf(fields_));
    burstTimer_.stop();
    perform(model_.setStyle(style));
}

void ViewNavigator::recordStart(const ParameterTexts& texts) {
    burstTimer_.stop();
    model_.recordDrawn(texts);
    notifyHistory();
}

void ViewNavigator::endBurst() {
    burstTimer_.stop();
    model_.endBurst();
    notifyHistory();
}

void ViewNavigator::awaitPause() {
    burstTimer_.start(static_cast<int>(model_.burstPause()));
}

void ViewNavigator::pauseElapsed() {
    // The timer and the clock may disagree slightly. If the model's burst is not over yet, the
    // timer runs for the rest: with its end at 1000 and the clock at 997, 3 ms more, and at least
    // 1 ms. Without an end to wait for, it stays off.
    if (model_.step(now())) {
        notifyHistory();
    } else if (const std::optional<std::int64_t> end = model_.burstEndsAt()) {
        burstTimer_.start(static_cast<int>(std::max<std::int64_t>(1, *end - now())));
    }
}

// Fields and style are in place before draw_ runs. The pointer it receives leads into this step
// and holds for the duration of the call; null means that the step brought no converted values.
void ViewNavigator::perform(ViewStep step) {
    if (step.draw) {
        write(model_.texts());
        if (step.styleChanged && applyStyle_) applyStyle_(model_.style());
        notifyHistory();
        draw_(step.converted ? &*step.converted : nullptr);
    } else {
        notifyHistory();
    }
    // After the drawing, which clears the status line of the picture before.
    if (!step.status.empty() && report_) report_(QString::fromStdString(step.status));
}

void ViewNavigator::notifyHistory() {
    if (historyChanged_) historyChanged_();
}

void ViewNavigator::write(const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i) {
        const QString text = QString::fromStdString(texts[i]);
        if (fields_[i]->text() == text) continue; // a field left alone keeps its undo
        fields_[i]->setText(text);
        fields_[i]->setCursorPosition(0); // a long text shows its sign and first digits
    }
}
