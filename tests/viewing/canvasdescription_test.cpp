// The canvas in words, as the page's canvas and the program's view give it to a screen reader.

#include "canvasdescription.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ParameterTexts WithProjection(const ProjectionTexts& projection) {
    ParameterTexts texts = DefaultParameterTexts();
    WriteProjectionTexts(texts, projection);
    return texts;
}

// Each part of the style named once, in the order the drawing lays them, and only those that
// differ from the plain drawing; the view by its title under the convention, else its vectors.
TEST(CanvasDescription, SaysTheViewTheWindowAndEveryPartOfTheStyle) {
    const ParameterTexts initial = DefaultParameterTexts();
    const ParameterTexts isometric = WithProjection(FindStandardView("isometric")->texts);
    const ParameterTexts side = WithProjection(FindStandardView("side")->texts); // first angle's
    ParameterTexts typed = isometric;
    typed[kGroupFields<FieldGroup::Window>[0]] = "-2.5";
    typed[kGroupFields<FieldGroup::Bounds>[3]] = "3.14";

    DrawStyle styled;
    styled.outline = true;
    styled.hidden = HiddenLines::Dashed;
    styled.clip = true;
    styled.centreLines = true;
    DrawStyle hiding;
    hiding.hidden = HiddenLines::Hide;
    hiding.fiCurves = 0;
    hiding.psiCurves = 12;
    hiding.point = TorusAngles{0.5, -1.23456};
    DrawStyle oneCountChanged;
    oneCountChanged.fiCurves = 250;
    DrawStyle pointAlone;
    pointAlone.point = TorusAngles{0, 3};

    const std::string plainRest = "; window x -5 to 5, y -3 to 3; fi 0 to 6.28, psi 0 to 6.28; ";
    struct Case {
        const char* what;
        ParameterTexts texts;
        DrawStyle style;
        Convention convention;
        std::string expected;
    };
    const Case cases[] = {
        {"the initial view",
         initial,
         {},
         Convention::FirstAngle,
         "The torus in i' = (-0.5, -0.5), j' = (1, 0), k' = (0, 1)" + plainRest + "wire frame."},
        {"every line of the style", isometric, styled, Convention::FirstAngle,
         "The torus in the Isometric view" + plainRest +
             "outline, hidden lines dashed, clipped at the edge, centre lines."},
        {"typed window and bounds",
         typed,
         {},
         Convention::ThirdAngle,
         "The torus in the Isometric view; window x -2.5 to 5, y -3 to 3; fi 0 to 6.28, psi 0 to 3.14; wire "
         "frame."},
        {"first angle's Side",
         side,
         {},
         Convention::FirstAngle,
         "The torus in the Side view" + plainRest + "wire frame."},
        {"no Side in third angle",
         side,
         {},
         Convention::ThirdAngle,
         "The torus in i' = (1, 0), j' = (0, 0), k' = (0, 1)" + plainRest + "wire frame."},
        {"hidden, counts and a point", isometric, hiding, Convention::FirstAngle,
         "The torus in the Isometric view" + plainRest +
             "wire frame, hidden lines hidden; no curves of constant fi, 12 curves of constant psi; "
             "the point P marked at fi 0.5, psi -1.2346."},
        {"one count changed", initial, oneCountChanged, Convention::FirstAngle,
         "The torus in i' = (-0.5, -0.5), j' = (1, 0), k' = (0, 1)" + plainRest +
             "wire frame; 250 curves of constant fi, 100 curves of constant psi."},
        {"a point alone", initial, pointAlone, Convention::FirstAngle,
         "The torus in i' = (-0.5, -0.5), j' = (1, 0), k' = (0, 1)" + plainRest +
             "wire frame; the point P marked at fi 0, psi 3."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasDescription(c.texts, c.style, c.convention), c.expected) << c.what;
}

// A view is named only when all six of its texts are the fields' (a turn of one text is none).
TEST(CanvasDescription, NamesAStandardViewOnlyForItsOwnTexts) {
    for (const StandardView& view : kStandardViews) {
        for (const Convention convention : {Convention::FirstAngle, Convention::ThirdAngle}) {
            ParameterTexts texts = WithProjection(ViewTexts(view, convention));
            EXPECT_STREQ(StandardViewShown(texts, convention)->title, view.title) << view.key;
            texts[kGroupFields<FieldGroup::Projection>[5]] += "1";
            EXPECT_EQ(StandardViewShown(texts, convention), nullptr) << view.key;
        }
    }
}

} // namespace
