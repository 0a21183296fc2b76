/*
 * Clips a segment to an axis-aligned box by narrowing one interval of fractions, first in x, then
 * in y.
 */
#include "canvasline.h"

#include <utility>

bool ClipToBox(Screen a, Screen b, Screen low, Screen high, Extended& from, Extended& to) {
    const Extended lows[2] = {low.x, low.y}, highs[2] = {high.x, high.y};
    const Extended starts[2] = {a.x, a.y}, deltas[2] = {b.x - a.x, b.y - a.y};
    from = 0, to = 1;
    for (int k = 0; k < 2; ++k) {
        // Parallel to these two edges, so there is no crossing to divide by.
        if (deltas[k] == 0) {
            if (starts[k] < lows[k] || starts[k] > highs[k]) return false;
            continue;
        }
        // From -10 to 30 between 0 and 20, the crossings are 0.25 and 0.75; a negative delta
        // reverses them.
        Extended t0 = (lows[k] - starts[k]) / deltas[k], t1 = (highs[k] - starts[k]) / deltas[k];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > from) from = t0;
        if (t1 < to) to = t1;
    }
    // Equality counts: the segment touches the box at one point.
    return from <= to;
}

bool ClipNearCanvas(Screen a, Screen b, int width, int height, Extended margin, Extended& from,
                    Extended& to) {
    return ClipToBox(a, b, {-margin, -margin},
                     {static_cast<Extended>(width - 1) + margin, static_cast<Extended>(height - 1) + margin},
                     from, to);
}
