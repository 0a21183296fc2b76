#pragma once

// A summary of one drawing: what the sweep handed to the rasterizer and the
// plot state it left, printed as one JSON object.

#include "draw3d.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DrawStats : public DrawObserver {
  public:
    void CurveStarting(int family, unsigned count) override;
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override;
    void ProgressStep() override;

    std::vector<unsigned> points[2]; // point count of each curve, family 1 and family 2
    long segments = 0;               // DrawLine calls
    long linesDrawn = 0;             // of those, the ones DrawLine accepted
    long progressSteps = 0;
};

// Hands every event to up to two observers, in order: the engine holds only one.
class ObserverPair : public DrawObserver {
  public:
    ObserverPair(DrawObserver* first, DrawObserver* second) : first_(first), second_(second) {}
    void CurveStarting(int family, unsigned count) override;
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override;
    void ProgressStep() override;

  private:
    DrawObserver* first_;
    DrawObserver* second_;
};

// One line of JSON: the error (null or its report text), the counts, and the plot state of
// the view after the drawing, every double in the shortest form that reads back to it.
std::string StatsJson(const DrawStats& stats, const TDraw3D& view, const std::optional<std::string>& error);
