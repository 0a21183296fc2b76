/*
 * Turns a projection and a font's measurements into boxes, arms, rings and text cells, and those
 * into SVG text. PlaceTripod picks the boxes, LayOutTripod fits arms and names into the tripod's
 * box, TripodShapesOf adds the legend's cells, and TripodSvg writes the shapes out. Nothing is
 * kept between calls: TripodShapesOf gets the placement both through LayOutTripod and directly, so
 * the font must measure a text the same way each time, or the arms and the frames would part.
 */
#include "axestripod.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The axis index used throughout: 0, 1, 2 for the images i', j', k', in the legend's readings as
// in the arms and names.
constexpr const char* kAxisNames[3] = {"x", "y", "z"};

// The legend: a line per axis of its name, its angle and its scale, the numbers right-aligned
// in their columns.
struct Legend {
    // Indexed by axis. The widths below are whole pixels, each the widest text of its column, so
    // one set of offsets serves all three rows.
    std::array<AxisReading, 3> readings;
    int nameWidth = 0, angleWidth = 0, scaleWidth = 0, gap = 0;
    int width() const { return nameWidth + gap + angleWidth + gap + scaleWidth; }
};

Legend LegendFor(const TripodFont& font, const Projection& projection) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    Legend legend;
    // At least as wide as the widest readings at unit scales, so that the box keeps its size
    // while the model turns.
    legend.angleWidth = font.advance(kWidestAxisAngle);
    // A scale below 10 has as many characters as this text; one such as 12.345 is longer, and the
    // loop below then widens the column.
    legend.scaleWidth = font.advance("0.000");
    for (int a = 0; a < 3; ++a) {
        legend.readings[a] = ReadAxis(u[a], v[a]);
        legend.nameWidth = std::max(legend.nameWidth, font.advance(kAxisNames[a]));
        legend.angleWidth = std::max(legend.angleWidth, font.advance(AxisAngleText(legend.readings[a])));
        legend.scaleWidth = std::max(legend.scaleWidth, font.advance(AxisScaleText(legend.readings[a])));
    }
    // Two spaces measured in the font itself, so that the gap grows with the text.
    legend.gap = font.advance("  ");
    return legend;
}

struct Layout {
    int padding;
    int tripod; // side of the tripod's square
    int lineHeight;
    Legend legend;
};

// All sizes follow from the line height, in whole pixels: a height of 16 gives a padding of 8 and
// a tripod square of 64, a height of 15 gives 7 and 60.
Layout LayoutFor(const TripodFont& font, const Projection& projection) {
    const int lineHeight = font.height;
    return {lineHeight / 2, 4 * lineHeight, lineHeight, LegendFor(font, projection)};
}

// How many pixels of the canvas inside the box are not white.
int DrawnPixels(const Bitmap& canvas, const TripodBox& box) {
    // The box is cut to the canvas first, since a row or column outside it must not be read. Where
    // nothing is left, the loops do not run and the count is 0.
    const int left = std::max(box.x, 0), top = std::max(box.y, 0);
    const int right = std::min(box.right(), canvas.Width() - 1),
              bottom = std::min(box.bottom(), canvas.Height() - 1);
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* row = canvas.ScanLine(y);
        // Three bytes a pixel, and a pixel counts once if one or more of them is below 255; the
        // order of the colours does not matter here.
        for (int x = left; x <= right; ++x)
            count += row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255;
    }
    return count;
}

TripodRect Centred(TripodPoint centre, double width, double height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// Edges may coincide: a name that just touches the box's edge from within still counts as inside.
bool Inside(const TripodRect& outer, const TripodRect& inner) {
    return outer.x <= inner.x && inner.x + inner.width <= outer.x + outer.width && outer.y <= inner.y &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparisons, so rectangles that only share an edge do not meet.
bool Meet(const TripodRect& a, const TripodRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Holds(const TripodRect& rect, TripodPoint p) {
    return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

// Whether the arm passes through the rectangle: by points along it a pixel apart at most.
bool Crosses(TripodPoint from, TripodPoint to, const TripodRect& rect) {
    // At least one step, so that an arm of length 0 does not divide by zero below. A length of
    // 22.4 gives 23 steps, hence 24 points with both ends among them.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(to.x - from.x, to.y - from.y))));
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        if (Holds(rect, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})) return true;
    }
    return false;
}

// How badly a name's rectangle sits: the other names and the arms it meets, and whether it
// leaves the box (where it would cover the picture). 0 is a free place.
int Clash(const TripodLayout& parts, int axis, const TripodRect& name) {
    // The weights rank the faults: 4 for leaving the box, 2 for each name met, 1 for each arm. A
    // place that meets one name and one arm (3) is thus still preferred to one outside the box
    // (4). Names not yet placed are empty and are skipped, as are the arms of end-on axes.
    const TripodBox& b = parts.box;
    int count = Inside({double(b.x), double(b.y), double(b.width), double(b.height)}, name) ? 0 : 4;
    for (int other = 0; other < 3; ++other) {
        if (other == axis) continue;
        if (!parts.names[other].empty() && Meet(parts.names[other], name)) count += 2;
        if (!parts.endOn[other] && Crosses(parts.armFrom[other], parts.armTo[other], name)) ++count;
    }
    return count;
}

// Two decimals, no locale: hundredths rounded half away from zero.
std::string Number(double value) {
    // The sign is taken after rounding, so -0.004 gives "0.00" and not "-0.00". The digits are
    // then cut from the absolute value: 705 gives 7, then 705 % 100 / 10 = 0, then 5, which is
    // "7.05".
    const long long hundredths = std::llround(value * 100);
    const long long whole = std::llabs(hundredths);
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole / 100) + '.';
    text += static_cast<char>('0' + whole % 100 / 10);
    text += static_cast<char>('0' + whole % 10);
    return text;
}

// Serves both attribute values in double quotes and element text. Bytes of multi-byte UTF-8
// characters, such as the degree sign, pass unchanged, since none of them equals an ASCII
// character.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

TripodPlacement PlaceTripod(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                            const Bitmap* canvas) {
    const Layout layout = LayoutFor(font, projection);
    // Both boxes get this one height, which lets them join into a single frame when they stand
    // side by side.
    const int height = 2 * layout.padding + std::max(layout.tripod, 3 * layout.lineHeight);
    const int tripodWidth = 2 * layout.padding + layout.tripod;
    const int legendWidth = 2 * layout.padding + layout.legend.width();
    const int margin = layout.padding;
    // A box of this width in corner c: bottom-left, bottom-right, top-left, top-right.
    const auto inCorner = [&](int width, int c) {
        // right() is the last column itself, hence the + 1. With columns 0 to 799, a margin of 8
        // and a width of 200, x is 592 and the box ends at column 791, which leaves 8 columns
        // free.
        const int x = c % 2 == 0 ? visible.x + margin : visible.right() - margin - width + 1;
        const int y = c < 2 ? visible.bottom() - margin - height + 1 : visible.y + margin;
        return TripodBox{x, y, width, height};
    };
    // The order is the preference on a tie: the four joint places come first, then the twelve
    // split ones.
    std::vector<TripodPlacement> candidates;
    for (int c = 0; c < 4; ++c) { // the tripod and its legend side by side
        const TripodBox both = inCorner(tripodWidth + legendWidth, c);
        candidates.push_back(
            {{both.x, both.y, tripodWidth, height}, {both.x + tripodWidth, both.y, legendWidth, height}});
    }
    // With no picture to measure, the first candidate stands: both boxes at the bottom left.
    if (!canvas) return candidates[0];
    // Apart, in two corners, when no corner is free for both (a fitted top view).
    for (int t = 0; t < 4; ++t)
        for (int l = 0; l < 4; ++l)
            if (t != l) candidates.push_back({inCorner(tripodWidth, t), inCorner(legendWidth, l)});
    // The boxes go where they hide the least of the picture, together on a tie.
    const TripodPlacement* best = nullptr;
    int fewest = 0;
    // Joint and split candidates cover the same area in total, so their counts compare fairly.
    // best points into candidates, which must not grow during this loop.
    for (const TripodPlacement& p : candidates) {
        const int covered = DrawnPixels(*canvas, p.tripod) + DrawnPixels(*canvas, p.legend);
        // Strictly fewer, so that an earlier candidate keeps its place on a tie.
        if (!best || covered < fewest) {
            fewest = covered;
            best = &p;
        }
    }
    return *best;
}

TripodLayout LayOutTripod(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                          const Bitmap* canvas) {
    const double u[3] = {projection.i1, projection.j1, projection.k1};
    const double v[3] = {projection.i2, projection.j2, projection.k2};
    double longest = 0;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, ReadAxis(u[a], v[a]).scale);
    // The unit below divides by the longest image, so a zero length must stop here, and an
    // infinite one would leave no usable arms. The empty box returned tells TripodShapesOf that
    // there is nothing to draw.
    if (!(longest > 0) || !std::isfinite(longest)) return {};

    const Layout layout = LayoutFor(font, projection);
    TripodLayout parts;
    parts.box = PlaceTripod(font, visible, projection, canvas).tripod;
    parts.ring = layout.lineHeight / 5.0;
    // The longest image reaches 70 % of the tripod's half side; the others in proportion.
    const TripodBox& box = parts.box;
    // For a line height of 16 and a box at (0, 0), 80 high, the centre is (40, 39.5): the half
    // puts it in the middle of a pixel row.
    const TripodPoint centre{box.x + layout.padding + layout.tripod / 2.0, (box.y + box.bottom()) / 2 + 0.5};
    const double unit = 0.7 * (layout.tripod / 2.0) / longest;
    // Names are centred at this distance whatever the arm's length. With a half side of 32 that is
    // 28.8, while the longest arm ends at 22.4.
    const double labelReach = 0.9 * (layout.tripod / 2.0);
    // End-on axes wait for a second pass, because Clash needs the other axes' arms and names in
    // place before it can judge a free spot.
    std::vector<int> endOn;
    for (int a = 0; a < 3; ++a) {
        const TripodPoint image{u[a] * unit, -v[a] * unit}; // screen rows grow downward
        parts.armFrom[a] = centre;
        parts.armTo[a] = {centre.x + image.x, centre.y + image.y};
        const double length = std::hypot(image.x, image.y);
        // At a line height of 16 the ring is 3.2 and the longest arm 22.4, so an axis below about
        // a seventh of the longest scale counts as end-on. This also catches a length of 0 before
        // labelReach is divided by it.
        if (length < parts.ring) {
            parts.endOn[a] = true;
            endOn.push_back(a);
            continue;
        }
        // The name beyond the tip.
        const double reach = labelReach / length;
        // The 2 extra pixels leave one free on each side of the name.
        parts.names[a] = Centred({centre.x + image.x * reach, centre.y + image.y * reach},
                                 font.advance(kAxisNames[a]) + 2, font.height);
    }
    // An axis seen end-on is a ring at the centre; its name goes beside the ring, below and to
    // the left where that is free, else at the first free place around it.
    for (const int a : endOn) {
        const double width = font.advance(kAxisNames[a]) + 2, height = font.height;
        // Offsets at which the name's near edge clears the ring by one pixel: with a ring of 3.2
        // and a width of 10, reachX is 9.2 and the edge lies 4.2 from the centre.
        const double reachX = parts.ring + width / 2 + 1, reachY = parts.ring + height / 2 + 1;
        constexpr int kPlaces[8][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        TripodRect best;
        int fewest = 0;
        for (const auto& [dx, dy] : kPlaces) {
            const TripodRect name = Centred({centre.x + dx * reachX, centre.y + dy * reachY}, width, height);
            // If two axes are end-on, the first one's name is already in parts, so the second one
            // keeps away from it.
            const int count = Clash(parts, a, name);
            // best is empty only in the first round. Later a place must be strictly better, so if
            // none is free, the earliest of the least bad ones is taken.
            if (best.empty() || count < fewest) {
                best = name;
                fewest = count;
            }
            if (count == 0) break;
        }
        parts.names[a] = best;
    }
    return parts;
}

TripodShapes TripodShapesOf(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                            const Bitmap* canvas) {
    const TripodLayout parts = LayOutTripod(font, visible, projection, canvas);
    if (parts.box.empty()) return {};
    const Layout layout = LayoutFor(font, projection);
    // The same arguments as in LayOutTripod, so this tripod box is the one the arms were laid out
    // in; the call is repeated for the legend's box.
    const TripodPlacement placement = PlaceTripod(font, visible, projection, canvas);
    TripodShapes shapes;
    const TripodBox &tripod = placement.tripod, &legendBox = placement.legend;
    // The legend starts in the column right after the tripod's last one and in the same row, so
    // one frame encloses both with no line between them.
    if (tripod.right() + 1 == legendBox.x && tripod.y == legendBox.y && tripod.height == legendBox.height)
        shapes.frames = {{tripod.x, tripod.y, tripod.width + legendBox.width, tripod.height}};
    else
        shapes.frames = {tripod, legendBox};
    for (int a = 0; a < 3; ++a) {
        // An end-on axis gets its line too; its tip lies within the ring. Every axis therefore
        // adds a line, and TripodSvg can take an empty list to mean that there are no shapes.
        shapes.lines.push_back({parts.armFrom[a], parts.armTo[a]});
        if (parts.endOn[a]) shapes.rings.push_back({parts.armFrom[a], parts.ring});
        shapes.labels.push_back({parts.names[a], TripodAlign::Centre, kAxisNames[a]});
    }

    const Legend& legend = layout.legend;
    const int left = legendBox.x + layout.padding;
    // The three rows are centred as a block: in a box at y 0 and 80 high with lines of 16, top is
    // 39 - 24 = 15, and the rows start at 15, 31 and 47.
    int top = (legendBox.y + legendBox.bottom()) / 2 - 3 * layout.lineHeight / 2;
    for (int a = 0; a < 3; ++a, top += layout.lineHeight) {
        // The offset counts from the legend's padded left edge; each column starts after the
        // widths and gaps before it, in the order that Legend::width() sums them.
        const auto cell = [&](int offset, int width) {
            return TripodRect{double(left + offset), double(top), double(width), double(layout.lineHeight)};
        };
        shapes.labels.push_back({cell(0, legend.nameWidth), TripodAlign::Left, kAxisNames[a]});
        shapes.labels.push_back({cell(legend.nameWidth + legend.gap, legend.angleWidth), TripodAlign::Right,
                                 AxisAngleText(legend.readings[a])});
        shapes.labels.push_back(
            {cell(legend.nameWidth + 2 * legend.gap + legend.angleWidth, legend.scaleWidth),
             TripodAlign::Right, AxisScaleText(legend.readings[a])});
    }
    return shapes;
}

std::string TripodSvg(const TripodShapes& shapes, const TripodSvgFont& font) {
    if (shapes.lines.empty()) return {};
    // The grey as two hex digits, repeated for red, green and blue: 128 gives 8 and 0, hence
    // "#808080". The value must lie within 0 to 255, or digits would be read out of bounds.
    const std::string grey = [] {
        const char digits[] = "0123456789abcdef";
        const std::string byte{digits[kTripodFrameGrey / 16], digits[kTripodFrameGrey % 16]};
        return "#" + byte + byte + byte;
    }();
    std::string out = "<g class=\"axes\" font-family=\"" + Escaped(font.family) + "\" font-size=\"" +
                      Number(font.size) + "\">\n";
    // A stroke straddles its path, so the half pixel in and the width less 1 keep a stroke one
    // pixel wide within the box: x 8 and width 176 give a path from 8.5 to 183.5 and ink from 8 to
    // 184.
    for (const TripodBox& frame : shapes.frames)
        out += "<rect x=\"" + Number(frame.x + 0.5) + "\" y=\"" + Number(frame.y + 0.5) + "\" width=\"" +
               Number(frame.width - 1) + "\" height=\"" + Number(frame.height - 1) +
               "\" fill=\"#ffffff\" fill-opacity=\"" + Number(kTripodBoxOpacity / 255.0) + "\" stroke=\"" +
               grey + "\"/>\n";
    for (const TripodShapes::Line& line : shapes.lines)
        out += "<line x1=\"" + Number(line.from.x) + "\" y1=\"" + Number(line.from.y) + "\" x2=\"" +
               Number(line.to.x) + "\" y2=\"" + Number(line.to.y) + "\" stroke=\"#000000\" stroke-width=\"" +
               Number(kTripodLineWidth) + "\"/>\n";
    for (const TripodShapes::Ring& ring : shapes.rings)
        out += "<circle cx=\"" + Number(ring.centre.x) + "\" cy=\"" + Number(ring.centre.y) + "\" r=\"" +
               Number(ring.radius) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"" +
               Number(kTripodLineWidth) + "\"/>\n";
    // Baselines where the painter puts them: the text's box centred vertically in the cell.
    const double baseline = (font.ascent - font.descent) / 2;
    // The baseline offset counts from the cell's middle: an ascent of 12 and a descent of 4 put it
    // 4 below, so the text reaches 8 up and 8 down.
    for (const TripodShapes::Label& label : shapes.labels) {
        const TripodRect& c = label.cell;
        // x is the point that the anchor below refers to, so both choices must treat each
        // alignment alike: the right edge goes with "end", the middle with "middle", the left edge
        // with "start".
        const double x = label.align == TripodAlign::Right    ? c.x + c.width
                         : label.align == TripodAlign::Centre ? c.x + c.width / 2
                                                              : c.x;
        const char* anchor = label.align == TripodAlign::Right    ? "end"
                             : label.align == TripodAlign::Centre ? "middle"
                                                                  : "start";
        out += "<text x=\"" + Number(x) + "\" y=\"" + Number(c.y + c.height / 2 + baseline) +
               "\" text-anchor=\"" + anchor + "\">" + Escaped(label.text) + "</text>\n";
    }
    return out + "</g>\n";
}
