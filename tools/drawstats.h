#pragma once

// A summary of one drawing (a DrawTally of what the sweep handed to the rasterizer)
// and the plot state it left, printed as one JSON object.

#include "draw3d.h"
#include "drawobserver.h"
#include "parameters.h"

#include <optional>
#include <string>

// One line of JSON: the error (null or its report text), the counts, and the plot state of
// the plot object after the drawing, every double in the shortest form that reads back to it.
std::string StatsJson(const DrawTally& tally, const TDraw3D& draw3d, const std::optional<std::string>& error);

// The same for frame k of a turntable, with the frame's fourteen texts by key before the
// summary's keys: {"frame":k,"fields":{"i1":"-0.5",...},"error":...}, so that the frame can
// be drawn again on its own.
std::string FrameStatsJson(int frame, const ParameterTexts& texts, const DrawTally& tally,
                           const TDraw3D& draw3d, const std::optional<std::string>& error);
