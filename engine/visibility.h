#pragma once

// The geometry of the drawing in Extended: the viewing direction, the torus's apparent
// contour in closed form, and whether a point of the torus is seen.

#include "draw3d.h"
#include "floatmath.h"
#include "geometry.h"

// Where on the torus the point lies: anywhere, or on the apparent contour for d (where the
// ray toward the viewer touches the surface, so the test must not read that touch as a hit).
enum class OnTorus { Anywhere, OnContour };

// The angles between two bounds, or the whole turn.
struct AngleArc {
    bool whole = true;
    Extended sinMid = 0, cosMid = 1, cosHalf = -1; // the arc's middle and half its width
    // Whether the angle of the vector (s, c), s its sine's and c its cosine's multiple, is on it.
    bool Holds(Extended s, Extended c) const;
};

// The part of the torus drawn: fi and psi each on an arc. A range within one sample step of
// the full turn is the whole turn, since the curves across it reach one step beyond it.
struct TorusPatch {
    AngleArc fi, psi;
    bool Whole() const { return fi.whole && psi.whole; }
    // Whether p, a point of the torus, lies on the patch.
    bool Holds(const Vec3& p) const;
};
AngleArc ArcBetween(Extended bound1, Extended bound2);
// The patch of the plot state's bounds Fi1..Fi2, Psi1..Psi2.
TorusPatch PatchOf(const TDraw3D& draw3d);

// Whether the ray from p toward the viewer along d leaves the torus without meeting it
// again (a quartic in the ray's parameter, less its root at p). On the whole torus a point
// facing away is hidden; one where the ray grazes the surface, as on the contour, is judged
// by what it meets further on. On a patch only the patch's points hide anything, so that a
// point may be seen from inside the tube.
bool SeenAlong(const Vec3& p, const Vec3& d, OnTorus where = OnTorus::Anywhere, const TorusPatch& patch = {});

// SeenAlong for one direction and patch, what depends on them alone reckoned once for all
// the points of a drawing; the same answer, point for point.
class Sight {
  public:
    Sight(const Vec3& d, const TorusPatch& patch = {});
    bool Seen(const Vec3& p, OnTorus where = OnTorus::Anywhere) const;

  private:
    // The size of p against which c1 is grazing: a bound of the gradient of f at p, over 4.
    Extended Across(const Vec3& p, Extended s) const;

    Vec3 d_;
    TorusPatch patch_;
    Extended RR_, rr_, fourRR_, twoRR_;        // R^2, r^2, 4 R^2, 2 R^2
    Extended gamma_, c4_, threeC4_, fourRRnu_; // |d|^2, its square, 3 times that, 4 R^2 (dx^2 + dy^2)
    Extended dSum_;                            // |dx| + |dy| + |dz|
    Extended mostS_, clear_;                   // for s up to mostS_, a c1 beyond clear_ is never grazing
};

// The contour point over fi on one branch (+1 or -1): cos psi, sin psi solving
// cos psi (sin fi dx + cos fi dy) + sin psi dz = 0. False where every psi solves it (the
// whole meridian circle is contour: d lies across its plane).
bool ContourPsi(Extended sinFi, Extended cosFi, const Vec3& d, int branch, Extended& cosPsi,
                Extended& sinPsi);
