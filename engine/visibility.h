#pragma once

// The geometry of the drawing in Extended: the viewing direction, the torus's apparent
// contour in closed form, and whether a point of the torus is seen.

#include "draw3d.h"
#include "floatmath.h"
#include "geometry.h"

// Where on the torus the point lies: anywhere, or on the apparent contour for d (where the
// ray toward the viewer touches the surface, so the test must not read that touch as a hit).
enum class OnTorus { Anywhere, OnContour };

// Whether the ray from p toward the viewer along d leaves the torus without meeting it
// again (a quartic in the ray's parameter, less its root at p). A point facing away is hidden;
// one where the ray grazes the surface, as on the contour, is judged by what it meets further on.
bool SeenAlong(const Vec3& p, const Vec3& d, OnTorus where = OnTorus::Anywhere);

// The contour point over fi on one branch (+1 or -1): cos psi, sin psi solving
// cos psi (sin fi dx + cos fi dy) + sin psi dz = 0. False where every psi solves it (the
// whole meridian circle is contour: d lies across its plane).
bool ContourPsi(Extended sinFi, Extended cosFi, const Vec3& d, int branch, Extended& cosPsi,
                Extended& sinPsi);
