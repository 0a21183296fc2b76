/*
 * Filters the recorded curves down to one family's point counts, from which the summary takes the
 * number of curves and the extremes.
 */
#include "drawobserver.h"

#include <algorithm>

std::vector<unsigned> DrawTally::Points(int family) const {
    std::vector<unsigned> points;
    for (const Curve& curve : curves)
        if (curve.family == family) points.push_back(curve.count);
    return points;
}

DrawTally::Family DrawTally::Summary(int family) const {
    const std::vector<unsigned> points = Points(family);
    // With no curves minmax_element would return end iterators, which must not be dereferenced;
    // counts 5, 9, 7 give {3, 5, 9}.
    if (points.empty()) return {};
    const auto [min, max] = std::minmax_element(points.begin(), points.end());
    return {static_cast<int>(points.size()), *min, *max};
}
