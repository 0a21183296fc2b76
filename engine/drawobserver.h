#pragma once

// Watching a drawing: the observer the engine calls, a pair of them (the engine holds
// one), and the tally of what a drawing did that the renderer's summary, the tests and
// the fuzz checks read.

#include "dashes.h"
#include "draw3d.h"
#include "pointmark.h"

#include <vector>

// Sees what a drawing does; the engine pays one pointer test per call site when none is set.
class DrawObserver {
  public:
    virtual ~DrawObserver() = default;
    // Before a curve is drawn: one of the given family (1 or 2) with count points goes to
    // DrawPolyline next.
    virtual void CurveStarting(int /*family*/, unsigned /*count*/) {}
    // DrawLine was called with the pixels P1 and P2, in that order; drawn is false when it
    // refused an off-canvas endpoint.
    virtual void LineHandled(TPixel /*P1*/, TPixel /*P2*/, bool /*drawn*/) {}
    // The progress step after a curve is about to repaint and process events.
    virtual void ProgressStep() {}
    // A drawing by a style other than the default drew a run of one part of a curve (the
    // part, or the stretch of it between segments refused off the canvas) through these
    // pixels, dashed or solid as the style draws that kind (where a dashed run lies on its
    // part: dashes); its segments go to no LineHandled.
    virtual void PartDrawn(PartKind /*kind*/, const std::vector<TPixel>& /*pixels*/,
                           const DashedRun& /*dashes*/) {}
    // The outline was found from this many points of the contour (its branches and the arcs
    // at their jumps), before it was drawn: what its work was.
    virtual void OutlineSampled(long /*points*/) {}
    // The centre circle was drawn from this many of its points: what its work was.
    virtual void CentreCircleSampled(long /*points*/) {}
    // The marked point's mark and label were drawn, after every curve, in the look given.
    virtual void PointMarked(const PointImage& /*image*/, MarkLook /*look*/) {}
};

// Hands every event to up to two observers, in order; either may be null.
class ObserverPair : public DrawObserver {
  public:
    ObserverPair(DrawObserver* first, DrawObserver* second) : first_(first), second_(second) {}
    void CurveStarting(int family, unsigned count) override {
        if (first_) first_->CurveStarting(family, count);
        if (second_) second_->CurveStarting(family, count);
    }
    void LineHandled(TPixel P1, TPixel P2, bool drawn) override {
        if (first_) first_->LineHandled(P1, P2, drawn);
        if (second_) second_->LineHandled(P1, P2, drawn);
    }
    void ProgressStep() override {
        if (first_) first_->ProgressStep();
        if (second_) second_->ProgressStep();
    }
    void PartDrawn(PartKind kind, const std::vector<TPixel>& pixels, const DashedRun& dashes) override {
        if (first_) first_->PartDrawn(kind, pixels, dashes);
        if (second_) second_->PartDrawn(kind, pixels, dashes);
    }
    void OutlineSampled(long points) override {
        if (first_) first_->OutlineSampled(points);
        if (second_) second_->OutlineSampled(points);
    }
    void CentreCircleSampled(long points) override {
        if (first_) first_->CentreCircleSampled(points);
        if (second_) second_->CentreCircleSampled(points);
    }
    void PointMarked(const PointImage& image, MarkLook look) override {
        if (first_) first_->PointMarked(image, look);
        if (second_) second_->PointMarked(image, look);
    }

  private:
    DrawObserver* first_;
    DrawObserver* second_;
};

// Counts what a drawing does: every curve in the order drawn, the lines drawn and
// refused, the progress steps.
class DrawTally : public DrawObserver {
  public:
    struct Curve {
        int family;
        unsigned count;
    };
    struct Family {
        int curves = 0;
        unsigned minPoints = 0; // 0 when the family has no curve
        unsigned maxPoints = 0;
    };

    void CurveStarting(int family, unsigned count) override { curves.push_back({family, count}); }
    void LineHandled(TPixel, TPixel, bool drawn) override { ++(drawn ? linesDrawn : linesRefused); }
    void ProgressStep() override { ++progressSteps; }
    void PartDrawn(PartKind kind, const std::vector<TPixel>&, const DashedRun&) override {
        if (kind == PartKind::CentreLine)
            ++centreLineRuns;
        else
            ++(kind == PartKind::Visible || kind == PartKind::Outline ? partsVisible : partsHidden);
    }
    void OutlineSampled(long points) override { outlinePoints += points; }
    void CentreCircleSampled(long points) override { centreCirclePoints += points; }

    // The point counts of one family's curves, in the order drawn.
    std::vector<unsigned> Points(int family) const;
    Family Summary(int family) const;
    void Reset() { *this = DrawTally(); }

    std::vector<Curve> curves;
    long linesDrawn = 0;
    long linesRefused = 0;
    long progressSteps = 0;
    long partsVisible = 0; // by a style other than the default: runs of curves and outline seen
    long partsHidden = 0;  // and hidden (those drawn: none with --hidden hide)
    long outlinePoints = 0;
    long centreLineRuns = 0; // runs of the centre lines drawn
    long centreCirclePoints = 0;
};
