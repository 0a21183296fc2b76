#pragma once

// The drawing as an SVG picture for documents: every segment that the rasterizer drew,
// in the order drawn, between the centres of its two end pixels.

#include "draw3d.h"
#include "drawobserver.h"

#include <string>
#include <vector>

class SvgDrawing : public DrawObserver {
  public:
    // Reads the pen colour of each curve and, for the document, the canvas size from draw3d.
    explicit SvgDrawing(const TDraw3D& draw3d) : draw3d_(draw3d) {}

    void CurveStarting(int family, unsigned count) override;
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override;
    void PartDrawn(PartKind kind, const std::vector<TPixel>& pixels) override;

    // The picture of everything drawn so far: after an arithmetic error, what the canvas
    // shows. A white background, then one polyline for each run of consecutive drawn
    // segments of one curve; a segment left out (an endpoint off the canvas) ends a run.
    // A drawing by a style (an outline, hidden lines, clipping) is three groups of parts
    // instead: id "outline" (the visible outline, a stroke of 2), "visible" (the visible parts
    // of the curves) and "hidden" (every hidden part, dashed by stroke-dasharray when drawn so).
    std::string Document() const;

  private:
    void EndRun();

    const TDraw3D& draw3d_;
    std::string polylines_;
    std::string outline_, visible_, hidden_; // the parts of a styled drawing, by group
    bool styled_ = false;
    std::string colour_ = "rgb(0,0,0)";
    bool inRun_ = false;
    TPixel last_{};
};
