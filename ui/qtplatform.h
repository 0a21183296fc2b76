#pragma once

// The engine's platform on Qt widgets: the view's bevelled panel, the image
// control showing the canvas one to one, and the processing of pending events.

#include "platform.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

// A widget that is one of the engine's controls: it takes the size the engine
// sets, and while aligned to its parent it fills the parent's contents.
template <class ControlBase> class QtControl : public QWidget, public ControlBase {
  public:
    explicit QtControl(QWidget* parent) : QWidget(parent) {
        parent->installEventFilter(this);
        followParent();
    }

    void SetAlign(Align align) override {
        ControlBase::SetAlign(align);
        followParent();
    }

  protected:
    void Resized() override { resize(this->Width(), this->Height()); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) followParent();
        return false;
    }

  private:
    void followParent() {
        if (this->GetAlign() != Align::Client) return;
        const QRect area = parentWidget()->contentsRect();
        move(area.topLeft());
        this->SetWidth(area.width());
        this->SetHeight(area.height());
    }
};

// Panel with a raised bevel one pixel wide; its contents lie just inside the bevel.
class QtPanel : public QtControl<PanelControl> {
    Q_OBJECT

  public:
    explicit QtPanel(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows Picture() at natural size from its top-left corner, straight from the
// canvas memory, one canvas pixel to one device-independent pixel: at a scale
// factor of 2 each canvas pixel is a 2 x 2 block.
class QtImage : public QtControl<ImageControl> {
    Q_OBJECT

  public:
    explicit QtImage(QWidget* parent);

    void SetVisible(bool visible) override;
    // Paints the image before returning; nothing while held.
    void Repaint() override;
    // While held, the engine's repaints are skipped: a drawing is shown once, whole.
    void setHeld(bool held) { held_ = held; }

    // Paints over the canvas on screen, given the part of the image that is visible;
    // Picture() never holds it. Empty: nothing over the canvas.
    using Overlay = std::function<void(QPainter&, const QRect& visible)>;
    void setOverlay(Overlay overlay);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool held_ = false;
    Overlay overlay_;
};

// Dispatches every pending event, running its handlers inside this call, and
// returns without waiting for new ones; nothing while held.
class QtEventPump : public EventPump {
  public:
    void ProcessMessages() override;
    // While held, events wait until the drawing has returned.
    void setHeld(bool held) { held_ = held; }

  private:
    bool held_ = false;
};
