// The parallel projection and the map from the drawing window to pixels.

#include "draw3d.h"

#include "floatmath.h"

namespace {

using Ext = Extended;

} // namespace

void StoreWindowMap(double X1, double X2, double Y1, double Y2, int width, int height, double& scaleX,
                    double& scaleY, double& offsetX, double& offsetY) {
    const Ext W = width;
    const Ext H = height;
    scaleX = StoreDouble(Divide(W, static_cast<Ext>(X2) - X1));
    scaleY = StoreDouble(Divide(H, static_cast<Ext>(Y2) - Y1));
    offsetX = StoreDouble(-static_cast<Ext>(X1) * scaleX);
    offsetY = StoreDouble(static_cast<Ext>(Y2) * scaleY);
}

void TDraw3D::SetWindow(double X1, double X2, double Y1, double Y2) {
    StoreWindowMap(X1, X2, Y1, Y2, Image->Width(), Image->Height(), ScaleX, ScaleY, OffsetX, OffsetY);
}

std::int32_t TDraw3D::ScreenX(double U) const {
    return RoundToPixel(MapColumn(ScaleX, OffsetX, U));
}

std::int32_t TDraw3D::ScreenY(double V) const {
    return RoundToPixel(MapRow(ScaleY, OffsetY, V));
}

TPoint2D TDraw3D::Project(TPoint3D P) const {
    const ExtendedPoint2D q = PlaneOf(P.X, P.Y, P.Z);
    return {StoreDouble(q.u), StoreDouble(q.v)};
}

TPixel TDraw3D::MapToPixel(TPoint2D q) const {
    TPixel p;
    p.X = ScreenX(q.U);
    p.Y = ScreenY(q.V);
    return p;
}

void TDraw3D::DrawSegment(TPoint3D A, TPoint3D B, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The order of the calls decides which error, if any, comes first.
    const TPoint2D a = Project(A);
    const TPoint2D b = Project(B);
    const TPixel pa = MapToPixel(a);
    const TPixel pb = MapToPixel(b);
    DrawLine(pa, pb, red, green, blue);
}

void TDraw3D::DrawPolyline(const TPoint3D (&points)[CurveCapacity], std::uint16_t count, std::uint8_t red,
                           std::uint8_t green, std::uint8_t blue) {
    if (count > CurveCapacity || count < 2) return;
    // DrawSegment for each pair of neighbours, but every point is projected and mapped
    // once, all before the first DrawLine (the only call that could run other code), so
    // that the arithmetic of neighbouring points overlaps. The first two go in
    // DrawSegment's order, so the first error is the same, after the same lines.
    // About 1.4x faster on BM_DefaultDrawing than drawing each segment once its far point is mapped.
    TPixel pixels[CurveCapacity];
    const TPoint2D a = Project(points[0]);
    const TPoint2D b = Project(points[1]);
    pixels[0] = MapToPixel(a);
    pixels[1] = MapToPixel(b);
    int mapped = 2;
    try {
        for (; mapped < count; ++mapped)
            pixels[mapped] = MapToPixel(Project(points[mapped]));
    } catch (...) {
        for (int i = 0; i + 1 < mapped; ++i)
            DrawLine(pixels[i], pixels[i + 1], red, green, blue);
        throw;
    }
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(pixels[i], pixels[i + 1], red, green, blue);
}
