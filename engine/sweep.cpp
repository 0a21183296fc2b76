// The sweep: both families of torus curves, with a progress step after each curve.

#include "draw3d.h"

#include "drawobserver.h"
#include "floatmath.h"
#include "geometry.h"
#include "pointmark.h"

#include <bit>

namespace {

using Ext = Extended;

const Ext kHundredth = Ext(1) / 100; // the extended number nearest to 0.01

// The step between the curves of a family that divides range into n steps: range times the
// extended number nearest to 1/n, so that n = 100 is the sample step itself.
double CurveStep(Ext range, int n) {
    return StoreDouble(range * (Ext(1) / n));
}

// The torus point from the sines and cosines of its angles, as stored; shared by TorusPoint
// and the sweep so that both round in exactly the same places.
TPoint3D TorusFromTrig(Ext R, Ext r, Ext sinFi, Ext cosFi, Ext sinPsi, Ext cosPsi) {
    const Vec3 q = TorusPointOf(sinFi, cosFi, sinPsi, cosPsi, R, r);
    TPoint3D p;
    p.X = StoreDouble(q.x);
    p.Y = StoreDouble(q.y);
    p.Z = StoreDouble(q.z);
    return p;
}

} // namespace

Extended SampleStep(Extended range) {
    return range * kHundredth;
}

TPoint3D TorusPoint(double R, double r, double fi, double psi) {
    return TorusFromTrig(R, r, Sine(fi), Cosine(fi), Sine(psi), Cosine(psi));
}

const TDraw3D::TrigSlot& TDraw3D::Trig(TrigSlot& slot, double arg) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(arg);
    if (!slot.valid || slot.argBits != bits) {
        SineCosine(arg, slot.sin, slot.cos);
        slot.argBits = bits;
        slot.valid = true;
    }
    return slot;
}

TPoint3D TDraw3D::SweepPoint(TrigSlot& fiSlot, TrigSlot& psiSlot) {
    const TrigSlot& f = Trig(fiSlot, Fi);
    const TrigSlot& p = Trig(psiSlot, Psi);
    return TorusFromTrig(kTorusMajorRadius, kTorusMinorRadius, f.sin, f.cos, p.sin, p.cos);
}

void TDraw3D::ProgressStep() {
    if (Observer) Observer->ProgressStep();
    Image->Repaint();
    Events->ProcessMessages();
}

// Every test reads the fields afresh: a Start nested in a progress step changes
// them, and the interrupted sweep must go on from what that run left. Only the
// count (and whether this run's own step advanced) belong to the run.
//
// A step that leaves its running value unchanged (equal bounds) ends its loop
// after that pass, and no curve grows beyond CurveCapacity points. The curves of a family
// are Style's count of steps apart; the points of a curve are always DFi or DPsi apart, and
// the limits are the bounds (family 2: one sample step beyond), whatever the counts.
void TDraw3D::DrawSurface() {
    FillCanvas(255, 255, 255);
    SetWindow(X1, X2, Y1, Y2);
    PenRed = 200;
    PenGreen = 0;
    PenBlue = 0;
    DFi = StoreDouble(SampleStep(static_cast<Ext>(Fi2) - Fi1));
    DPsi = StoreDouble(SampleStep(static_cast<Ext>(Psi2) - Psi1));
    const double curveDFi = Style.fiCurves > 0 ? CurveStep(static_cast<Ext>(Fi2) - Fi1, Style.fiCurves) : 0;
    const double curveDPsi =
        Style.psiCurves > 0 ? CurveStep(static_cast<Ext>(Psi2) - Psi1, Style.psiCurves) : 0;
    Fi = Fi1;
    firstCurves_ = secondCurves_ = 0;

    // Family 1: curves of constant fi, psi running.
    for (bool more = Style.fiCurves > 0; more;) {
        Psi = Psi1;
        std::uint16_t count = 0;
        for (;;) {
            Points[count] = SweepPoint(fiSlot_, psiSlots_[count]);
            params_[count] = Psi;
            const double previous = Psi;
            Psi = StoreDouble(static_cast<Ext>(Psi) + DPsi);
            ++count;
            if (Psi > Psi2 || Psi == previous || count == CurveCapacity) break;
        }
        if (Observer) Observer->CurveStarting(1, count);
        if (Style.IsDefault())
            DrawPolyline(Points, count, PenRed, PenGreen, PenBlue);
        else
            DrawStyledWire(1, count);
        const double previous = Fi;
        Fi = StoreDouble(static_cast<Ext>(Fi) + curveDFi);
        const bool advanced = Fi != previous;
        ProgressStep();
        more = !(Fi > Fi2) && advanced;
    }

    // Family 2: curves of constant psi, fi running; the limits are one step beyond the bounds.
    PenRed = 0;
    PenGreen = 180;
    PenBlue = 0;
    Psi = Psi1;
    for (bool more = Style.psiCurves > 0; more;) {
        Fi = Fi1;
        std::uint16_t count = 0;
        for (;;) {
            Points[count] = SweepPoint(fiSlots_[count], psiSlot_);
            params_[count] = Fi;
            const double previous = Fi;
            Fi = StoreDouble(static_cast<Ext>(Fi) + DFi);
            ++count;
            if (Fi > static_cast<Ext>(Fi2) + DFi || Fi == previous || count == CurveCapacity) break;
        }
        if (Observer) Observer->CurveStarting(2, count);
        if (Style.IsDefault())
            DrawPolyline(Points, count, PenRed, PenGreen, PenBlue);
        else
            DrawStyledWire(2, count);
        const double previous = Psi;
        Psi = StoreDouble(static_cast<Ext>(Psi) + curveDPsi);
        const bool advanced = Psi != previous;
        ProgressStep();
        more = !(Psi > static_cast<Ext>(Psi2) + DPsi) && advanced;
    }

    if (Style.outline) {
        DrawOutline();
        ProgressStep();
    }
    if (Style.centreLines) {
        DrawCentreLines();
        ProgressStep();
    }
    if (Style.point) {
        DrawPointMark(*this); // over every curve
        ProgressStep();
    }
}
