// The viewing direction, the contour and the visibility test, all in Extended.

#include "visibility.h"

#include "drawstyle.h"
#include "wordcase.h"

std::optional<HiddenLines> HiddenLinesNamed(std::string_view word) {
    for (const HiddenLines hidden : {HiddenLines::Show, HiddenLines::Dashed, HiddenLines::Hide})
        if (SameWord(word, HiddenLinesWord(hidden))) return hidden;
    return std::nullopt;
}

const char* HiddenLinesWord(HiddenLines hidden) {
    switch (hidden) {
    case HiddenLines::Dashed:
        return "dashed";
    case HiddenLines::Hide:
        return "hide";
    default:
        return "show";
    }
}

namespace {

Extended ValueAt(const Extended* c, int n, Extended t) {
    Extended value = c[n];
    for (int k = n - 1; k >= 0; --k)
        value = value * t + c[k];
    return value;
}

// The roots t > 0 of c[0] + c[1] t + ... + c[n] t^n (n = 2 or 3, c[n] > 0), ascending: each
// stretch where it is monotone is halved down to a few units of the last place, so that the
// same coefficients give the same roots on every platform.
int PositiveRoots(const Extended* c, int n, Extended (&roots)[3]) {
    Extended most = 0; // Cauchy's bound: no root lies beyond 1 + max |c_k / c_n|
    for (int k = 0; k < n; ++k)
        if (Abs(c[k] / c[n]) > most) most = Abs(c[k] / c[n]);
    const Extended end = 1 + most;
    Extended cuts[4] = {0};
    int m = 1;
    if (n == 3) {
        const Extended disc = c[2] * c[2] - 3 * c[3] * c[1];
        if (disc > 0) {
            const Extended root = Sqrt(disc);
            for (const Extended t : {(-c[2] - root) / (3 * c[3]), (-c[2] + root) / (3 * c[3])})
                if (t > cuts[m - 1] && t < end) cuts[m++] = t;
        }
    } else {
        const Extended t = -c[1] / (2 * c[2]);
        if (t > 0 && t < end) cuts[m++] = t;
    }
    cuts[m++] = end;
    int count = 0;
    for (int k = 0; k + 1 < m; ++k) {
        Extended a = cuts[k], b = cuts[k + 1];
        const Extended fa = ValueAt(c, n, a), fb = ValueAt(c, n, b);
        if (fb == 0) {
            roots[count++] = b;
            continue;
        }
        if (!((fa < 0 && fb > 0) || (fa > 0 && fb < 0))) continue;
        const bool rising = fb > 0;
        for (int step = 0; step < 64; ++step) {
            const Extended mid = a + (b - a) / 2;
            if (!(mid > a && mid < b)) break;
            const Extended value = ValueAt(c, n, mid);
            if (value == 0) {
                a = b = mid;
                break;
            }
            ((value > 0) == rising ? b : a) = mid;
        }
        roots[count++] = a + (b - a) / 2;
    }
    return count;
}

} // namespace

bool AngleArc::Holds(Extended s, Extended c) const {
    // Within half the width of the middle: the cosine of the angle from it is at least cosHalf.
    return whole || c * cosMid + s * sinMid >= cosHalf * Sqrt(s * s + c * c);
}

bool TorusPatch::Holds(const Vec3& p) const {
    if (!fi.Holds(p.x, p.y)) return false;
    if (psi.whole) return true;
    const Extended rho = Sqrt(p.x * p.x + p.y * p.y);
    return psi.Holds(p.z, rho - kTorusMajorRadius);
}

AngleArc ArcBetween(Extended bound1, Extended bound2) {
    const Extended low = bound1 < bound2 ? bound1 : bound2;
    const Extended width = Abs(bound2 - bound1);
    AngleArc arc;
    if (!(width + SampleStep(width) < kExtendedTwoPi)) return arc; // NaN and infinite bounds too
    arc.whole = false;
    const Extended half = width / 2;
    SineCosine(low + half, arc.sinMid, arc.cosMid);
    arc.cosHalf = Cosine(half);
    return arc;
}

TorusPatch PatchOf(const TDraw3D& draw3d) {
    return {ArcBetween(draw3d.Fi1, draw3d.Fi2), ArcBetween(draw3d.Psi1, draw3d.Psi2)};
}

namespace {

// Where c1 is zero but for rounding, the ray grazes the torus at p: on the contour, and
// everywhere on a curve that lies on it (the outer equator seen from above, a meridian
// circle seen edge on). Its sign says nothing there; what the ray meets further on does.
// c1 is 4 times the gradient of f at p along d: it is grazing when far below the product
// of their sizes, whose rounding, and that of p, stays below kGrazing of it. The band this
// adds about the contour is far below what a split of a curve can find.
constexpr double kGrazing = 0x1p-40;
// Made once: in the software type a number made of an int takes a call each time.
const Extended kTwo = 2;

} // namespace

Sight::Sight(const Vec3& d, const TorusPatch& patch) : d_(d), patch_(patch) {
    const Extended R = kTorusMajorRadius, r = kTorusMinorRadius;
    RR_ = R * R, rr_ = r * r, fourRR_ = 4 * R * R, twoRR_ = 2 * R * R;
    gamma_ = Dot(d, d);
    c4_ = gamma_ * gamma_;
    threeC4_ = 3 * c4_;
    fourRRnu_ = fourRR_ * (d.x * d.x + d.y * d.y);
    dSum_ = Abs(d.x) + Abs(d.y) + Abs(d.z);
    // A bound of s = |p|^2 + R^2 - r^2 far above its value on the torus, (R + r)^2 + R^2 - r^2.
    // For s from R^2 - r^2 up to it, each of |p.x|, |p.y|, |p.z| is below its square root and
    // |s - 2 R^2| below it plus 2 R^2: Across stays below the bound taken twice, far beyond
    // any rounding, and so, by rounding's monotony, does the size c1 is held against.
    mostS_ = 4 * (R + r) * (R + r);
    const Extended coordinate = Sqrt(mostS_);
    const Extended most = 2 * ((mostS_ + twoRR_) * 2 * coordinate + mostS_ * coordinate);
    clear_ = kGrazing * (4 * most * dSum_);
}

Extended Sight::Across(const Vec3& p, Extended s) const {
    return Abs(s - twoRR_) * (Abs(p.x) + Abs(p.y)) + Abs(s) * Abs(p.z);
}

bool Sight::Seen(const Vec3& p, OnTorus where) const {
    if (c4_ == 0) return true; // no viewing direction: nothing hides anything
    const Vec3& d = d_;
    // The torus is f(X) = (|X|^2 + R^2 - r^2)^2 - 4 R^2 (x^2 + y^2) = 0, f < 0 inside. Along
    // X = p + t d, f = c0 + c1 t + c2 t^2 + c3 t^3 + c4 t^4 with c0 = 0 since p is on it.
    const Extended s = Dot(p, p) + RR_ - rr_;
    const Extended flat = p.x * d.x + p.y * d.y; // Dot(p, d) begins with it
    const Extended beta = kTwo * (flat + p.z * d.z);
    const Extended mu = kTwo * flat;
    Extended c1 = kTwo * s * beta - fourRR_ * mu; // the outward normal along d, times 4
    // On the contour the ray touches by construction; elsewhere c1 is grazing when within
    // kGrazing of the size, reckoned only for a c1 within clear_ of 0.
    const bool touches = where == OnTorus::OnContour || (!(s <= mostS_ && (c1 > clear_ || c1 < -clear_)) &&
                                                         !(Abs(c1) > kGrazing * (4 * Across(p, s) * dSum_)));
    if (touches) c1 = 0;
    // Facing away on the whole torus: the ray goes into the solid at once.
    const bool away = !touches && !(c1 > 0);
    if (away && patch_.Whole()) return false;
    const Extended c2 = beta * beta + kTwo * s * gamma_ - fourRRnu_;
    const Extended c3 = kTwo * beta * gamma_;
    const Extended c4 = c4_;
    // On the whole torus: hidden when h(t) = f / t = c1 + c2 t + c3 t^2 + c4 t^3 goes below
    // zero for some t > 0 (it starts at c1 >= 0 and grows without bound): at its local
    // minimum, if that is ahead.
    const auto seenPastTheWhole = [&] {
        if (away) return false;
        const Extended disc = c3 * c3 - threeC4_ * c2;
        if (!(disc > 0)) return true; // h never turns: it only grows
        const Extended tm = (Sqrt(disc) - c3) / threeC4_;
        if (!(tm > 0)) return true;
        const Extended h = ((c4 * tm + c3) * tm + c2) * tm + c1;
        return !(h < 0);
    };
    const bool seen = seenPastTheWhole();
    if (seen || patch_.Whole()) return seen;
    // On a patch: hidden where the ray meets it, at a root of f / t (f / t^2 where it touches).
    const Extended cubic[4] = {c1, c2, c3, c4};
    Extended roots[3];
    const int count = touches ? PositiveRoots(cubic + 1, 2, roots) : PositiveRoots(cubic, 3, roots);
    for (int k = 0; k < count; ++k)
        if (patch_.Holds(Sum(p, Scaled(d, roots[k])))) return false;
    return true;
}

bool SeenAlong(const Vec3& p, const Vec3& d, OnTorus where, const TorusPatch& patch) {
    return Sight(d, patch).Seen(p, where);
}

bool ContourPsi(Extended sinFi, Extended cosFi, const Vec3& d, int branch, Extended& cosPsi,
                Extended& sinPsi) {
    // (cos psi, sin psi) is perpendicular to (a, b): one of +-(-b, a) / |(a, b)|.
    const Extended a = sinFi * d.x + cosFi * d.y;
    const Extended b = d.z;
    const Extended length = Sqrt(a * a + b * b);
    if (length == 0) return false;
    cosPsi = -branch * b / length;
    sinPsi = branch * a / length;
    return true;
}
