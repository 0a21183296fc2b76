#pragma once

// The axes tripod and its legend as both faces draw them, over the view and into a saved
// picture: where they go (the corner that hides the least of the picture), the arms, the
// names and the legend's cells, and the SVG group of a saved drawing. Only the font is the
// face's: it measures the texts (the program through Qt, the page through the browser) and
// paints them; every place is decided here, so that the screen, a saved raster and a saved SVG
// show the tripod in the same corner.

#include "axisreading.h"
#include "bitmap.h"
#include "views.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A box of whole pixels: right() and bottom() are its last column and row.
struct TripodBox {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
    friend bool operator==(const TripodBox&, const TripodBox&) = default;
};
struct TripodPoint {
    double x = 0, y = 0;
};
struct TripodRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// What the layout needs of the face's font: a text's advance in whole pixels and a line's height.
struct TripodFont {
    std::function<int(std::string_view)> advance;
    int height = 0;
};

// The tripod's box and the legend's, side by side or in two corners.
struct TripodPlacement {
    TripodBox tripod, legend;
};
// Where they go inside visible (canvas pixels): side by side in the corner, with a small
// margin, where they cover the fewest drawn pixels of the canvas, bottom-left first on a tie
// and without a canvas; in two corners when that covers fewer.
TripodPlacement PlaceTripod(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                            const Bitmap* canvas = nullptr);

// The tripod's own parts: the box, each axis's arm (from the centre to its tip) and the
// rectangle of its name. An axis seen end-on, or so nearly that its arm is shorter than the
// ring's radius (at a tilt stop), is drawn as a ring at the centre. The names overlap neither
// each other nor the arms, and stay inside the box: an end-on axis's name takes the first free
// place around its ring. An empty box for an all-zero projection.
struct TripodLayout {
    TripodBox box;
    std::array<TripodPoint, 3> armFrom, armTo;
    std::array<TripodRect, 3> names;
    std::array<bool, 3> endOn{};
    double ring = 0; // the radius of an end-on axis's ring
};
TripodLayout LayOutTripod(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                          const Bitmap* canvas = nullptr);

// Everything drawn, in drawing order: the frames (filled white, kTripodBoxOpacity of 255
// opaque, edged in grey), the arms and rings (black, kTripodLineWidth), the texts in their cells.
enum class TripodAlign { Left, Centre, Right }; // across the cell; every text is centred down it
struct TripodShapes {
    struct Line {
        TripodPoint from, to;
    };
    struct Ring {
        TripodPoint centre;
        double radius;
    };
    struct Label {
        TripodRect cell;
        TripodAlign align;
        std::string text;
    };
    std::vector<TripodBox> frames;
    std::vector<Line> lines;
    std::vector<Ring> rings;
    std::vector<Label> labels;
};
inline constexpr int kTripodFrameGrey = 128;
inline constexpr int kTripodBoxOpacity = 230;
inline constexpr double kTripodLineWidth = 1.5;
// Nothing for an all-zero projection (nothing drawn yet).
TripodShapes TripodShapesOf(const TripodFont& font, const TripodBox& visible, const Projection& projection,
                            const Bitmap* canvas = nullptr);

// The shapes as one SVG group, class "axes", for a saved drawing; empty for no shapes. The font
// as the face drew it: its family, size in pixels, and ascent and descent (a text's baseline
// lies where the painter puts it, the text's box centred down its cell).
struct TripodSvgFont {
    std::string family;
    double size = 0, ascent = 0, descent = 0;
};
std::string TripodSvg(const TripodShapes& shapes, const TripodSvgFont& font);
