#include "drawstats.h"

#include "floatmath.h"
#include "messages.h"

#include <charconv>
#include <cmath>

void DrawStats::CurveStarting(int family, unsigned count) {
    points[family == 1 ? 0 : 1].push_back(count);
}

void DrawStats::LineHandled(bool drawn) {
    ++segments;
    if (drawn) ++linesDrawn;
}

void DrawStats::ProgressStep() {
    ++progressSteps;
}

namespace {

// The shortest text that reads back to the same double; JSON has no infinities or NaNs.
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendString(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendFamily(std::string& out, const char* name, const std::vector<unsigned>& points) {
    out += '"';
    out += name;
    out += "\":{\"curves\":" + std::to_string(points.size()) + ",\"points\":[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(points[i]);
    }
    out += "]},";
}

} // namespace

std::string StatsJson(const DrawStats& stats, const TDraw3D& view, const std::optional<std::string>& error) {
    std::string out = "{\"error\":";
    if (error)
        AppendString(out, ReportText(*error));
    else
        out += "null";
    out += ',';
    AppendFamily(out, "family1", stats.points[0]);
    AppendFamily(out, "family2", stats.points[1]);
    out += "\"segments\":" + std::to_string(stats.segments);
    out += ",\"lines_drawn\":" + std::to_string(stats.linesDrawn);
    out += ",\"progress_steps\":" + std::to_string(stats.progressSteps);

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
    out += ",\"state\":{";
    for (const auto& d : doubles) {
        AppendString(out, d.name);
        out += ':';
        AppendDouble(out, d.value);
        out += ',';
    }
    out += "\"PenRed\":" + std::to_string(view.PenRed);
    out += ",\"PenGreen\":" + std::to_string(view.PenGreen);
    out += ",\"PenBlue\":" + std::to_string(view.PenBlue);
    out += "}}\n";
    return out;
}
