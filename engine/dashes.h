#pragma once

// The dashes of a hidden line, one rule for the canvas and for every vector format: a hidden
// part, drawn through the centres of its pixels, is dashed from its start in ISO 128's
// pattern of kDashWidths and kGapWidths line widths. A part too short for two whole dashes
// and a gap gets two shortened dashes about a gap of full length (ISO 128-20 allows shorter
// dashes on short lines), so that no hidden part ever reads as a solid piece; one too short
// even for two dashes of one width is drawn as a gap: not at all. A run of the part between
// segments left out off the canvas keeps the part's dashes where they fall.
//
// Lengths are in eighths of a line width, so that the vector formats write them exactly.

#include "draw3d.h"

#include <cstdint>
#include <vector>

inline constexpr std::int64_t kDashEighths = std::int64_t{8} * kDashWidths;
inline constexpr std::int64_t kGapEighths = std::int64_t{8} * kGapWidths;
inline constexpr std::int64_t kShortestDashEighths = 8; // one width

struct DashPattern {
    std::int64_t dash = 0, gap = 0; // eighths of a line width; dash 0: nothing is drawn
    bool Drawn() const { return dash > 0; }
    friend bool operator==(const DashPattern&, const DashPattern&) = default;
};

// The pattern of a run of the given length in line widths.
DashPattern DashesAlong(Extended widths);

// The length of the polyline through the centres of the pixels; lengths, if given, gets the
// length of each of its segments.
Extended RunLength(const std::vector<TPixel>& run, std::vector<Extended>* lengths = nullptr);

// Where a drawn run lies on its dashed part, in pixels: the part's whole length and the
// length of the part before the run. Both 0 for a run that is not dashed.
struct DashedRun {
    Extended partLength = 0, offset = 0;
};

// A run's pattern in lines lineWidth pixels wide and, in pixels, how far into its period the
// run starts (what SVG's stroke-dashoffset and PDF's dash phase say).
struct RunPattern {
    DashPattern pattern;
    Extended phase = 0;
};
RunPattern PatternOfRun(const DashedRun& run, Extended lineWidth);

// A phase as the vector formats write it, in thousandths of a pixel, rounded.
std::int64_t DashPhaseThousandths(Extended phase);

// x modulo p for x >= 0 and p > 0; beyond 2^62 periods, where the phase is lost to rounding, 0.
Extended DashRemainder(Extended x, Extended p);
