#pragma once

// The engine's platform on Qt widgets: the view's bevelled panel, the image
// control showing the canvas one to one, and the processing of pending events.

#include "platform.h"

#include <QWidget>

// Panel with a raised bevel one pixel wide; its contents lie just inside the bevel.
// While aligned to its parent it fills the parent's client area.
class QtPanel : public QWidget, public PanelControl {
    Q_OBJECT

  public:
    explicit QtPanel(QWidget* parent);

    void SetAlign(Align align) override;

  protected:
    void Resized() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows Picture() at natural size from its top-left corner, straight from the
// canvas memory. While aligned to its parent it fills the parent's contents.
class QtImage : public QWidget, public ImageControl {
    Q_OBJECT

  public:
    explicit QtImage(QWidget* parent);

    void SetAlign(Align align) override;
    void SetVisible(bool visible) override;
    // Paints the image before returning.
    void Repaint() override;

  protected:
    void Resized() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Dispatches every pending event, running its handlers inside this call, and
// returns without waiting for new ones.
class QtEventPump : public EventPump {
  public:
    void ProcessMessages() override;
};
