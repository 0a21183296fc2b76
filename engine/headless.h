#pragma once

// The platform without a display, for tests and tools: repainting and event
// processing only count their calls; a test can hook a handler into the event
// processing to act as the user would during a drawing.

#include "draw3d.h"
#include "platform.h"

#include <functional>

class HeadlessImage : public ImageControl {
  public:
    void Repaint() override { ++repaints; }
    int repaints = 0;
};

class HeadlessEvents : public EventPump {
  public:
    void ProcessMessages() override {
        ++calls;
        if (onProcess) onProcess();
    }
    int calls = 0;
    std::function<void()> onProcess;
};

// A complete headless view: the controls and the pump, with a long life.
struct HeadlessView {
    PanelControl panel;
    HeadlessImage image;
    HeadlessEvents events;
};

// A view object on the headless platform, set up as the program sets it up at start-up.
// Large (the point buffer and the sine tables): keep it on the heap.
struct HeadlessDrawing {
    HeadlessDrawing() { SetUpStartCanvas(draw); }
    HeadlessDrawing(const HeadlessDrawing&) = delete;
    HeadlessDrawing& operator=(const HeadlessDrawing&) = delete;

    HeadlessView platform;
    TDraw3D draw{platform.panel, platform.image, platform.events};
};
