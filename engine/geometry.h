#pragma once

// The drawing's model geometry in Extended: vectors, the direction a projection maps to a
// point, and the torus's points. The drawing, its visibility and the views all use these.

#include "draw3d.h"
#include "extended.h"

struct Vec3 {
    Extended x, y, z;
};

inline Extended Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3 Scaled(const Vec3& a, Extended s) {
    return {a.x * s, a.y * s, a.z * s};
}

inline Vec3 Sum(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The direction a projection with rows r1 = (i1, j1, k1) and r2 = (i2, j2, k2) maps to a
// point, toward the viewer: r1 x r2, scaled so that its largest component has magnitude 1.
// All zero when the rows are parallel (a projection that sees no solid).
Vec3 ViewDirection(const Vec3& r1, const Vec3& r2);
// The same for the projection the plot state holds.
Vec3 ViewDirection(const TDraw3D& draw3d);

// The point of the torus with major radius R and minor radius r from the sines and cosines
// of fi (from the y axis towards the x axis) and psi (around the tube). Inline: the sweep
// makes one for every point it draws.
inline Vec3 TorusPointOf(Extended sinFi, Extended cosFi, Extended sinPsi, Extended cosPsi,
                         Extended R = kTorusMajorRadius, Extended r = kTorusMinorRadius) {
    const Extended rho = r * cosPsi + R;
    return {sinFi * rho, cosFi * rho, r * sinPsi};
}
