// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/ceiling_plan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/truncation.h"

namespace sp {

namespace {

constexpr int kDotRadius = 5;  // px
constexpr std::int64_t kFewestRings = 10;
constexpr double kRingsPerRadiusAndLength = 6;  // lin grows as 6 · rP / a
constexpr std::int64_t kRingGreyRange = 200;    // ring greys stay below this

// How far from its ideal circle a canvas may light an outline pixel, with
// room to spare; used only to decide that an outline cannot reach a pixel.
constexpr double kOutlineSlack = 4;

// Products of a ring number and a grey range need more than 64 bits.
__extension__ using Wide = __int128;

// The pixels that survive DrowClear: the room box, right and bottom edges
// excluded, within the picture. Bounds inclusive; empty when left > right or
// top > bottom. Everything outside it is painted over by the white bands.
struct PixelBox {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
    bool empty() const { return left > right || top > bottom; }
    // Whether the box (x1, y1)-(x2, y2), right and bottom edges excluded,
    // shares a pixel with this one.
    bool meets(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) const {
        return x2 > left && x1 <= right && y2 > top && y1 <= bottom;
    }
};

// The outline radii, in whole pixels, that can reach a pixel of the box from
// a centre: circles of other radii lie wholly inside or wholly outside it.
// Radius 0 is a box without pixels.
struct RadiusWindow {
    std::int64_t lo;
    std::int64_t hi;
    bool holds(std::int64_t rho) const { return rho >= lo && rho <= hi; }
};

RadiusWindow windowFrom(const PixelBox& box, std::int64_t cx, std::int64_t cy) {
    const auto gap = [](std::int64_t lo, std::int64_t hi, std::int64_t c) {
        return static_cast<double>(std::max<std::int64_t>({lo - c, 0, c - hi}));
    };
    const auto span = [](std::int64_t lo, std::int64_t hi, std::int64_t c) {
        return static_cast<double>(std::max(c - lo, hi - c));
    };
    const double nx = gap(box.left, box.right, cx);
    const double ny = gap(box.top, box.bottom, cy);
    const double fx = span(box.left, box.right, cx);
    const double fy = span(box.top, box.bottom, cy);
    const double nearest = std::sqrt(nx * nx + ny * ny);
    const double farthest = std::sqrt(fx * fx + fy * fy);
    return {std::max<std::int64_t>(1, truncToInt64(std::floor(nearest - kOutlineSlack))),
            truncToInt64(std::ceil(farthest + kOutlineSlack))};
}

// A box coordinate c − d or c + d, saturated into the canvas's range.
int minus(std::int64_t c, std::int64_t d) {
    const Wide v = static_cast<Wide>(c) - d;
    return v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                               : clampToInt(static_cast<std::int64_t>(v));
}
int plus(std::int64_t c, std::int64_t d) {
    const Wide v = static_cast<Wide>(c) + d;
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : clampToInt(static_cast<std::int64_t>(v));
}

// The graded rings of one sounder: ring r of 1 .. lin − 1 has the radius
// trunc(rP · kof · r / lin), which never falls as r grows, and the grey
// trunc((lin − r) · 200 / lin).
class Rings {
public:
    Rings(double pixelRadius, std::int64_t lin) : pixelRadius_(pixelRadius), lin_(lin) {}

    std::int64_t radius(std::int64_t r) const {
        return truncToInt64(pixelRadius_ * static_cast<double>(r) / static_cast<double>(lin_));
    }

    std::uint8_t grey(std::int64_t r) const {
        // (lin − r) · 200 as a whole number first, then the whole-number quotient.
        return static_cast<std::uint8_t>(static_cast<Wide>(lin_ - r) * kRingGreyRange / lin_);
    }

    // The first ring whose radius exceeds rho; lin when there is none.
    std::int64_t firstBeyond(std::int64_t rho) const {
        std::int64_t lo = 1;
        std::int64_t hi = lin_;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (radius(mid) > rho) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    // Calls draw(rho, grey) for each radius in the window that some ring has,
    // growing, with the grey of the last ring of that radius: the rings
    // before it are drawn over by it.
    template <typename Draw>
    void forEachIn(const RadiusWindow& window, Draw draw) const {
        std::int64_t r = firstBeyond(window.lo - 1);
        while (r < lin_) {
            const std::int64_t rho = radius(r);
            if (rho > window.hi) {
                return;
            }
            const std::int64_t next = firstBeyond(rho);
            draw(rho, grey(next - 1));
            r = next;
        }
    }

private:
    double pixelRadius_;
    std::int64_t lin_;
};

std::uint64_t pixelKey(int x, int y) {
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

// Whether each of the keys 1 .. n is the last of its value: an open
// addressing set of the keys seen, walked from the last key back.
std::vector<bool> lastOfTheirValue(const std::vector<std::uint64_t>& keys, int n) {
    std::vector<bool> last(static_cast<std::size_t>(n) + 1);
    const std::size_t size = std::bit_ceil(2 * static_cast<std::size_t>(n) + 2);
    std::vector<std::uint64_t> seen(size);
    std::vector<bool> used(size);
    for (int t = n; t >= 1; --t) {
        const std::uint64_t key = keys[static_cast<std::size_t>(t)];
        std::size_t slot =
            static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & (size - 1);
        while (used[slot] && seen[slot] != key) {
            slot = (slot + 1) & (size - 1);
        }
        last[static_cast<std::size_t>(t)] = !used[slot];
        used[slot] = true;
        seen[slot] = key;
    }
    return last;
}

}  // namespace

void DrowP(PlanSurface& plan) {
    const CalcState& st = plan.st;
    Canvas& canvas = plan.canvas;
    const std::int64_t sounders = std::int64_t{st.nmin} * st.mmin;
    const int n = static_cast<int>(std::clamp<std::int64_t>(sounders, 0, plan.tab.rowCount() - 1));
    const std::int64_t o2 = st.otstup2;
    const PixelBox visible{
        std::max<std::int64_t>(o2, 0),
        std::max<std::int64_t>(o2, 0),
        std::min<std::int64_t>(o2 + truncToInt(st.a * st.kof), canvas.width()) - 1,
        std::min<std::int64_t>(o2 + truncToInt(st.b * st.kof), canvas.height()) - 1,
    };

    // Pixel positions, read back from the table's text.
    std::vector<int> xs(static_cast<std::size_t>(n) + 1);
    std::vector<int> ys(static_cast<std::size_t>(n) + 1);
    std::vector<std::uint64_t> pixels(static_cast<std::size_t>(n) + 1);
    for (int t = 1; t <= n; ++t) {
        const auto k = static_cast<std::size_t>(t);
        xs[k] = truncToInt(plan.cellValue(1, t) * st.kof);
        ys[k] = truncToInt(plan.cellValue(2, t) * st.kof);
        pixels[k] = pixelKey(xs[k], ys[k]);
    }
    // Sounders on one pixel draw the same shapes: only the last of them
    // leaves anything that is not drawn over again.
    const std::vector<bool> last = lastOfTheirValue(pixels, n);
    const auto lastOnItsPixel = [&](int t) { return last[static_cast<std::size_t>(t)]; };

    const double ringCount = kRingsPerRadiusAndLength * st.rP / st.a;
    const std::int64_t lin = ringCount >= kFewestRings ? truncToInt64(ringCount) : kFewestRings;
    const Rings rings(st.rP * st.kof, lin);
    const std::int64_t R = truncToInt64(st.rP * st.kof);

    // An empty room box leaves nothing that the bands do not paint over.
    if (!visible.empty()) {
        // Pass 1: the graded rings of every sounder, outlines only.
        for (int t = 1; t <= n; ++t) {
            if (!lastOnItsPixel(t)) {
                continue;
            }
            const std::int64_t cx = o2 + xs[static_cast<std::size_t>(t)];
            const std::int64_t cy = o2 + ys[static_cast<std::size_t>(t)];
            rings.forEachIn(windowFrom(visible, cx, cy), [&](std::int64_t rho, std::uint8_t g) {
                canvas.setPenColor(grey(g));
                canvas.ellipse(minus(cx, rho), minus(cy, rho), plus(cx, rho), plus(cy, rho));
            });
        }

        // Pass 2: the sounders as black dots and their coverage circles. All
        // of it is black, so its order does not matter.
        for (int t = 1; t <= n; ++t) {
            if (!lastOnItsPixel(t)) {
                continue;
            }
            const std::int64_t cx = o2 + xs[static_cast<std::size_t>(t)];
            const std::int64_t cy = o2 + ys[static_cast<std::size_t>(t)];
            const bool dotShows =
                visible.meets(cx - kDotRadius, cy - kDotRadius, cx + kDotRadius, cy + kDotRadius);
            const bool circleShows = windowFrom(visible, cx, cy).holds(R);
            if (!dotShows && !circleShows) {
                continue;
            }
            canvas.setPenColor(kBlack);
            if (dotShows) {
                canvas.setBrushColor(kBlack);
                canvas.ellipse(minus(cx, kDotRadius), minus(cy, kDotRadius), plus(cx, kDotRadius),
                               plus(cy, kDotRadius));
                canvas.setBrushClear();
            }
            if (circleShows) {
                canvas.ellipse(minus(cx, R), minus(cy, R), plus(cx, R), plus(cy, R));
            }
        }
    }

    DrowOutline(plan);
    DrowClear(plan);
}

}  // namespace sp
