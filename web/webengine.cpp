// The engine as the web page calls it: the fourteen texts, Start, the gestures and the
// history as the program has them, the canvas as RGBA for a 2D canvas, and the SVG and
// command of the picture shown. Plain C functions: the page needs no binding library.
//
// The page has one thread: a drawing runs whole inside tp_draw, and what each curve
// changed on the canvas is kept, so that the page shows the curves one by one across
// animation frames and stays live meanwhile.

#include "canvassvg.h"
#include "drawobserver.h"
#include "headlessplatform.h"
#include "messages.h"
#include "parameters.h"
#include "rendercommand.h"
#include "views.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The window shrinks by this factor per wheel notch and per key, as in the program.
constexpr double kZoomPerNotch = 1.25;
constexpr double kKeyZoom = 1.25;

// The plane window after the gestures of the program's view (ui/viewnavigation.cpp):
// zoomed about the plane point shown at a canvas pixel, or moved with a drag.
PlaneWindow Zoomed(const PlaneWindow& w, double px, double py, double factor) {
    const double u = w.x1 + px * (w.x2 - w.x1) / kCanvasWidth;
    const double v = w.y2 - py * (w.y2 - w.y1) / kCanvasHeight;
    return {u + (w.x1 - u) / factor, u + (w.x2 - u) / factor, v + (w.y1 - v) / factor,
            v + (w.y2 - v) / factor};
}

PlaneWindow Panned(const PlaneWindow& w, int dx, int dy) {
    const double du = -dx * (w.x2 - w.x1) / kCanvasWidth;
    const double dv = dy * (w.y2 - w.y1) / kCanvasHeight;
    return {w.x1 + du, w.x2 + du, w.y1 + dv, w.y2 + dv};
}

// What each curve changed on the canvas: the pixels that differ after its progress step
// from before it. The engine names each line before drawing it, so the box of a line is
// compared at the next event: the next line, the progress step or the end of the drawing.
// Every pixel drawn lies in the box of its line, and lines are short: this costs little
// beside the drawing, where comparing a whole curve's box cost several times the drawing.
class CurveChanges : public DrawObserver {
  public:
    struct Change {
        std::uint32_t offset; // into the RGBA buffer
        std::uint8_t red, green, blue;
    };

    void Begin(const Bitmap& canvas) {
        canvas_ = &canvas;
        shadow_ = CanvasBytes(canvas);
        changes.clear();
        curveEnds.clear();
        pending_ = false;
    }
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override {
        ComparePending();
        if (!drawn) return;
        pending_ = true;
        box_ = {std::min(P1.X, P2.X), std::min(P1.Y, P2.Y), std::max(P1.X, P2.X), std::max(P1.Y, P2.Y)};
    }
    void ProgressStep() override { EndCurve(); }
    // After the drawing, also one cut short within a curve.
    void Finish() {
        if (pending_) EndCurve();
    }

    std::vector<Change> changes;
    std::vector<std::size_t> curveEnds; // changes[curveEnds[k-1] .. curveEnds[k]) is curve k

  private:
    struct Box {
        std::int32_t left, top, right, bottom; // inclusive, on the canvas
    };
    void EndCurve() {
        ComparePending();
        curveEnds.push_back(changes.size());
    }
    void ComparePending() {
        if (!pending_) return;
        pending_ = false;
        const Bitmap& canvas = *canvas_;
        for (int y = box_.top; y <= box_.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * canvas.BytesPerLine();
            for (int x = box_.left; x <= box_.right; ++x) {
                const std::uint8_t* p = canvas.Bits() + row + 3 * x;
                std::uint8_t* s = shadow_.data() + row + 3 * x;
                if (p[0] == s[0] && p[1] == s[1] && p[2] == s[2]) continue;
                s[0] = p[0], s[1] = p[1], s[2] = p[2];
                changes.push_back(
                    {static_cast<std::uint32_t>(4 * (y * canvas.Width() + x)), p[2], p[1], p[0]});
            }
        }
    }

    const Bitmap* canvas_ = nullptr;
    std::vector<std::uint8_t> shadow_;
    bool pending_ = false;
    Box box_{};
};

// The texts of past drawings, as the program's Back and Forward walk them.
class ViewHistory {
  public:
    void Record(const ParameterTexts& texts) {
        if (!entries_.empty()) {
            if (entries_[current_] == texts) return;
            entries_.resize(current_ + 1);
        }
        entries_.push_back(texts);
        if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
        current_ = entries_.size() - 1;
    }
    const ParameterTexts* Step(int direction) {
        if (entries_.empty()) return nullptr;
        if (direction < 0 ? current_ == 0 : current_ + 1 >= entries_.size()) return nullptr;
        current_ += direction;
        return &entries_[current_];
    }

  private:
    static constexpr std::size_t kCapacity = 1000;
    std::vector<ParameterTexts> entries_;
    std::size_t current_ = 0;
};

struct WebState {
    // The start-up view is the first one Back returns to, drawn or not.
    WebState() { history.Record(texts); }

    HeadlessDrawing drawing;
    ParameterTexts texts = DefaultParameterTexts();
    std::optional<ParameterTexts> drawnTexts; // of the last drawing, for its SVG
    CurveChanges curves;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(4 * kCanvasWidth * kCanvasHeight, 255);
    std::size_t shownChanges = 0;
    ViewHistory history;
    std::optional<ConvertedTexts> dragStart;
    int dragButton = 0;
    std::string result; // what the last call returned as a string
};

WebState& State() {
    static const std::unique_ptr<WebState> state = std::make_unique<WebState>();
    return *state;
}

// The fields' texts with their values, nullopt unless all fourteen hold numbers.
std::optional<ConvertedTexts> NumberTexts() {
    try {
        return ConvertTexts(State().texts);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool SetWindow(ParameterTexts& texts, const PlaneWindow& window) {
    const std::optional<std::array<std::string, 4>> edges = WindowTexts(window);
    if (!edges) return false;
    constexpr auto windowFields = kGroupFields<FieldGroup::Window>;
    for (int e = 0; e < 4; ++e)
        texts[windowFields[e]] = (*edges)[e];
    return true;
}

// Takes a gesture's texts unless the window map would overflow; 1 when they changed.
int Show(const ConvertedTexts& start, const ParameterTexts& texts) {
    const ConvertedTexts shown = ConvertChanges(start, texts);
    if (!WindowMapHolds(ProjectionOf(shown.values), WindowOf(shown.values), kCanvasWidth, kCanvasHeight))
        return 0;
    const bool changed = State().texts != texts;
    State().texts = texts;
    return changed;
}

// A gesture's engine work, guarded as the program guards it: an exception is reported (-1,
// its message as tp_result()) and never unwinds into the page's script.
template <class Work> int Guarded(Work&& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        State().result = ReportText(e.what());
        return -1;
    }
}

double DragDegrees(int pixels) {
    return 360 * pixels / kPixelsPerTurn;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tp_set_text(int i, const char* text) {
    if (i >= 0 && i < kParameterCount) State().texts[i] = text;
}

// The panel's initial texts, all fourteen.
EMSCRIPTEN_KEEPALIVE void tp_initial_texts() {
    State().texts = DefaultParameterTexts();
}

EMSCRIPTEN_KEEPALIVE const char* tp_text(int i) {
    return i >= 0 && i < kParameterCount ? State().texts[i].c_str() : "";
}

// Start: reads the texts as the panel does and draws. 0: drawn; 1: an arithmetic error cut
// the drawing short; 2: a text is not a number or too large, nothing drawn. The message is
// then tp_result(), in the error report's words. byCurve: keep what each curve changed (for
// Start), or only the picture, whole (for a gesture, whose step must be quick).
EMSCRIPTEN_KEEPALIVE int tp_draw(int byCurve) {
    WebState& s = State();
    try {
        ReadParameters(s.drawing.draw3d, s.texts);
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return 2;
    }
    s.history.Record(s.texts);
    s.drawnTexts = s.texts;
    // The fill comes first in a drawing: the curves change a white canvas.
    std::fill(s.rgba.begin(), s.rgba.end(), 255);
    s.shownChanges = 0;
    s.drawing.draw3d.FillCanvas(255, 255, 255);
    s.curves.Begin(s.drawing.Canvas());
    s.drawing.draw3d.Observer = byCurve ? &s.curves : nullptr;
    int status = 0;
    try {
        s.drawing.draw3d.DrawSurface();
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        status = 1;
    }
    s.drawing.draw3d.Observer = nullptr;
    if (byCurve) {
        s.curves.Finish();
        return status;
    }
    const Bitmap& canvas = s.drawing.Canvas();
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* p = canvas.Bits() + static_cast<std::size_t>(y) * canvas.BytesPerLine();
        std::uint8_t* q = s.rgba.data() + 4 * static_cast<std::size_t>(y) * canvas.Width();
        for (int x = 0; x < canvas.Width(); ++x, p += 3, q += 4)
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
    return status;
}

// The curves of the last drawing, and the canvas as it stood after the first count of them.
EMSCRIPTEN_KEEPALIVE int tp_curves() {
    return static_cast<int>(State().curves.curveEnds.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_rgba(int count) {
    WebState& s = State();
    const auto& ends = s.curves.curveEnds;
    const std::size_t end = count <= 0 ? 0 : ends[std::min<std::size_t>(count, ends.size()) - 1];
    for (; s.shownChanges < end; ++s.shownChanges) {
        const CurveChanges::Change& c = s.curves.changes[s.shownChanges];
        s.rgba[c.offset] = c.red, s.rgba[c.offset + 1] = c.green, s.rgba[c.offset + 2] = c.blue;
    }
    return s.rgba.data();
}

EMSCRIPTEN_KEEPALIVE const char* tp_result() {
    return State().result.c_str();
}

// Gestures, as the program's: each reads the texts (nothing while one is not a number),
// writes new ones and returns 1 when they are to be drawn, -1 for an error to report.
EMSCRIPTEN_KEEPALIVE int tp_drag_begin(int button) {
    State().dragButton = button;
    State().dragStart = NumberTexts();
    return State().dragStart.has_value();
}

// dx, dy: the pointer's offset from where the drag began; button 0 turns, 1 pans.
EMSCRIPTEN_KEEPALIVE int tp_drag(int dx, int dy) {
    return Guarded([&] {
        WebState& s = State();
        if (!s.dragStart) return 0;
        ParameterTexts texts = s.dragStart->texts;
        if (s.dragButton == 0)
            TurnTexts(texts, ProjectionOf(s.dragStart->values), DragDegrees(dx), DragDegrees(dy));
        else if ((dx || dy) && !SetWindow(texts, Panned(WindowOf(s.dragStart->values), dx, dy)))
            return 0;
        return Show(*s.dragStart, texts);
    });
}

namespace {

int ZoomAbout(double px, double py, double factor) {
    const std::optional<ConvertedTexts> start = NumberTexts();
    if (!start) return 0;
    const PlaneWindow window = WindowOf(start->values);
    if (window.x1 == window.x2 || window.y1 == window.y2) return 0;
    ParameterTexts texts = start->texts;
    if (!SetWindow(texts, Zoomed(window, px, py, factor))) return 0;
    return Show(*start, texts);
}

} // namespace

// The wheel about canvas pixel (px, py); notches > 0 zoom in.
EMSCRIPTEN_KEEPALIVE int tp_zoom(double px, double py, double notches) {
    return Guarded([&] { return ZoomAbout(px, py, std::pow(kZoomPerNotch, notches)); });
}

// + (in != 0) and - about the centre of the canvas.
EMSCRIPTEN_KEEPALIVE int tp_zoom_key(int in) {
    return Guarded(
        [&] { return ZoomAbout(kCanvasWidth / 2.0, kCanvasHeight / 2.0, in ? kKeyZoom : 1 / kKeyZoom); });
}

EMSCRIPTEN_KEEPALIVE int tp_turn(double turnDegrees, double tiltDegrees) {
    return Guarded([&] {
        const std::optional<ConvertedTexts> start = NumberTexts();
        if (!start) return 0;
        ParameterTexts texts = start->texts;
        TurnTexts(texts, ProjectionOf(start->values), turnDegrees, tiltDegrees);
        return Show(*start, texts);
    });
}

// The standard view by its place in the View menu (0: Isometric).
EMSCRIPTEN_KEEPALIVE int tp_view(int index) {
    return Guarded([&] {
        const std::optional<ConvertedTexts> start = NumberTexts();
        if (!start || index < 0 || index >= static_cast<int>(kStandardViews.size())) return 0;
        ParameterTexts texts = start->texts;
        ApplyView(texts, kStandardViews[index], WindowOf(start->values), kCanvasWidth, kCanvasHeight);
        return Show(*start, texts);
    });
}

// The standard view's title as the View menu shows it; empty after the last.
EMSCRIPTEN_KEEPALIVE const char* tp_view_title(int index) {
    return index >= 0 && index < static_cast<int>(kStandardViews.size()) ? kStandardViews[index].title : "";
}

EMSCRIPTEN_KEEPALIVE int tp_fit() {
    return Guarded([&] {
        const std::optional<ConvertedTexts> start = NumberTexts();
        if (!start) return 0;
        ParameterTexts texts = start->texts;
        const ParameterValues& v = start->values;
        if (!FitTexts(texts, ProjectionOf(v), WindowOf(v), kCanvasWidth, kCanvasHeight)) return 0;
        return Show(*start, texts);
    });
}

// Reset View: the start-up texts of the projection and the window; the bounds stay.
EMSCRIPTEN_KEEPALIVE int tp_reset() {
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterFields[i].group != FieldGroup::Bounds)
            State().texts[i] = kParameterFields[i].initialText;
    return 1;
}

// Back (-1) or Forward (1) through the texts drawn.
EMSCRIPTEN_KEEPALIVE int tp_history(int direction) {
    const ParameterTexts* texts = State().history.Step(direction < 0 ? -1 : 1);
    if (!texts) return 0;
    State().texts = *texts;
    return 1;
}

// Applies a link's option (--view NAME, --fit, --i1 TEXT ...) to the texts; 0 for an
// unknown one, with its message as tp_result().
EMSCRIPTEN_KEEPALIVE int tp_option(const char* name, const char* value) {
    WebState& s = State();
    const std::string key = name;
    try {
        if (key == "view") {
            const StandardView* view = FindStandardView(value);
            if (!view) throw std::invalid_argument("unknown view " + QuotedText(value));
            ApplyView(s.texts, *view, kCanvasWidth, kCanvasHeight);
        } else if (key == "fit") {
            FitTexts(s.texts, kCanvasWidth, kCanvasHeight);
        } else {
            const int i = FieldIndex(key);
            if (i < 0) throw std::invalid_argument("unknown option " + QuotedText("--" + key));
            s.texts[i] = value;
        }
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return 0;
    }
    return 1;
}

// The SVG of the picture on the canvas, byte for byte the renderer's, as tp_result(); 0, with
// the message there instead, when the canvas has none.
EMSCRIPTEN_KEEPALIVE int tp_svg() {
    WebState& s = State();
    try {
        s.result = CanvasSvg(s.drawing.Canvas(), s.drawnTexts);
        return 1;
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return 0;
    }
}

// Copy View as Command: the renderer's command line for the texts.
EMSCRIPTEN_KEEPALIVE const char* tp_command() {
    State().result = RenderCommand(State().texts);
    return State().result.c_str();
}

} // extern "C"
