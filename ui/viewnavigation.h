#pragma once

// The viewing model (viewmodel.h) in the program's window: the control panel's fields are
// its texts, Qt's pointer positions its pixels, a timer tells it the time, and the view's
// status line and menus show what it answers.

#include "drawstyle.h"
#include "parameters.h"
#include "viewmodel.h"
#include "views.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <Qt>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;

// The texts of the panel's edit boxes, given in reading order.
ParameterTexts textsOf(const std::array<QLineEdit*, kParameterCount>& fields);

// Hands each gesture to the model with the fields' texts as they stand, writes the texts it
// answers into the fields and draws them through draw (the panel's path from the fields to
// the picture), which is handed the texts with their values when the model converted them.
// A field that is not a number makes a gesture throw the field's error, as Start reports it.
class ViewNavigator {
  public:
    // fields: the panel's edit boxes in reading order.
    // draw: given nullptr when the fields are to be read as they stand (reset, back, forward).
    ViewNavigator(const std::array<QLineEdit*, kParameterCount>& fields, QSize canvas,
                  std::function<void(const ConvertedTexts*)> draw);
    ~ViewNavigator();
    ViewNavigator(const ViewNavigator&) = delete;
    ViewNavigator& operator=(const ViewNavigator&) = delete;

    // The view shown at start: the first entry of the history, and where reset returns.
    void setStartView(const ParameterTexts& texts);
    // Called whenever canGoBack or canGoForward may have changed.
    void setHistoryChanged(std::function<void()> changed) { historyChanged_ = std::move(changed); }

    void beginDrag(Qt::MouseButton button);
    // offset: the pointer's offset from where the drag began.
    void drag(QPoint offset);
    void endDrag();
    // point: the canvas pixel under the pointer; notches > 0 zoom in.
    void zoom(QPointF point, double notches);
    // About the centre of the canvas; factor > 1 zooms in.
    void zoomCentre(double factor);
    // The arrow keys: part of a burst.
    void turn(double turnDegrees, double tiltDegrees);
    // Turn By: a step of its own.
    void turnBy(double turnDegrees, double tiltDegrees);
    void applyView(const StandardView& view, Convention convention = Convention::FirstAngle);
    // The axonometry's six projection texts, then a fit.
    void applyAxonometry(const Axonometry& axonometry);
    // Where the model's reasons for a stop (a zoom, the tilt) are shown.
    void setStatusReport(std::function<void(const QString&)> report) { report_ = std::move(report); }
    void fit();
    // The start view's projection and window texts; the bounds stay as they are.
    void reset();
    void back();
    void forward();
    // The view's menu chose another style: the fields' view is drawn again in it.
    void chooseStyle(const DrawStyle& style);

    // Start drew these texts: an entry of their own, after the burst before it.
    void recordStart(const ParameterTexts& texts);
    // The pause after a burst of wheel notches or keys: the view reached becomes an entry.
    void endBurst();
    bool canGoBack() const { return model_.canGoBack(); }
    bool canGoForward() const { return model_.canGoForward(); }
    // Where the style of a drawing (outline, hidden lines, clipping) is read, to keep it with
    // each entry, and set again, before Back or Forward draws an entry.
    void setStyleAccess(std::function<DrawStyle()> current, std::function<void(const DrawStyle&)> apply) {
        styleOf_ = std::move(current);
        applyStyle_ = std::move(apply);
    }
    // The pause that ends a burst; tests shorten it to see the timer do it.
    void setBurstPause(int milliseconds) { model_.setBurstPause(milliseconds); }
    static constexpr int kBurstPause = static_cast<int>(kBurstPauseMs);

    const ViewHistory& history() const { return model_.history(); }
    const ViewModel& model() const { return model_; }

  private:
    // The fields' texts and the view's style into the model, before it is asked anything.
    void sync();
    // Writes, draws and reports what the model answered.
    void perform(ViewStep step);
    // A step of a burst was shown: the timer waits for its pause.
    void awaitPause();
    void pauseElapsed();
    void write(const ParameterTexts& texts);
    void notifyHistory();
    std::int64_t now() const { return clock_.elapsed(); }

    std::array<QLineEdit*, kParameterCount> fields_;
    std::function<void(const ConvertedTexts*)> draw_;
    std::function<void()> historyChanged_;
    std::function<void(const QString&)> report_;
    std::function<DrawStyle()> styleOf_;
    std::function<void(const DrawStyle&)> applyStyle_;
    ViewModel model_;
    QElapsedTimer clock_;
    QTimer burstTimer_;
    std::vector<QMetaObject::Connection> typing_;
};
