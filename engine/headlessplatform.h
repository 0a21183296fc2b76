#pragma once

// The platform without a display, for the renderer, tests, fuzzers and benchmarks:
// repainting and event processing only count their calls; a test can hook a handler
// into the event processing to act as the user would during a drawing.

#include "draw3d.h"
#include "floatmath.h"
#include "parameters.h"
#include "platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The controls and the pump, with a long life.
struct HeadlessPlatform {
    PanelControl panel;
    HeadlessImage image;
    HeadlessEvents events;
};

// The canvas memory as bytes, row padding included.
inline std::vector<std::uint8_t> CanvasBytes(const Bitmap& canvas) {
    return {canvas.Bits(), canvas.Bits() + static_cast<std::size_t>(canvas.BytesPerLine()) * canvas.Height()};
}

// Draws what the plot state holds in the style, as Start draws it: an arithmetic error ends
// the drawing, whose partial picture stays, and its message is returned.
inline std::optional<std::string> DrawInStyle(TDraw3D& draw3d, const DrawStyle& style) {
    draw3d.Style = style;
    try {
        draw3d.DrawSurface();
    } catch (const MathError& e) {
        return e.what();
    }
    return std::nullopt;
}

// The plot object on the headless platform, set up as the program sets it up at start-up,
// and with the texts read when given (as Start reads them; a failure throws as
// ReadParameters does). Large (the point buffer and the sine tables): keep it on the heap.
struct HeadlessDrawing {
    HeadlessDrawing() { SetUpStartCanvas(draw3d); }
    explicit HeadlessDrawing(const ParameterTexts& texts) : HeadlessDrawing() {
        ReadParameters(draw3d, texts);
    }
    HeadlessDrawing(const HeadlessDrawing&) = delete;
    HeadlessDrawing& operator=(const HeadlessDrawing&) = delete;

    const Bitmap& Canvas() const { return platform.image.Picture(); }

    // The values drawn in the style on the canvas as it is (DrawInStyle).
    std::optional<std::string> Draw(const ParameterValues& values, const DrawStyle& style = {}) {
        StoreParameters(draw3d, values);
        return DrawInStyle(draw3d, style);
    }

    HeadlessPlatform platform;
    TDraw3D draw3d{platform.panel, platform.image, platform.events};
};
