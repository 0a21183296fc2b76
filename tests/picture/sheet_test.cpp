#include "sheet.h"

#include "parameters.h"
#include "pointmark.h"
#include "views.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// One document of four drawings: every id stands once, each view's groups under its own name.
TEST(Sheet, SvgGivesEveryViewItsOwnIds) {
    for (const Convention convention : {Convention::FirstAngle, Convention::ThirdAngle}) {
        const std::string svg =
            SheetBytes(ConvertParameters(DefaultParameterTexts()), convention, ImageFormat::Svg);
        EXPECT_EQ(Count(svg, "<svg "), 1);
        EXPECT_EQ(Count(svg, "id=\""), 4 * 5 + 1); // four views of four groups each, their own, the symbol
        for (const std::string view : {"front", "above", "side", "axonometric"}) {
            EXPECT_EQ(Count(svg, "id=\"" + view + "\""), 1) << view;
            for (const std::string group : {"visible", "hidden", "outline", "centre-lines"})
                EXPECT_EQ(Count(svg, "id=\"" + view + '-' + group + "\""), 1) << view << ' ' << group;
        }
        EXPECT_EQ(Count(svg, "id=\"symbol\""), 1);
    }
}

// On paper the axonometric view is at the sheet's scale where it fits beside the others,
// and fitted to its place, named so, where it does not.
TEST(Sheet, AxonometricViewOnPaperIsToScaleOnlyWhereItFits) {
    const struct {
        const char* i1;
        const char* name;
    } cases[] = {{"-0.866025", "(Axonometric view) Tj"}, {"-20", "(Axonometric view \\(not to scale\\)) Tj"}};
    for (const auto& c : cases) {
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("isometric"), 600, 500);
        texts[0] = c.i1;
        std::optional<std::string> error;
        const std::string pdf =
            SheetBytes(ConvertParameters(texts), Convention::FirstAngle, ImageFormat::Pdf, &error);
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(Count(pdf, c.name), 1) << c.i1;
        EXPECT_EQ(Count(pdf, "(1:1) Tj"), 1);
    }
}

} // namespace

namespace {

struct Centre {
    double x, y;
    friend bool operator==(const Centre&, const Centre&) = default;
};
struct Segment {
    Centre a, b;
    bool hidden; // in the construction's dashed group
};

// The content of the group with this id, up to its first inner end of a group.
std::string GroupOf(const std::string& svg, const std::string& id) {
    const std::size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    const std::size_t start = svg.find('>', at) + 1;
    return svg.substr(start, svg.find("</g>", start) - start);
}

std::vector<std::vector<Centre>> PolylinesIn(const std::string& group) {
    std::vector<std::vector<Centre>> lines;
    for (std::size_t at = 0; (at = group.find("points=\"", at)) != std::string::npos;) {
        at += 8;
        std::istringstream in(group.substr(at, group.find('"', at) - at));
        std::vector<Centre> line;
        Centre c{};
        char comma = 0;
        while (in >> c.x >> comma >> c.y)
            line.push_back(c);
        lines.push_back(line);
    }
    return lines;
}

// A sheet on paper as SVG: the construction's lines (its canvas's pixel centres) and where each
// label says its mark is.
struct PaperConstruction {
    std::vector<Segment> segments;
    std::vector<std::vector<Centre>> visible;
    std::map<std::string, Centre> marks;
};

PaperConstruction ReadConstruction(const std::string& svg) {
    PaperConstruction read;
    for (const bool hidden : {false, true})
        for (const std::vector<Centre>& line :
             PolylinesIn(GroupOf(svg, hidden ? "construction-hidden" : "construction-visible"))) {
            if (line.size() == 2) read.segments.push_back({line[0], line[1], hidden});
            if (!hidden) read.visible.push_back(line);
        }
    const std::string labels = GroupOf(svg, "construction-labels");
    // A label's place in tenths of a millimetre, two to the construction's pixel.
    const TPixel offset = LabelOrigin({0, 0});
    for (std::size_t at = 0; (at = labels.find("<text x=\"", at)) != std::string::npos;) {
        int x = 0, y = 0;
        std::sscanf(labels.c_str() + at, "<text x=\"%d\" y=\"%d\"", &x, &y);
        const std::size_t from = labels.find('>', at) + 1;
        at = labels.find('<', from);
        read.marks[labels.substr(from, at - from)] = {x / 2 - offset.X + 0.5, y / 2 - offset.Y + 0.5};
    }
    return read;
}

// The recall line from P'' to the other image: its half from P'' to the folding line and its
// half on to the other image; nullopt where there is none.
std::optional<std::pair<Segment, Segment>> Recall(const PaperConstruction& c, Centre front, Centre other) {
    for (const Segment& first : c.segments) {
        if (!(first.a == front)) continue;
        for (const Segment& second : c.segments)
            if (second.a == first.b && second.b == other) return std::pair{first, second};
    }
    return std::nullopt;
}

// A point's images on the sheet: P'' in the front, P' in the view from above, P''' in the side
// view, the recall lines from P'' at right angles to the folding lines (P' under or over P'', P'''
// level with it), each half solid where the point is seen in the view it crosses and dashed
// where hidden; with hidden lines left out, the hidden halves are left out.
TEST(Sheet, MarkedPointHasItsImagesAndRecallLinesInEveryView) {
    const struct Case {
        Convention convention;
        TorusAngles point;
        bool hideHidden;
        bool seen[3]; // front, above, side
    } cases[] = {
        // Outside and up, toward +x and +y: seen from the front, above and the right.
        {Convention::FirstAngle, {1.2, 0.8}, false, {true, true, false}},
        {Convention::ThirdAngle, {1.2, 0.8}, false, {true, true, true}},
        // Inside and down: hidden from the front, above and both sides.
        {Convention::FirstAngle, {1.2, -2.3}, false, {false, false, false}},
        {Convention::ThirdAngle, {1.2, -2.3}, false, {false, false, false}},
        {Convention::FirstAngle, {1.2, 0.8}, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ConventionKey(c.convention) << ' ' << c.point.fi << ','
                                          << c.point.psi << (c.hideHidden ? " hide" : ""));
        SheetSettings settings;
        settings.point = c.point;
        settings.hideHidden = c.hideHidden;
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("isometric"), 600, 500);
        const PaperConstruction read = ReadConstruction(
            SheetBytes(ConvertParameters(texts), c.convention, ImageFormat::Svg, nullptr, settings));
        ASSERT_EQ(read.marks.size(), 3u);
        const Centre front = read.marks.at("P''"), above = read.marks.at("P'"), side = read.marks.at("P'''");
        EXPECT_EQ(above.x, front.x);
        EXPECT_EQ(side.y, front.y);
        EXPECT_EQ(above.y > front.y, c.convention == Convention::FirstAngle);
        EXPECT_GT(side.x, front.x);
        const Centre others[2] = {above, side};
        for (int k = 0; k < 2; ++k) {
            const std::optional<std::pair<Segment, Segment>> recall = Recall(read, front, others[k]);
            const bool drawn[2] = {c.seen[0] || !c.hideHidden, c.seen[k + 1] || !c.hideHidden};
            if (!drawn[0] || !drawn[1]) {
                EXPECT_FALSE(recall) << k;
                continue;
            }
            ASSERT_TRUE(recall) << k;
            EXPECT_EQ(recall->first.hidden, !c.seen[0]) << k;
            EXPECT_EQ(recall->second.hidden, !c.seen[k + 1]) << k;
            // The halves meet on a folding line, drawn solid across it.
            const Centre fold = recall->first.b;
            EXPECT_EQ(k == 0 ? fold.x : fold.y, k == 0 ? front.x : front.y) << k;
            bool onFold = false;
            for (const std::vector<Centre>& line : read.visible)
                onFold =
                    onFold || (line.size() == 2 && (k == 0 ? line[0].y == fold.y && line[1].y == fold.y &&
                                                                 line[0].x < fold.x && fold.x < line[1].x
                                                           : line[0].x == fold.x && line[1].x == fold.x &&
                                                                 line[0].y < fold.y && fold.y < line[1].y));
            EXPECT_TRUE(onFold) << k;
        }
    }
}

// The construction is drawn once for every format: the labels on paper, the folding lines in the
// pixels between the front and its neighbours (none without a point).
TEST(Sheet, MarkedPointInThePdfAndThePixels) {
    SheetSettings settings;
    settings.point = TorusAngles{1.2, 0.8};
    const ParameterValues values = ConvertParameters(DefaultParameterTexts());
    const std::string pdf = SheetBytes(values, Convention::FirstAngle, ImageFormat::Pdf, nullptr, settings);
    for (const std::string label : {"(P'') Tj", "(P') Tj", "(P''') Tj"})
        EXPECT_EQ(Count(pdf, label), 1) << label;
    EXPECT_EQ(Count(SheetBytes(values, Convention::FirstAngle, ImageFormat::Pdf), "(P'"), 0);

    // First angle: the front in the top left cell, the view from above under it, Side right of it.
    for (const bool marked : {true, false}) {
        const std::string ppm = SheetBytes(values, Convention::FirstAngle, ImageFormat::Ppm, nullptr,
                                           marked ? settings : SheetSettings{});
        const std::string header =
            "P6\n" + std::to_string(2 * kSheetCell) + ' ' + std::to_string(2 * kSheetCell) + "\n255\n";
        ASSERT_EQ(ppm.compare(0, header.size(), header), 0);
        const auto black = [&](int x, int y) {
            return ppm[header.size() + 3 * (static_cast<std::size_t>(y) * 2 * kSheetCell + x)] == 0;
        };
        // Off the middles of the cells, where the views' centre lines reach across the folds.
        int folds = 0, samples = 0;
        for (int t = 0; t < kSheetCell; t += 10) {
            if (t == kSheetCell / 2) continue;
            folds += black(t, kSheetCell) + black(kSheetCell, t);
            samples += 2;
        }
        EXPECT_EQ(folds, marked ? samples : 0) << marked;
    }
}

// The side view is the program's Side under the convention, named by where it is seen from,
// right of the front in both; the view from above under the front in first angle, over it in
// third.
TEST(Sheet, SideViewIsTheProgramsSideWhereTheConventionPlacesIt) {
    const struct {
        Convention convention;
        const char* side;
        bool aboveUnder;
    } cases[] = {{Convention::FirstAngle, "Side view (from the left)", true},
                 {Convention::ThirdAngle, "Side view (from the right)", false}};
    for (const auto& c : cases) {
        const std::string svg =
            SheetBytes(ConvertParameters(DefaultParameterTexts()), c.convention, ImageFormat::Svg);
        EXPECT_EQ(Count(svg, std::string(">") + c.side + "</text>"), 1) << c.side;
        const auto corner = [&](const std::string& id) {
            int x = 0, y = 0;
            const std::size_t at = svg.find("id=\"" + id + "\" transform=\"translate(");
            EXPECT_NE(at, std::string::npos) << id;
            std::sscanf(svg.c_str() + at, ("id=\"" + id + "\" transform=\"translate(%d %d").c_str(), &x, &y);
            return std::pair{x, y};
        };
        const auto front = corner("front"), side = corner("side"), above = corner("above");
        EXPECT_GT(side.first, front.first) << c.side;
        EXPECT_EQ(side.second, front.second) << c.side;
        EXPECT_EQ(above.first, front.first) << c.side;
        EXPECT_EQ(above.second > front.second, c.aboveUnder) << c.side;
    }
}

// The paper's size as printed, its units tenths of a millimetre.
TEST(Sheet, SvgIsOnPaperAtItsSize) {
    const struct {
        Paper paper;
        const char* size;
    } cases[] = {{Paper::A4, "width=\"297mm\" height=\"210mm\" viewBox=\"0 0 2970 2100\""},
                 {Paper::A3, "width=\"420mm\" height=\"297mm\" viewBox=\"0 0 4200 2970\""}};
    for (const auto& c : cases) {
        SheetSettings settings;
        settings.paper = c.paper;
        const std::string svg = SheetBytes(ConvertParameters(DefaultParameterTexts()), Convention::FirstAngle,
                                           ImageFormat::Svg, nullptr, settings);
        EXPECT_EQ(Count(svg, c.size), 1) << c.size;
        EXPECT_EQ(Count(svg, ">Torus</text>"), 1);
        const DrawingScale scale = SheetScale(c.paper);
        EXPECT_EQ(Count(svg, '>' + std::to_string(scale.num) + ':' + std::to_string(scale.den) + "</text>"),
                  1);
    }
}

// Each view's lines are as wide on paper as the PDF draws them: narrow 0.25 mm, the outline
// 0.5 mm, in tenths of a millimetre once the view's scale is applied.
TEST(Sheet, SvgViewsDrawTheLineWidthsOfThePdf) {
    const std::string svg = SheetBytes(ConvertParameters(DefaultParameterTexts()), Convention::ThirdAngle,
                                       ImageFormat::Svg, nullptr, SheetSettings{});
    for (const std::string id : {"front", "side", "above"}) {
        const std::size_t at = svg.find("id=\"" + id + "\" transform=");
        ASSERT_NE(at, std::string::npos) << id;
        double x = 0, y = 0, scale = 0, narrow = 0, wide = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + at,
                              ("id=\"" + id + "\" transform=\"translate(%lf %lf) scale(%lf)").c_str(), &x, &y,
                              &scale),
                  3)
            << id;
        const std::size_t group = svg.find("stroke-width=\"", at);
        const std::size_t outline = svg.find("id=\"" + id + "-outline\"", at);
        ASSERT_NE(outline, std::string::npos) << id;
        std::sscanf(svg.c_str() + group, "stroke-width=\"%lf", &narrow);
        std::sscanf(svg.c_str() + svg.find("stroke-width=\"", outline), "stroke-width=\"%lf", &wide);
        EXPECT_DOUBLE_EQ(narrow * scale, 2.5) << id;
        EXPECT_DOUBLE_EQ(wide * scale, 5) << id;
    }
}

} // namespace
