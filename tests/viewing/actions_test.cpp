// The table of the view's actions that both faces build their menus and keys from.

#include "actions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A key chooses one action in a face, or a key press would do two things.
TEST(ViewActions, NoKeyChoosesTwoActionsOfAFace) {
    for (const unsigned face : {unsigned(kProgram), unsigned(kPage)}) {
        std::map<std::string, std::string_view> owner;
        for (const ViewAction& action : ViewActions()) {
            if (!(action.faces & face)) continue;
            for (std::string_view key : action.keys) {
                const auto [at, fresh] = owner.emplace(std::string(key), action.title);
                EXPECT_TRUE(fresh) << key << ": " << at->second << " and " << action.title;
                EXPECT_EQ(ActionForKey(key, face), &action) << key;
            }
        }
    }
}

// What the keys do: one step of the orbit or of the zoom, as the model's own operations.
TEST(ViewActions, KeysRunTheModelsOperations) {
    struct Case {
        const char* key;
        double turn, tilt, zoom;
    };
    const Case cases[] = {{"Left", -kTurnStep, 0, 0},
                          {"Right", kTurnStep, 0, 0},
                          {"Up", 0, -kTurnStep, 0},
                          {"Down", 0, kTurnStep, 0},
                          {"Shift+Left", -kFineTurnStep, 0, 0},
                          {"Shift+Down", 0, kFineTurnStep, 0},
                          {"+", 0, 0, kKeyZoom},
                          {"=", 0, 0, kKeyZoom},
                          {"-", 0, 0, 1 / kKeyZoom}};
    for (const Case& c : cases) {
        ViewModel byKey, byOperation;
        const ViewAction* action = ActionForKey(c.key, kPage);
        ASSERT_NE(action, nullptr) << c.key;
        ASSERT_TRUE(RunAction(byKey, *action, 0)) << c.key;
        if (c.zoom)
            byOperation.zoomCentre(c.zoom, 0);
        else
            byOperation.turn(c.turn, c.tilt, 0);
        EXPECT_EQ(byKey.texts(), byOperation.texts()) << c.key;
        EXPECT_NE(byKey.texts(), DefaultParameterTexts()) << c.key;
    }
}

TEST(ViewActions, StylesConventionAndHistoryFollowTheModel) {
    ViewModel model;
    model.setStartView(DefaultParameterTexts());
    const ViewAction& back = ActionOf(ActionId::Back);
    EXPECT_FALSE(ActionEnabled(model, back));
    RunAction(model, *ActionForKey("H", kProgram), 0);
    EXPECT_EQ(model.style().hidden, HiddenLines::Dashed);
    EXPECT_EQ(ActionChecked(model, ActionOf(ActionId::HiddenDashed)), true);
    EXPECT_EQ(ActionChecked(model, ActionOf(ActionId::HiddenShow)), false);
    RunAction(model, *ActionForKey("O", kPage), 0);
    EXPECT_TRUE(model.style().outline);
    RunAction(model, ActionOf(ActionId::ThirdAngle), 0);
    EXPECT_EQ(model.convention(), Convention::ThirdAngle);
    RunAction(model, *ActionForKey("7", kPage), 0); // Top, as third angle lays it out
    EXPECT_TRUE(ActionEnabled(model, back));
    EXPECT_FALSE(RunAction(model, ActionOf(ActionId::SaveSvg), 0).has_value()); // the page's own
}

// The marked point and the curve counts are the style's: kept with each view in the history,
// and Clear Point, enabled only while a point is marked, takes the point away and nothing else.
TEST(ViewActions, CurvesAndPointAreKeptWithTheViewAndClearPointClearsOnlyThePoint) {
    ViewModel model;
    model.setStartView(DefaultParameterTexts());
    const ViewAction& clear = ActionOf(ActionId::ClearPoint);
    EXPECT_FALSE(ActionEnabled(model, clear));
    // Curves and Mark Point ask first: the face's dialogs, not the model's steps.
    EXPECT_FALSE(RunAction(model, ActionOf(ActionId::Curves), 0).has_value());
    EXPECT_FALSE(RunAction(model, ActionOf(ActionId::MarkPoint), 0).has_value());
    DrawStyle marked{.outline = true, .fiCurves = 24, .psiCurves = 12, .point = TorusAngles{1, 2}};
    ASSERT_TRUE(model.setStyle(marked).draw);
    model.recordDrawn(model.texts());
    EXPECT_TRUE(ActionEnabled(model, clear));
    EXPECT_TRUE(ChoosesStyle(ActionId::ClearPoint));
    const std::optional<ViewStep> cleared = RunAction(model, clear, 0);
    ASSERT_TRUE(cleared && cleared->draw && cleared->styleChanged);
    model.recordDrawn(model.texts());
    DrawStyle unmarked = marked;
    unmarked.point.reset();
    EXPECT_EQ(model.style(), unmarked);
    EXPECT_FALSE(ActionEnabled(model, clear));
    ASSERT_TRUE(model.back().styleChanged);
    EXPECT_EQ(model.style(), marked);
    ASSERT_TRUE(model.back().styleChanged);
    EXPECT_EQ(model.style(), DrawStyle{});
    ASSERT_TRUE(model.forward().styleChanged);
    EXPECT_EQ(model.style(), marked);
}

// Centre Lines by its key in either face: a toggle of the style, checked as it stands, kept
// with each view drawn so that Back and Forward bring it back with the view.
TEST(ViewActions, CentreLinesToggleAndAreKeptWithEachView) {
    const ViewAction* lines = ActionForKey("L", kProgram);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines, ActionForKey("L", kPage));
    EXPECT_EQ(lines->id, ActionId::CentreLines);
    EXPECT_EQ(lines->menu, "View");
    EXPECT_TRUE(ChoosesStyle(lines->id));
    ViewModel model;
    model.setStartView(DefaultParameterTexts());
    EXPECT_EQ(ActionChecked(model, *lines), false);
    const auto run = [&](const ViewAction& action) {
        const std::optional<ViewStep> step = RunAction(model, action, 0);
        ASSERT_TRUE(step && step->draw);
        model.recordDrawn(model.texts()); // as a face does once it drew
    };
    run(*lines);
    EXPECT_TRUE(model.style().centreLines);
    EXPECT_EQ(ActionChecked(model, *lines), true);
    run(*ActionForKey("6", kPage)); // Front, in the style as it is
    EXPECT_TRUE(model.style().centreLines);
    run(*lines);
    EXPECT_FALSE(model.style().centreLines);
    // Back through Front without, Front with, the start view with and without them.
    for (const bool expected : {true, true, false}) {
        EXPECT_TRUE(model.back().draw);
        EXPECT_EQ(model.style().centreLines, expected);
    }
    for (const bool expected : {true, true, false}) {
        EXPECT_TRUE(model.forward().draw);
        EXPECT_EQ(model.style().centreLines, expected);
    }
    // The other parts of the style stay as they were.
    EXPECT_EQ(model.style(), DrawStyle{});
}

} // namespace
