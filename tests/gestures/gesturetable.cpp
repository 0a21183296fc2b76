/*
 * Drives a face through the steps of a JSON case and judges the states it answers with.
 * ReadGestureTable loads the cases, RunGestures turns each step into one face call or a burst of
 * them on a simulated clock and collects one state per step, and TableFaults compares these states
 * with what the steps expect. ModelFace puts the viewing model behind the same interface, which
 * gives the reference answers that WrittenGestureTable puts back into the table. States and steps
 * are matched by index, so their order must be kept throughout.
 */
#include "gesturetable.h"

#include "actions.h"
#include "viewmodel.h"
#include "viewoptions.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The ordered type keeps keys as they stand in the file, so a rewritten table changes only where
// the answers do. Malformed JSON throws from parse.
nlohmann::ordered_json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return nlohmann::ordered_json::parse(in);
}

// The keys and words here are the table's own format: TableFaults compares this object with a
// step's "style", and WrittenGestureTable stores it there.
nlohmann::ordered_json StyleJson(const DrawStyle& style) {
    return {{"outline", style.outline}, {"hidden", HiddenLinesWord(style.hidden)}, {"clip", style.clip}};
}

// For fault messages only. The texts are joined by single spaces, and no space is added while the
// line is still empty.
std::string TextsLine(const ParameterTexts& texts) {
    std::string line;
    for (const std::string& text : texts)
        line += (line.empty() ? "" : " ") + text;
    return line;
}

// The status is left out: two steps can show the same view although only one of them was stopped.
bool SameState(const GestureState& a, const GestureState& b) {
    return a.texts == b.texts && a.style == b.style;
}

// Operations that return a ViewStep pass through take, which keeps the status until state() hands
// it out.
class ModelFace : public GestureFace {
  public:
    void open(const std::vector<std::string>& link) override { model_.setStartView(LinkTexts(link)); }
    void relink(const std::vector<std::string>& link) override { model_.setStartView(LinkTexts(link)); }
    // The converted values are dropped; the call is there for its failure. If it throws, the texts
    // are not recorded as drawn.
    void start() override {
        ConvertTexts(model_.texts()); // Start reads every field before it draws
        model_.recordDrawn(model_.texts());
    }
    void type(int field, const std::string& text) override { model_.setText(field, text); }
    // The moves lie between one beginDrag and one endDrag, so they form a single gesture. Each
    // move overwrites the status, so the step reports that of the last one. The time is not used.
    void drag(bool pan, const std::vector<std::pair<int, int>>& moves, std::int64_t) override {
        model_.beginDrag(pan ? DragKind::Pan : DragKind::Turn);
        for (const auto& [dx, dy] : moves)
            take(model_.drag(dx, dy));
        model_.endDrag();
    }
    void key(const std::string& key, std::int64_t nowMs) override {
        const ViewAction* action = ActionForKey(key, kBothFaces);
        // An unknown key throws, so a misspelt name in the table cannot pass as a key without
        // effect.
        if (!action) throw std::invalid_argument("no key " + key);
        take(RunAction(model_, *action, nowMs).value());
    }
    void wheel(double x, double y, double notches, std::int64_t nowMs) override {
        take(model_.zoom(x, y, notches, nowMs));
    }
    // Nothing is taken as status here, so a pause step reports an empty one.
    void pause(std::int64_t nowMs) override { model_.step(nowMs); }
    void view(const std::string& key) override {
        const StandardView* view = FindStandardView(key);
        if (!view) throw std::invalid_argument("no view " + key);
        take(model_.applyView(*view));
    }
    void fit() override { take(model_.fit()); }
    void turnBy(double turnDegrees, double tiltDegrees) override {
        take(model_.turnBy(turnDegrees, tiltDegrees));
    }
    void axonometry(double alpha, double beta, double sx, double sy, double sz) override {
        take(model_.applyAxonometry({alpha, beta, sx, sy, sz}));
    }
    void style(const DrawStyle& style) override {
        take(model_.setStyle(style));
        model_.recordDrawn(model_.texts()); // as a face does once it drew in the new style
    }
    void back() override { take(model_.back()); }
    void forward() override { take(model_.forward()); }
    void home() override { take(model_.reset()); }
    // Reading clears the status, so that a step which sets none does not report the one before it.
    // Call this once per step; a second call would return an empty status.
    GestureState state() override {
        GestureState state{model_.texts(), model_.style(), status_};
        status_.clear();
        return state;
    }

  private:
    void take(const ViewStep& step) { status_ = step.status; }
    ViewModel model_;
    std::string status_;
};

} // namespace

// "name" and "steps" are required and throw when absent; "link" may be missing and then stays
// empty. The steps are kept as JSON, so a mistake inside one shows only when RunGestures reaches
// it.
GestureTable ReadGestureTable(const std::string& path) {
    const nlohmann::ordered_json json = ReadJson(path);
    GestureTable table;
    for (const auto& c : json.at("cases")) {
        GestureCase gestureCase;
        gestureCase.name = c.at("name").get<std::string>();
        if (c.contains("link")) gestureCase.link = c.at("link").get<std::vector<std::string>>();
        gestureCase.steps = c.at("steps");
        table.cases.push_back(std::move(gestureCase));
    }
    return table;
}

// The clock starts at 0 and gains 50 ms before each step. A first step of three key presses sends
// them at 50, 100 and 150 and leaves the clock at 200, so the next step starts at 250. An
// exception from a step ends the run and no states are returned.
std::vector<GestureState> RunGestures(const GestureCase& gestureCase, GestureFace& face) {
    std::vector<GestureState> states;
    std::int64_t now = 0;
    face.open(gestureCase.link);
    for (const auto& step : gestureCase.steps) {
        const std::string what = step.at("do").get<std::string>();
        now += kGesturePressMs;
        // Only "keys" and "wheel" use the count; other steps run once whatever it says.
        const int count = step.value("count", 1);
        if (what == "start") {
            face.start();
        } else if (what == "type") {
            const int field = FieldIndex(step.at("field").get<std::string>());
            if (field < 0) throw std::invalid_argument("no field " + step.at("field").dump());
            face.type(field, step.at("text").get<std::string>());
        } else if (what == "drag") {
            face.drag(step.at("button") == "pan", step.at("moves").get<std::vector<std::pair<int, int>>>(),
                      now);
        } else if (what == "keys") {
            for (int k = 0; k < count; ++k, now += kGesturePressMs)
                face.key(step.at("key").get<std::string>(), now);
        } else if (what == "wheel") {
            for (int k = 0; k < count; ++k, now += kGesturePressMs)
                face.wheel(step.at("at")[0].get<double>(), step.at("at")[1].get<double>(),
                           step.at("notches").get<double>(), now);
        } else if (what == "pause") {
            // This comes on top of the step's own 50 ms: after a step that ended at 200, the pause
            // reaches the face at 1250.
            now += kGesturePauseMs;
            face.pause(now);
        } else if (what == "view") {
            face.view(step.at("name").get<std::string>());
        } else if (what == "fit") {
            face.fit();
        } else if (what == "turn_by") {
            face.turnBy(step.at("turn").get<double>(), step.at("tilt").get<double>());
        } else if (what == "axonometry") {
            // Without "scales" all three axes get 1. A list of fewer than three throws at the at()
            // calls.
            const auto scales = step.value("scales", std::vector<double>{1, 1, 1});
            face.axonometry(step.at("alpha").get<double>(), step.at("beta").get<double>(), scales.at(0),
                            scales.at(1), scales.at(2));
        } else if (what == "style") {
            // The step sets the whole style, not a change to the current one: a key left out means
            // no outline, hidden lines shown or no clipping.
            DrawStyle style;
            style.outline = step.value("outline", false);
            style.hidden = HiddenLinesNamed(step.value("hidden", std::string("show"))).value();
            style.clip = step.value("clip", false);
            face.style(style);
        } else if (what == "back") {
            face.back();
        } else if (what == "forward") {
            face.forward();
        } else if (what == "home") {
            face.home();
        } else if (what == "link") {
            face.relink(step.at("options").get<std::vector<std::string>>());
        } else {
            throw std::invalid_argument("no step " + what);
        }
        // Taken once, after the whole burst, so the result has exactly one state per step and the
        // presses within a burst are not seen singly.
        states.push_back(face.state());
    }
    return states;
}

std::vector<GestureState> RunOnModel(const GestureCase& gestureCase) {
    ModelFace face;
    return RunGestures(gestureCase, face);
}

// Relations between steps and "stopped" are checked for any face; the exact texts, style and
// status only with withTexts. An expectation the step does not contain is not checked.
std::vector<std::string> TableFaults(const GestureCase& gestureCase, const std::vector<GestureState>& states,
                                     bool withTexts) {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, GestureState>> labels;
    // Returns the first state stored under the label, or null. The pointer leads into the vector,
    // so it must not be kept across the next emplace_back.
    const auto labelled = [&](const std::string& label) -> const GestureState* {
        for (const auto& [name, state] : labels)
            if (name == label) return &state;
        return nullptr;
    };
    // Stops at the shorter of the two lists and reports no difference in length; the caller has to
    // compare the sizes, as gesturetable_test.cpp does.
    for (std::size_t n = 0; n < states.size() && n < gestureCase.steps.size(); ++n) {
        const auto& step = gestureCase.steps[n];
        const GestureState& state = states[n];
        const std::string where =
            "step " + std::to_string(n + 1) + " (" + step.at("do").get<std::string>() + ")";
        if (step.contains("label")) labels.emplace_back(step.at("label").get<std::string>(), state);
        if (step.contains("same_as")) {
            const GestureState* other = labelled(step.at("same_as").get<std::string>());
            // A label that no step up to this one has set counts as a fault, so a misspelt
            // "same_as" cannot pass.
            if (!other || !SameState(state, *other))
                faults.push_back(where + ": not the view of " + step.at("same_as").dump() + ": " +
                                 TextsLine(state.texts));
        }
        if (step.contains("differs_from")) {
            const GestureState* other = labelled(step.at("differs_from").get<std::string>());
            if (other && SameState(state, *other))
                faults.push_back(where + ": still the view of " + step.at("differs_from").dump());
        }
        // The two sides are equal exactly when they disagree: "stopped" true with an empty status,
        // or false with a reason given. The message names which of the two it was.
        if (step.contains("stopped") && step.at("stopped").get<bool>() == state.status.empty())
            faults.push_back(where + (state.status.empty() ? ": no reason given for a stop"
                                                           : ": stopped: " + state.status));
        if (!withTexts) continue;
        if (step.contains("texts") && step.at("texts").get<std::vector<std::string>>() !=
                                          std::vector<std::string>(state.texts.begin(), state.texts.end()))
            faults.push_back(where + ": texts " + TextsLine(state.texts) + ", the table's " +
                             step.at("texts").dump());
        if (step.contains("style") && step.at("style") != StyleJson(state.style))
            faults.push_back(where + ": style " + StyleJson(state.style).dump() + ", the table's " +
                             step.at("style").dump());
        if (step.contains("status") && step.at("status").get<std::string>() != state.status)
            faults.push_back(where + ": status \"" + state.status + "\", the table's " +
                             step.at("status").dump());
    }
    return faults;
}

// A letter after a gap or at the start becomes a capital: "turn 90, then back" gives
// "Turn90ThenBack". Names that differ only in punctuation or spaces give the same result, and
// GoogleTest needs each test name to be unique.
std::string GestureCaseTestName(const GestureCase& gestureCase) {
    std::string name;
    bool upper = true;
    for (const char c : gestureCase.name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// The file is read twice: the table feeds the model, the JSON supplies what is written back. The
// layout is made by hand to put one step on each line, so a changed answer shows as one changed
// line. At the top level only "about" and "cases" are written, and of a case only its name, link
// and steps.
std::string WrittenGestureTable(const std::string& path) {
    nlohmann::ordered_json json = ReadJson(path);
    const GestureTable table = ReadGestureTable(path);
    std::ostringstream out;
    out << "{\n  \"about\": [";
    for (std::size_t n = 0; n < json.at("about").size(); ++n)
        out << (n ? "," : "") << "\n    " << json.at("about")[n].dump();
    out << "\n  ],\n  \"cases\": [";
    for (std::size_t c = 0; c < table.cases.size(); ++c) {
        const std::vector<GestureState> states = RunOnModel(table.cases[c]);
        nlohmann::ordered_json& written = json.at("cases")[c];
        out << (c ? "," : "") << "\n    {\n      \"name\": " << written.at("name").dump() << ",\n";
        if (written.contains("link")) out << "      \"link\": " << written.at("link").dump() << ",\n";
        out << "      \"steps\": [";
        for (std::size_t n = 0; n < states.size(); ++n) {
            nlohmann::ordered_json& step = written.at("steps")[n];
            // Assigning replaces an answer in its old place or appends it to a step that had none;
            // the step's other keys stay as they are.
            step["texts"] = std::vector<std::string>(states[n].texts.begin(), states[n].texts.end());
            step["style"] = StyleJson(states[n].style);
            step["status"] = states[n].status;
            out << (n ? "," : "") << "\n        " << step.dump();
        }
        out << "\n      ]\n    }";
    }
    out << "\n  ]\n}\n";
    return out.str();
}

// Each call starts from fresh options, so a relink does not build on the link before it. Whatever
// else the words set besides the texts is dropped.
ParameterTexts LinkTexts(const std::vector<std::string>& link) {
    ViewOptions options;
    ApplyOptionWords(options, link);
    return options.texts;
}
