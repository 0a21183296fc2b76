#include "drawstats.h"

#include "floatmath.h"
#include "messages.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

void DrawStats::CurveStarting(int family, unsigned count) {
    points[family == 1 ? 0 : 1].push_back(count);
}

void DrawStats::LineHandled(TPixel, TPixel, bool drawn) {
    ++segments;
    if (drawn) ++linesDrawn;
}

void DrawStats::ProgressStep() {
    ++progressSteps;
}

void ObserverPair::CurveStarting(int family, unsigned count) {
    if (first_) first_->CurveStarting(family, count);
    if (second_) second_->CurveStarting(family, count);
}

void ObserverPair::LineHandled(TPixel P1, TPixel P2, bool drawn) {
    if (first_) first_->LineHandled(P1, P2, drawn);
    if (second_) second_->LineHandled(P1, P2, drawn);
}

void ObserverPair::ProgressStep() {
    if (first_) first_->ProgressStep();
    if (second_) second_->ProgressStep();
}

namespace {

using Json = nlohmann::ordered_json; // keeps the keys in the order written

// The document as nlohmann writes it, except that a double is written as the shortest
// text that reads back to it (std::to_chars): nlohmann's Grisu2 gives one digit more for
// about one double in two thousand, and "1.0" for 1. JSON has no infinities or NaNs.
void Write(const Json& value, std::string& out) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ',';
            first = false;
            out += Json(key).dump();
            out += ':';
            Write(item, out);
        }
        out += '}';
        break;
    }
    case Json::value_t::array:
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            Write(value[i], out);
        }
        out += ']';
        break;
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            out += "null";
            break;
        }
        char buffer[32];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
        break;
    }
    default:
        out += value.dump();
    }
}

Json Family(const std::vector<unsigned>& points) {
    return Json{{"curves", points.size()}, {"points", points}};
}

} // namespace

std::string StatsJson(const DrawStats& stats, const TDraw3D& view, const std::optional<std::string>& error) {
    Json summary;
    summary["error"] = error ? Json(ReportText(*error)) : Json(nullptr);
    summary["family1"] = Family(stats.points[0]);
    summary["family2"] = Family(stats.points[1]);
    summary["segments"] = stats.segments;
    summary["lines_drawn"] = stats.linesDrawn;
    summary["progress_steps"] = stats.progressSteps;

    const struct {
        const char* name;
        double value;
    } doubles[] = {
        {"I1", view.I1},           {"I2", view.I2},         {"J1", view.J1},
        {"J2", view.J2},           {"K1", view.K1},         {"K2", view.K2},
        {"X1", view.X1},           {"X2", view.X2},         {"Y1", view.Y1},
        {"Y2", view.Y2},           {"Fi1", view.Fi1},       {"Fi2", view.Fi2},
        {"Psi1", view.Psi1},       {"Psi2", view.Psi2},     {"DFi", view.DFi},
        {"DPsi", view.DPsi},       {"Fi", view.Fi},         {"Psi", view.Psi},
        {"ScaleX", view.ScaleX},   {"ScaleY", view.ScaleY}, {"OffsetX", view.OffsetX},
        {"OffsetY", view.OffsetY},
    };
    Json& state = summary["state"];
    for (const auto& d : doubles)
        state[d.name] = d.value;
    state["PenRed"] = view.PenRed;
    state["PenGreen"] = view.PenGreen;
    state["PenBlue"] = view.PenBlue;

    std::string out;
    Write(summary, out);
    out += '\n';
    return out;
}
