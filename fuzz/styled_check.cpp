/*
 * Run draws the same values in two or three styles on one view and checks the relation that the
 * input names. Each drawing goes through View::Draw, which turns exceptions into a message, and
 * then through CheckOwnRules, which holds for any style. Only when these pass are the pictures
 * compared pixel by pixel, either for equality or by the order in which the colours are laid down.
 * The first broken rule is returned as text.
 */
#include "styled_check.h"

#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "numbertext.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

// Indexed by StyleRelation, so the order must follow that enum.
const char* const kStyleRelationNames[] = {"outline", "clip", "hidden", "seen"};

// What one drawing left.
struct Drawn {
    // Two of these are compared after both drawings are done, so the picture must outlast the next
    // drawing on the same view.
    Bitmap canvas;
    bool failed = false;
    std::string message;
    long hiddenParts = 0; // runs of hidden curves and outline drawn
};

// The colours in the order a drawing lays them down: white canvas, family 1 (red), family 2
// (green), the outline (black).
enum class Paint { White, Red, Green, Black, Other };

// Colours must match exactly; a blended or slightly different shade counts as Other. The caller
// keeps x and y inside the bitmap.
Paint PaintAt(const Bitmap& canvas, int x, int y) {
    const std::uint8_t* p = canvas.ScanLine(y) + 3 * x; // blue, green, red
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) return Paint::White;
    if (p[0] == 0 && p[1] == 0 && p[2] == 200) return Paint::Red;
    if (p[0] == 0 && p[1] == 180 && p[2] == 0) return Paint::Green;
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) return Paint::Black;
    return Paint::Other;
}

// The names stand in the order of Paint, whose value is the index.
const char* Named(Paint paint) {
    constexpr const char* kNames[] = {"white", "red", "green", "black", "another colour"};
    return kNames[static_cast<int>(paint)];
}

struct Where {
    int x, y;
};

std::string At(Where w) {
    std::string at = "(";
    at += std::to_string(w.x);
    at += ", ";
    at += std::to_string(w.y);
    return at + ")";
}

std::string StyleName(const DrawStyle& style) {
    std::string name = std::string("hidden ") + HiddenLinesWord(style.hidden);
    if (style.outline) name += " outline";
    if (style.clip) name += " clip";
    return name;
}

// The first pixel of which the test holds, or nullopt: test(x, y).
template <class Test> std::optional<Where> FirstPixel(const Bitmap& canvas, Test test) {
    // Rows are searched from y = 0 and each from x = 0. The tests below often read a second
    // picture at the same coordinates, so both must have the same size.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (test(x, y)) return Where{x, y};
    return std::nullopt;
}

// A failed drawing has its colours checked too, on whatever it painted before the error. An
// unexpected exception is caught by the message test, since the prefix that Draw puts before it
// matches none of the three texts.
std::string CheckOwnRules(const Drawn& d, const DrawStyle& style) {
    if (d.failed && d.message != "Floating point overflow" &&
        d.message != "Floating point division by zero" && d.message != "Invalid floating point operation")
        return StyleName(style) + ": an error that is not one of the float layer's messages: " + d.message;
    if (auto at = FirstPixel(d.canvas, [&](int x, int y) { return PaintAt(d.canvas, x, y) == Paint::Other; }))
        return StyleName(style) + ": pixel " + At(*at) +
               " has a colour that is neither the wire's nor the outline's";
    if (style.hidden == HiddenLines::Hide && d.hiddenParts != 0)
        return "hidden hide: a hidden part was drawn";
    return {};
}

std::string Ending(const Drawn& d) {
    return d.failed ? "\"" + d.message + "\"" : "a picture";
}

// b draws every line that a draws, and perhaps more: each pixel of b was last painted by the
// same line as in a or a later one, so its colour comes at the same place in the order or later.
std::string CheckDrawnOver(const Drawn& a, const DrawStyle& sa, const Drawn& b, const DrawStyle& sb) {
    // The order of Paint does the work: red (1) in a and black (3) in b passes, green (2) in a and
    // red (1) in b is a fault. Other would rank last and pass here, but CheckOwnRules has already
    // refused it.
    if (auto at = FirstPixel(a.canvas,
                             [&](int x, int y) { return PaintAt(b.canvas, x, y) < PaintAt(a.canvas, x, y); }))
        return "pixel " + At(*at) + " is painted " + Named(PaintAt(a.canvas, at->x, at->y)) + " with " +
               StyleName(sa) + ", " + Named(PaintAt(b.canvas, at->x, at->y)) + " with " + StyleName(sb);
    return {};
}

} // namespace

StyledInput DecodeStyledInput(const std::uint8_t* data, std::size_t size) {
    StyledInput input;
    // Without a first byte the defaults stand, and data is not read.
    if (size == 0) return input;
    const std::uint8_t b = data[0];
    constexpr HiddenLines kHidden[] = {HiddenLines::Show, HiddenLines::Dashed, HiddenLines::Hide,
                                       HiddenLines::Dashed};
    // For example 0x2B, binary 00101011, gives the outline, dashed hidden lines (bits 1-2 are 1),
    // clipping, and relation 2, Hidden. Bits 6 and 7 are ignored.
    input.style.outline = (b & 1) != 0;
    input.style.hidden = kHidden[(b >> 1) & 3];
    input.style.clip = (b & 8) != 0;
    input.relation = static_cast<StyleRelation>((b >> 4) & 3);
    input.drawing = DecodeDrawingInput(data + 1, size - 1);
    return input;
}

std::string DescribeStyledInput(const StyledInput& input) {
    return std::string("relation ") + kStyleRelationNames[static_cast<int>(input.relation)] + ", " +
           StyleName(input.style) + ", " + DescribeDrawingInput(input.drawing);
}

// Members are destroyed in reverse order, so the plot object goes before the tally and the
// platform it was given.
struct StyledChecker::View {
    HeadlessPlatform platform;
    DrawTally tally;
    std::unique_ptr<TDraw3D> draw3d;
    std::array<double, kParameterCount> values{};

    // The start canvas is set up only here; Renew later swaps the plot object on the same platform
    // without repeating it.
    View() {
        Renew();
        SetUpStartCanvas(*draw3d);
    }
    void Renew() {
        draw3d = std::make_unique<TDraw3D>(platform.panel, platform.image, platform.events);
        draw3d->Observer = &tally;
    }

    Drawn Draw(const DrawStyle& style) {
        TDraw3D& v = *draw3d;
        // The fields are stored again before each drawing, so that each starts from the same
        // numbers whatever the one before left in them. The tally is reset for the same reason:
        // hiddenParts must count this drawing alone.
        for (int i = 0; i < kParameterCount; ++i)
            v.*kParameterFields[i].value = values[i];
        v.Style = style;
        tally.Reset();
        Drawn d;
        try {
            v.DrawSurface();
        } catch (const MathError& e) {
            d.failed = true;
            d.message = e.what();
        } catch (const std::exception& e) {
            d.failed = true;
            d.message = std::string("an unexpected exception: ") + e.what();
        }
        d.canvas = platform.image.Picture();
        d.hiddenParts = tally.partsHidden;
        return d;
    }
};

StyledChecker::StyledChecker() : view_(std::make_unique<View>()) {}

// Defined here because the unique_ptr needs the complete View to delete it, and the header only
// declares that type.
StyledChecker::~StyledChecker() = default;

std::string StyledChecker::Run(const StyledInput& input) {
    View& view = *view_;
    view.Renew();
    TDraw3D& v = *view.draw3d;
    if (input.drawing.fromTexts) {
        try {
            ReadParameters(v, input.drawing.texts);
        } catch (const std::exception&) {
            return {}; // reading is the drawing checker's
        }
        // Texts are converted once and the resulting numbers kept, so each drawing of this input
        // works from identical values.
        for (int i = 0; i < kParameterCount; ++i)
            view.values[i] = v.*kParameterFields[i].value;
    } else {
        view.values = input.drawing.values;
        for (int i = 0; i < kParameterCount; ++i)
            v.*kParameterFields[i].value = view.values[i];
    }

    const DrawStyle base = input.style;

    // Draws in one style and checks what every drawing must hold.
    std::string fault;
    // Only the first fault is kept and later drawings still run, so each case tests fault once its
    // drawings are done.
    auto draw = [&](const DrawStyle& style) {
        Drawn d = view.Draw(style);
        if (fault.empty()) fault = CheckOwnRules(d, style);
        return d;
    };

    switch (input.relation) {
    case StyleRelation::Outline: {
        // Both settings are forced, so the outline bit of the input makes no difference in this
        // case.
        DrawStyle without = base, with = base;
        without.outline = false;
        with.outline = true;
        const Drawn a = draw(without), b = draw(with);
        if (!fault.empty()) return fault;
        // The wire comes first and ends alike; the outline is drawn over it.
        if (a.failed && (!b.failed || b.message != a.message))
            return StyleName(without) + " ends in " + Ending(a) + ", with the outline in " + Ending(b);
        // When only the outlined drawing fails, the code goes on: what it painted before the error
        // must still differ from the plain picture in black pixels alone.
        if (a.failed) return {};
        if (auto at = FirstPixel(a.canvas, [&](int x, int y) {
                const Paint pb = PaintAt(b.canvas, x, y);
                return pb != PaintAt(a.canvas, x, y) && pb != Paint::Black;
            }))
            return "pixel " + At(*at) + " differs with the outline (" + StyleName(with) +
                   ") and is not black";
        return {};
    }
    case StyleRelation::Clip: {
        DrawStyle without = base, with = base;
        without.clip = false;
        with.clip = true;
        const Drawn a = draw(without), b = draw(with);
        if (!fault.empty()) return fault;
        // Clipping decides only which pixels of a line are drawn, never what is computed.
        if (a.failed != b.failed || a.message != b.message)
            return StyleName(without) + " ends in " + Ending(a) + ", " + StyleName(with) + " in " + Ending(b);
        // Reached also when both drawings fail with the same message; their unfinished pictures
        // are then held to the same order.
        return CheckDrawnOver(a, without, b, with);
    }
    case StyleRelation::Hidden: {
        DrawStyle hide = base, dashed = base;
        hide.hidden = HiddenLines::Hide;
        dashed.hidden = HiddenLines::Dashed;
        const Drawn a = draw(hide), b = draw(dashed);
        if (!fault.empty()) return fault;
        // The dashes add computations (and so may fail where hiding does not), never take any away.
        if (a.failed && !b.failed) return StyleName(hide) + " ends in " + Ending(a) + ", dashed in a picture";
        // If both fail, their messages may differ, and unfinished pictures are not compared, as
        // the two may have stopped at different places.
        if (a.failed || b.failed) return {};
        return CheckDrawnOver(a, hide, b, dashed);
    }
    case StyleRelation::Seen: {
        // Whether anything is hidden: with clipping every hidden run is drawn, so counted.
        const DrawStyle probe{false, HiddenLines::Dashed, true};
        const Drawn p = draw(probe);
        if (!fault.empty()) return fault;
        // A failed probe may have stopped before reaching a hidden part, so its count of zero
        // would prove nothing.
        if (p.failed || p.hiddenParts != 0) return {};
        DrawStyle styled = base, shown = base;
        styled.outline = shown.outline = false;
        // With Show left in place the two styles would be equal and the comparison would say
        // nothing.
        if (styled.hidden == HiddenLines::Show) styled.hidden = HiddenLines::Dashed;
        shown.hidden = HiddenLines::Show;
        // The probe's picture is reused when the style is the same, for example for a clipped
        // input with dashed lines, which saves a drawing.
        const Drawn a = styled == probe ? p : draw(styled);
        const Drawn b = draw(shown);
        if (!fault.empty()) return fault;
        if (a.failed != b.failed || a.message != b.message)
            return "nothing is hidden, yet " + StyleName(styled) + " ends in " + Ending(a) + ", " +
                   StyleName(shown) + " in " + Ending(b);
        // Here the pictures must be equal in every pixel; a later colour is no excuse, as it is in
        // CheckDrawnOver.
        if (auto at = FirstPixel(
                a.canvas, [&](int x, int y) { return PaintAt(a.canvas, x, y) != PaintAt(b.canvas, x, y); }))
            return "nothing is hidden, yet pixel " + At(*at) + " differs between " + StyleName(styled) +
                   " and " + StyleName(shown);
        return {};
    }
    }
    // Reached only for a relation outside the enum's four; decoding masks it to 0 to 3, so decoded
    // inputs return from within the switch.
    return {};
}
