/*
 * Puts the drawing into one sentence, built from the parameters' texts and the draw style. The
 * view comes first, by its title if StandardViewShown finds one and by its three axis images
 * otherwise; then follow the window, the bounds and the style, and, where they apply, the curve
 * counts and the marked point. The parameters are quoted as they stand in the texts, without being
 * read as numbers.
 */
#include "canvasdescription.h"

#include <cstddef>

// Compares texts, not values, so "0.5" and "0.50" count as different. The first view whose
// projection fields all match under this convention is returned, as a pointer into kStandardViews
// that the caller does not own; null when none matches.
const StandardView* StandardViewShown(const ParameterTexts& texts, Convention convention) {
    constexpr auto fields = kGroupFields<FieldGroup::Projection>;
    for (const StandardView& view : kStandardViews) {
        const ProjectionTexts& projection = ViewTexts(view, convention);
        bool same = true;
        for (std::size_t f = 0; f < fields.size(); ++f)
            same = same && texts[fields[f]] == projection[f];
        if (same) return &view;
    }
    return nullptr;
}

namespace {

// The texts of a group's fields in reading order, as "from to" pairs: "x -1 to 1, y -1 to 1".
template <FieldGroup group> std::string Ranges(const ParameterTexts& texts, const char* const (&names)[2]) {
    // The fields are paired by position, from and to of the first name, then of the second, so a
    // group of another size must not compile.
    constexpr auto fields = kGroupFields<group>;
    static_assert(fields.size() == 4);
    return std::string(names[0]) + ' ' + texts[fields[0]] + " to " + texts[fields[1]] + ", " + names[1] +
           ' ' + texts[fields[2]] + " to " + texts[fields[3]];
}

// Hidden lines are mentioned only when dashed or hidden; another setting adds no words.
std::string StyleWords(const DrawStyle& style) {
    std::string words = style.outline ? "outline" : "wire frame";
    if (style.hidden == HiddenLines::Dashed) words += ", hidden lines dashed";
    if (style.hidden == HiddenLines::Hide) words += ", hidden lines hidden";
    if (style.clip) words += ", clipped at the edge";
    if (style.centreLines) words += ", centre lines";
    return words;
}

std::string CurveCount(int count, const char* family) {
    return (count == 0 ? std::string("no") : std::to_string(count)) + " curves of constant " + family;
}

} // namespace

std::string CanvasDescription(const ParameterTexts& texts, const DrawStyle& style, Convention convention) {
    std::string text = "The torus in ";
    if (const StandardView* view = StandardViewShown(texts, convention)) {
        text += std::string("the ") + view->title + " view";
    } else {
        constexpr auto p = kGroupFields<FieldGroup::Projection>;
        text += "i' = (" + texts[p[0]] + ", " + texts[p[1]] + "), j' = (" + texts[p[2]] + ", " + texts[p[3]] +
                "), k' = (" + texts[p[4]] + ", " + texts[p[5]] + ")";
    }
    text += "; window " + Ranges<FieldGroup::Window>(texts, {"x", "y"});
    text += "; " + Ranges<FieldGroup::Bounds>(texts, {"fi", "psi"});
    text += "; " + StyleWords(style);
    // One count off the default is enough for both to be given.
    if (style.fiCurves != DrawStyle::kDefaultCurves || style.psiCurves != DrawStyle::kDefaultCurves)
        text += "; " + CurveCount(style.fiCurves, "fi") + ", " + CurveCount(style.psiCurves, "psi");
    // To four decimals, as the fields show a projection: the words are read out, not typed back.
    if (style.point)
        text += "; the point P marked at fi " + ProjectionText(style.point->fi) + ", psi " +
                ProjectionText(style.point->psi);
    return text + '.';
}
