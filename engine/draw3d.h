#pragma once

// The plotting engine: the plot state of the view and every drawing operation,
// from the torus sweep (sweep.cpp) through the projection and window map
// (projection.cpp) down to the canvas and its line rasterizer (canvas.cpp).
// Standard library only; it reaches the windowing platform through platform.h.

#include "drawstyle.h"
#include "extended.h"
#include "platform.h"

#include <array>
#include <cstdint>
#include <vector>

// Plain aggregates: a scratch array of them costs no initialisation.
struct TPoint3D {
    double X;
    double Y;
    double Z;
};

// A point of the drawing plane: U horizontal (bounded by X1..X2), V vertical (Y1..Y2).
struct TPoint2D {
    double U;
    double V;
};

// A pixel: column from the left edge, row from the top edge.
struct TPixel {
    std::int32_t X;
    std::int32_t Y;
};

inline constexpr int CurveCapacity = 801;

// The torus drawn: the circle of radius kTorusMajorRadius in the xy plane, widened by
// kTorusMinorRadius. The sweep draws it and the views fit it.
inline constexpr double kTorusMajorRadius = 3;
inline constexpr double kTorusMinorRadius = 1;

// The step between the points of a curve: a hundredth of the range the curve runs over.
Extended SampleStep(Extended range);

// A point of the torus with major radius R and minor radius r; fi is measured
// from the y axis towards the x axis, psi around the tube.
TPoint3D TorusPoint(double R, double r, double fi, double psi);

// A point of the drawing plane or of the canvas in Extended, before it is stored or rounded.
struct ExtendedPoint2D {
    Extended u, v;
};

// The window map from the drawing plane to the canvas: column = scaleX u + offsetX and
// row = offsetY - scaleY v, in Extended, with the coefficients stored as doubles.
inline Extended MapColumn(double scaleX, double offsetX, Extended u) {
    return static_cast<Extended>(scaleX) * u + offsetX;
}
inline Extended MapRow(double scaleY, double offsetY, Extended v) {
    return static_cast<Extended>(offsetY) - static_cast<Extended>(scaleY) * v;
}
// The coefficients for the window X1..X2, Y1..Y2 on a canvas of width x height pixels, each
// stored in this order as it is computed: equal edges are a division by zero, a coefficient
// beyond the double range an overflow (MathError), and the coefficients after it keep their values.
void StoreWindowMap(double X1, double X2, double Y1, double Y2, int width, int height, double& scaleX,
                    double& scaleY, double& offsetX, double& offsetY);

// Sees what a drawing does (drawobserver.h).
class DrawObserver;

class TDraw3D;

// The canvas of the view as the program sets it up at start-up.
inline constexpr int kCanvasWidth = 600;
inline constexpr int kCanvasHeight = 500;
// Sizes the canvas to kCanvasWidth x kCanvasHeight and fills it white.
void SetUpStartCanvas(TDraw3D& draw3d);

class TDraw3D {
  public:
    TDraw3D(PanelControl& panel, ImageControl& image, EventPump& events);
    TDraw3D(const TDraw3D&) = delete;
    TDraw3D& operator=(const TDraw3D&) = delete;

    // Canvas (pixels are addressed 0 <= x < Image->Width(), 0 <= y < Image->Height()).
    void SetCanvasSize(int W, int H);
    void FillCanvas(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Draws nothing unless both endpoints lie on the canvas; no clipping.
    void DrawLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The pixels of the segment as DrawLine draws it on an unbounded canvas that lie on this
    // one; any endpoints, however far off. Tells the observer nothing.
    void DrawClippedLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The segment by Style: DrawLine's pixels, or DrawClippedLine's with Style.clip; width 2
    // adds the segment one pixel across its major axis. Tells the observer nothing; false
    // when it was refused for an endpoint off the canvas.
    bool PlotLine(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  int width = 1);

    // Projection and window map.
    void SetWindow(double X1, double X2, double Y1, double Y2);
    std::int32_t ScreenX(double U) const;
    std::int32_t ScreenY(double V) const;
    TPoint2D Project(TPoint3D P) const;
    // Project and the window map before anything is stored or rounded.
    ExtendedPoint2D PlaneOf(Extended x, Extended y, Extended z) const {
        return {
            (static_cast<Extended>(I1) * x + static_cast<Extended>(J1) * y) + static_cast<Extended>(K1) * z,
            (static_cast<Extended>(I2) * x + static_cast<Extended>(J2) * y) + static_cast<Extended>(K2) * z};
    }
    ExtendedPoint2D CanvasOf(ExtendedPoint2D q) const {
        return {MapColumn(ScaleX, OffsetX, q.u), MapRow(ScaleY, OffsetY, q.v)};
    }
    bool OnCanvas(TPixel p) const {
        return p.X >= 0 && p.X < Image->Width() && p.Y >= 0 && p.Y < Image->Height();
    }
    void DrawSegment(TPoint3D A, TPoint3D B, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Draws count - 1 segments between consecutive points; refuses a count above CurveCapacity.
    void DrawPolyline(const TPoint3D (&points)[CurveCapacity], std::uint16_t count, std::uint8_t red,
                      std::uint8_t green, std::uint8_t blue);

    // The sweep of both families of torus curves, with a progress step after each curve; then,
    // with Style.outline, the outline and one more progress step; then, with
    // Style.centreLines, the centre lines and one more; then Style.point's mark and one more.
    void DrawSurface();
    // The outline of the torus in black, 2 px wide, its hidden parts by Style.hidden.
    void DrawOutline();
    // A straight narrow black line between two places on the canvas (pixels before rounding),
    // for lines drawn beside the torus: solid where seen, else as Style.hidden draws a hidden
    // part (dashed or left out); the observer is told it as a visible or a hidden part.
    void DrawCanvasLine(ExtendedPoint2D from, ExtendedPoint2D to, bool seen);
    // The torus's centre lines in black, 1 px wide, long-dashed dotted and never hidden: the
    // axis (a centre cross where it is seen end-on) and the centre circle (a line where it is
    // seen edge-on), each reaching kCentreLineOverhangWidths beyond the torus's extent.
    void DrawCentreLines();

    // The platform controls it draws on.
    PanelControl* Panel;
    ImageControl* Image;

    // Plot state: read and written in place by the operations above.
    std::uint8_t PenRed = 0;
    std::uint8_t PenGreen = 0;
    std::uint8_t PenBlue = 0;
    double ScaleX = 0;
    double ScaleY = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    double I1 = 0, I2 = 0;
    double J1 = 0, J2 = 0;
    double K1 = 0, K2 = 0;
    double X1 = 0, X2 = 0;
    double Y1 = 0, Y2 = 0;
    double Fi = 0;
    double Fi1 = 0, Fi2 = 0;
    double DFi = 0;
    double Psi = 0;
    double Psi1 = 0, Psi2 = 0;
    double DPsi = 0;
    TPoint3D Points[CurveCapacity] = {};
    // The picture's look beyond the wire frame; the default draws exactly the wire frame.
    DrawStyle Style;

    EventPump* Events;
    DrawObserver* Observer = nullptr;

  private:
    // Sine and cosine of one argument, kept so that a sweep does not recompute them for
    // every curve. A slot is reused only for the very same argument bits, so the
    // result is exactly what a fresh computation gives.
    // About 11x faster on BM_DefaultDrawing than a sine and cosine for every point.
    struct TrigSlot {
        std::uint64_t argBits = 0;
        bool valid = false;
        Extended sin = 0;
        Extended cos = 0;
    };
    TPixel MapToPixel(TPoint2D q) const;
    // The pixels of a segment whose endpoints are on the canvas.
    void Rasterize(TPixel P1, TPixel P2, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // A curve of the sweep drawn by Style: points Points[0..count), at parameters params_.
    void DrawStyledWire(int family, std::uint16_t count);
    static const TrigSlot& Trig(TrigSlot& slot, double arg);
    TPoint3D SweepPoint(TrigSlot& fiSlot, TrigSlot& psiSlot);
    void ProgressStep();

    TrigSlot fiSlot_;                   // family 1: the curve's fi
    TrigSlot psiSlots_[CurveCapacity];  // family 1: psi by point index
    TrigSlot psiSlot_;                  // family 2: the curve's psi
    TrigSlot fiSlots_[CurveCapacity];   // family 2: fi by point index
    double params_[CurveCapacity] = {}; // the running parameter (psi, or fi) of each point

    // Whether family 1's samples were seen, kept for family 2's samples at the very same
    // points (the default counts put both on one grid), with what they were judged for: the
    // projection's and the bounds' bits, the curve's fi and each sample's psi.
    struct SampleLooks {
        std::array<std::uint64_t, 10> view{};
        std::uint64_t fiBits = 0;
        std::vector<std::uint64_t> psiBits;
        std::vector<bool> seen;
    };
    std::array<std::uint64_t, 10> LooksView() const;
    std::vector<SampleLooks> sampleLooks_;           // by family 1's curve; a sweep reuses them
    std::size_t firstCurves_ = 0, secondCurves_ = 0; // each family's styled curves in this sweep
};
