#include "viewmodel.h"

#include "angleforms.h"

#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(Zoomed, KeepsThePlanePointUnderThePointer) {
    const PlaneWindow w{-5, 5, -3, 3};
    const PlaneWindow centre = Zoomed(w, 300, 250, 600, 500, 1.25);
    EXPECT_DOUBLE_EQ(centre.x1, -4);
    EXPECT_DOUBLE_EQ(centre.x2, 4);
    EXPECT_DOUBLE_EQ(centre.y1, -2.4);
    EXPECT_DOUBLE_EQ(centre.y2, 2.4);
    // The top-left corner shows (x1, y2), which stays where it is.
    const PlaneWindow corner = Zoomed(w, 0, 0, 600, 500, 1 / 1.25);
    EXPECT_DOUBLE_EQ(corner.x1, -5);
    EXPECT_DOUBLE_EQ(corner.y2, 3);
    EXPECT_DOUBLE_EQ(corner.x2, 7.5);
    EXPECT_DOUBLE_EQ(corner.y1, -4.5);

    const PlaneWindow moved = Panned(w, 60, -50, 600, 500);
    EXPECT_DOUBLE_EQ(moved.x1, -6);
    EXPECT_DOUBLE_EQ(moved.x2, 4);
    EXPECT_DOUBLE_EQ(moved.y1, -3.6);
    EXPECT_DOUBLE_EQ(moved.y2, 2.4);
}

// Whole notches zoom by powers of 1.25 exactly; 120 fine steps make a notch, within the last bit.
TEST(ZoomFactor, IsExactForWholeNotchesAndMakesANotchOfFineSteps) {
    const struct {
        double notches, factor;
    } cases[] = {{1, 1.25}, {2, 1.5625}, {3, 1.953125}, {-1, 0.8}, {-2, 0.64}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomFactor(c.notches), c.factor) << c.notches;
    EXPECT_NEAR(ZoomFactor(1 / 120.0), 1.001861259591601973, 3e-16);
    EXPECT_NEAR(ZoomFactor(0.5), std::sqrt(1.25), 1e-15);
    EXPECT_NEAR(ZoomFactor(-0.25) * ZoomFactor(0.25), 1, 1e-15);
    EXPECT_GT(ZoomFactor(1e300), 1); // a wild angle is a big zoom in, not an overflow
    EXPECT_LT(ZoomFactor(-1e300), 1);
}

ParameterTexts textsWith(const char* x1) {
    return DefaultTextsWith({{"x1", x1}});
}

TEST(ViewHistory, StepsBackAndForwardAndForgetsWhatLayAheadOfANewEntry) {
    ViewHistory history;
    EXPECT_EQ(history.back(), std::nullopt);
    EXPECT_EQ(history.forward(), std::nullopt);
    history.record(textsWith("-1"));
    history.record(textsWith("-1")); // the same texts again: no entry
    history.record(textsWith("-2"));
    history.record(textsWith("-3"));
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(history.back(), textsWith("-2"));
    EXPECT_EQ(history.back(), textsWith("-1"));
    EXPECT_EQ(history.back(), std::nullopt);
    EXPECT_EQ(history.forward(), textsWith("-2"));
    history.record(textsWith("-2")); // drawing the entry shown changes nothing
    EXPECT_EQ(history.forward(), textsWith("-3"));
    EXPECT_EQ(history.back(), textsWith("-2"));
    history.record(textsWith("-4"));
    EXPECT_EQ(history.forward(), std::nullopt);
    EXPECT_EQ(history.back(), textsWith("-2"));
}

TEST(ViewHistory, KeepsTheNewestEntriesUpToItsCapacity) {
    ViewHistory history;
    for (std::size_t i = 0; i < ViewHistory::kCapacity + 5; ++i)
        history.record(textsWith(std::to_string(i).c_str()));
    EXPECT_EQ(history.size(), ViewHistory::kCapacity);
    std::optional<ParameterTexts> oldest;
    while (const auto texts = history.back())
        oldest = texts;
    EXPECT_EQ(oldest, textsWith("5"));
}

// ---------------------------------------------------------------- the model

// A model at the program's start: the default texts, drawn.
struct Started {
    Started() { model.setStartView(DefaultParameterTexts()); }
    ViewModel model;
};

TEST(ViewModel, AnOperationConvertsWhatItWritesAndATurnAndItsReverseEndOnTheStartTexts) {
    Started s;
    const ViewStep right = s.model.turn(15, 0, 0);
    ASSERT_TRUE(right.draw);
    ASSERT_TRUE(right.converted);
    EXPECT_EQ(right.converted->texts, s.model.texts());
    EXPECT_EQ(right.converted->values, ConvertTexts(s.model.texts()).values);
    s.model.turn(-15, 0, 1);
    EXPECT_EQ(s.model.texts(), DefaultParameterTexts());
    // 24 steps of 15 degrees from isometric go once round and end where they began.
    s.model.applyView(0);
    const ParameterTexts isometric = s.model.texts();
    for (int n = 0; n < 24; ++n)
        s.model.turn(15, 0, n);
    EXPECT_EQ(s.model.texts(), isometric);
}

// The history gets one entry per drag or burst; a burst ends when the face says the time
// has passed its pause, and not before.
TEST(ViewModel, OneStepPerDragOrBurstWithTheTimeFromTheCaller) {
    Started s;
    ViewModel& m = s.model;
    m.beginDrag(DragKind::Turn);
    for (int x = 2; x <= 120; x += 2)
        m.drag(x, x / 4);
    m.endDrag();
    const ParameterTexts dragged = m.texts();
    EXPECT_NE(dragged, DefaultParameterTexts());
    for (int n = 0; n < 5; ++n)
        m.turn(15, 0, 1000 + 100 * n);
    ASSERT_TRUE(m.burstEndsAt());
    EXPECT_EQ(*m.burstEndsAt(), 1400 + kBurstPauseMs);
    EXPECT_FALSE(m.step(1400 + kBurstPauseMs - 1)); // the pause has not passed yet
    m.zoom(100, 100, 1, 1450);                      // the same burst
    EXPECT_TRUE(m.step(1450 + kBurstPauseMs));
    EXPECT_FALSE(m.burstEndsAt());
    const ParameterTexts burst = m.texts();
    m.turn(0, 15, 5000);
    const ParameterTexts afterPause = m.texts();

    const ParameterTexts* expected[] = {&burst, &dragged};
    for (const ParameterTexts* texts : expected) {
        const ViewStep back = m.back();
        EXPECT_TRUE(back.draw);
        EXPECT_FALSE(back.converted); // read as Start reads the fields
        EXPECT_EQ(m.texts(), *texts);
    }
    m.back();
    EXPECT_EQ(m.texts(), DefaultParameterTexts());
    EXPECT_FALSE(m.canGoBack());
    EXPECT_FALSE(m.back().draw);
    for (int n = 0; n < 3; ++n)
        m.forward();
    EXPECT_EQ(m.texts(), afterPause);
    EXPECT_FALSE(m.canGoForward());
}

// Typing a field and then Back returns first to the view drawn, and Forward to the typing.
TEST(ViewModel, BackAfterTypingReturnsToTheViewDrawnAndForwardToTheTyping) {
    Started s;
    ViewModel& m = s.model;
    m.applyView(1);
    const ParameterTexts dimetric = m.texts();
    m.setText(FieldIndex("x2"), "7");
    ParameterTexts typed = dimetric;
    typed[FieldIndex("x2")] = "7";
    EXPECT_TRUE(m.canGoBack());
    m.back();
    EXPECT_EQ(m.texts(), dimetric);
    m.back();
    EXPECT_EQ(m.texts(), DefaultParameterTexts());
    m.forward();
    m.forward();
    EXPECT_EQ(m.texts(), typed);
    // A text that is no number is kept the same way, and the drawing reports it.
    m.setText(FieldIndex("y1"), "abc");
    m.back();
    EXPECT_EQ(m.texts(), typed);
    m.forward();
    EXPECT_EQ(m.texts()[FieldIndex("y1")], "abc");
}

// Each stop says why, on the status line; a step that goes on has nothing to say.
TEST(ViewModel, TheZoomAndTiltStopsSayWhy) {
    Started s;
    ViewModel& m = s.model;
    EXPECT_EQ(m.turn(0, 15, 0).status, "");
    ViewStep tilt;
    for (int n = 0; n < 12 && tilt.status.empty(); ++n)
        tilt = m.turn(0, 15, n);
    EXPECT_EQ(tilt.status,
              "Tilt stops here: the z axis is seen end-on, and further the torus would turn over.");
    EXPECT_FALSE(m.turn(0, 15, 20).draw);
    EXPECT_EQ(m.turn(0, 15, 21).status, tilt.status);
    EXPECT_EQ(m.turn(0, -15, 22).status, "");
    // A drag past the stop says it too.
    m.beginDrag(DragKind::Turn);
    EXPECT_EQ(m.drag(0, 600).status, tilt.status);
    m.endDrag();

    // Out to a dot in a corner: + about the centre finds no line, and points to Fit.
    m.reset();
    ViewStep out;
    for (int n = 0; n < 100 && out.status.empty(); ++n)
        out = m.zoom(0, 0, -1, 100 + n);
    EXPECT_EQ(out.status, "Zoom stops here: further out, the torus would be less than 8 pixels wide.");
    const ViewStep in = m.zoomCentre(kKeyZoom, 300);
    EXPECT_FALSE(in.draw);
    EXPECT_NE(in.status.find("Fit"), std::string::npos) << in.status;
    EXPECT_TRUE(m.fit().draw);
    EXPECT_TRUE(m.zoomCentre(kKeyZoom, 400).draw);
}

// Two fingers: the zoom the wheel makes about the point where they began, then the pan the
// middle drag makes, computed from the gesture's start at every move, one step of the history;
// past a zoom stop the pinch says why and keeps the last factor it took.
TEST(ViewModel, APinchZoomsAboutItsCentreAndPansAsOneStep) {
    Started wheel;
    ASSERT_TRUE(wheel.model.zoom(150, 100, 2, 0).draw);
    wheel.model.beginDrag(DragKind::Pan);
    ASSERT_TRUE(wheel.model.drag(40, -30).draw);
    wheel.model.endDrag();

    Started s;
    ViewModel& m = s.model;
    m.beginDrag(DragKind::Pinch);
    EXPECT_TRUE(m.pinch(150, 100, 1.2, 10, 0).draw);
    const ViewStep moved = m.pinch(150, 100, ZoomFactor(2), 40, -30);
    ASSERT_TRUE(moved.draw);
    EXPECT_EQ(moved.status, "");
    EXPECT_FALSE(m.pinch(150, 100, ZoomFactor(2), 40, -30).draw); // nothing new to draw
    m.endDrag();
    EXPECT_EQ(m.texts(), wheel.model.texts());
    m.back();
    EXPECT_EQ(m.texts(), DefaultParameterTexts());
    EXPECT_FALSE(m.canGoBack());

    m.beginDrag(DragKind::Pinch);
    ASSERT_TRUE(m.pinch(300, 250, 0.5, 0, 0).draw);
    const ParameterTexts half = m.texts();
    const ViewStep tiny = m.pinch(300, 250, 1e-6, 0, 0);
    EXPECT_EQ(tiny.status, "Zoom stops here: further out, the torus would be less than 8 pixels wide.");
    EXPECT_EQ(m.texts(), half);
    m.endDrag();
    // A pinch outside a pinch's drag does nothing.
    EXPECT_FALSE(m.pinch(300, 250, 2, 0, 0).draw);
}

// Home returns to the start view given (a command line's, a link's), the bounds as typed;
// Back and Forward set the style each view was drawn in.
TEST(ViewModel, HomeReturnsToTheStartViewAndTheHistoryKeepsEachStyle) {
    ViewModel m;
    ParameterTexts top = DefaultParameterTexts();
    ApplyView(top, *FindStandardView("top"), 600, 500);
    m.setStartView(top);
    m.turn(15, 15, 0);
    m.setText(FieldIndex("fi2"), "3");
    const ViewStep home = m.reset();
    EXPECT_TRUE(home.draw);
    ParameterTexts expected = top;
    expected[FieldIndex("fi2")] = "3";
    EXPECT_EQ(m.texts(), expected);

    const ViewStep outline = m.setOutline(true);
    EXPECT_TRUE(outline.draw);
    EXPECT_TRUE(outline.styleChanged);
    m.recordDrawn(m.texts());
    EXPECT_TRUE(m.setHidden(HiddenLines::Dashed).styleChanged);
    m.recordDrawn(m.texts());
    const ViewStep back = m.back();
    EXPECT_TRUE(back.styleChanged);
    EXPECT_EQ(m.style(), (DrawStyle{true, HiddenLines::Show, false}));
    m.forward();
    EXPECT_EQ(m.style(), (DrawStyle{true, HiddenLines::Dashed, false}));
}

// An operation on a field that is not a number throws the field's error, as Start reports
// it; a drag reports it at its end, and only when it moved.
TEST(ViewModel, AFieldThatIsNotANumberIsReportedAsStartReportsIt) {
    Started s;
    ViewModel& m = s.model;
    m.setText(FieldIndex("i1"), "x");
    EXPECT_THROW(m.turn(15, 0, 0), NumberFormatError);
    EXPECT_THROW(m.zoomCentre(kKeyZoom, 0), NumberFormatError);
    EXPECT_THROW(m.fit(), NumberFormatError);
    m.beginDrag(DragKind::Pan);
    EXPECT_FALSE(m.drag(10, 10).draw);
    EXPECT_THROW(m.endDrag(), NumberFormatError);
    m.beginDrag(DragKind::Pan);
    m.drag(0, 0);
    EXPECT_NO_THROW(m.endDrag());
}

TEST(TiltRange, StopsWhereTheImageOfZLiesLevel) {
    struct Case {
        const char* view;
        double low, high;
    };
    // Front: z on the screen, a quarter turn either way; top: z end-on, only back toward the front.
    const Case cases[] = {{"front", -90, 90}, {"top", -180, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView(c.view), 600, 500);
        const TiltRange range = TiltRangeOf(ProjectionOf(texts));
        EXPECT_NEAR(range.low, c.low, 1e-3);
        EXPECT_NEAR(range.high, c.high, 1e-3);
    }
    const TiltRange flat = TiltRangeOf({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(flat.low, 0);
    EXPECT_EQ(flat.high, 0);
}

// The Axonometry dialog's "axonometric projection" of a preset: the oblique ones (an axis drawn
// level, or the angles adding up to 90) have no true reduction and are refused, with the reason.
TEST(AxonometryForm, RefusesTheTrueReductionOfAnObliquePreset) {
    for (const AxonometryPreset& preset : kAxonometryPresets) {
        SCOPED_TRACE(preset.key);
        const Axonometry& a = preset.axonometry;
        const bool oblique = a.alpha == 0 || a.beta == 0 || a.alpha + a.beta >= 90;
        std::string why;
        const std::optional<Axonometry> read = ReadAxonometry(AxonometryFieldTexts(a), true, why);
        EXPECT_EQ(read.has_value(), !oblique);
        if (oblique) {
            EXPECT_EQ(why.rfind("No orthographic projection draws the axes", 0), 0u) << why;
        }
    }
}

} // namespace
