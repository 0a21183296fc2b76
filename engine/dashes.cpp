#include "dashes.h"

#include "floatmath.h"

DashPattern DashesAlong(Extended widths) {
    const Extended eighths = widths * 8;
    if (!(eighths < static_cast<Extended>(2 * kDashEighths + kGapEighths)))
        return {kDashEighths, kGapEighths};
    // Two equal dashes about a whole gap, each rounded down to an eighth: the second ends
    // at most an eighth of a width before the run does.
    const Extended half = (eighths - static_cast<Extended>(kGapEighths)) / 2;
    if (!(half >= static_cast<Extended>(kShortestDashEighths))) return {0, kGapEighths};
    return {static_cast<std::int64_t>(half), kGapEighths};
}

Extended RunLength(const std::vector<TPixel>& run, std::vector<Extended>* lengths) {
    Extended length = 0;
    if (lengths) lengths->clear();
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        const Extended dx = static_cast<Extended>(run[i + 1].X) - run[i].X;
        const Extended dy = static_cast<Extended>(run[i + 1].Y) - run[i].Y;
        const Extended segment = Sqrt(dx * dx + dy * dy);
        if (lengths) lengths->push_back(segment);
        length = length + segment;
    }
    return length;
}

Extended DashRemainder(Extended x, Extended p) {
    // Below one period x is its own remainder, as the division below would find it too (a
    // quotient rounded up to 1 takes p away exactly and gives it back): without a division.
    if (x >= 0 && x < p) return x;
    const Extended q = x / p;
    if (!(q >= 0 && q < 0x1p62)) return 0;
    Extended r = x - static_cast<Extended>(static_cast<std::int64_t>(q)) * p;
    if (r < 0) r = r + p;
    if (r >= p) r = r - p;
    return r;
}

RunPattern PatternOfRun(const DashedRun& run, Extended lineWidth) {
    const DashPattern pattern = DashesAlong(run.partLength / lineWidth);
    const Extended period = static_cast<Extended>(pattern.dash + pattern.gap) * lineWidth / 8;
    return {pattern, DashRemainder(run.offset, period)};
}

std::int64_t DashPhaseThousandths(Extended phase) {
    return static_cast<std::int64_t>(phase * 1000 + Extended(0.5)); // 0 <= phase < a period
}
