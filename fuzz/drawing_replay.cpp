/*
 * Decodes bytes into the parameters of a drawing, runs the engine on them and holds the outcome
 * against a second drawing built here from the loop rules. Two views, each with its own platform,
 * recorder and plot object, are kept in step: a run stores the same parameters in both, lets the
 * engine draw on one and replays on the other. Texts that fail to convert end the run earlier,
 * after a check that nothing was drawn. State carries over between runs, so fields and canvases
 * must agree at the end of one for the next comparison to mean anything.
 */
#include "drawing_replay.h"

#include "conversion_check.h"
#include "doublebits.h"
#include "draw3d.h"
#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "numbertext.h"
#include "quotedtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using Ext = Extended;

const Ext kHundredth = Ext(1) / 100; // nearest to 0.01, as 0.01L

// The three arithmetic messages of the engine's float layer (engine/floatmath.h): the only
// errors a drawing may end in.
const char* const kFloatLayerMessages[] = {"Floating point overflow", "Floating point division by zero",
                                           "Invalid floating point operation"};

bool IsFloatLayerMessage(std::string_view message) {
    for (const char* known : kFloatLayerMessages)
        if (message == known) return true;
    return false;
}

// One limit for both families together, since the tally's progress steps run on from the first
// family into the second.
constexpr long kRunawaySteps = 4L * CurveCapacity;

// Not derived from std::exception, so a handler for that type cannot take it for an ordinary
// error; Draw catches it by its own type.
struct RunawayDrawing {};

// The engine's tally, ending a drawing that runs away.
class Recorder : public DrawTally {
  public:
    // The base counts the step first, so the test sees the new total. The replay's loops have no
    // such limit: Run reaches them only after the engine's drawing has ended.
    void ProgressStep() override {
        DrawTally::ProgressStep();
        // Far more curves than the loop rules allow: a loop that does not end.
        if (progressSteps > kRunawaySteps) throw RunawayDrawing{};
    }
    // Refused lines count too, so the sum compares how many lines were handed over, whatever
    // became of them.
    long Lines() const { return linesDrawn + linesRefused; }
    // A family other than 1 and 2 among the curves, or 0.
    int BadFamily() const {
        for (const Curve& curve : curves)
            if (curve.family != 1 && curve.family != 2) return curve.family;
        return 0;
    }
};

// What the replay expects a drawing to do.
struct Replayed {
    // Index 0 is family 1 and index 1 is family 2. After an error they keep the curves listed
    // before it.
    std::vector<unsigned> curves[2];
    long progressSteps = 0;
    std::optional<std::string> error;
};

// Running values the way the loops produce them: the start value, then successive sums with
// the step, each stored as a double. pointAt(value) gives the point for each value; the
// curve goes on while the next sum is within the limit (compared in extended precision),
// has moved, and the buffer has room.
template <class PointAt>
unsigned BuildCurve(double& running, double start, double step, Ext limit, std::vector<TPoint3D>& points,
                    PointAt pointAt) {
    // The caller passes a field of the plot object as running, so the loop's final value stays
    // there. With start 0, step 1 and limit 2 the points are at 0, 1 and 2, the count is 3 and
    // running ends at 3. The start value gives a point even when it is already beyond the limit.
    running = start;
    unsigned count = 0;
    for (bool more = true; more;) {
        points[count++] = pointAt(running);
        // The cast makes the sum extended, so the one rounding to double happens in StoreDouble.
        const double next = StoreDouble(static_cast<Ext>(running) + step);
        // A step of zero, or one too small to change the value, ends the curve through the second
        // test. The third keeps the next write to points inside the buffer.
        more = next <= limit && next != running && count < CurveCapacity;
        running = next;
    }
    return count;
}

// The outer running value after a curve: the sum, the progress step, then the test.
bool NextCurve(double& running, double step, Ext limit, long& progressSteps) {
    // Unlike in a curve, the new value is stored and the step counted before the test, so the last
    // curve has its progress step too. Equal bounds give a step of 0: the value has not moved, and
    // one curve is the whole family although the limit still holds.
    const double next = StoreDouble(static_cast<Ext>(running) + step);
    const bool moved = next != running;
    running = next;
    ++progressSteps;
    return moved && running <= limit;
}

void DrawCurve(TDraw3D& draw3d, const std::vector<TPoint3D>& points, unsigned count) {
    // A curve of n points gives n - 1 segments. Writing i + 1 < count rather than i < count - 1
    // keeps the unsigned arithmetic from wrapping at a count of 0.
    for (unsigned i = 0; i + 1 < count; ++i)
        draw3d.DrawSegment(points[i], points[i + 1], draw3d.PenRed, draw3d.PenGreen, draw3d.PenBlue);
}

// A drawing rebuilt from the loop rules alone: no trig reuse, every point from TorusPoint,
// every segment through DrawSegment on a plot object of its own.
Replayed Replay(TDraw3D& draw3d) {
    Replayed out;
    std::vector<TPoint3D> points(CurveCapacity);
    // Whatever was listed, counted and drawn before an error is kept, so a drawing that ends early
    // can still be compared up to that point.
    try {
        draw3d.FillCanvas(255, 255, 255);
        draw3d.SetWindow(draw3d.X1, draw3d.X2, draw3d.Y1, draw3d.Y2);
        draw3d.PenRed = 200;
        draw3d.PenGreen = 0;
        draw3d.PenBlue = 0;
        // The subtraction and the scaling are both done in extended precision and rounded once on
        // storing. Bounds 0 and 2 give a step of about 0.02; decreasing bounds give a negative
        // one.
        draw3d.DFi = StoreDouble((static_cast<Ext>(draw3d.Fi2) - draw3d.Fi1) * kHundredth);
        draw3d.DPsi = StoreDouble((static_cast<Ext>(draw3d.Psi2) - draw3d.Psi1) * kHundredth);

        // Fi is both the outer running value and what the point function reads, so it must not
        // change while a curve is built. The do loop draws a first curve even for decreasing
        // bounds.
        draw3d.Fi = draw3d.Fi1;
        do {
            const unsigned n = BuildCurve(draw3d.Psi, draw3d.Psi1, draw3d.DPsi, draw3d.Psi2, points,
                                          [&draw3d](double psi) { return TorusPoint(3, 1, draw3d.Fi, psi); });
            // Listed before its segments are drawn: a curve whose drawing fails still counts,
            // while one that fails during the building of its points does not.
            out.curves[0].push_back(n);
            DrawCurve(draw3d, points, n);
        } while (NextCurve(draw3d.Fi, draw3d.DFi, draw3d.Fi2, out.progressSteps));

        draw3d.PenRed = 0;
        draw3d.PenGreen = 180;
        draw3d.PenBlue = 0;
        // The first family left Psi at the value that ended its last curve, so the outer loop has
        // to start it again. Fi needs no such line, as BuildCurve resets it.
        draw3d.Psi = draw3d.Psi1;
        do {
            // Here the limit lies one step beyond Fi2, and the outer loop below goes one step
            // beyond Psi2 likewise. That is why this family has one value more in each direction
            // than the plain bounds would give.
            const unsigned n =
                BuildCurve(draw3d.Fi, draw3d.Fi1, draw3d.DFi, static_cast<Ext>(draw3d.Fi2) + draw3d.DFi,
                           points, [&draw3d](double fi) { return TorusPoint(3, 1, fi, draw3d.Psi); });
            out.curves[1].push_back(n);
            DrawCurve(draw3d, points, n);
        } while (NextCurve(draw3d.Psi, draw3d.DPsi, static_cast<Ext>(draw3d.Psi2) + draw3d.DPsi,
                           out.progressSteps));
    } catch (const MathError& e) {
        out.error = e.what();
    }
    return out;
}

// Names the first curve that differs, counted from 0: {101, 101} against {101, 100} reports curve
// 1. When one list is the beginning of the other, the two totals are the whole message.
std::string CompareCurves(const char* family, const std::vector<unsigned>& actual,
                          const std::vector<unsigned>& expected) {
    if (actual == expected) return {};
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    std::string what = std::string(family) + ": " + std::to_string(actual.size()) + " curves, expected " +
                       std::to_string(expected.size());
    if (i < actual.size() && i < expected.size())
        what += "; curve " + std::to_string(i) + " has " + std::to_string(actual[i]) + " points, expected " +
                std::to_string(expected[i]);
    return what;
}

// For bounds in stored form the loop rules fix the counts: increasing bounds give 100 or 101
// values in family 1 and 101 or 102 in family 2, decreasing or equal bounds a single value.
std::string CheckCountRules(const TDraw3D& draw3d, const DrawingRecord& record) {
    // Outside the stored form the steps may round differently or vanish, so no fixed counts are
    // claimed for such bounds.
    if (!IsStoredValue(draw3d.Fi1) || !IsStoredValue(draw3d.Fi2) || !IsStoredValue(draw3d.Psi1) ||
        !IsStoredValue(draw3d.Psi2))
        return {};
    struct Range {
        unsigned low, high;
    };
    // Family 1 gives 100 to 101 and family 2 gives 101 to 102. The spread of one is for the last
    // sum, which rounding may put just within the limit or just past it.
    const auto range = [](double lower, double upper, unsigned family) {
        return lower < upper ? Range{99 + family, 100 + family} : Range{1, 1};
    };
    const Range curveRange[2] = {range(draw3d.Fi1, draw3d.Fi2, 1), range(draw3d.Psi1, draw3d.Psi2, 2)};
    // The bounds are swapped against the line above: curves of family 1 are spaced over Fi and
    // their points run over Psi, and the reverse for family 2.
    const Range pointRange[2] = {range(draw3d.Psi1, draw3d.Psi2, 1), range(draw3d.Fi1, draw3d.Fi2, 2)};
    for (int f = 0; f < 2; ++f) {
        const auto& curves = record.curves[f];
        const std::size_t n = curves.size();
        const bool complete = !record.failed;
        // A drawing that ended in an error may have too few curves, but never too many, so the
        // lower bound applies to complete drawings alone.
        if (n > curveRange[f].high || (complete && n < curveRange[f].low))
            return "family " + std::to_string(f + 1) + " has " + std::to_string(n) +
                   " curves, the rules allow " + std::to_string(curveRange[f].low) + " to " +
                   std::to_string(curveRange[f].high);
        for (std::size_t i = 0; i < n; ++i)
            if (curves[i] < pointRange[f].low || curves[i] > pointRange[f].high)
                return "family " + std::to_string(f + 1) + " curve " + std::to_string(i) + " has " +
                       std::to_string(curves[i]) + " points, the rules allow " +
                       std::to_string(pointRange[f].low) + " to " + std::to_string(pointRange[f].high);
    }
    return {};
}

// The canvas may hold the white background and the two pen colours set in Replay, matched exactly,
// so a blended shade counts as a fault.
std::string CheckColours(const Bitmap& canvas) {
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* row = canvas.ScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            // The bytes of a pixel lie in the order blue, green, red.
            const std::uint8_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            const bool white = b == 255 && g == 255 && r == 255;
            const bool red = b == 0 && g == 0 && r == 200;
            const bool green = b == 0 && g == 180 && r == 0;
            if (!white && !red && !green)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has the colour (" +
                       std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
        }
    }
    return {};
}

std::string CompareCanvas(const Bitmap& actual, const Bitmap& expected, const char* what) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return std::string(what) + ": the canvas changed its size";
    // The sizes must have been found equal first, since this length, taken from one canvas, is
    // used to read both.
    const std::size_t size = static_cast<std::size_t>(actual.BytesPerLine()) * actual.Height();
    const std::uint8_t* a = actual.Bits();
    const std::uint8_t* e = expected.Bits();
    if (std::memcmp(a, e, size) == 0) return {};
    std::size_t i = 0;
    // Needs no bound: memcmp has just found a difference within size.
    while (a[i] == e[i])
        ++i;
    // With 1800 bytes per line, byte 3605 is in row 2 at offset 5, which is column 1.
    const std::size_t row = i / actual.BytesPerLine(), column = i % actual.BytesPerLine() / 3;
    return std::string(what) + ": pixel (" + std::to_string(column) + ", " + std::to_string(row) +
           ") differs";
}

// Brings a finite value below 2^127 in magnitude and keeps its sign and fraction. 2^127 is 0.5 *
// 2^128; 128 % 254 - 126 is 2, so the result is 0.5 * 2^2 = 2. The new exponent lies between -126
// and 127.
double FoldIntoStoredRange(double x) {
    if (std::fabs(x) < 0x1p127) return x;
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent); // exponent 128 to 1024
    return std::ldexp(fraction, exponent % 254 - 126);
}

} // namespace

DrawingInput DecodeDrawingInput(const std::uint8_t* data, std::size_t size) {
    DrawingInput input;
    // No bytes at all mean the initial texts, whereas a lone 'T' goes on to the loop below and
    // makes the first text empty.
    if (size == 0) return input;
    char kind = static_cast<char>(data[0]);
    // The remainder is taken of the unsigned byte, so the index is 0 to 3: a byte of 6 gives 'R'.
    if (kind != 'T' && kind != 'S' && kind != 'R' && kind != 'A') kind = "TSRA"[data[0] % 4];
    ++data;
    --size;

    if (kind == 'T') {
        const std::string_view rest(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        // For "1\n2" the start moves to 4, past the size of 3, and the loop stops with two texts
        // read. For "1\n" it equals the size, so one more text is read, an empty one.
        for (int i = 0; i < kParameterCount && start <= rest.size(); ++i) {
            const std::size_t end = std::min(rest.find('\n', start), rest.size());
            input.texts[i] = std::string(rest.substr(start, end - start));
            start = end + 1;
        }
        return input;
    }

    input.fromTexts = false;
    for (int i = 0; i < kParameterCount; ++i) {
        // Set first, so that each way of skipping a value below leaves the initial one in place.
        input.values[i] = ConvertEntry(kParameterFields[i].initialText, kParameterFields[i].label);
        if (size < sizeof(double)) continue;
        double x;
        // Copied rather than read through a pointer, because the bytes after the kind byte have no
        // guaranteed alignment for a double.
        std::memcpy(&x, data, sizeof x); // host byte order: little-endian on x86-64
        // Moves on before the finite test, so a rejected value still uses up its eight bytes and
        // the later ones keep their places.
        data += sizeof x;
        size -= sizeof x;
        if (!std::isfinite(x)) continue;
        if (kind != 'A') x = FoldIntoStoredRange(x);
        if (kind == 'S') {
            try {
                x = ReduceToStored(x);
            } catch (const MathError&) {
                x = std::copysign(kLargestStored, x); // rounded up to 2^127
            }
        }
        input.values[i] = x;
    }
    return input;
}

std::string DescribeDrawingInput(const DrawingInput& input) {
    std::string text;
    for (int i = 0; i < kParameterCount; ++i) {
        text += i ? ", " : "";
        text += kParameterFields[i].key;
        text += '=';
        text += input.fromTexts ? Quote(input.texts[i]) : Show(input.values[i]);
    }
    return text;
}

// The plot object is declared last and so destroyed first, while the platform and the recorder it
// was connected to still exist.
struct DrawingChecker::View {
    HeadlessPlatform platform;
    Recorder recorder;
    std::unique_ptr<TDraw3D> draw3d;

    View() {
        Renew();
        SetUpStartCanvas(*draw3d);
    }
    // A view object as at start-up, on the same platform and canvas.
    void Renew() {
        // The observer has to be set again for each new plot object. The recorder's counts are
        // left alone here; Run resets them.
        draw3d = std::make_unique<TDraw3D>(platform.panel, platform.image, platform.events);
        draw3d->Observer = &recorder;
    }
    const Bitmap& Canvas() const { return platform.image.Picture(); }
    // A copy, so it can be taken before a read and compared with the fields afterwards, unlike
    // Canvas, which refers to the live picture.
    std::array<double, kParameterCount> Entered() const {
        std::array<double, kParameterCount> values;
        for (int i = 0; i < kParameterCount; ++i)
            values[i] = (*draw3d).*kParameterFields[i].value;
        return values;
    }
};

DrawingChecker::DrawingChecker() : actual_(std::make_unique<View>()), reference_(std::make_unique<View>()) {}

// Defined here because destroying the unique_ptr members needs the complete View, which the header
// only declares.
DrawingChecker::~DrawingChecker() = default;

void DrawingChecker::Reset() {
    for (View* view : {actual_.get(), reference_.get()}) {
        view->Renew();
        view->draw3d->FillCanvas(255, 255, 255);
    }
}

std::string DrawingChecker::CheckFailedStore(const ParameterTexts& texts, const Bitmap& canvasBefore,
                                             const std::array<double, kParameterCount>& fieldsBefore) {
    // The first text that does not convert on its own is where reading stops.
    int failing = -1;
    std::string expectedMessage;
    // Finds the expected failure independently, by converting the texts one at a time in reading
    // order up to the first that throws.
    for (int i = 0; i < kParameterCount && failing < 0; ++i) {
        try {
            ConvertEntry(texts[i], kParameterFields[i].label);
        } catch (const std::exception& e) {
            failing = i;
            expectedMessage = e.what();
        }
    }
    if (failing < 0) return "reading failed though every text converts: " + last_.message;
    if (last_.message != expectedMessage)
        return "reading failed with \"" + last_.message + "\", expected \"" + expectedMessage + "\"";
    // Reading can only end in a field's "is not a number" or the float layer's overflow.
    if (last_.message != "Floating point overflow" &&
        last_.message.find("\" is not a number") == std::string::npos)
        return "reading failed with neither a conversion message nor the overflow: " + last_.message;

    const std::array<double, kParameterCount> fields = actual_->Entered();
    for (int i = 0; i < kParameterCount; ++i) {
        // Reading stores as it goes: if text 2 fails, fields 0 and 1 hold their new values, and
        // field 2 and those after it keep the old ones.
        const double expected =
            i < failing ? ConvertEntry(texts[i], kParameterFields[i].label) : fieldsBefore[i];
        if (!SameBits(fields[i], expected))
            return std::string("after a failed read ") + kParameterFields[i].key + " holds " +
                   Show(fields[i]) + ", expected " + Show(expected);
    }
    if (actual_->recorder.progressSteps != 0 || actual_->recorder.Lines() != 0)
        return "a failed read still drew";
    return CompareCanvas(actual_->Canvas(), canvasBefore, "a failed read changed the canvas");
}

std::string DrawingChecker::Run(const DrawingInput& input) {
    last_ = DrawingRecord{};
    actual_->recorder.Reset();
    reference_->recorder.Reset();
    // These counters are not reset between runs, so the checks use the difference from the values
    // noted here.
    const int repaintsBefore = actual_->platform.image.repaints;
    const int eventCallsBefore = actual_->platform.events.calls;
    // A result that is present ends the run even when it is an empty string: that is a failed read
    // that behaved as it should, after which nothing is to be drawn.
    if (std::optional<std::string> stored = Store(input)) return *stored;
    if (std::optional<std::string> drawn = Draw()) return *drawn;
    if (std::string s = CheckOwnRules(); !s.empty()) return s;
    return CheckAgainstReplay(repaintsBefore, eventCallsBefore);
}

std::optional<std::string> DrawingChecker::Store(const DrawingInput& input) {
    TDraw3D& a = *actual_->draw3d;
    TDraw3D& r = *reference_->draw3d;
    if (!input.fromTexts) {
        for (int i = 0; i < kParameterCount; ++i)
            a.*kParameterFields[i].value = r.*kParameterFields[i].value = input.values[i];
        return std::nullopt;
    }
    // The reference canvas holds the same picture as the actual one between drawings.
    const Bitmap& canvasBefore = reference_->Canvas();
    // Must be taken before ReadParameters, which may change some fields and then throw.
    const std::array<double, kParameterCount> fieldsBefore = actual_->Entered();
    try {
        ReadParameters(a, input.texts);
    } catch (const NumberFormatError& e) {
        last_.failed = true;
        last_.message = e.what();
    } catch (const MathError& e) {
        last_.failed = true;
        last_.message = e.what();
    } catch (const std::exception& e) {
        return std::string("reading threw an unexpected exception: ") + e.what();
    }
    // Done after a failed read as well, because the fields stored before the failure stay in force
    // for the next run and both views must hold them.
    for (int i = 0; i < kParameterCount; ++i)
        r.*kParameterFields[i].value = a.*kParameterFields[i].value;
    last_.readFailed = last_.failed;
    if (last_.failed) return CheckFailedStore(input.texts, canvasBefore, fieldsBefore);
    return std::nullopt;
}

std::optional<std::string> DrawingChecker::Draw() {
    View& actual = *actual_;
    try {
        actual.draw3d->DrawSurface();
    } catch (const MathError& e) {
        // An arithmetic error is an accepted ending, so it is recorded rather than returned; the
        // replay decides whether it was the right one.
        last_.failed = true;
        last_.message = e.what();
    } catch (const RunawayDrawing&) {
        return "the drawing did not end: more than " + std::to_string(kRunawaySteps) + " progress steps";
    } catch (const std::exception& e) {
        return std::string("the drawing threw an unexpected exception: ") + e.what();
    }
    // Collected after an error too, as the replay must match the partial drawing as well.
    last_.curves[0] = actual.recorder.Points(1);
    last_.curves[1] = actual.recorder.Points(2);
    last_.linesHandled = actual.recorder.Lines();
    last_.progressSteps = actual.recorder.progressSteps;
    return std::nullopt;
}

// These checks need no second drawing: they look at the message, the families, the point counts
// and the colours alone.
std::string DrawingChecker::CheckOwnRules() const {
    const View& actual = *actual_;
    if (last_.failed && !IsFloatLayerMessage(last_.message))
        return "an error that is not one of the float layer's messages: " + last_.message;
    if (const int bad = actual.recorder.BadFamily()) return "a curve of family " + std::to_string(bad);
    for (const auto& family : last_.curves)
        for (unsigned count : family)
            if (count < 1 || count > CurveCapacity) return "a curve of " + std::to_string(count) + " points";
    return CheckColours(actual.Canvas());
}

std::string DrawingChecker::CheckAgainstReplay(int repaintsBefore, int eventCallsBefore) {
    const View& actual = *actual_;
    View& reference = *reference_;
    const TDraw3D& a = *actual.draw3d;
    TDraw3D& r = *reference.draw3d;
    // Relies on Store having given the reference the same parameters, and on Run having reset its
    // recorder, whose line count is used below.
    const Replayed expected = Replay(r);
    // Once both sides are known to agree on having failed, the expected message is present and can
    // be read.
    if (last_.failed != expected.error.has_value() || (last_.failed && last_.message != *expected.error))
        return "the drawing ended with " + (last_.failed ? "\"" + last_.message + "\"" : "success") +
               ", the replay with " + (expected.error ? "\"" + *expected.error + "\"" : "success");
    if (std::string s = CompareCurves("family 1", last_.curves[0], expected.curves[0]); !s.empty()) return s;
    if (std::string s = CompareCurves("family 2", last_.curves[1], expected.curves[1]); !s.empty()) return s;
    // Lines are taken from the reference's recorder, but progress steps from the replay's own
    // count, as its loops do not report them to the observer.
    if (last_.linesHandled != reference.recorder.Lines())
        return std::to_string(last_.linesHandled) + " lines handed to DrawLine, expected " +
               std::to_string(reference.recorder.Lines());
    if (last_.progressSteps != expected.progressSteps)
        return std::to_string(last_.progressSteps) + " progress steps, expected " +
               std::to_string(expected.progressSteps);
    if (actual.platform.image.repaints - repaintsBefore != last_.progressSteps ||
        actual.platform.events.calls - eventCallsBefore != last_.progressSteps)
        return "a progress step without its repaint or its event processing";
    // Compared bit for bit, so that even a zero of the other sign is reported.
    for (const PlotStateValue& field : kPlotStateValues)
        if (!SameBits(a.*field.value, r.*field.value))
            return std::string(field.name) + " is " + Show(a.*field.value) + " after the drawing, expected " +
                   Show(r.*field.value);
    if (a.PenRed != r.PenRed || a.PenGreen != r.PenGreen || a.PenBlue != r.PenBlue)
        return "the pen colour after the drawing differs from the replay's";
    // Equal canvases here are also what lets a later failed read use the reference's picture as
    // the one from before the read.
    if (std::string s =
            CompareCanvas(actual.Canvas(), reference.Canvas(), "the canvas differs from the replay's");
        !s.empty())
        return s;
    return CheckCountRules(a, last_);
}
