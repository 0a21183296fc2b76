#pragma once

// The gesture table (tests/gestures/gestures.json) that the viewing model, the program and the
// page must answer alike: reading it, running its steps on a face, and checking what a face
// answered against the table.

#include "drawstyle.h"
#include "parameters.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct GestureCase {
    std::string name;
    std::vector<std::string> link; // "--view=dimetric" ...; empty for the initial texts
    nlohmann::ordered_json steps;
};

struct GestureTable {
    std::vector<GestureCase> cases;
};

GestureTable ReadGestureTable(const std::string& path);

// What a face shows after a step.
struct GestureState {
    ParameterTexts texts;
    DrawStyle style;
    std::string status; // why the step's last operation stopped; empty when it did not
};

// The table's clock: the presses of a burst and the steps are this far apart; a pause is
// longer than any burst's.
inline constexpr std::int64_t kGesturePressMs = 50;
inline constexpr std::int64_t kGesturePauseMs = 1000;

// One face under the table's steps. Keys are named as the view's table of actions names them
// ("Left", "Shift+Left", "+"); times come from the table's clock.
class GestureFace {
  public:
    virtual ~GestureFace() = default;
    // The face opened with the link's options (none: the initial texts).
    virtual void open(const std::vector<std::string>& link) = 0;
    // The page's # part changed, or the program started again, with these options.
    virtual void relink(const std::vector<std::string>& link) = 0;
    virtual void start() = 0;
    virtual void type(int field, const std::string& text) = 0;
    virtual void drag(bool pan, const std::vector<std::pair<int, int>>& moves, std::int64_t nowMs) = 0;
    virtual void key(const std::string& key, std::int64_t nowMs) = 0;
    virtual void wheel(double x, double y, double notches, std::int64_t nowMs) = 0;
    virtual void pause(std::int64_t nowMs) = 0;
    virtual void view(const std::string& key) = 0;
    virtual void fit() = 0;
    virtual void turnBy(double turnDegrees, double tiltDegrees) = 0;
    virtual void axonometry(double alpha, double beta, double sx, double sy, double sz) = 0;
    virtual void style(const DrawStyle& style) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void home() = 0;
    virtual GestureState state() = 0;
};

// Runs the case's steps on the face: its state after each.
std::vector<GestureState> RunGestures(const GestureCase& gestureCase, GestureFace& face);
// The same on the viewing model.
std::vector<GestureState> RunOnModel(const GestureCase& gestureCase);

// What the states break of the table's expectations (same_as, differs_from, stopped, and with
// withTexts the model's texts, style and status written in the table), one line each.
std::vector<std::string> TableFaults(const GestureCase& gestureCase, const std::vector<GestureState>& states,
                                     bool withTexts);

// A test name from the case's name: its letters and digits.
std::string GestureCaseTestName(const GestureCase& gestureCase);

// The table of path with the model's answer written into every step.
std::string WrittenGestureTable(const std::string& path);

// The texts that a link's (or the command line's) options give, from the initial ones.
ParameterTexts LinkTexts(const std::vector<std::string>& link);
