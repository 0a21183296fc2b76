// The drawing by Style: the wire curves and the outline split where their visibility
// changes, each part drawn solid, dashed or not at all.

#include "draw3d.h"

#include "canvasline.h"
#include "dashes.h"
#include "drawobserver.h"
#include "floatmath.h"
#include "visibility.h"

#include <bit>
#include <utility>
#include <vector>

namespace {

// The outline is sampled until every chord stays within this many pixels of the curve,
// half the half pixel it may be off, since only five points of each piece are looked at.
const Extended kOutlineTolerance = 0.25;
constexpr int kOutlinePieces = 64; // the first samples, evenly over the full turn
// Where the branches start and end: off the angles where a standard view puts a jump.
const Extended kOutlineStart = Extended(1) / 10; // 0.1 as the extended type rounds it
// A piece still bent after this many halvings (9e-14 rad) is a jump of the branch, where
// a whole meridian circle is contour.
constexpr int kJumpDepth = 40;
constexpr std::size_t kMostOutlineSamples = std::size_t{1} << 20; // refinement stops there
// A visibility change is found to this many pixels along the curve.
const Extended kSplitPrecision = 0x1p-10;

Screen ScreenOf(const TDraw3D& v, const Vec3& p) {
    const ExtendedPoint2D at = v.CanvasOf(v.PlaneOf(p.x, p.y, p.z));
    return {at.u, at.v};
}

TPixel PixelOf(Screen s) {
    return {RoundToPixel(s.x), RoundToPixel(s.y)};
}

Extended Distance(Screen a, Screen b) {
    const Extended dx = b.x - a.x, dy = b.y - a.y;
    return Sqrt(dx * dx + dy * dy);
}

// How a point of a curve looks: seen, hidden, or off the patch drawn (not drawn at all).
enum class Look { Seen, Hidden, Undrawn };

Look LookOf(bool seen) {
    return seen ? Look::Seen : Look::Hidden;
}

// A point of a curve: its parameter, where it lands, its pixel and how it looks.
struct Vertex {
    Extended t;
    Screen at;
    TPixel pixel;
    Look look;
};

// A run of one curve with one look: the pixels of its points.
struct Part {
    std::vector<TPixel> pixels;
    Look look = Look::Seen;
};

struct Pen {
    std::uint8_t red, green, blue;
    int width;
    bool outline;
};

// Whether a and b, both well within the pixels' range, have the same pixel.
bool SamePixel(Screen a, Screen b) {
    const Extended far = 0x1p30;
    for (const Screen& s : {a, b})
        if (!(Abs(s.x) <= far && Abs(s.y) <= far)) return false;
    return RoundToPixel(a.x) == RoundToPixel(b.x) && RoundToPixel(a.y) == RoundToPixel(b.y);
}

// How place(i, t) goes with t between two samples: either way, or each coordinate always
// the same way (as on a chord, whose every operation on t rounds monotonically).
enum class Placing { Curved, Monotone };

// The parts of a curve: a new part at each change of look between neighbours, found by
// halving the parameter interval; place(i, t) is where the curve is at t in (t_i, t_i+1).
// Only the split's pixel is kept: where place is monotone, once both ends of the interval
// have one pixel every point between has it too, and the halving stops there.
template <class LookAt, class Place>
std::vector<Part> SplitByLook(const std::vector<Vertex>& vs, LookAt lookAt, Place place, Placing placing) {
    std::vector<Part> parts;
    if (vs.empty()) return parts;
    parts.push_back({{vs[0].pixel}, vs[0].look});
    const bool monotone = placing == Placing::Monotone;
    for (std::size_t i = 1; i < vs.size(); ++i) {
        if (vs[i].look != parts.back().look) {
            Extended lo = vs[i - 1].t, hi = vs[i].t;
            const Extended span = Distance(vs[i - 1].at, vs[i].at);
            const Extended whole = hi - lo;
            Screen atLo{0, 0}, atHi{0, 0};
            if (monotone) atLo = place(i - 1, lo), atHi = place(i - 1, hi);
            for (int step = 0; step < 80; ++step) {
                const Extended gap = hi - lo;
                if (Abs(gap) * span <= kSplitPrecision * Abs(whole)) break;
                if (monotone && SamePixel(atLo, atHi)) break;
                const Extended mid = lo + gap / 2;
                if (mid == lo || mid == hi) break;
                const bool before = lookAt(mid) == vs[i - 1].look;
                (before ? lo : hi) = mid;
                if (monotone) (before ? atLo : atHi) = place(i - 1, mid);
            }
            const TPixel pixel = PixelOf(place(i - 1, lo + (hi - lo) / 2));
            parts.back().pixels.push_back(pixel);
            parts.push_back({{pixel}, vs[i].look});
        }
        parts.back().pixels.push_back(vs[i].pixel);
    }
    return parts;
}

class PartPainter {
  public:
    explicit PartPainter(TDraw3D& v) : v_(v) {}

    void Draw(const Part& part, const Pen& pen) {
        if (part.look == Look::Undrawn) return;
        const bool seen = part.look == Look::Seen;
        const PartKind kind = pen.outline ? (seen ? PartKind::Outline : PartKind::HiddenOutline)
                                          : (seen ? PartKind::Visible : PartKind::Hidden);
        const bool dashed = !seen && v_.Style.hidden == HiddenLines::Dashed;
        if (!seen && v_.Style.hidden == HiddenLines::Hide) return;
        // Hidden lines are narrow, the outline's hidden parts too (ISO 128's narrow line).
        const Pen drawn{pen.red, pen.green, pen.blue, seen ? pen.width : kHiddenWidth, pen.outline};
        if (dashed) return DrawDashed(part, kind, drawn);
        std::vector<TPixel> run;
        for (std::size_t i = 0; i + 1 < part.pixels.size(); ++i) {
            const TPixel a = part.pixels[i], b = part.pixels[i + 1];
            if (!v_.PlotLine(a, b, drawn.red, drawn.green, drawn.blue, drawn.width)) {
                Report(kind, run, {});
                continue;
            }
            if (run.empty()) run.push_back(a);
            run.push_back(b);
        }
        Report(kind, run, {});
    }

  private:
    void Report(PartKind kind, std::vector<TPixel>& run, const DashedRun& dashes) {
        if (run.size() >= 2 && v_.Observer) v_.Observer->PartDrawn(kind, run, dashes);
        run.clear();
    }

    // The part's dashes (dashes.h) along the polyline through its pixels, the very line that
    // the vector formats stroke with the same pattern and phase, from the part's start; a
    // dash over a vertex is drawn in pieces that meet there. Without clipping, a segment with
    // an end off the canvas draws no dash, as a solid one draws nothing, and ends a run. Only
    // the dashes of a segment's stretch on or near the canvas are walked, the phase there in
    // closed form, so that the work is bounded by the canvas and not by the length of lines off it.
    void DrawDashed(const Part& part, PartKind kind, const Pen& pen) {
        const Extended width = pen.width;
        const Extended partLength = RunLength(part.pixels, &lengths_);
        const DashPattern pattern = DashesAlong(partLength / width);
        if (!pattern.Drawn()) return; // too short to show a dash: a gap
        const Extended dash = static_cast<Extended>(pattern.dash) * width / 8;
        const Extended period = static_cast<Extended>(pattern.dash + pattern.gap) * width / 8;
        std::vector<TPixel> run;
        DashedRun where{partLength, 0};
        Extended along = 0;  // the part's length up to the current segment
        Extended offset = 0; // the same modulo the period
        Screen b{static_cast<Extended>(part.pixels[0].X), static_cast<Extended>(part.pixels[0].Y)};
        for (std::size_t i = 0; i + 1 < part.pixels.size(); ++i) {
            const TPixel pa = part.pixels[i], pb = part.pixels[i + 1];
            const Screen a = b; // the last segment's end
            b = {static_cast<Extended>(pb.X), static_cast<Extended>(pb.Y)};
            const Extended length = lengths_[i];
            const Extended start = offset;
            if (run.empty()) where.offset = along;
            along = along + length;
            offset = DashRemainder(offset + length, period);
            const bool onCanvas = v_.OnCanvas(pa) && v_.OnCanvas(pb);
            if (!v_.Style.clip && !onCanvas) {
                Report(kind, run, where);
                continue;
            }
            if (run.empty()) run.push_back(pa);
            run.push_back(pb);
            if (!(length > 0)) continue;
            // A segment on the canvas is near it from end to end: its ends are integers inside
            // the box, so that the clipping's every quotient is exact enough to give 0 and 1.
            Extended from = 0, to = 1;
            if (!onCanvas && !NearCanvas(a, b, from, to)) continue;
            auto pixelAt = [&](Extended s) {
                if (s <= 0) return pa;
                if (s >= length) return pb;
                const Extended f = s / length;
                return PixelOf({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)});
            };
            // Dash k covers [k period, k period + dash] of the part, here start + s.
            from = from * length, to = to * length;
            // At most as many dashes as the stretch near the canvas holds: far out, where a
            // period is below the rounding of the length, the count still stays bounded.
            const Extended first = from - DashRemainder(start + from, period);
            const int most = (v_.Image->Width() + v_.Image->Height()) / 4 + 8;
            for (int n = 0; n < most; ++n) {
                const Extended s = first + static_cast<Extended>(n) * period;
                if (!(s < to)) break;
                const Extended on = s > 0 ? s : Extended(0), off = s + dash < length ? s + dash : length;
                if (on < off) v_.PlotLine(pixelAt(on), pixelAt(off), pen.red, pen.green, pen.blue, pen.width);
            }
        }
        Report(kind, run, where);
    }

    // The fractions [from, to] of the segment ab within a few pixels of the canvas, where a
    // dash (up to two pixels wide, its ends rounded) can reach it; false if none is.
    bool NearCanvas(Screen a, Screen b, Extended& from, Extended& to) const {
        return ClipNearCanvas(a, b, v_.Image->Width(), v_.Image->Height(), 4, from, to);
    }

    TDraw3D& v_;
    std::vector<Extended> lengths_; // a dashed part's segments', kept for the next part
};

// The outline's samples of one curve, refined by halving until every chord is close to the
// curve; a piece that stays bent down to kJumpDepth is a jump, where the curve is cut.
struct OutlinePoint {
    Extended t;
    Screen at;
    Vec3 p;
};

// Off(a, b) says that every point of the curve between samples a and b is off the canvas by
// a margin: such a piece is neither refined nor drawn, so that the work is bounded by what
// reaches the canvas.
template <class Eval, class Off> class OutlineSampler {
  public:
    // evaluated counts the points of the curve taken.
    OutlineSampler(Eval eval, Off off, long& evaluated) : eval_(eval), off_(off), evaluated_(evaluated) {}

    // The curves between t0 and t1, cut at jumps; jumps gets the points either side of each.
    std::vector<std::vector<OutlinePoint>> Sample(Extended t0, Extended t1, int pieces,
                                                  std::vector<std::pair<OutlinePoint, OutlinePoint>>* jumps) {
        jumps_ = jumps;
        curves_.assign(1, {});
        OutlinePoint a = At(t0);
        curves_.back().push_back(a);
        for (int k = 1; k <= pieces; ++k) {
            const OutlinePoint b = At(k == pieces ? t1 : t0 + (t1 - t0) * k / pieces);
            Refine(a, b, 0);
            a = b;
        }
        return curves_;
    }

  private:
    // Whether the midpoint m parts the chord ab: at a jump it stays at one end, which the
    // distance to the chord cannot see.
    static bool Parts(Screen m, Screen a, Screen b) {
        const Extended whole = Distance(a, b);
        const Extended most = whole * 3 / 4 + kOutlineTolerance;
        return Distance(a, m) <= most && Distance(m, b) <= most;
    }

    static bool Near(Screen q, Screen a, Screen b) {
        const Extended ex = b.x - a.x, ey = b.y - a.y;
        const Extended ll = ex * ex + ey * ey;
        Extended f = ll > 0 ? ((q.x - a.x) * ex + (q.y - a.y) * ey) / ll : 0;
        f = f < 0 ? 0 : f > 1 ? 1 : f;
        const Extended dx = q.x - (a.x + f * ex), dy = q.y - (a.y + f * ey);
        return dx * dx + dy * dy <= kOutlineTolerance * kOutlineTolerance;
    }

    void Refine(const OutlinePoint& a, const OutlinePoint& b, int depth) {
        if (off_(a, b)) {
            // The curve is cut here; a curve of its first point alone is dropped.
            if (curves_.back().size() == 1)
                curves_.back().front() = b;
            else
                curves_.push_back({b});
            return;
        }
        const Extended h = (b.t - a.t) / 4;
        const OutlinePoint q1 = At(a.t + h), q2 = At(a.t + 2 * h), q3 = At(a.t + 3 * h);
        const bool close = Near(q1.at, a.at, b.at) && Near(q2.at, a.at, b.at) && Near(q3.at, a.at, b.at) &&
                           Parts(q2.at, a.at, b.at);
        if (close || count_ >= kMostOutlineSamples) {
            curves_.back().push_back(b);
            ++count_;
        } else if (depth >= kJumpDepth) {
            if (jumps_) jumps_->push_back({a, b});
            curves_.push_back({b});
        } else {
            Refine(a, q2, depth + 1);
            Refine(q2, b, depth + 1);
        }
    }

    OutlinePoint At(Extended t) {
        ++evaluated_;
        return eval_(t);
    }

    Eval eval_;
    Off off_;
    long& evaluated_;
    std::vector<std::vector<OutlinePoint>> curves_;
    std::vector<std::pair<OutlinePoint, OutlinePoint>>* jumps_ = nullptr;
    std::size_t count_ = 0;
};

Extended Sign(Extended x) {
    return x < 0 ? -1 : 1;
}

} // namespace

void TDraw3D::DrawStyledWire(int family, std::uint16_t count) {
    if (count < 2) return;
    std::vector<Vertex> vs(count);
    for (int i = 0; i < count; ++i) {
        const TPoint3D& P = Points[i];
        vs[i] = {params_[i], {0, 0}, MapToPixel(Project(P)), Look::Seen}; // at: below, where needed
    }
    const Pen pen{PenRed, PenGreen, PenBlue, kWireWidth, false};
    PartPainter painter(*this);
    const Vec3 d = ViewDirection(*this);
    if (Style.hidden == HiddenLines::Show || (d.x == 0 && d.y == 0 && d.z == 0)) {
        Part whole;
        for (const Vertex& v : vs)
            whole.pixels.push_back(v.pixel);
        painter.Draw(whole, pen);
        return;
    }
    // The curve's own angle is fixed; the other runs with the parameter.
    const TrigSlot& fixed = family == 1 ? fiSlot_ : psiSlot_;
    const Sight sight(d, PatchOf(*this));
    auto seenFrom = [&](Extended s, Extended c) {
        return LookOf(sight.Seen(family == 1 ? TorusPointOf(fixed.sin, fixed.cos, s, c)
                                             : TorusPointOf(s, c, fixed.sin, fixed.cos)));
    };
    auto lookAt = [&](Extended t) {
        Extended s, c;
        SineCosine(t, s, c); // one reduction for both
        return seenFrom(s, c);
    };
    // The sweep left the sines and cosines of these very parameters in its slots: 9.9 -> 7.6 ms
    // of CPU for the default view with --outline --hidden dashed to PNG (perf stat -r 20).
    const TrigSlot* running = family == 1 ? psiSlots_ : fiSlots_;
    // Family 2's sample i of its curve j is family 1's sample j of its curve i where both
    // were drawn for the same view at the same bits of fi and psi: the same point, the same look.
    const std::array<std::uint64_t, 10> view = LooksView();
    const std::size_t curve = family == 1 ? firstCurves_++ : secondCurves_++;
    auto known = [&](int i) -> const SampleLooks* {
        if (family != 2 || static_cast<std::size_t>(i) >= firstCurves_) return nullptr;
        const SampleLooks& row = sampleLooks_[i];
        const bool same = row.view == view && row.fiBits == running[i].argBits &&
                          curve < row.psiBits.size() && row.psiBits[curve] == fixed.argBits;
        return same ? &row : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        const SampleLooks* row = known(i);
        vs[i].look = row ? LookOf(row->seen[curve]) : seenFrom(running[i].sin, running[i].cos);
    }
    if (family == 1) {
        if (sampleLooks_.size() < firstCurves_) sampleLooks_.resize(firstCurves_);
        SampleLooks& row = sampleLooks_[curve];
        row.view = view;
        row.fiBits = fixed.argBits;
        row.psiBits.resize(count);
        row.seen.resize(count);
        for (int i = 0; i < count; ++i)
            row.psiBits[i] = running[i].argBits, row.seen[i] = vs[i].look == Look::Seen;
    }
    // Where a sample lands before rounding is needed only beside a change of look, for the split.
    std::vector<bool> landed(count);
    auto land = [&](int i) {
        if (landed[i]) return;
        const TPoint3D& P = Points[i];
        vs[i].at = ScreenOf(*this, {P.X, P.Y, P.Z});
        landed[i] = true;
    };
    for (int i = 1; i < count; ++i)
        if (vs[i].look != vs[i - 1].look) land(i - 1), land(i);
    // The drawn curve is the chord between samples: a split goes on the chord, in proportion.
    auto place = [&](std::size_t i, Extended t) {
        const Vertex &a = vs[i], &b = vs[i + 1];
        const Extended f = b.t != a.t ? (t - a.t) / (b.t - a.t) : 0;
        return Screen{a.at.x + f * (b.at.x - a.at.x), a.at.y + f * (b.at.y - a.at.y)};
    };
    for (const Part& part : SplitByLook(vs, lookAt, place, Placing::Monotone))
        painter.Draw(part, pen);
}

std::array<std::uint64_t, 10> TDraw3D::LooksView() const {
    std::array<std::uint64_t, 10> bits{};
    const double fields[] = {I1, J1, K1, I2, J2, K2, Fi1, Fi2, Psi1, Psi2};
    for (std::size_t k = 0; k < bits.size(); ++k)
        bits[k] = std::bit_cast<std::uint64_t>(fields[k]);
    return bits;
}

void TDraw3D::DrawCanvasLine(ExtendedPoint2D from, ExtendedPoint2D to, bool seen) {
    const Screen a{from.u, from.v}, b{to.u, to.v};
    const Extended far = 0x1p30; // beyond it a place has no pixel
    for (const Screen& s : {a, b})
        if (!(Abs(s.x) <= far && Abs(s.y) <= far)) return;
    const Part part{{PixelOf(a), PixelOf(b)}, LookOf(seen)};
    PartPainter(*this).Draw(part, {0, 0, 0, kWireWidth, false});
}

void TDraw3D::DrawOutline() {
    const Vec3 d = ViewDirection(*this);
    if (d.x == 0 && d.y == 0 && d.z == 0) return; // a projection to a line has no outline
    const Pen pen{0, 0, 0, kOutlineWidth, true};
    PartPainter painter(*this);
    const bool split = Style.hidden != HiddenLines::Show;
    const TorusPatch patch = PatchOf(*this);
    const Sight sight(d, patch);

    // A curve of the contour (where), cut where it leaves the patch, or an edge of the patch.
    auto draw = [&](const std::vector<OutlinePoint>& curve, auto eval, OnTorus where) {
        if (curve.size() < 2) return; // a point between pieces off the canvas
        auto lookOf = [&](const Vec3& p) {
            if (where == OnTorus::OnContour && !patch.Holds(p)) return Look::Undrawn;
            return LookOf(!split || sight.Seen(p, where));
        };
        auto lookAt = [&](Extended t) { return lookOf(eval(t).p); };
        auto place = [&](std::size_t, Extended t) { return eval(t).at; };
        std::vector<Vertex> vs;
        auto flush = [&] {
            if (vs.size() >= 2)
                for (const Part& part : SplitByLook(vs, lookAt, place, Placing::Curved))
                    painter.Draw(part, pen);
            vs.clear();
        };
        // A sample beyond the pixels' range has no pixel: its chords are cut where they leave
        // a box of 2^30 pixels about the canvas, which no line that reaches the canvas minds.
        const Extended far = 0x1p30;
        const Screen low{-far, -far}, high{far, far};
        auto inside = [&](Screen s) { return s.x >= -far && s.x <= far && s.y >= -far && s.y <= far; };
        auto cut = [&](const OutlinePoint& a, const OutlinePoint& b, Extended f) {
            const Extended t = a.t + f * (b.t - a.t);
            const Screen at{a.at.x + f * (b.at.x - a.at.x), a.at.y + f * (b.at.y - a.at.y)};
            return Vertex{t, at, PixelOf(at), lookAt(t)};
        };
        for (std::size_t k = 0; k < curve.size(); ++k) {
            const OutlinePoint& q = curve[k];
            if (inside(q.at) && (k == 0 || inside(curve[k - 1].at))) {
                vs.push_back({q.t, q.at, PixelOf(q.at), lookOf(q.p)});
                continue;
            }
            if (k == 0) continue;
            const OutlinePoint& p = curve[k - 1];
            Extended from = 0, to = 0;
            if (ClipToBox(p.at, q.at, low, high, from, to)) {
                if (vs.empty()) vs.push_back(cut(p, q, from));
                vs.push_back(inside(q.at) ? Vertex{q.t, q.at, PixelOf(q.at), lookOf(q.p)} : cut(p, q, to));
            }
            if (!inside(q.at)) flush();
        }
        flush();
    };

    // Whether every point within across of the centre in x and y and within high of it in z
    // lies off the canvas by a margin, seen along a screen axis: its image there is the
    // centre's, give or take across times the length of the x and y part of the axis's row of
    // the projection and high times its z part, and the rounding of the centre's image.
    const Extended scaleU = Abs(static_cast<Extended>(ScaleX)), scaleV = Abs(static_cast<Extended>(ScaleY));
    const Extended i1 = I1, j1 = J1, k1 = K1, i2 = I2, j2 = J2, k2 = K2;
    const Extended flatU = scaleU * Sqrt(i1 * i1 + j1 * j1), flatV = scaleV * Sqrt(i2 * i2 + j2 * j2);
    const Extended tallU = scaleU * Abs(k1), tallV = scaleV * Abs(k2);
    const Extended R = kTorusMajorRadius, r = kTorusMinorRadius;
    // 256 units of the largest term of an image of a point of the torus.
    const Extended roundingU =
        ((flatU * (R + r) + tallU * r) * 2 + Abs(static_cast<Extended>(OffsetX))) * 0x1p-56;
    const Extended roundingV =
        ((flatV * (R + r) + tallV * r) * 2 + Abs(static_cast<Extended>(OffsetY))) * 0x1p-56;
    const Extended margin = 8;
    const Extended right = static_cast<Extended>(Image->Width() - 1) + margin;
    const Extended bottom = static_cast<Extended>(Image->Height() - 1) + margin;
    // Whether the centre's image give or take du and dv (and the rounding) is off the canvas.
    auto imageOff = [&](const Vec3& centre, Extended du, Extended dv) {
        const Screen c = ScreenOf(*this, centre);
        du = du + roundingU, dv = dv + roundingV;
        return c.x + du < -margin || c.x - du > right || c.y + dv < -margin || c.y - dv > bottom;
    };
    auto regionOff = [&](const Vec3& centre, Extended across, Extended high) {
        return imageOff(centre, across * flatU + high * tallU, across * flatV + high * tallV);
    };
    // A little more than a unit of a point's coordinates, for the rounding of the torus's points.
    const Extended pointRounding = (R + r) * 0x1p-56;
    // The torus's points between two angles fi on one branch of the outline: where the branch
    // has them (ContourPsi), sin psi = branch w / |(w, d.z)| and cos psi = -branch d.z / |(w, d.z)|
    // with w = d.x sin fi + d.y cos fi, the first growing with branch w and the second's size
    // falling with |w|; w moves by at most |(d.x, d.y)| a radian, taken a little further for
    // the nudge off a meridian circle wholly contour. Where w may be 0 with d.z = 0 (or the
    // arithmetic gives up), the whole tube.
    const Extended flatD = Sqrt(d.x * d.x + d.y * d.y);
    const Extended nudged = d.z * d.z == 0 ? Extended(0x1p-16) : Extended(0); // only then is there a nudge
    auto sectorOff = [&](int branch, const OutlinePoint& a, const OutlinePoint& b) {
        const Extended mid = a.t + (b.t - a.t) / 2, half = Abs(b.t - a.t) / 2;
        Extended sinMid, cosMid;
        SineCosine(mid, sinMid, cosMid);
        const Extended w = sinMid * d.x + cosMid * d.y;
        // and for the rounding of w at the samples, which may cancel down from flatD.
        const Extended reach = flatD * (half + nudged + 0x1p-56) + Abs(w) * 0x1p-56;
        const Extended wLow = w - reach, wHigh = w + reach;
        Extended zLow = -r, zHigh = r, rhoLow = R - r, rhoHigh = R + r;
        const Extended nearest = wLow <= 0 && wHigh >= 0  ? Extended(0)
                                 : Abs(wLow) < Abs(wHigh) ? Abs(wLow)
                                                          : Abs(wHigh);
        const Extended farthest = Abs(wLow) > Abs(wHigh) ? Abs(wLow) : Abs(wHigh);
        auto length = [&](Extended v) { return Sqrt(v * v + d.z * d.z); };
        const Extended lengths[] = {length(wLow), length(wHigh), length(nearest), length(farthest)};
        if (lengths[0] > 0 && lengths[1] > 0 && lengths[2] > 0 && lengths[3] > 0) { // no division by 0
            const Extended s0 = branch * wLow / lengths[0], s1 = branch * wHigh / lengths[1];
            const Extended cosSign = -branch * Sign(d.z);
            const Extended c0 = cosSign * Abs(d.z) / lengths[2], c1 = cosSign * Abs(d.z) / lengths[3];
            const Extended slack = r * 0x1p-56;
            const Extended zl = r * (s0 < s1 ? s0 : s1) - slack, zh = r * (s0 < s1 ? s1 : s0) + slack;
            const Extended rl = R + r * (c0 < c1 ? c0 : c1) - slack, rh = R + r * (c0 < c1 ? c1 : c0) + slack;
            // Only narrower than the whole tube; NaN fails every test.
            if (zl > zLow) zLow = zl;
            if (zh < zHigh) zHigh = zh;
            if (rl > rhoLow) rhoLow = rl;
            if (rh < rhoHigh) rhoHigh = rh;
        }
        // The points (rho sin fi, rho cos fi) lie within (rhoHigh - rhoLow) / 2 + rhoHigh half
        // of the middle rho's at the middle fi.
        const Extended rho = (rhoLow + rhoHigh) / 2;
        const Vec3 centre{sinMid * rho, cosMid * rho, (zLow + zHigh) / 2};
        return regionOff(centre, (rhoHigh - rhoLow) / 2 + rhoHigh * half + pointRounding,
                         (zHigh - zLow) / 2 + pointRounding);
    };

    // The bounds of the patch, each range from its lower bound; a whole turn of fi from off
    // the angles where a standard view puts a jump.
    const Extended fiLow = Fi1 < Fi2 ? Fi1 : Fi2, fiHigh = Fi1 < Fi2 ? Fi2 : Fi1;
    const Extended psiLow = Psi1 < Psi2 ? Psi1 : Psi2, psiHigh = Psi1 < Psi2 ? Psi2 : Psi1;
    const Extended fiStart = patch.fi.whole ? kOutlineStart : fiLow;
    const Extended fiEnd = patch.fi.whole ? kOutlineStart + kExtendedTwoPi : fiHigh;
    long evaluated = 0; // points of the contour and the edges, for the observer
    for (const int branch : {1, -1}) {
        auto onBranch = [&](Extended fi) {
            Extended s, c, cosPsi = 0, sinPsi = 0;
            SineCosine(fi, s, c);
            // Where the branch has no point (a meridian circle wholly contour), a point beside it.
            for (Extended nudge = Extended(1) / 1e12; !ContourPsi(s, c, d, branch, cosPsi, sinPsi);
                 nudge = nudge * 2)
                SineCosine(fi + nudge, s, c);
            const Vec3 p = TorusPointOf(s, c, sinPsi, cosPsi);
            return OutlinePoint{fi, ScreenOf(*this, p), p};
        };
        std::vector<std::pair<OutlinePoint, OutlinePoint>> jumps;
        OutlineSampler sampler(
            onBranch, [&](const OutlinePoint& a, const OutlinePoint& b) { return sectorOff(branch, a, b); },
            evaluated);
        for (const auto& curve : sampler.Sample(fiStart, fiEnd, kOutlinePieces, &jumps))
            draw(curve, onBranch, OnTorus::OnContour);
        // At a jump the branch passes from the top of the tube to its bottom along half the
        // meridian circle there: the inner half on one branch, the outer on the other.
        for (const auto& [before, after] : jumps) {
            const Extended fi = before.t;
            const Extended sinFi = Sine(fi), cosFi = Cosine(fi);
            const Extended across = -branch * Sign(d.z); // cos psi halfway
            const Extended start = Sign(before.p.z);     // sin psi where it starts
            auto onArc = [&](Extended theta) {
                const Vec3 p = TorusPointOf(sinFi, cosFi, start * Cosine(theta), across * Sine(theta));
                return OutlinePoint{theta, ScreenOf(*this, p), p};
            };
            // The meridian circle lies in its plane within the tube's radius of its centre, and its
            // arc between two angles within the tube's radius times half their difference of its
            // middle: seen along a screen axis, that radius times the length of the axis's row
            // of the projection in the plane (along the radius of fi and along z).
            const Extended planeU =
                scaleU * Sqrt((i1 * sinFi + j1 * cosFi) * (i1 * sinFi + j1 * cosFi) + k1 * k1);
            const Extended planeV =
                scaleV * Sqrt((i2 * sinFi + j2 * cosFi) * (i2 * sinFi + j2 * cosFi) + k2 * k2);
            auto circleOff = [&](const Vec3& centre, Extended radius) {
                return imageOff(centre, radius * planeU + pointRounding * (flatU + tallU),
                                radius * planeV + pointRounding * (flatV + tallV));
            };
            const bool arcOff = circleOff(TorusPointOf(sinFi, cosFi, 0, 1, R, 0), r);
            OutlineSampler arcSampler(
                onArc,
                [&](const OutlinePoint& a, const OutlinePoint& b) {
                    return arcOff || circleOff(onArc(a.t + (b.t - a.t) / 2).p, r * Abs(b.t - a.t) / 2);
                },
                evaluated);
            for (const auto& curve : arcSampler.Sample(0, kExtendedTwoPi / 2, kOutlinePieces / 4, nullptr))
                draw(curve, onArc, OnTorus::OnContour);
        }
    }

    // The edges of a patch: its bounds' curves where the range is less than a whole turn,
    // each over the other range, drawn as the outline is.
    if (!patch.fi.whole) {
        const Extended start = patch.psi.whole ? 0 : psiLow;
        const Extended end = patch.psi.whole ? kExtendedTwoPi : psiHigh;
        for (int k = 0; k < (fiLow == fiHigh ? 1 : 2); ++k) {
            const Extended fi = k == 0 ? fiLow : fiHigh;
            Extended sinFi = 0, cosFi = 0;
            SineCosine(fi, sinFi, cosFi);
            auto onEdge = [&](Extended psi) {
                Extended sinPsi = 0, cosPsi = 0;
                SineCosine(psi, sinPsi, cosPsi);
                const Vec3 p = TorusPointOf(sinFi, cosFi, sinPsi, cosPsi);
                return OutlinePoint{psi, ScreenOf(*this, p), p};
            };
            // As the jumps' arcs: the meridian circle, and its arc between two angles.
            const bool circleOff =
                regionOff(TorusPointOf(sinFi, cosFi, 0, 1, R, 0), r + pointRounding, r + pointRounding);
            OutlineSampler edgeSampler(
                onEdge,
                [&](const OutlinePoint& a, const OutlinePoint& b) {
                    if (circleOff) return true;
                    const Extended reach = r * Abs(b.t - a.t) / 2 + pointRounding;
                    return regionOff(onEdge(a.t + (b.t - a.t) / 2).p, reach, reach);
                },
                evaluated);
            for (const auto& curve : edgeSampler.Sample(start, end, kOutlinePieces / 4, nullptr))
                draw(curve, onEdge, OnTorus::Anywhere);
        }
    }
    if (!patch.psi.whole) {
        const Extended start = patch.fi.whole ? 0 : fiLow;
        const Extended end = patch.fi.whole ? kExtendedTwoPi : fiHigh;
        for (int k = 0; k < (psiLow == psiHigh ? 1 : 2); ++k) {
            const Extended psi = k == 0 ? psiLow : psiHigh;
            Extended sinPsi = 0, cosPsi = 0;
            SineCosine(psi, sinPsi, cosPsi);
            const Extended rho = R + r * cosPsi;
            auto onEdge = [&](Extended fi) {
                Extended sinFi = 0, cosFi = 0;
                SineCosine(fi, sinFi, cosFi);
                const Vec3 p = TorusPointOf(sinFi, cosFi, sinPsi, cosPsi);
                return OutlinePoint{fi, ScreenOf(*this, p), p};
            };
            // A circle of constant psi between two angles fi lies within its radius times half
            // their difference of its middle, at one height.
            OutlineSampler edgeSampler(
                onEdge,
                [&](const OutlinePoint& a, const OutlinePoint& b) {
                    const Extended reach = rho * Abs(b.t - a.t) / 2 + pointRounding;
                    return regionOff(onEdge(a.t + (b.t - a.t) / 2).p, reach, pointRounding);
                },
                evaluated);
            for (const auto& curve : edgeSampler.Sample(start, end, kOutlinePieces, nullptr))
                draw(curve, onEdge, OnTorus::Anywhere);
        }
    }
    if (Observer) Observer->OutlineSampled(evaluated);
}
