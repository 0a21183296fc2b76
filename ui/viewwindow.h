#pragma once

// The view window: the panel with the image of the canvas, and the engine's plot
// state. It is the program's main window: closing it ends the program, once a
// drawing in progress has finished.

#include "draw3d.h"
#include "qtplatform.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ViewWindow : public QWidget {
    Q_OBJECT

  public:
    ViewWindow();
    ~ViewWindow() override;

    // The plot state and every drawing operation, on this window's canvas.
    TDraw3D& engine() { return *engine_; }

    // Runs the engine's sweep. Nested calls (a Start from inside a drawing) are counted,
    // so that a close request waits for the outermost one.
    void runDrawing();
    // Ends the event loop if the window was closed and no drawing runs any more.
    void endIfRequested();

    // A window that is hidden while this one is minimised and shown again when it is
    // restored; a window the user has closed meanwhile stays hidden.
    void setCompanion(QWidget* companion) { companion_ = companion; }

    QtPanel* Panel;
    QtImage* Image;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QtEventPump events_;
    std::unique_ptr<TDraw3D> engine_;
    QPointer<QWidget> companion_;
    bool companionHidden_ = false;
    int drawingDepth_ = 0;
    bool endRequested_ = false;
};
