/*
 * Builds the table of the view's actions and answers for it: which row a key chooses, what it is
 * titled, whether it is enabled or checked, and what it does to the model. A key press goes
 * through ActionForKey to a row, and the row through RunAction to ViewModel. RunAction returns
 * nullopt for what it does not run on the model, and the caller then acts on its own. The table
 * does not change once built, so enabled and checked states are read from the model at each call.
 */
#include "actions.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using Check = ViewAction::Check;

// Each row fills ViewAction's fields in their declared order, and one that stops early leaves the
// rest at their defaults: no separator, no check, always enabled, both faces. A field added in the
// middle of the struct would shift the values here.
std::vector<ViewAction> MakeActions() {
    std::vector<ViewAction> a;
    // The view's menu, from the top.
    a.push_back({ActionId::SavePicture,
                 -1,
                 "Save Picture As\u2026",
                 {"Ctrl+S"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kProgram});
    // Ctrl+S stands in two rows without a clash, since their faces share no bit: ActionForKey
    // skips the row above for kPage and this one for kProgram.
    a.push_back({ActionId::SavePng,
                 -1,
                 "Save PNG\u2026",
                 {"Ctrl+S"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kPage});
    a.push_back(
        {ActionId::SaveSvg, -1, "Save SVG\u2026", {}, "", false, Check::None, Enabled::Always, kPage});
    a.push_back({ActionId::SaveTurntable,
                 -1,
                 "Save Turntable As\u2026",
                 {"Ctrl+Shift+S"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kBothFaces});
    a.push_back({ActionId::SaveSheet,
                 -1,
                 "Save Sheet As\u2026",
                 {},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kBothFaces});
    a.push_back({ActionId::Print,
                 -1,
                 "Print\u2026",
                 {"Ctrl+P"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kBothFaces});
    a.push_back({ActionId::CopyPicture,
                 -1,
                 "Copy Picture",
                 {"Ctrl+C"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kBothFaces});
    a.push_back({ActionId::CopyViewCommand, -1, "Copy View as Command", {"Ctrl+Shift+C"}, ""});
    a.push_back({ActionId::CopyFieldsCommand,
                 -1,
                 "Copy Fields as Command",
                 {},
                 "",
                 false,
                 Check::None,
                 Enabled::FieldsChanged,
                 kBothFaces});
    // The digit keys choose the views in the table's order: a tenth would need a key.
    static_assert(kStandardViews.size() <= 9);
    // The rows keep string_views into these strings, so the array must outlive this function: as a
    // plain local it would leave the digit keys dangling. The other keys are literals, which last
    // as long as the program.
    static const std::string digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // View 0 gets key "1" and the separator, view 1 gets "2" and none. The index is stored in the
    // row, as the id alone does not tell the views apart.
    for (int v = 0; v < static_cast<int>(kStandardViews.size()); ++v)
        a.push_back({ActionId::View, v, kStandardViews[v].title, {digits[v]}, "View", v == 0});
    // ISO 128-30's two arrangements; which view Side is, and where Top lies, follow the choice.
    a.push_back({ActionId::FirstAngle, -1, "First-Angle Projection", {}, "View", true, Check::Choice});
    a.push_back({ActionId::ThirdAngle, -1, "Third-Angle Projection", {}, "View", false, Check::Choice});
    a.push_back({ActionId::Outline, -1, "Outline", {"O"}, "View", true, Check::Toggle});
    a.push_back({ActionId::HiddenShow, -1, "Show", {}, "View/Hidden Lines", false, Check::Choice});
    a.push_back({ActionId::HiddenDashed, -1, "Dashed", {}, "View/Hidden Lines", false, Check::Choice});
    a.push_back({ActionId::HiddenHide, -1, "Hide", {}, "View/Hidden Lines", false, Check::Choice});
    a.push_back({ActionId::Clip, -1, "Clip at the Edge", {}, "View", false, Check::Toggle});
    a.push_back({ActionId::CentreLines, -1, "Centre Lines", {"L"}, "View", false, Check::Toggle});
    // What is drawn: the curves' counts and a marked point, each asked for by its dialog.
    a.push_back({ActionId::Curves, -1, "Curves\u2026", {}, "View", true});
    a.push_back({ActionId::MarkPoint, -1, "Mark Point\u2026", {}, "View"});
    a.push_back(
        {ActionId::ClearPoint, -1, "Clear Point", {}, "View", false, Check::None, Enabled::PointMarked});
    a.push_back({ActionId::NextHidden, -1, "Next Hidden Lines", {"H"}, std::nullopt});
    a.push_back({ActionId::TurnBy, -1, "Turn By\u2026", {"T"}, ""});
    a.push_back({ActionId::Axonometry, -1, "Axonometry\u2026", {"X"}, ""});
    // Shift+F too: the menu shows a capital F.
    a.push_back({ActionId::Fit, -1, "Fit", {"F", "Shift+F"}, ""});
    a.push_back({ActionId::Reset, -1, "Reset View", {"Home"}, ""});
    // Ctrl+Z in the view only: in the panel it stays the fields' own undo.
    a.push_back(
        {ActionId::Back, -1, "Back", {"Alt+Left", "Ctrl+Z"}, "", true, Check::None, Enabled::CanGoBack});
    a.push_back({ActionId::Forward,
                 -1,
                 "Forward",
                 {"Alt+Right", "Ctrl+Shift+Z"},
                 "",
                 false,
                 Check::None,
                 Enabled::CanGoForward});
    // A toggle whose state is not read from the model: RunAction and ActionChecked both return
    // nullopt for it, and the caller keeps the mark.
    a.push_back({ActionId::ShowAxes, -1, "Show Axes", {"A"}, "", true, Check::Toggle});
    a.push_back({ActionId::AxesInPictures,
                 -1,
                 "Axes in Saved Pictures",
                 {},
                 "",
                 false,
                 Check::Toggle,
                 Enabled::Always,
                 kProgram});
    // The panel, once its window has been closed, has no other way back.
    a.push_back({ActionId::ShowPanel,
                 -1,
                 "Show Control Panel",
                 {"Ctrl+Shift+P"},
                 "",
                 false,
                 Check::None,
                 Enabled::Always,
                 kProgram});
    // The view's own keys: the arrows turn and tilt (with Shift by the fine step), + and - zoom.
    a.push_back({ActionId::TurnLeft, -1, "Turn Left", {"Left"}, std::nullopt});
    a.push_back({ActionId::TurnRight, -1, "Turn Right", {"Right"}, std::nullopt});
    a.push_back({ActionId::TiltUp, -1, "Tilt Up", {"Up"}, std::nullopt});
    a.push_back({ActionId::TiltDown, -1, "Tilt Down", {"Down"}, std::nullopt});
    a.push_back({ActionId::FineTurnLeft, -1, "Turn Left a Little", {"Shift+Left"}, std::nullopt});
    a.push_back({ActionId::FineTurnRight, -1, "Turn Right a Little", {"Shift+Right"}, std::nullopt});
    a.push_back({ActionId::FineTiltUp, -1, "Tilt Up a Little", {"Shift+Up"}, std::nullopt});
    a.push_back({ActionId::FineTiltDown, -1, "Tilt Down a Little", {"Shift+Down"}, std::nullopt});
    // = is + without Shift on many keyboards.
    a.push_back({ActionId::ZoomIn, -1, "Zoom In", {"+", "Shift++", "=", "Shift+="}, std::nullopt});
    a.push_back({ActionId::ZoomOut, -1, "Zoom Out", {"-", "Shift+-"}, std::nullopt});
    return a;
}

// Takes the style by value and changes one field, so outline, clip, centre lines and the marked
// point go back to setStyle as they were.
DrawStyle WithHidden(DrawStyle style, HiddenLines hidden) {
    style.hidden = hidden;
    return style;
}

} // namespace

// The id's number is the index, so the names must stand in the order of ActionId: SavePng is 1 and
// reads kNames[1]. Two names swapped would still compile.
std::string_view ActionName(ActionId id) {
    static constexpr std::string_view kNames[] = {"SavePicture",   "SavePng",         "SaveSvg",
                                                  "SaveTurntable", "SaveSheet",       "Print",
                                                  "CopyPicture",   "CopyViewCommand", "CopyFieldsCommand",
                                                  "View",          "FirstAngle",      "ThirdAngle",
                                                  "Outline",       "HiddenShow",      "HiddenDashed",
                                                  "HiddenHide",    "NextHidden",      "Clip",
                                                  "CentreLines",   "Curves",          "MarkPoint",
                                                  "ClearPoint",    "TurnBy",          "Axonometry",
                                                  "Fit",           "Reset",           "Back",
                                                  "Forward",       "ShowAxes",        "AxesInPictures",
                                                  "ShowPanel",     "TurnLeft",        "TurnRight",
                                                  "TiltUp",        "TiltDown",        "FineTurnLeft",
                                                  "FineTurnRight", "FineTiltUp",      "FineTiltDown",
                                                  "ZoomIn",        "ZoomOut"};
    // Checks the count only, and counts up to ZoomOut: an id added after it needs this line
    // changed too.
    static_assert(std::size(kNames) == static_cast<std::size_t>(ActionId::ZoomOut) + 1);
    return kNames[static_cast<std::size_t>(id)];
}

// Built at the first call and not changed afterwards, so references and pointers to rows, as
// ActionOf and ActionForKey return them, hold until the program's statics are destroyed.
const std::vector<ViewAction>& ViewActions() {
    static const std::vector<ViewAction> actions = MakeActions();
    return actions;
}

// Both id and view must match: ActionId::View with the default view of -1 finds no row and throws,
// as does another id with a view of 0.
const ViewAction& ActionOf(ActionId id, int view) {
    for (const ViewAction& action : ViewActions())
        if (action.id == id && action.view == view) return action;
    throw std::logic_error("no such action");
}

// The first row in table order wins, so a face should not have one key in two rows. Whether the
// action is enabled is left to ActionEnabled.
const ViewAction* ActionForKey(std::string_view key, unsigned face) {
    for (const ViewAction& action : ViewActions()) {
        // The masks share a bit when the row belongs to the face: kPage (2) & kProgram (1) is 0
        // and skips the row, kPage & kBothFaces (3) is 2 and keeps it.
        if (!(action.faces & face)) continue;
        for (std::string_view k : action.keys)
            if (k == key) return &action;
    }
    return nullptr;
}

// Left and up are negative, right and down positive. The turning gestures leave zoom at 0, which
// is how RunAction tells them from the zooming ones.
std::optional<KeyGesture> KeyGestureOf(ActionId id) {
    switch (id) {
    case ActionId::TurnLeft:
        return KeyGesture{-kTurnStep, 0};
    case ActionId::TurnRight:
        return KeyGesture{kTurnStep, 0};
    case ActionId::TiltUp:
        return KeyGesture{0, -kTurnStep};
    case ActionId::TiltDown:
        return KeyGesture{0, kTurnStep};
    case ActionId::FineTurnLeft:
        return KeyGesture{-kFineTurnStep, 0};
    case ActionId::FineTurnRight:
        return KeyGesture{kFineTurnStep, 0};
    case ActionId::FineTiltUp:
        return KeyGesture{0, -kFineTurnStep};
    case ActionId::FineTiltDown:
        return KeyGesture{0, kFineTurnStep};
    case ActionId::ZoomIn:
        return KeyGesture{0, 0, kKeyZoom};
    case ActionId::ZoomOut:
        // The reciprocal, so that one step in and one step out multiply to 1, apart from rounding.
        return KeyGesture{0, 0, 1 / kKeyZoom};
    default:
        return std::nullopt;
    }
}

// Takes a row of the table, since a view's index is passed on unchecked. The time goes to the key
// gestures alone; the other actions do not use it.
std::optional<ViewStep> RunAction(ViewModel& model, const ViewAction& action, std::int64_t nowMs) {
    // A zoom factor of 0 counts as false: TurnLeft, with -kTurnStep and zoom 0, goes to turn, and
    // ZoomIn, with kKeyZoom, to zoomCentre.
    if (const std::optional<KeyGesture> key = KeyGestureOf(action.id))
        return key->zoom ? model.zoomCentre(key->zoom, nowMs) : model.turn(key->turn, key->tilt, nowMs);
    DrawStyle style = model.style();
    switch (action.id) {
    case ActionId::View:
        return model.applyView(action.view);
    case ActionId::FirstAngle:
        model.setConvention(Convention::FirstAngle);
        // A default step, not nullopt: the action has been run, and nullopt would hand it back to
        // the caller.
        return ViewStep{};
    case ActionId::ThirdAngle:
        model.setConvention(Convention::ThirdAngle);
        return ViewStep{};
    case ActionId::Outline:
        return model.setOutline(!style.outline);
    case ActionId::HiddenShow:
        return model.setStyle(WithHidden(style, HiddenLines::Show));
    case ActionId::HiddenDashed:
        return model.setStyle(WithHidden(style, HiddenLines::Dashed));
    case ActionId::HiddenHide:
        return model.setStyle(WithHidden(style, HiddenLines::Hide));
    case ActionId::NextHidden:
        // Steps to the next value and wraps: 2 gives (2 + 1) % 3 = 0. The cast needs HiddenLines
        // to be numbered from 0 to 2, and a fourth value would need another modulus.
        return model.setStyle(
            WithHidden(style, static_cast<HiddenLines>((static_cast<int>(style.hidden) + 1) % 3)));
    case ActionId::Clip:
        return model.setClip(!style.clip);
    case ActionId::CentreLines:
        return model.setCentreLines(!style.centreLines);
    case ActionId::ClearPoint:
        style.point.reset();
        return model.setStyle(style);
    case ActionId::Fit:
        return model.fit();
    case ActionId::Reset:
        return model.reset();
    case ActionId::Back:
        return model.back();
    case ActionId::Forward:
        return model.forward();
    default:
        return std::nullopt;
    }
}

// Lists the actions that RunAction carries out as a change of DrawStyle, NextHidden and ClearPoint
// among them; the convention and the standard views are left out. A new style action belongs in
// both switches.
bool ChoosesStyle(ActionId id) {
    switch (id) {
    case ActionId::Outline:
    case ActionId::HiddenShow:
    case ActionId::HiddenDashed:
    case ActionId::HiddenHide:
    case ActionId::NextHidden:
    case ActionId::Clip:
    case ActionId::CentreLines:
    case ActionId::ClearPoint:
        return true;
    default:
        return false;
    }
}

bool ActionEnabled(const ViewModel& model, const ViewAction& action, bool fieldsChanged) {
    switch (action.enabled) {
    case Enabled::CanGoBack:
        return model.canGoBack();
    case Enabled::CanGoForward:
        return model.canGoForward();
    case Enabled::FieldsChanged:
        return fieldsChanged;
    case Enabled::PointMarked:
        return model.style().point.has_value();
    default:
        return true;
    }
}

// Goes by the id and does not read the row's check field, so a new toggle or choice kept in the
// model needs a case here. An action without a mark gives nullopt too.
std::optional<bool> ActionChecked(const ViewModel& model, const ViewAction& action) {
    const DrawStyle& style = model.style();
    switch (action.id) {
    case ActionId::FirstAngle:
        return model.convention() == Convention::FirstAngle;
    case ActionId::ThirdAngle:
        return model.convention() == Convention::ThirdAngle;
    case ActionId::Outline:
        return style.outline;
    case ActionId::HiddenShow:
        return style.hidden == HiddenLines::Show;
    case ActionId::HiddenDashed:
        return style.hidden == HiddenLines::Dashed;
    case ActionId::HiddenHide:
        return style.hidden == HiddenLines::Hide;
    case ActionId::Clip:
        return style.clip;
    case ActionId::CentreLines:
        return style.centreLines;
    default:
        return std::nullopt;
    }
}

std::string ActionTitle(const ViewAction& action, Convention convention) {
    // The row's view is the index, so a View row must carry one from 0 up, as those made by
    // MakeActions do.
    if (action.id == ActionId::View) return ViewTitle(kStandardViews[action.view], convention);
    return std::string(action.title);
}
