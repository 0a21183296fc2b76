/*
 * Reads the angles and scales typed in two forms and writes an axonometry back as text.
 * ReadTurnAngles and ReadAxonometry return nullopt for input they refuse and put the message into
 * why, which they leave alone on success. AxonometryStartFor works the other way, from a view's
 * parameter texts to the settings a form opens with. It matches views by DrawsTheView, which
 * compares numbers as written.
 */
#include "angleforms.h"

#include "extended.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>

namespace {

// A decimal comma where the fields read a point: said in the message, since the locale's
// way of writing numbers is the first thing a user tries.
bool HasDecimalComma(const std::string& text) {
    return text.find(',') != std::string::npos;
}

// Whether the axonometry draws the view: its six projection values as the fields write them.
bool DrawsTheView(const Axonometry& axonometry, const Projection& view) {
    const Projection p = AxonometricProjection(axonometry);
    const double mine[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    const double theirs[] = {view.i1, view.i2, view.j1, view.j2, view.k1, view.k2};
    // Compared as texts, so that values that differ only beyond the digits written count as the
    // same; exact doubles could fail on rounding.
    for (int i = 0; i < 6; ++i)
        if (AxonometryText(mine[i]) != AxonometryText(theirs[i])) return false;
    return true;
}

// The true reduction of the angles, as an axonometry; nullopt where there is none or it sees
// an axis end-on (oblique angles: the front view), which is no axonometry to open at.
std::optional<Axonometry> TrueReduction(double alpha, double beta) {
    const std::optional<std::array<double, 3>> scales = OrthographicScales(alpha, beta);
    // The empty result is tested first, since the scales are read next. A scale that is written as
    // 0 is refused even when it is not exactly 0.
    if (!scales ||
        std::any_of(scales->begin(), scales->end(), [](double s) { return AxonometryText(s) == "0"; }))
        return std::nullopt;
    return Axonometry{alpha, beta, (*scales)[0], (*scales)[1], (*scales)[2]};
}

} // namespace

std::optional<TurnAngles> ReadTurnAngles(const std::string& turn, const std::string& tilt, std::string& why) {
    const std::optional<double> t = DialogNumber(turn), b = DialogNumber(tilt);
    if (t && b) return TurnAngles{*t, *b};
    why = "Type the angles as numbers of degrees, for instance 30 or -7.5.";
    if (HasDecimalComma(turn) || HasDecimalComma(tilt)) why += kUseAPoint;
    return std::nullopt;
}

// The first match wins: each preset with its own scales, then with its true reduction, then the
// axonometry found from the view itself, where -1 stands for no preset.
AxonometryStart AxonometryStartFor(const ParameterTexts& view) {
    Projection p{};
    try {
        p = ProjectionOf(view);
    } catch (const std::exception&) {
        return {};
    }
    for (int i = 0; i < static_cast<int>(std::size(kAxonometryPresets)); ++i) {
        const Axonometry& preset = kAxonometryPresets[i].axonometry;
        if (DrawsTheView(preset, p)) return {i, preset, false};
        const std::optional<Axonometry> reduced = TrueReduction(preset.alpha, preset.beta);
        // Returns the preset's own scales, not the reduced ones; the flag carries the reduction.
        if (reduced && DrawsTheView(*reduced, p)) return {i, preset, true};
    }
    const std::optional<Axonometry> found = AxonometryOf(view);
    if (!found) return {};
    // A true reduction is shown by its angles, which a user typed with few decimals.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        // The fewest decimals that still draw the view win: for 41.5 the first round tries 42, and
        // the second, with scale 10, gives round(415) / 10 = 41.5.
        const double scale = std::pow(10.0, decimals);
        const double alpha = std::round(found->alpha * scale) / scale,
                     beta = std::round(found->beta * scale) / scale;
        const std::optional<Axonometry> reduced = TrueReduction(alpha, beta);
        if (reduced && DrawsTheView(*reduced, p)) return {-1, {alpha, beta}, true};
    }
    return {-1, *found, false};
}

AxonometryFields AxonometryFieldTexts(const Axonometry& a) {
    return {AxonometryText(a.alpha), AxonometryText(a.beta), AxonometryText(a.sx), AxonometryText(a.sy),
            AxonometryText(a.sz)};
}

// With reduced set, the three typed scales are not read; they follow from the angles.
std::optional<Axonometry> ReadAxonometry(const AxonometryFields& typed, bool reduced, std::string& why) {
    const std::optional<double> alpha = DialogNumber(typed[0]), beta = DialogNumber(typed[1]);
    if (!alpha || !beta || *alpha < 0 || *alpha > 90 || *beta < 0 || *beta > 90) {
        why = "The angles are numbers of degrees from 0 to 90.";
        if (HasDecimalComma(typed[0]) || HasDecimalComma(typed[1])) why += kUseAPoint;
        return std::nullopt;
    }
    Axonometry axonometry{*alpha, *beta};
    if (reduced) {
        const std::optional<std::array<double, 3>> scales = OrthographicScales(*alpha, *beta);
        if (!scales) {
            why = "No orthographic projection draws the axes at these angles: both must be above 0 and add "
                  "up to "
                  "less than 90 degrees.";
            return std::nullopt;
        }
        axonometry.sx = (*scales)[0];
        axonometry.sy = (*scales)[1];
        axonometry.sz = (*scales)[2];
        return axonometry;
    }
    // The order must stay that of AxonometryFieldTexts: sx, sy and sz are typed[2], typed[3] and
    // typed[4].
    double* targets[3] = {&axonometry.sx, &axonometry.sy, &axonometry.sz};
    for (int a = 0; a < 3; ++a) {
        const std::optional<double> scale = DialogNumber(typed[2 + a]);
        // The negated test also refuses a NaN, for which both comparisons are false; 100 is
        // accepted and 0 is not.
        if (!scale || !(*scale > 0 && *scale <= 100)) {
            why = "The scales are numbers above 0, up to 100.";
            if (HasDecimalComma(typed[2 + a])) why += kUseAPoint;
            return std::nullopt;
        }
        *targets[a] = *scale;
    }
    return axonometry;
}

std::string AxonometryResultText(const Axonometry& axonometry) {
    const Projection p = AxonometricProjection(axonometry);
    std::string text;
    const auto pair = [&](const char* name, double u, double v) {
        // The text is empty only before the first pair, so three spaces stand between the pairs
        // and none in front.
        text.append(text.empty() ? "" : "   ").append(name).append(" = (");
        text.append(AxonometryText(u)).append(", ").append(AxonometryText(v)).append(")");
    };
    pair("i'", p.i1, p.i2);
    pair("j'", p.j1, p.j2);
    pair("k'", p.k1, p.k2);
    return text;
}
