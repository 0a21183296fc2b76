#include "geometry.h"

Vec3 ViewDirection(const Vec3& r1, const Vec3& r2) {
    const Vec3 d = Cross(r1, r2);
    Extended largest = Abs(d.x);
    if (Abs(d.y) > largest) largest = Abs(d.y);
    if (Abs(d.z) > largest) largest = Abs(d.z);
    if (largest == 0) return d;
    // Scaled, the quartic's coefficients stay far from the ends of the range whatever the fields hold.
    return {d.x / largest, d.y / largest, d.z / largest};
}

Vec3 ViewDirection(const TDraw3D& v) {
    return ViewDirection({v.I1, v.J1, v.K1}, {v.I2, v.J2, v.K2});
}
