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

bool SeenAlong(const Vec3& p, const Vec3& d, OnTorus where) {
    const Extended R = kTorusMajorRadius, r = kTorusMinorRadius;
    // The torus is f(X) = (|X|^2 + R^2 - r^2)^2 - 4 R^2 (x^2 + y^2) = 0, f < 0 inside. Along
    // X = p + t d, f = c0 + c1 t + c2 t^2 + c3 t^3 + c4 t^4 with c0 = 0 since p is on it.
    const Extended s = Dot(p, p) + R * R - r * r;
    const Extended beta = 2 * Dot(p, d);
    const Extended gamma = Dot(d, d);
    const Extended mu = 2 * (p.x * d.x + p.y * d.y);
    const Extended nu = d.x * d.x + d.y * d.y;
    const Extended fourRR = 4 * R * R;
    Extended c1 = 2 * s * beta - fourRR * mu; // the outward normal along d, times 4
    const Extended c2 = beta * beta + 2 * s * gamma - fourRR * nu;
    const Extended c3 = 2 * beta * gamma;
    const Extended c4 = gamma * gamma;
    if (c4 == 0) return true; // no viewing direction: nothing hides anything
    // Where c1 is zero but for rounding, the ray grazes the torus at p: on the contour, and
    // everywhere on a curve that lies on it (the outer equator seen from above, a meridian
    // circle seen edge on). Its sign says nothing there; what the ray meets further on does.
    // c1 is 4 times the gradient of f at p along d: it is grazing when far below the product
    // of their sizes, whose rounding, and that of p, stays below kGrazing of it. The band this
    // adds about the contour is far below what a split of a curve can find.
    const Extended kGrazing = 0x1p-40;
    const Extended across = Abs(s - 2 * R * R) * (Abs(p.x) + Abs(p.y)) + Abs(s) * Abs(p.z);
    const Extended size = 4 * across * (Abs(d.x) + Abs(d.y) + Abs(d.z));
    const bool grazing = !(Abs(c1) > kGrazing * size);
    if (where == OnTorus::OnContour || grazing) {
        c1 = 0;
    } else if (!(c1 > 0)) {
        return false; // facing away: the ray goes into the solid at once
    }
    // Hidden when h(t) = f / t = c1 + c2 t + c3 t^2 + c4 t^3 goes below zero for some t > 0
    // (it starts at c1 >= 0 and grows without bound): at its local minimum, if that is ahead.
    const Extended disc = c3 * c3 - 3 * c4 * c2;
    if (!(disc > 0)) return true; // h never turns: it only grows
    const Extended tm = (Sqrt(disc) - c3) / (3 * c4);
    if (!(tm > 0)) return true;
    const Extended h = ((c4 * tm + c3) * tm + c2) * tm + c1;
    return !(h < 0);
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
