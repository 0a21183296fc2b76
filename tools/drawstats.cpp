#include "drawstats.h"

#include "floatmath.h"
#include "messages.h"
#include "parameters.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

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

Json Family(const DrawTally& tally, int family) {
    const std::vector<unsigned> points = tally.Points(family);
    return Json{{"curves", points.size()}, {"points", points}};
}

Json Summary(const DrawTally& tally, const TDraw3D& draw3d, const std::optional<std::string>& error) {
    Json summary;
    summary["error"] = error ? Json(ReportText(*error)) : Json(nullptr);
    summary["family1"] = Family(tally, 1);
    summary["family2"] = Family(tally, 2);
    summary["segments"] = tally.linesDrawn + tally.linesRefused;
    summary["lines_drawn"] = tally.linesDrawn;
    summary["progress_steps"] = tally.progressSteps;
    if (!draw3d.Style.IsDefault()) {
        // Only a styled drawing has parts; the default summary stays as it always was.
        summary["parts_visible"] = tally.partsVisible;
        summary["parts_hidden"] = tally.partsHidden;
    }

    Json& state = summary["state"];
    for (const PlotStateValue& field : kPlotStateValues)
        state[field.name] = draw3d.*field.value;
    state["PenRed"] = draw3d.PenRed;
    state["PenGreen"] = draw3d.PenGreen;
    state["PenBlue"] = draw3d.PenBlue;

    return summary;
}

std::string Line(const Json& value) {
    std::string out;
    Write(value, out);
    out += '\n';
    return out;
}

} // namespace

std::string StatsJson(const DrawTally& tally, const TDraw3D& draw3d,
                      const std::optional<std::string>& error) {
    return Line(Summary(tally, draw3d, error));
}

std::string FrameStatsJson(int frame, const ParameterTexts& texts, const DrawTally& tally,
                           const TDraw3D& draw3d, const std::optional<std::string>& error) {
    Json line;
    line["frame"] = frame;
    Json& fields = line["fields"];
    for (int i = 0; i < kParameterCount; ++i)
        fields[kParameterFields[i].key] = texts[i];
    const Json summary = Summary(tally, draw3d, error);
    for (const auto& [key, value] : summary.items())
        line[key] = value;
    return Line(line);
}
