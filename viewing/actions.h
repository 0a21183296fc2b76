#pragma once

// The view's actions, once for both faces: each with its title, its keys, its place in the
// view's menu and when it is enabled. The program makes its window actions, context menu and
// key presses from this table, and the page its menu and keys; neither writes a title, a key
// or a step size of its own. What an action does to the view is the model's (RunAction); the
// rest (files, the clipboard, dialogs, windows) is each face's own.

#include "viewmodel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ActionId {
    SavePicture,
    SavePng, // the page's picture files: PNG and SVG each have their own
    SaveSvg,
    SaveTurntable,
    SaveSheet,
    Print,
    CopyPicture,
    CopyViewCommand,
    CopyFieldsCommand,
    View, // the standard view kStandardViews[ViewAction::view]
    FirstAngle,
    ThirdAngle,
    Outline,
    HiddenShow,
    HiddenDashed,
    HiddenHide,
    NextHidden,
    Clip,
    CentreLines,
    Curves,     // the counts of the curves drawn (--curves): a dialog
    MarkPoint,  // a point marked (--point): a dialog
    ClearPoint, // the marked point taken away
    TurnBy,
    Axonometry,
    Fit,
    Reset,
    Back,
    Forward,
    ShowAxes,
    AxesInPictures,
    ShowPanel,
    // Keys of the view without a menu item: turn and tilt on the orbit, zoom about the centre.
    TurnLeft,
    TurnRight,
    TiltUp,
    TiltDown,
    FineTurnLeft,
    FineTurnRight,
    FineTiltUp,
    FineTiltDown,
    ZoomIn,
    ZoomOut,
};

// When an action can be chosen.
enum class Enabled {
    Always,
    CanGoBack,
    CanGoForward,
    FieldsChanged, // the fields differ from the view drawn
    PointMarked,   // the style marks a point
};

// Which faces offer an action.
enum Faces : unsigned { kProgram = 1, kPage = 2, kBothFaces = kProgram | kPage };

struct ViewAction {
    ActionId id;
    int view = -1;                      // for ActionId::View
    std::string_view title;             // as a menu shows it, "…" for one that asks more
    std::vector<std::string_view> keys; // Qt's portable texts: "Ctrl+Shift+S", "Alt+Left", "F", "+"
    // The menu it is listed in: "" the view's menu, "View", "View/Hidden Lines"; nullopt for
    // a key of its own (the arrows, + and -, H).
    std::optional<std::string_view> menu;
    bool separatorBefore = false; // within its menu
    // A toggle (its state is the face's or the style's) or one of a group of choices.
    enum class Check { None, Toggle, Choice } check = Check::None;
    Enabled enabled = Enabled::Always;
    unsigned faces = kBothFaces;
};

// The action's title as a menu shows it under the convention: a standard view that the
// convention changes is named by where it is seen from (ViewTitle, views.h).
std::string ActionTitle(const ViewAction& action, Convention convention);

// The id's name as written in ActionId ("SavePng"): how a face's script names its own actions.
std::string_view ActionName(ActionId id);

// Every action, in the menu's order within each menu.
const std::vector<ViewAction>& ViewActions();
// The one action of id (and view, for the standard views).
const ViewAction& ActionOf(ActionId id, int view = -1);
// The action that face offers on this key ("Shift+Left"; a printable key as typed, with
// "Shift+" when Shift was held); nullptr for none.
const ViewAction* ActionForKey(std::string_view key, unsigned face);

// What a key of its own does: a turn and tilt on the orbit in degrees, or a zoom about the
// centre by a factor (> 1 is in); nullopt for the other actions.
struct KeyGesture {
    double turn = 0, tilt = 0;
    double zoom = 0; // 0: no zoom
};
std::optional<KeyGesture> KeyGestureOf(ActionId id);

// Runs an action that changes the view; nullopt for the face's own (files, clipboard, dialogs,
// the panel, the axes). Keys take the time, as bursts do.
std::optional<ViewStep> RunAction(ViewModel& model, const ViewAction& action, std::int64_t nowMs);
// Outline, Hidden Lines, Clip, Centre Lines: the face records the view once drawn in the style chosen.
bool ChoosesStyle(ActionId id);
// Whether the action can be chosen now. fieldsChanged: the face's own knowledge of its fields.
bool ActionEnabled(const ViewModel& model, const ViewAction& action, bool fieldsChanged = false);
// Whether a Toggle or Choice action is checked in the model's style and convention; nullopt
// for one whose state the face keeps (the axes).
std::optional<bool> ActionChecked(const ViewModel& model, const ViewAction& action);
