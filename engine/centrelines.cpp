// The centre lines of the torus, narrow and long-dashed dotted: its axis and its centre circle,
// or a centre cross where the axis is seen end-on, drawn over everything the torus shows.

#include "draw3d.h"

#include "canvasline.h"
#include "dashes.h"
#include "drawobserver.h"
#include "floatmath.h"

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

Extended Length(Screen v) {
    return Sqrt(v.x * v.x + v.y * v.y);
}

bool Finite(Extended x) {
    return x - x == 0;
}

// The pattern in canvas pixels: the lines are kWireWidth wide.
Extended PatternLength(int widths) {
    return static_cast<Extended>(widths * kWireWidth);
}

// The circle is first sampled evenly, a point about every kCirclePixels of its widest extent
// within these bounds, which keeps its chords within a twentieth of a pixel of it at any size
// the canvas shows whole. A piece near the canvas is then halved until its chord is within
// kCircleTolerance of the circle and at most kLongestCircleChord long (so that, unclipped,
// the circle reaches nearly to the canvas's edge); a piece off the canvas is left alone.
constexpr int kLeastCirclePieces = 64;
constexpr int kMostCirclePieces = 4096;
constexpr int kCirclePixels = 4;
const Extended kCircleTolerance = 0.0625;
const Extended kLongestCircleChord = 2 * kCirclePixels;
// Halving stops here, where the angles run out of bits, and the points' count here: neither
// is reached while the canvas places the circle to a pixel.
constexpr int kDeepestCircleSplit = 64;
constexpr long kMostCirclePoints = long{1} << 20;

// A line longer than this many pixels is not drawn: its pattern's places are lost to rounding.
const Extended kLongestLine = 0x1p40;

// The integers next below and above x, for 0 <= x < 2^62.
std::int64_t FloorOf(Extended x) {
    return static_cast<std::int64_t>(x);
}
std::int64_t CeilingOf(Extended x) {
    const std::int64_t t = static_cast<std::int64_t>(x);
    return static_cast<Extended>(t) < x ? t + 1 : t;
}

// x rounded to an integer, ties to even, for |x| < 2^62: adding 1.5 * 2^63 leaves no
// fraction bits, as RoundToPixel does it.
Extended Rounded(Extended x) {
    const Extended kRounder = 0x1.8p63;
    return (x + kRounder) - kRounder;
}

// Draws polylines of canvas points as centre lines: each point rounded to its pixel, the runs
// of segments that the style draws (every segment with clipping; else those with both ends on
// the canvas) reported to the observer and patterned from their starts.
class PatternPainter {
  public:
    explicit PatternPainter(TDraw3D& v) : v_(v) {}

    // A point farther than margin off the canvas ends the run there: no segment of one so far
    // off reaches the canvas when the segments are at most margin long.
    void Draw(const std::vector<Screen>& points, Extended margin) {
        const Extended right = static_cast<Extended>(v_.Image->Width()) + margin;
        const Extended bottom = static_cast<Extended>(v_.Image->Height()) + margin;
        std::vector<TPixel> run;
        bool havePrevious = false;
        TPixel previous{0, 0};
        for (const Screen& s : points) {
            if (!(s.x >= -margin && s.x <= right && s.y >= -margin && s.y <= bottom)) {
                Flush(run);
                havePrevious = false;
                continue;
            }
            const TPixel p{RoundToPixel(s.x), RoundToPixel(s.y)};
            if (havePrevious) {
                if (v_.Style.clip || (v_.OnCanvas(previous) && v_.OnCanvas(p))) {
                    if (run.empty()) run.push_back(previous);
                    run.push_back(p);
                } else {
                    Flush(run);
                }
            }
            previous = p;
            havePrevious = true;
        }
        Flush(run);
    }

  private:
    void Flush(std::vector<TPixel>& run) {
        if (run.size() >= 2) {
            if (v_.Observer) v_.Observer->PartDrawn(PartKind::CentreLine, run, DashedRun{});
            DrawPattern(run);
        }
        run.clear();
    }

    // The pattern's dashes along the run from its start, measured along its segments between
    // pixel centres. Only the stretch of a segment near the canvas is walked, the phase there
    // in closed form, so that the work is bounded by the canvas.
    void DrawPattern(const std::vector<TPixel>& run) {
        const Extended period = PatternLength(kLongDashDotPeriodWidths);
        // Where the dashes' first and last pixels lie within a period: a dash of n widths
        // covers n pixels, its ends' centres n - 1 apart.
        std::vector<std::pair<Extended, Extended>> dashes;
        int at = 0;
        for (std::size_t i = 0; i < std::size(kLongDashDotWidths); at += kLongDashDotWidths[i], ++i)
            if (i % 2 == 0)
                dashes.push_back({PatternLength(at), PatternLength(at + kLongDashDotWidths[i] - 1)});
        const int most = (v_.Image->Width() + v_.Image->Height() + 16) / kLongDashDotPeriodWidths + 4;
        Extended offset = 0; // the run's length up to this segment, modulo the period
        for (std::size_t i = 0; i + 1 < run.size(); ++i) {
            const TPixel a = run[i], b = run[i + 1];
            const Extended dx = static_cast<Extended>(b.X) - a.X, dy = static_cast<Extended>(b.Y) - a.Y;
            const Extended length = Sqrt(dx * dx + dy * dy);
            const Extended start = offset;
            offset = DashRemainder(offset + length, period);
            Extended from = 0, to = 0;
            if (!(length > 0) || !NearCanvas(a, dx, dy, from, to)) continue;
            auto pixelAt = [&](Extended s) {
                if (s <= 0) return a;
                if (s >= length) return b;
                const Extended f = s / length;
                return TPixel{RoundToPixel(a.X + f * dx), RoundToPixel(a.Y + f * dy)};
            };
            from = from * length, to = to * length;
            const Extended first = from - DashRemainder(start + from, period); // a period's start
            for (int n = 0; n < most; ++n) {
                const Extended s = first + static_cast<Extended>(n) * period;
                // A dash starting at a run's very end is drawn there, its first pixel: the dash
                // arrays' half width before it inks the last half pixel of the path.
                if (!(s < to || (i + 2 == run.size() && s == length && to == length))) break;
                for (const auto& [on, off] : dashes) {
                    const Extended lo = s + on > 0 ? s + on : Extended(0);
                    const Extended hi = s + off < length ? s + off : length;
                    if (lo <= hi) v_.PlotLine(pixelAt(lo), pixelAt(hi), 0, 0, 0, kWireWidth);
                }
            }
        }
    }

    // The fractions [from, to] of the segment from a by (dx, dy) within a few pixels of the
    // canvas, where a dash with its ends rounded can reach it; false if none is.
    bool NearCanvas(TPixel a, Extended dx, Extended dy, Extended& from, Extended& to) const {
        const Screen start{static_cast<Extended>(a.X), static_cast<Extended>(a.Y)};
        const Screen end{start.x + dx, start.y + dy};
        return ClipNearCanvas(start, end, v_.Image->Width(), v_.Image->Height(), 4, from, to);
    }

    TDraw3D& v_;
};

// The centre circle's image o + R (sin fi ex + cos fi ey), as polylines of its samples near
// the canvas. A chord from fi - h/2 to fi + h/2 has its midpoint at cos(h/2) of the way from
// o to the circle's point at fi: the arc between them lies within the parallelogram that the
// chord sweeps when moved by bulge = (1 / cos(h/2) - 1) times that midpoint less o, and its
// farthest point from the chord is that far from it. Both are in closed form, for h < pi.
class CircleSampler {
  public:
    struct Point {
        Extended fi;
        Screen at;
    };

    // The circle's points with their rounding in pixels (slack); a piece whose parallelogram,
    // grown by slack, lies farther than margin off the width x height canvas is neither
    // halved nor drawn.
    CircleSampler(Screen o, Screen ex, Screen ey, Extended slack, int width, int height, Extended margin)
        : o_(o), ex_(ex), ey_(ey),
          slack_(slack), low_{-margin, -margin}, high_{static_cast<Extended>(width) + margin,
                                                       static_cast<Extended>(height) + margin} {}

    // The polylines of the whole turn, from fi = 0 round to 2 pi, first cut into pieces even ones.
    std::vector<std::vector<Screen>> Sample(int pieces) {
        lines_.assign(1, {});
        Point a = At(0);
        lines_.back().push_back(a.at);
        for (int k = 1; k <= pieces; ++k) {
            // The last point is the first, exactly.
            const Point b = k == pieces ? At(kExtendedTwoPi, 0, 1) : At(kExtendedTwoPi * k / pieces);
            Refine(a, b, 0);
            a = b;
        }
        return lines_;
    }

    long Evaluated() const { return evaluated_; }

  private:
    Point At(Extended fi, Extended sinFi, Extended cosFi) {
        ++evaluated_;
        const Extended R = kTorusMajorRadius;
        return {fi, {o_.x + R * (sinFi * ex_.x + cosFi * ey_.x), o_.y + R * (sinFi * ex_.y + cosFi * ey_.y)}};
    }
    Point At(Extended fi) {
        Extended sinFi = 0, cosFi = 0;
        SineCosine(fi, sinFi, cosFi);
        return At(fi, sinFi, cosFi);
    }

    void Refine(const Point& a, const Point& b, int depth) {
        const Extended h = b.fi - a.fi;
        // 1 / cos(h/2) - 1 = h^2/8 + 5 h^4/384 + ..., at most h^2/8 (1 + h^2/8) for h < 1.
        const Extended q = h * h / 8;
        const Extended bulge = q * (1 + q);
        const Screen dev{((a.at.x + b.at.x) / 2 - o_.x) * bulge, ((a.at.y + b.at.y) / 2 - o_.y) * bulge};
        const Extended left = (a.at.x < b.at.x ? a.at.x : b.at.x) + (dev.x < 0 ? dev.x : Extended(0));
        const Extended right = (a.at.x < b.at.x ? b.at.x : a.at.x) + (dev.x > 0 ? dev.x : Extended(0));
        const Extended top = (a.at.y < b.at.y ? a.at.y : b.at.y) + (dev.y < 0 ? dev.y : Extended(0));
        const Extended bottom = (a.at.y < b.at.y ? b.at.y : a.at.y) + (dev.y > 0 ? dev.y : Extended(0));
        if (right + slack_ < low_.x || left - slack_ > high_.x || bottom + slack_ < low_.y ||
            top - slack_ > high_.y) {
            // The polyline is cut here; one of its first point alone is dropped.
            if (lines_.back().size() == 1)
                lines_.back().front() = b.at;
            else
                lines_.push_back({b.at});
            return;
        }
        const Extended cx = b.at.x - a.at.x, cy = b.at.y - a.at.y;
        const bool close = dev.x * dev.x + dev.y * dev.y <= kCircleTolerance * kCircleTolerance &&
                           cx * cx + cy * cy <= kLongestCircleChord * kLongestCircleChord;
        const Extended mid = a.fi + h / 2;
        if (close || depth >= kDeepestCircleSplit || evaluated_ >= kMostCirclePoints ||
            !(mid > a.fi && mid < b.fi)) {
            lines_.back().push_back(b.at);
            return;
        }
        const Point m = At(mid);
        Refine(a, m, depth + 1);
        Refine(m, b, depth + 1);
    }

    Screen o_, ex_, ey_;
    Extended slack_;
    Screen low_, high_;
    std::vector<std::vector<Screen>> lines_;
    long evaluated_ = 0;
};

} // namespace

void TDraw3D::DrawCentreLines() {
    const ExtendedPoint2D centre = CanvasOf(PlaneOf(0, 0, 0));
    const Screen o{centre.u, centre.v};
    // The canvas steps of a unit along each axis: the map is linear about the centre's image.
    auto step = [&](Extended x, Extended y, Extended z) {
        const ExtendedPoint2D c = CanvasOf(PlaneOf(x, y, z));
        return Screen{c.u - o.x, c.v - o.y};
    };
    const Screen ex = step(1, 0, 0), ey = step(0, 1, 0), ez = step(0, 0, 1);
    for (const Extended value : {o.x, o.y, ex.x, ex.y, ey.x, ey.y, ez.x, ez.y})
        if (!Finite(value)) return; // a window beyond the range: nothing to place them by
    const Extended R = kTorusMajorRadius, r = kTorusMinorRadius;
    const Extended period = PatternLength(kLongDashDotPeriodWidths);
    // A long dash from its first pixel's centre to its last's.
    const Extended dash = PatternLength(kLongDashDotWidths[0] - 1);
    const Extended overhang = PatternLength(kCentreLineOverhangWidths);
    PatternPainter painter(*this);

    // The line through the centre along the canvas direction v, reaching overhang beyond the
    // torus's extent along it (its support in the direction w that v's unit vector u carries
    // back to space: R |w_xy| + r |w|). Its length is an even number of periods and a long
    // dash, so that a long dash is centred on the centre and the line ends in long dashes;
    // its points are a period apart, and only those near the canvas are made.
    auto line = [&](Screen v) {
        const Extended length = Length(v);
        if (!(length > 0) || !Finite(length)) return;
        const Screen u{v.x / length, v.y / length};
        const Extended wx = u.x * ex.x + u.y * ex.y, wy = u.x * ey.x + u.y * ey.y,
                       wz = u.x * ez.x + u.y * ez.y;
        const Extended across = Sqrt(wx * wx + wy * wy);
        const Extended reach = R * across + r * Sqrt(across * across + wz * wz) + overhang;
        if (!(2 * reach < kLongestLine)) return;
        const std::int64_t halfPeriods = CeilingOf((2 * reach - dash) / (2 * period));
        const Extended total = static_cast<Extended>(2 * halfPeriods) * period + dash;
        // From a whole pixel, so that a line along a row or a column has every point a whole
        // number of pixels from it: a centre on a pixel would put them all halfway between two,
        // where rounding to even would space them unevenly.
        const Screen start{Rounded(o.x - total / 2 * u.x), Rounded(o.y - total / 2 * u.y)};
        // The part of the line within the canvas widened by two periods.
        const Extended margin = 2 * period;
        Extended from = 0, to = total;
        const Extended lows[2] = {-margin, -margin};
        const Extended highs[2] = {static_cast<Extended>(Image->Width()) + margin,
                                   static_cast<Extended>(Image->Height()) + margin};
        const Extended starts[2] = {start.x, start.y}, dirs[2] = {u.x, u.y};
        for (int k = 0; k < 2; ++k) {
            if (dirs[k] == 0) {
                if (starts[k] < lows[k] || starts[k] > highs[k]) return;
                continue;
            }
            Extended s0 = (lows[k] - starts[k]) / dirs[k], s1 = (highs[k] - starts[k]) / dirs[k];
            if (s0 > s1) std::swap(s0, s1);
            if (s0 > from) from = s0;
            if (s1 < to) to = s1;
        }
        if (!(from <= to)) return;
        // Point k is k periods along; the last, 2 halfPeriods + 1, is the end.
        const std::int64_t firstK = FloorOf(from / period);
        const std::int64_t toK = CeilingOf(to / period);
        const std::int64_t lastK = toK < 2 * halfPeriods + 1 ? toK : 2 * halfPeriods + 1;
        std::vector<Screen> points;
        for (std::int64_t k = firstK; k <= lastK; ++k) {
            Extended s = static_cast<Extended>(k) * period;
            if (s > total) s = total;
            points.push_back({start.x + s * u.x, start.y + s * u.y});
        }
        painter.Draw(points, margin);
    };

    // Seen end-on (the tube's height along it under a pixel), the axis is a centre cross
    // along the images of the x and y axes.
    if (Length(ez) * (2 * r) < 1) {
        line(ex);
        line(ey);
    } else {
        line(ez);
    }

    // The centre circle, or its trace where it is seen edge-on (its narrower half-axis under
    // half a pixel): from fi = 0 (on the y axis) towards the x axis, as on the torus.
    const Extended s = ex.x * ex.x + ex.y * ex.y + ey.x * ey.x + ey.y * ey.y;
    const Extended det = ex.x * ey.y - ex.y * ey.x;
    const Extended narrowest = Sqrt((s - Sqrt(s * s - 4 * det * det)) / 2); // the smaller singular value
    if (!(R * narrowest >= Extended(1) / 2)) {
        line(Length(ex) >= Length(ey) ? ex : ey);
        return;
    }
    const Extended widest = R * Sqrt(s);
    Extended wanted = kExtendedTwoPi * widest / kCirclePixels;
    if (!(wanted >= kLeastCirclePieces)) wanted = kLeastCirclePieces;
    if (!(wanted <= kMostCirclePieces)) wanted = kMostCirclePieces;
    const int pieces = static_cast<int>(static_cast<std::int64_t>(wanted));
    // A chord is at most the circle's widest circumference over the pieces, and one halved at
    // most kLongestCircleChord: a point farther off the canvas than the longest of them and a
    // few pixels more has no chord that reaches it.
    Extended longest = kExtendedTwoPi * widest / pieces;
    if (longest > kLongestCircleChord) longest = kLongestCircleChord;
    const Extended margin = longest + 8;
    // The points' rounding: 256 units of their largest terms.
    const Extended slack = (Abs(o.x) + Abs(o.y) + 2 * widest) * 0x1p-56;
    CircleSampler sampler(o, ex, ey, slack, Image->Width(), Image->Height(), margin);
    for (const std::vector<Screen>& points : sampler.Sample(pieces))
        painter.Draw(points, margin);
    if (Observer) Observer->CentreCircleSampled(sampler.Evaluated());
}
