// The engine as the web page calls it: the viewing model's texts, style, gestures, actions and
// history (viewing/, as the program calls them), Start, the canvas as RGBA for a 2D canvas,
// and the SVG and command of the picture shown. Plain C functions: the page needs no binding
// library.
//
// The page has one thread: a drawing runs whole inside tp_draw, and what each curve
// changed on the canvas is kept, so that the page shows the curves one by one across
// animation frames and stays live meanwhile.

#include "actions.h"
#include "angleforms.h"
#include "axestripod.h"
#include "canvasdescription.h"
#include "canvassvg.h"
#include "drawnpicture.h"
#include "drawobserver.h"
#include "floatmath.h"
#include "gifframe.h"
#include "headlessplatform.h"
#include "imagefile.h"
#include "messages.h"
#include "palette.h"
#include "parameters.h"
#include "pdfdrawing.h"
#include "rendercommand.h"
#include "sheet.h"
#include "turntable.h"
#include "viewmodel.h"
#include "viewoptions.h"
#include "views.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
        Clear();
        canvas_ = &canvas;
        shadow_ = CanvasBytes(canvas);
    }
    // No curves kept: a gesture's drawing, shown whole.
    void Clear() {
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
    // A style's run of a curve through these pixels: what it changes lies in their box and one
    // pixel around it (an outline is two pixels wide), on the canvas. A hidden part's dashes
    // come after its runs are told, so the boxes of a curve's runs are compared together at
    // its progress step, or at the next line.
    void PartDrawn(PartKind, const std::vector<TPixel>& pixels, const DashedRun&) override {
        if (pixels.empty()) return;
        Box box = pending_ ? box_ : Box{pixels[0].X, pixels[0].Y, pixels[0].X, pixels[0].Y};
        for (const TPixel& p : pixels)
            box = {std::min(box.left, p.X - 1), std::min(box.top, p.Y - 1), std::max(box.right, p.X + 1),
                   std::max(box.bottom, p.Y + 1)};
        box_ = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, canvas_->Width() - 1),
                std::min(box.bottom, canvas_->Height() - 1)};
        pending_ = box_.left <= box_.right && box_.top <= box_.bottom;
    }
    // The marked point: what it changes lies in the box of its cross and label.
    void PointMarked(const PointImage& image, MarkLook look) override {
        ComparePending();
        Box box{image.pixel.X, image.pixel.Y, image.pixel.X, image.pixel.Y};
        const auto add = [&](TPixel p) {
            box = {std::min(box.left, p.X), std::min(box.top, p.Y), std::max(box.right, p.X),
                   std::max(box.bottom, p.Y)};
        };
        for (const MarkSegment& s : MarkSegments(image.pixel, look)) {
            add(s.from);
            add(s.to);
        }
        for (const TPixel& p : LabelPixels(LabelOrigin(image.pixel), "P"))
            add(p);
        box_ = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, canvas_->Width() - 1),
                std::min(box.bottom, canvas_->Height() - 1)};
        pending_ = box_.left <= box_.right && box_.top <= box_.bottom;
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

// Everything below but a drawing's own work (tp_draw, tp_rgba) runs once a gesture or a dialog
// at most: it is compiled for size, while this file stays at the build's level, so that the
// inline extended arithmetic's copies it gives the linker are the fast ones.
#pragma clang attribute push(__attribute__((minsize)), apply_to = function)

struct WebState {
    WebState() { model.setStartView(DefaultParameterTexts()); }

    ViewModel model;
    HeadlessDrawing drawing;
    std::optional<ParameterTexts> drawnTexts; // of the last drawing, for its SVG
    DrawStyle drawnStyle;
    CurveChanges curves;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(4 * kCanvasWidth * kCanvasHeight, 255);
    std::size_t shownChanges = 0;
    // A style's step is an entry of the history once drawn, as Start's.
    bool recordDrawing = false;
    std::string status;                // why the last step stopped where it did
    std::string result;                // what the last call returned as a string
    AxonometryFields axonometryFields; // the Axonometry dialog's, as tp_axonometry_* left them
    bool axonometryReduced = false;
    int badField = -1;                   // the field the last failure to read the texts names, or -1
    std::vector<std::uint8_t> sheetRgba; // the last sheet's pixels, for the page's PNG
    int sheetSide = 0;
    // The turntable being saved: its frames' texts and values, and those drawn so far as the
    // GIF holds them, against one colour table.
    std::vector<ConvertedTexts> turntableFrames;
    TurntableSettings turntableSettings;
    DrawStyle turntableStyle;
    Palette turntablePalette;
    std::vector<GifFrame> gifFrames;
};

WebState& State() {
    static const std::unique_ptr<WebState> state = std::make_unique<WebState>();
    return *state;
}

// The first field whose text does not convert, or -1: the page marks and focuses it.
int BadField(const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i) {
        try {
            ConvertField(texts[i], i, FieldNames::PanelLabels);
        } catch (const std::exception&) {
            return i;
        }
    }
    return -1;
}

// A failure to read the texts, in the report's words; a value too large names its field as
// the renderer's options name one (a text that is not a number names it already).
std::string TextsReport(const ParameterTexts& texts, const std::exception& e) {
    const int bad = BadField(texts);
    State().badField = bad;
    if (bad >= 0 && dynamic_cast<const MathError*>(&e))
        return ReportText(TooLargeMessage(texts[bad], kParameterFields[bad].label, e.what()));
    return ReportText(e.what());
}

// A step's answer for the page: 1 to draw, 0 for nothing; its reason of a stop kept for
// tp_status(). A style chosen is an entry of the history once drawn.
int Answer(const ViewStep& step, bool styleChosen = false) {
    State().status = step.status;
    if (step.draw && styleChosen) State().recordDrawing = true;
    return step.draw ? 1 : 0;
}

// A step's engine work, guarded as the program guards it: an exception (a field that is not a
// number, an arithmetic error) is reported (-1, its message as tp_result()) and never unwinds
// into the page's script.
template <class Work> int Guarded(Work&& work) {
    State().status.clear();
    State().badField = -1;
    try {
        return work();
    } catch (const std::exception& e) {
        State().result = TextsReport(State().model.texts(), e);
        return -1;
    }
}

std::int64_t Milliseconds(double now) {
    return static_cast<std::int64_t>(now);
}

const ViewAction* ActionAt(int index) {
    const std::vector<ViewAction>& actions = ViewActions();
    return index >= 0 && index < static_cast<int>(actions.size()) ? &actions[index] : nullptr;
}

// The words of a link's # part: split at "&", empty parts left out, each "%XX" the byte it
// stands for (a "%" without two hexadecimal digits stays as it is).
std::vector<std::string> LinkWords(std::string_view hash) {
    if (hash.starts_with('#')) hash.remove_prefix(1);
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= hash.size(); ++i) {
        if (i == hash.size() || hash[i] == '&') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else if (hash[i] == '%' && i + 2 < hash.size() && digit(hash[i + 1]) >= 0 &&
                   digit(hash[i + 2]) >= 0) {
            word += static_cast<char>(16 * digit(hash[i + 1]) + digit(hash[i + 2]));
            i += 2;
        } else {
            word += hash[i];
        }
    }
    return words;
}

const char* Returned(std::string text) {
    State().result = std::move(text);
    return State().result.c_str();
}

} // namespace

// The page's font measures the tripod's texts: the page sets engine.textAdvance before asking
// for the tripod.
EM_JS(int, PageTextAdvance, (const char* text), { return Module.textAdvance(UTF8ToString(text)); });

namespace {

// The tripod of the projection last drawn, placed on its canvas; nothing before a drawing.
TripodShapes PageTripod(int lineHeight) {
    WebState& s = State();
    if (!s.drawnTexts) return {};
    const TDraw3D& d = s.drawing.draw3d;
    const TripodFont font{[](std::string_view text) { return PageTextAdvance(std::string(text).c_str()); },
                          lineHeight};
    return TripodShapesOf(font, {0, 0, kCanvasWidth, kCanvasHeight}, {d.I1, d.I2, d.J1, d.J2, d.K1, d.K2},
                          &s.drawing.Canvas());
}

// The tripod's SVG group in the page's font (its family, size, line height, ascent and descent
// in pixels); empty before a drawing.
std::string PageTripodSvg(const char* family, double size, int lineHeight, double ascent, double descent) {
    return TripodSvg(PageTripod(lineHeight), {family, size, ascent, descent});
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tp_set_text(int i, const char* text) {
    State().model.setText(i, text);
}

// The panel's initial texts, all fourteen.
EMSCRIPTEN_KEEPALIVE void tp_initial_texts() {
    State().model.setTexts(DefaultParameterTexts());
}

// The field's key ("i1", ..., "psi2"), in reading order; empty after the last.
EMSCRIPTEN_KEEPALIVE const char* tp_field_key(int i) {
    return i >= 0 && i < kParameterCount ? kParameterFields[i].key : "";
}

EMSCRIPTEN_KEEPALIVE const char* tp_text(int i) {
    return i >= 0 && i < kParameterCount ? State().model.texts()[i].c_str() : "";
}

// The texts as they stand become the start view (a link's): Home returns there.
EMSCRIPTEN_KEEPALIVE void tp_start_view() {
    State().model.setStartView(State().model.texts(), State().model.style());
}

#pragma clang attribute pop

// Draws the texts in the view's style. start: Start, read as the panel reads the texts, what
// each curve changed kept (the page shows the curves one by one) and the view an entry of
// the history; otherwise a gesture's drawing, only the picture, whole (its step must be quick).
// 0: drawn; 1: an arithmetic error cut the drawing short; 2: a text is not a number or too
// large, nothing drawn. The message is then tp_result(), in the error report's words.
EMSCRIPTEN_KEEPALIVE int tp_draw(int start) {
    WebState& s = State();
    const ParameterTexts texts = s.model.texts();
    s.badField = -1;
    try {
        ReadParameters(s.drawing.draw3d, texts);
    } catch (const std::exception& e) {
        s.result = TextsReport(texts, e);
        s.recordDrawing = false;
        return 2;
    }
    if (start || s.recordDrawing) s.model.recordDrawn(texts);
    s.recordDrawing = false;
    s.drawnTexts = texts;
    s.drawnStyle = s.model.style();
    s.drawing.draw3d.Style = s.drawnStyle;
    // The fill comes first in a drawing: Start's curves change a white canvas; a gesture's
    // drawing is copied out whole below.
    s.shownChanges = 0;
    s.drawing.draw3d.FillCanvas(255, 255, 255);
    if (start) {
        std::fill(s.rgba.begin(), s.rgba.end(), 255);
        s.curves.Begin(s.drawing.Canvas());
    } else {
        s.curves.Clear();
    }
    s.drawing.draw3d.Observer = start ? &s.curves : nullptr;
    int status = 0;
    try {
        s.drawing.draw3d.DrawSurface();
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        status = 1;
    }
    s.drawing.draw3d.Observer = nullptr;
    if (start) {
        s.curves.Finish();
        return status;
    }
    // The picture's colours; every pixel's alpha is 255 from the start.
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

#pragma clang attribute push(__attribute__((minsize)), apply_to = function)

// What the view says over its empty canvas, until the first drawing.
EMSCRIPTEN_KEEPALIVE const char* tp_hint() {
    return kFirstScreenHint;
}

EMSCRIPTEN_KEEPALIVE const char* tp_result() {
    return State().result.c_str();
}

// Why the last step stopped where it did (a zoom or tilt stop), for the status line; empty
// when it did not.
EMSCRIPTEN_KEEPALIVE const char* tp_status() {
    return State().status.c_str();
}

// ---- the view's model: each step returns 1 when the texts are to be drawn, 0 for nothing,
// -1 for an error to report (tp_result()). now: the page's clock in milliseconds.

// kind 0 turns (the left button, one finger), 1 pans (the middle button), 2 pinches (two
// fingers: tp_pinch).
EMSCRIPTEN_KEEPALIVE void tp_drag_begin(int kind) {
    State().model.beginDrag(kind == 0 ? DragKind::Turn : kind == 1 ? DragKind::Pan : DragKind::Pinch);
}

// Two fingers: their spread's ratio to where it began zooms about canvas pixel (px, py), where
// their centre began, and the centre's offset (dx, dy) moves the window.
EMSCRIPTEN_KEEPALIVE int tp_pinch(double px, double py, double factor, int dx, int dy) {
    return Guarded([&] { return Answer(State().model.pinch(px, py, factor, dx, dy)); });
}

// The canvas's text alternative: the picture last drawn (the texts before any drawing), its
// view, window, bounds and style in words. Kept apart from tp_result(): a drawing that failed
// is described before its report is read.
EMSCRIPTEN_KEEPALIVE const char* tp_canvas_description() {
    const WebState& s = State();
    static std::string description;
    description = CanvasDescription(s.drawnTexts.value_or(s.model.texts()),
                                    s.drawnTexts ? s.drawnStyle : s.model.style(), s.model.convention());
    return description.c_str();
}

// The field the last report names (a text that is not a number or too large), or -1.
EMSCRIPTEN_KEEPALIVE int tp_bad_field() {
    return State().badField;
}

// dx, dy: the pointer's offset from where the drag began.
EMSCRIPTEN_KEEPALIVE int tp_drag(int dx, int dy) {
    return Guarded([&] { return Answer(State().model.drag(dx, dy)); });
}

// The release: the drag is one step of the history; -1 for a field that is not a number.
EMSCRIPTEN_KEEPALIVE int tp_drag_end() {
    return Guarded([&] {
        State().model.endDrag();
        return 0;
    });
}

// The wheel about canvas pixel (px, py); notches > 0 zoom in.
EMSCRIPTEN_KEEPALIVE int tp_zoom(double px, double py, double notches, double now) {
    return Guarded([&] { return Answer(State().model.zoom(px, py, notches, Milliseconds(now))); });
}

// Turn By's result, in degrees.
EMSCRIPTEN_KEEPALIVE int tp_turn_by(double turnDegrees, double tiltDegrees) {
    return Guarded([&] { return Answer(State().model.turnBy(turnDegrees, tiltDegrees)); });
}

// Axonometry's result: the axes' angles and scales.
EMSCRIPTEN_KEEPALIVE int tp_axonometry(double alpha, double beta, double sx, double sy, double sz) {
    return Guarded([&] { return Answer(State().model.applyAxonometry({alpha, beta, sx, sy, sz})); });
}

// ---- the Turn By and Axonometry dialogs (viewing/angleforms.h): their words, where they open,
// what they read and refuse.

// The dialogs' labels: "turn", "tilt"; "preset", "other"; "alpha" ... "sz"; "drawing", "projection".
EMSCRIPTEN_KEEPALIVE const char* tp_dialog_label(const char* which) {
    const std::string_view w = which;
    const char* const fields[] = {"alpha", "beta", "sx", "sy", "sz"};
    for (int i = 0; i < 5; ++i)
        if (w == fields[i]) return kAxonometryLabels[i];
    if (w == "turn") return kTurnByLabels[0];
    if (w == "tilt") return kTurnByLabels[1];
    if (w == "preset") return kAxonometryPresetLabel;
    if (w == "other") return kAxonometryOtherPreset;
    if (w == "fi-curves") return kCurvesLabels[0];
    if (w == "psi-curves") return kCurvesLabels[1];
    if (w == "point-fi") return kPointLabels[0];
    if (w == "point-psi") return kPointLabels[1];
    if (w == "drawing") return kAxonometryDrawingLabel;
    if (w == "projection") return kAxonometryProjectionLabel;
    return "";
}

// Turn By with the typed texts: a step's answer, or -2 with the reason as tp_result().
EMSCRIPTEN_KEEPALIVE int tp_turn_by_typed(const char* turn, const char* tilt) {
    std::string why;
    const std::optional<TurnAngles> angles = ReadTurnAngles(turn, tilt, why);
    if (!angles) {
        State().result = why;
        return -2;
    }
    return Guarded([&] { return Answer(State().model.turnBy(angles->turn, angles->tilt)); });
}

// ---- the Curves and Mark Point dialogs (picture/viewoptions.h): read as --curves and --point.

// The texts a dialog opens with: which "curves" or "point", field 0 or 1, from the view's style.
EMSCRIPTEN_KEEPALIVE const char* tp_style_field(const char* which, int field) {
    if (field < 0 || field > 1) return "";
    const DrawStyle& style = State().model.style();
    const std::string_view w = which;
    if (w == "curves") return Returned(CurvesFieldTexts(style)[field]);
    if (w == "point") return Returned(PointFieldTexts(style)[field]);
    return "";
}

// The typed texts of which dialog: a style's step's answer, or -2 with the option's refusal as
// tp_result().
EMSCRIPTEN_KEEPALIVE int tp_style_typed(const char* which, const char* first, const char* second) {
    WebState& s = State();
    std::string why;
    const std::string_view w = which;
    const StyleFields typed{first, second};
    const std::optional<DrawStyle> style = w == "curves"  ? WithTypedCurves(s.model.style(), typed, why)
                                           : w == "point" ? WithTypedPoint(s.model.style(), typed, why)
                                                          : std::nullopt;
    if (!style) {
        s.result = why;
        return -2;
    }
    return Guarded([&] { return Answer(s.model.setStyle(*style), true); });
}

// The presets' titles in order; empty after the last.
EMSCRIPTEN_KEEPALIVE const char* tp_axonometry_preset(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAxonometryPresets))) return "";
    return FindStandardView(kAxonometryPresets[index].key)->title;
}

// Where the dialog opens for the texts as they stand: the preset's index or -1 (typed), its
// fields as tp_axonometry_field(), tp_axonometry_reduced() for the true reduction.
EMSCRIPTEN_KEEPALIVE int tp_axonometry_start() {
    WebState& s = State();
    const AxonometryStart start = AxonometryStartFor(s.model.texts());
    s.axonometryFields = AxonometryFieldTexts(start.typed);
    s.axonometryReduced = start.reduced;
    return start.preset;
}

EMSCRIPTEN_KEEPALIVE int tp_axonometry_reduced() {
    return State().axonometryReduced;
}

// A preset chosen: its fields at its drawing scales.
EMSCRIPTEN_KEEPALIVE void tp_axonometry_choose(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAxonometryPresets))) return;
    State().axonometryFields = AxonometryFieldTexts(kAxonometryPresets[index].axonometry);
}

EMSCRIPTEN_KEEPALIVE const char* tp_axonometry_field(int index) {
    return index >= 0 && index < 5 ? State().axonometryFields[index].c_str() : "";
}

// Reads the typed texts, the scales the true reduction's when reduced: 1 with the result
// ("i' = ...") as tp_result() and the fields as read (the reduced scales) as
// tp_axonometry_field(); 0 with the reason instead. apply: the axonometry is then the view's,
// and the answer is a step's (-2 for texts refused).
EMSCRIPTEN_KEEPALIVE int tp_axonometry_typed(const char* alpha, const char* beta, const char* sx,
                                             const char* sy, const char* sz, int reduced, int apply) {
    WebState& s = State();
    std::string why;
    const std::optional<Axonometry> read = ReadAxonometry({alpha, beta, sx, sy, sz}, reduced != 0, why);
    if (!read) {
        s.result = why;
        return apply ? -2 : 0;
    }
    if (apply) return Guarded([&] { return Answer(s.model.applyAxonometry(*read)); });
    s.axonometryFields = {alpha, beta, sx, sy, sz};
    if (reduced) {
        const AxonometryFields texts = AxonometryFieldTexts(*read);
        std::copy(texts.begin() + 2, texts.end(), s.axonometryFields.begin() + 2);
    }
    s.result = AxonometryResultText(*read);
    return 1;
}

// ---- the axes tripod (viewing/axestripod.h) of the projection last drawn.

// The tripod as one SVG group (TripodSvg), as tp_result(): the page paints its overlay from it,
// and Save SVG writes it. Its texts are measured by engine.textAdvance. Empty before a drawing.
EMSCRIPTEN_KEEPALIVE const char* tp_axes(const char* family, double size, int lineHeight, double ascent,
                                         double descent) {
    return Returned(PageTripodSvg(family, size, lineHeight, ascent, descent));
}

// The style's lines: outline, hidden lines (0 show, 1 dashed, 2 hide), clip; its curves and
// marked point stay.
EMSCRIPTEN_KEEPALIVE int tp_style(int outline, int hidden, int clip) {
    return Guarded([&] {
        if (hidden < 0 || hidden > 2) return 0;
        DrawStyle style = State().model.style();
        style.outline = outline != 0;
        style.hidden = static_cast<HiddenLines>(hidden);
        style.clip = clip != 0;
        return Answer(State().model.setStyle(style), true);
    });
}

EMSCRIPTEN_KEEPALIVE int tp_outline() {
    return State().model.style().outline;
}
EMSCRIPTEN_KEEPALIVE int tp_hidden() {
    return static_cast<int>(State().model.style().hidden);
}
EMSCRIPTEN_KEEPALIVE int tp_clip() {
    return State().model.style().clip;
}

// Ends the burst of keys or notches whose pause has passed by now; 1 when it did.
EMSCRIPTEN_KEEPALIVE int tp_step(double now) {
    return State().model.step(Milliseconds(now));
}

// When the burst under way ends, in the page's milliseconds; -1 when none is under way.
EMSCRIPTEN_KEEPALIVE double tp_burst_ends_at() {
    const std::optional<std::int64_t> end = State().model.burstEndsAt();
    return end ? static_cast<double>(*end) : -1;
}

// ---- the view's actions (viewing/actions.h), in the table's order: the page builds its menu,
// keys and help from them.

EMSCRIPTEN_KEEPALIVE int tp_action_count() {
    return static_cast<int>(ViewActions().size());
}

// The action's fields, each as a string: name (as ActionId names it), title, view (a standard
// view's key, for the views), keys (joined by
// a tab), menu ("" the view's menu, "View", "View/Hidden Lines"; "-" for a key of its own),
// and flags: "p" the page offers it, "s" a separator before it, "t" a toggle, "c" a choice.
EMSCRIPTEN_KEEPALIVE const char* tp_action(int index, const char* field) {
    const ViewAction* action = ActionAt(index);
    if (!action) return "";
    const std::string_view what = field;
    if (what == "name") return Returned(std::string(ActionName(action->id)));
    if (what == "title") return Returned(std::string(action->title));
    if (what == "view") return action->view >= 0 ? kStandardViews[action->view].key : "";
    if (what == "keys") {
        std::string keys;
        for (std::string_view key : action->keys)
            keys += (keys.empty() ? "" : "\t") + std::string(key);
        return Returned(keys);
    }
    if (what == "menu") return Returned(action->menu ? std::string(*action->menu) : "-");
    if (what == "flags") {
        std::string flags;
        if (action->faces & kPage) flags += 'p';
        if (action->separatorBefore) flags += 's';
        if (action->check == ViewAction::Check::Toggle) flags += 't';
        if (action->check == ViewAction::Check::Choice) flags += 'c';
        return Returned(flags);
    }
    return "";
}

// The page's action for a key ("Shift+Left", "Ctrl+Z", "+"); -1 for none.
EMSCRIPTEN_KEEPALIVE int tp_action_for_key(const char* key) {
    const ViewAction* action = ActionForKey(key, kPage);
    return action ? static_cast<int>(action - ViewActions().data()) : -1;
}

// Runs the action on the view: 1 to draw, 0 for nothing, -1 for an error to report, 2 for one
// that is the page's own (a file, the clipboard).
EMSCRIPTEN_KEEPALIVE int tp_run_action(int index, double now) {
    const ViewAction* action = ActionAt(index);
    if (!action) return 0;
    return Guarded([&] {
        const std::optional<ViewStep> step = RunAction(State().model, *action, Milliseconds(now));
        return step ? Answer(*step, ChoosesStyle(action->id)) : 2;
    });
}

// The fields changed: the texts set since the last drawing are not the drawing's.
EMSCRIPTEN_KEEPALIVE int tp_action_enabled(int index) {
    const WebState& s = State();
    const ViewAction* action = ActionAt(index);
    return action && ActionEnabled(s.model, *action, s.drawnTexts && *s.drawnTexts != s.model.texts());
}

// 1 or 0 for a toggle or a choice, -1 for another action.
EMSCRIPTEN_KEEPALIVE int tp_action_checked(int index) {
    const ViewAction* action = ActionAt(index);
    if (!action) return -1;
    const std::optional<bool> checked = ActionChecked(State().model, *action);
    return checked ? *checked : -1;
}

// A link's # part ("#--view=dimetric&--fit&--hidden=dashed"): its parts, percent-decoded, are
// the command line's words, read by the table both programs read theirs with, from the initial
// texts; they become the start view, its style and the convention. 1: options given, to draw;
// 0: none (the initial view); -1: refused, nothing changed, the command line's message as
// tp_result().
EMSCRIPTEN_KEEPALIVE int tp_link(const char* hash) {
    WebState& s = State();
    try {
        ViewOptions options;
        const std::vector<std::string> words = LinkWords(hash);
        ApplyOptionWords(options, words);
        s.model.setConvention(options.convention);
        s.model.setStartView(options.texts, options.style);
        return words.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return -1;
    }
}

// The SVG of the picture on the canvas, byte for byte the renderer's, as tp_result(); 0, with
// the message there instead, when the canvas has none.
EMSCRIPTEN_KEEPALIVE int tp_svg() {
    WebState& s = State();
    try {
        s.result = CanvasSvg(s.drawing.Canvas(), s.drawnTexts, s.drawnStyle);
        return 1;
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return 0;
    }
}

// tp_svg with the tripod of tp_axes as one group before the drawing's end, as the program's
// Save Picture As writes it.
EMSCRIPTEN_KEEPALIVE int tp_svg_axes(const char* family, double size, int lineHeight, double ascent,
                                     double descent) {
    if (!tp_svg()) return 0;
    WebState& s = State();
    s.result.insert(s.result.rfind("</svg>"), PageTripodSvg(family, size, lineHeight, ascent, descent));
    return 1;
}

// ---- Save Sheet As and Save Turntable (picture/sheet.h, picture/turntable.h): their dialogs'
// words, and the files as the program writes them.

// "sheet-label", "sheet-first", "sheet-third", "sheet-stem", "sheet-paper", "paper-0" and
// "paper-1" (A4, A3), "sheet-text-0" to "sheet-text-2" (title, drawn by, date) and their first
// values "sheet-start-0" to "sheet-start-2"; Print…'s choices "print-0" (the view) to "print-2";
// "turntable-title", "turntable-file", "turntable-cancel", "turntable-cancelled",
// "turntable-frames", "turntable-turn", "turntable-tilt", "turntable-delay" (a label's "&"
// marks its mnemonic); the formats' dialog names, "format-png", "format-svg", "format-pdf".
EMSCRIPTEN_KEEPALIVE const char* tp_save_word(const char* which) {
    const std::string_view w = which;
    if (w == "sheet-label") return kSheetConventionLabel;
    if (w == "sheet-first") return kSheetConventionChoices[0];
    if (w == "sheet-third") return kSheetConventionChoices[1];
    if (w == "sheet-stem") return kSheetFileStem;
    if (w == "sheet-paper") return kSheetPaperLabel;
    for (int i = 0; i < 3; ++i)
        if (w == "print-" + std::to_string(i)) return kPrintChoices[i];
    if (w == "paper-0") return PaperSizeOf(Paper::A4).name;
    if (w == "paper-1") return PaperSizeOf(Paper::A3).name;
    const SheetSettings start;
    const std::string* const starts[] = {&start.title, &start.drawnBy, &start.date};
    for (int i = 0; i < 3; ++i) {
        if (w == "sheet-text-" + std::to_string(i)) return kSheetTextLabels[i];
        if (w == "sheet-start-" + std::to_string(i)) return Returned(*starts[i]);
    }
    if (w == "turntable-title") return kTurntableDialogTitle;
    if (w == "turntable-file") return kTurntableFileName;
    if (w == "turntable-cancel") return kTurntableCancel;
    if (w == "turntable-cancelled") return kTurntableCancelled;
    const char* const labels[] = {"turntable-frames", "turntable-turn", "turntable-tilt", "turntable-delay"};
    for (int i = 0; i < 4; ++i)
        if (w == labels[i]) return kTurntableLabels[i];
    for (const ImageFormatInfo& info : kImageFormats)
        if (w == "format-" + std::string(info.name)) return info.dialogFilter;
    return "";
}

// The sheet of the texts last drawn (the initial ones before any drawing), as the program
// saves it, its hidden lines left out where the view hides them, else dashed. first: first
// angle, else third; format 0 pixels (tp_sheet_rgba, tp_sheet_side), 1 the paper as SVG and 2
// as PDF (as tp_result(), its bytes as they are at tp_result_bytes()); a3: A3, else A4; the
// title block's texts as typed. 1 when made; 0 with the message as tp_result() for texts that
// cannot be drawn.
EMSCRIPTEN_KEEPALIVE int tp_sheet(int first, int format, int a3, const char* title, const char* drawnBy,
                                  const char* date) {
    WebState& s = State();
    try {
        const ParameterValues values = ConvertParameters(s.drawnTexts.value_or(DefaultParameterTexts()));
        const Convention convention = first ? Convention::FirstAngle : Convention::ThirdAngle;
        SheetSettings settings;
        settings.paper = a3 ? Paper::A3 : Paper::A4;
        settings.title = title;
        settings.drawnBy = drawnBy;
        settings.date = date;
        settings.hideHidden = s.drawnStyle.hidden == HiddenLines::Hide;
        if (format == 1) {
            s.result = SheetSvg(values, convention, nullptr, settings);
            return 1;
        }
        if (format == 2) {
            s.result = SheetPage(values, convention, nullptr, settings).Document();
            return 1;
        }
        const CellSheet sheet = DrawCellSheet(values, convention, false, nullptr, settings);
        const Bitmap& pixels = sheet.pixels;
        s.sheetSide = pixels.Width();
        s.sheetRgba.assign(4 * static_cast<std::size_t>(pixels.Width()) * pixels.Height(), 255);
        for (int y = 0; y < pixels.Height(); ++y) {
            const std::uint8_t* p = pixels.ScanLine(y);
            std::uint8_t* q = s.sheetRgba.data() + 4 * static_cast<std::size_t>(y) * pixels.Width();
            for (int x = 0; x < pixels.Width(); ++x, p += 3, q += 4)
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
        }
        return 1;
    } catch (const std::exception& e) {
        s.result = TextsReport(s.drawnTexts.value_or(DefaultParameterTexts()), e);
        return 0;
    }
}

// Print…'s page as SVG (tp_result()) with its size in millimetres: what 0, the picture last
// drawn at the PDF's true scale (tp_svg's drawing); 1 or 2, the sheet of tp_sheet's format 1 by
// the first- or third-angle convention. 1 when made; 0 with the message as tp_result().
EMSCRIPTEN_KEEPALIVE int tp_print(int what, int a3, const char* title, const char* drawnBy,
                                  const char* date) {
    WebState& s = State();
    if (what != 0) return tp_sheet(what == 1, 1, a3, title, drawnBy, date);
    if (!tp_svg()) return 0;
    // Hundredths of a millimetre, so that any scale's quarter or fifth is exact.
    const auto mm = [](int pixels) {
        const long long hundredths =
            100LL * pixels * kPdfMillimetresPerPixelNumerator / kPdfMillimetresPerPixelDenominator;
        return std::to_string(hundredths / 100) + "." + std::to_string(100 + hundredths % 100).substr(1) +
               "mm";
    };
    const std::string from =
        "width=\"" + std::to_string(kCanvasWidth) + "\" height=\"" + std::to_string(kCanvasHeight) + "\"";
    const std::size_t at = s.result.find(from);
    if (at == std::string::npos) return 0;
    s.result.replace(at, from.size(),
                     "width=\"" + mm(kCanvasWidth) + "\" height=\"" + mm(kCanvasHeight) + "\"");
    return 1;
}

// The Save Turntable dialog's fields as it first opens, in its order, as the program's shows
// them: "72", "5.00", "0.00", "40".
EMSCRIPTEN_KEEPALIVE const char* tp_turntable_default(int i) {
    const TurntableSettings settings;
    // Two decimals, as the program's spin boxes show degrees.
    const auto degrees = [](double value) {
        const long long hundredths = std::llround(std::fabs(value) * 100);
        const std::string cents = std::to_string(100 + hundredths % 100).substr(1);
        return (value < 0 ? "-" : "") + std::to_string(hundredths / 100) + "." + cents;
    };
    if (i == 0) return Returned(std::to_string(settings.frames));
    if (i == 1) return Returned(degrees(settings.turnDegrees));
    if (i == 2) return Returned(degrees(settings.tiltDegrees));
    if (i == 3) return Returned(std::to_string(settings.delayMs));
    return "";
}

// tp_result()'s bytes as they are, and their number: a file's bytes, not a text to decode.
EMSCRIPTEN_KEEPALIVE const char* tp_result_bytes() {
    return State().result.data();
}
EMSCRIPTEN_KEEPALIVE int tp_result_size() {
    return static_cast<int>(State().result.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_sheet_rgba() {
    return State().sheetRgba.data();
}
EMSCRIPTEN_KEEPALIVE int tp_sheet_side() {
    return State().sheetSide;
}

// A turntable of the texts and style as they stand, with the dialog's typed settings: its
// frames' texts checked before any is drawn, as the program checks them. The number of
// frames; -2 with the reason as tp_result() for settings refused; -1 with the message there
// for texts that cannot be drawn.
EMSCRIPTEN_KEEPALIVE int tp_turntable_begin(const char* frames, const char* turn, const char* tilt,
                                            const char* delay) {
    WebState& s = State();
    s.gifFrames.clear();
    s.turntableFrames.clear();
    s.turntablePalette = Palette();
    std::string why;
    const std::optional<TurntableSettings> settings = ReadTurntableSettings(frames, turn, tilt, delay, why);
    if (!settings) {
        s.result = why;
        return -2;
    }
    return Guarded([&] {
        ConvertParameters(s.model.texts()); // reported as Start reports them
        s.turntableSettings = *settings;
        s.turntableStyle = s.model.style();
        s.turntableFrames = TurntableFrames(s.model.texts(), *settings);
        return static_cast<int>(s.turntableFrames.size());
    });
}

// Draws frame k (in order, from 0) and keeps it as the GIF holds it: 1, or 0 with the message
// as tp_result() when the frames cannot be a GIF. A drawing cut short by an arithmetic error
// stays as drawn, as in the program's save.
EMSCRIPTEN_KEEPALIVE int tp_turntable_frame(int k) {
    WebState& s = State();
    if (k != static_cast<int>(s.gifFrames.size()) || k >= static_cast<int>(s.turntableFrames.size()))
        return 0;
    try {
        const DrawnPicture picture(s.turntableFrames[k].values, false, false, s.turntableStyle);
        s.gifFrames.push_back(
            IndexGifFrame(s.turntablePalette, picture.Canvas(), s.turntableSettings.delayMs, k + 1));
        return 1;
    } catch (const std::exception& e) {
        s.result = ReportText(e.what());
        return 0;
    }
}

// The turntable's GIF as the page's writer takes it: "width", "height", "colours", "bits" (of
// the colour table), "disposal", "loops"; "colour" k as 0xRRGGBB; frame k's "delay" in
// hundredths of a second.
EMSCRIPTEN_KEEPALIVE int tp_turntable_info(const char* what, int k) {
    const WebState& s = State();
    const std::string_view w = what;
    if (w == "width") return kCanvasWidth;
    if (w == "height") return kCanvasHeight;
    if (w == "colours") return s.turntablePalette.Size();
    if (w == "bits") return s.turntablePalette.Depth();
    if (w == "colour")
        return k >= 0 && k < s.turntablePalette.Size() ? static_cast<int>(s.turntablePalette.Colour(k)) : 0;
    if (w == "delay") return k >= 0 && k < static_cast<int>(s.gifFrames.size()) ? s.gifFrames[k].delay : 0;
    if (w == "disposal") return kGifDisposal;
    if (w == "loops") return kGifLoops;
    return 0;
}

// Frame k's indices into the colour table, one byte a pixel, top row first.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_turntable_indices(int k) {
    const WebState& s = State();
    return k >= 0 && k < static_cast<int>(s.gifFrames.size()) ? s.gifFrames[k].indices.data() : nullptr;
}

// The turntable's memory given back once its file is made.
EMSCRIPTEN_KEEPALIVE void tp_turntable_end() {
    WebState& s = State();
    s.gifFrames = {};
    s.turntableFrames = {};
}

// "Saving turntable.gif: frame 17 of 72".
EMSCRIPTEN_KEEPALIVE const char* tp_turntable_progress(int frame) {
    const WebState& s = State();
    return Returned(
        TurntableProgressText(kTurntableFileName, frame, static_cast<int>(s.turntableFrames.size())));
}

// Copy View as Command: the renderer's command line for the texts last drawn (the fields' before
// any drawing) and the style; fields: Copy Fields as Command's, for the texts as typed.
EMSCRIPTEN_KEEPALIVE const char* tp_command(int fields) {
    const WebState& s = State();
    const ParameterTexts& texts = fields ? s.model.texts() : s.drawnTexts.value_or(s.model.texts());
    return Returned(RenderCommand(texts, s.model.style()));
}

} // extern "C"

#pragma clang attribute pop
