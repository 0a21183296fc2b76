#pragma once

// What the engine needs of the windowing platform, and nothing more: the view's
// panel and image control (their size and alignment, the image's bitmap and an
// immediate repaint) and the processing of pending events. The Qt program and
// the headless tools each implement these.

#include "bitmap.h"

enum class Align { None, Client };

// A control whose size the engine sets and reads. The size is kept here so that
// reading it costs nothing; a platform control follows it through Resized().
class Control {
  public:
    virtual ~Control() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width) {
        width_ = width;
        Resized();
    }
    void SetHeight(int height) {
        height_ = height;
        Resized();
    }
    virtual void SetAlign(Align align) { align_ = align; }
    Align GetAlign() const { return align_; }

  protected:
    virtual void Resized() {}

  private:
    int width_ = 0;
    int height_ = 0;
    Align align_ = Align::Client;
};

class PanelControl : public Control {};

// The image control: shows Picture() one to one from its top-left corner.
class ImageControl : public Control {
  public:
    Bitmap& Picture() { return picture_; }
    const Bitmap& Picture() const { return picture_; }

    virtual void SetVisible(bool visible) { visible_ = visible; }
    bool Visible() const { return visible_; }

    // Brings the screen up to date with the bitmap before returning.
    virtual void Repaint() = 0;

  private:
    Bitmap picture_;
    bool visible_ = false;
};

// The application's "process all pending events": dispatches what is pending,
// running its handlers inside this call, and returns without waiting.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void ProcessMessages() = 0;
};
