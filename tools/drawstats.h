#pragma once

// A summary of one drawing (a DrawTally of what the sweep handed to the rasterizer)
// and the plot state it left, printed as one JSON object.

#include "draw3d.h"
#include "drawobserver.h"

#include <optional>
#include <string>

// One line of JSON: the error (null or its report text), the counts, and the plot state of
// the plot object after the drawing, every double in the shortest form that reads back to it.
std::string StatsJson(const DrawTally& tally, const TDraw3D& draw3d, const std::optional<std::string>& error);
