// SPDX-License-Identifier: GPL-3.0-or-later
// Point queries on a layout and the survey of its room.
//
// The sounders sit in a grid of square buckets. A query visits the buckets in
// rings around the point, nearest first, and stops once no sounder further
// out can beat the best level found: none gives more than P0 less the
// distance loss at its horizontal distance (levelBound).
//
// The survey samples the room on a coarse grid of cells whose corners lie on
// the walls and in the corners too, then refines. For the weakest point, the
// coarse cells are taken lowest bound first and halved, depth first, for as
// long as they may hold a level below the lowest one sampled; the bound of a
// cell is the lowest level that one of the sounders heard at its corners can
// give anywhere in it (levelRange). For
// the share below the required level, cells that cannot hold a point below it
// and cells that no sounder can bring up to it are settled whole; only cells
// across the edge of the covered area are halved down to the finest size.
//
// A shaped room is surveyed on the same cells over its frame. Cells wholly
// outside its outline are left out; the points of cells across the outline
// count for the weakest point only where they lie inside it, and such a
// cell counts its part of the polygon's area for the share. The weakest
// point often lies on the outline, between the cells' points: the sides are
// refined on their own, stretch by stretch, the same way as the cells,
// before them. The loudest point of a sounder whose own peak lies outside
// the outline is on a side.

#include "coverage/coverage_survey.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "coverage/sounder_grid.h"
#include "model/state.h"
#include "model/task.h"
#include "model/truncation.h"
#include "model/vector_state.h"

namespace sp {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The required level lies this far above the noise, dB.

// The weakest point is found to within this size, or this share of the
// room's longer side when that is larger (so that the refinement of a huge room
// stays a few levels deep).
constexpr double kFinestCell = 0.01;  // m
constexpr double kFinestShareOfRoom = 1e-4;

// A cell is refined for the weakest point only when it may hold a level this
// much below the lowest level sampled: ties and near-ties do not each need a
// proof, and a layout whose levels barely vary is not refined everywhere.
constexpr double kLevelTolerance = 1e-3;  // dB

// Coarse cells: about four per sounder, at least this many in all and at most
// the second number.
constexpr double kFewestCoarseCells = 64;
constexpr double kMostCoarseCells = 1 << 18;

// Refinement stops evaluating new points after this many, so that no layout,
// however odd its levels, holds the survey for long; the result is then as
// fine as the refinement got.
constexpr std::int64_t kMostRefinedPoints = std::int64_t{1} << 20;

// The number of cells of size step that cover length, at least 1 and at most
// most: ceil(length / step), saturated.
std::int64_t cellsAlong(double length, double step, std::int64_t most) {
    const double q = length / step;
    if (!(q > 1)) {
        return 1;  // NaN too
    }
    if (!(q < static_cast<double>(most))) {
        return most;
    }
    std::int64_t n = truncToInt64(q);
    if (static_cast<double>(n) < q) {
        ++n;
    }
    return n;
}

// The i-th of n + 1 evenly spaced coordinates from 0 to length, both ends exact.
double gridCoordinate(double length, std::int64_t n, std::int64_t i) {
    if (i == n) {
        return length;
    }
    return length / static_cast<double>(n) * static_cast<double>(i);
}

// Read with no ordering: the flag carries no data, and a late read only
// makes the work stop a step later.
bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

double middle(double lo, double hi) {
    return 0.5 * lo + 0.5 * hi;  // no overflow near the largest double
}

// Adds levels as powers while the sum stays scaled to the highest one.
class PowerSum {
public:
    void add(double level) {
        if (!(level > highest_)) {
            sum_ += std::pow(10.0, (level - highest_) / 10);
            return;
        }
        sum_ = highest_ == -kInfinity ? 1 : sum_ * std::pow(10.0, (highest_ - level) / 10) + 1;
        highest_ = level;
    }
    double level() const {
        return highest_ == -kInfinity ? -kInfinity : highest_ + 10 * std::log10(sum_);
    }

private:
    double highest_ = -kInfinity;
    double sum_ = 0;
};

// Takes the candidates (cells or stretches of sides) lowest bound first and
// refines each depth first, the child with the lowest bound next: the lowest
// level sampled falls early, every item whose bound it passes is dropped,
// and the items waiting stay few even when thousands of points of a regular
// layout tie for the lowest level. split(item, children) adds the item's
// children and sees their new points; lowest and points are what it leaves.
template <typename Item, typename Split>
void refineLowestFirst(std::vector<const Item*>& candidates, const double& lowest,
                       const std::int64_t& points, const std::atomic<bool>* cancel, Split&& split) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Item* p, const Item* q) { return p->low < q->low; });
    std::vector<Item> open;
    std::vector<Item> children;
    for (const Item* candidate : candidates) {
        if (!(candidate->low < lowest - kLevelTolerance) || points >= kMostRefinedPoints) {
            break;  // sorted: no later candidate can go lower either
        }
        if (cancelled(cancel)) {
            break;
        }
        open.push_back(*candidate);
        while (!open.empty() && points < kMostRefinedPoints && !cancelled(cancel)) {
            const Item c = open.back();
            open.pop_back();
            if (!(c.low < lowest - kLevelTolerance)) {
                continue;
            }
            children.clear();
            split(c, children);
            // The child with the lowest bound is taken next.
            std::sort(children.begin(), children.end(),
                      [](const Item& p, const Item& q) { return p.low > q.low; });
            for (const Item& child : children) {
                if (child.low < lowest - kLevelTolerance) {
                    open.push_back(child);
                }
            }
        }
        open.clear();
    }
}

}  // namespace

struct SoundField::Cell {
    Box box;
    Hit corner[4];  // at (x0, y0), (x1, y0), (x0, y1), (x1, y1)
    double low;     // no point of the cell has a level below this
};

struct SoundField::Piece {
    Vertex p;
    Vertex q;
    Hit hp;
    Hit hq;
    double low;
};

// The lowest level seen so far and where.
struct SoundField::Lowest {
    double level = kInfinity;
    double x = 0;
    double y = 0;
    void see(double px, double py, const Hit& h) {
        if (h.level < level) {
            level = h.level;
            x = px;
            y = py;
        }
    }
};

SoundField::SoundField(const Acoustics& acoustics, double a, double b, double required,
                       std::vector<Placement> sounders, Polygon outline)
    : acoustics_(acoustics), a_(a), b_(b), required_(required), sounders_(std::move(sounders)) {
    allDown_ = std::all_of(sounders_.begin(), sounders_.end(),
                           [](const Placement& p) { return p.facing == Facing::Down; });
    const double area = outline.size() >= 3 ? signedArea(outline) : 0;
    if (std::isfinite(area) && area != 0) {
        if (area < 0) {
            std::reverse(outline.begin(), outline.end());
        }
        outline_ = std::move(outline);
        outlineArea_ = std::abs(area);
        frameOverOutline_ = a_ / outlineArea_ * b_;
    }
    if (sounders_.empty()) {
        start_ = {0, 0};
        return;
    }
    double x0 = kInfinity;
    double x1 = -kInfinity;
    double y0 = kInfinity;
    double y1 = -kInfinity;
    for (const Placement& p : sounders_) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double ex = x1 - x0;
    const double ey = y1 - y0;
    const auto n = static_cast<double>(sounders_.size());
    // About one sounder a bucket over the sounders' extent.
    double w = ex > 0 && ey > 0 ? std::sqrt(ex / n) * std::sqrt(ey) : std::max(ex, ey) / n;
    if (!(w > 0) || !std::isfinite(w)) {
        w = std::isfinite(std::max(ex, ey)) && std::max(ex, ey) > 0 ? std::max(ex, ey) : 1;
    }
    const SounderGrid grid(sounders_, x0, y0, ex, ey, w);
    gx_ = grid.x0();
    gy_ = grid.y0();
    w_ = grid.width();
    nx_ = static_cast<std::int32_t>(grid.columns());
    ny_ = static_cast<std::int32_t>(grid.rows());
    start_ = grid.starts();
    sources_.reserve(sounders_.size());
    for (const std::int32_t s : grid.order()) {
        const Placement& p = sounders_[static_cast<std::size_t>(s)];
        sources_.push_back({p, p.x, p.y});
    }
}

std::optional<SoundField> SoundField::of(const CalcState& st,
                                         const std::vector<Placement>& sounders, Polygon outline) {
    if (sounders.empty()) {
        return std::nullopt;
    }
    return SoundField(Acoustics{st.P0, st.Delta, st.h0}, st.a, st.b, st.N + kRequiredMargin,
                      sounders, std::move(outline));
}

BoxPlace SoundField::placeOf(const Box& box) const {
    if (outline_.empty()) {
        return BoxPlace::Inside;
    }
    return placeOfBox(outline_, box);
}

bool SoundField::holds(double x, double y) const {
    return outline_.empty() || contains(outline_, {x, y});
}

double SoundField::shareOf(const Box& b, BoxPlace place) const {
    switch (place) {
        case BoxPlace::Inside:
            // Formed so that no product overflows; exactly the frame's share
            // without an outline.
            return (b.x1 - b.x0) / a_ * ((b.y1 - b.y0) / b_) * frameOverOutline_;
        case BoxPlace::Across:
            return areaInBox(outline_, b) / outlineArea_;
        case BoxPlace::Outside:
            break;
    }
    return 0;
}

template <typename Visit, typename Stop>
void SoundField::forNearby(const Box& box, Visit&& visit, Stop&& stop) const {
    // The box held to the buckets' extent, and its distance from it: per
    // axis, the distance from a sounder to the box is the distance to the
    // held box plus the distance between the two.
    const double ex0 = gx_;
    const double ex1 = gx_ + static_cast<double>(nx_) * w_;
    const double ey0 = gy_;
    const double ey1 = gy_ + static_cast<double>(ny_) * w_;
    const double cx0 = std::clamp(box.x0, ex0, ex1);
    const double cx1 = std::clamp(box.x1, ex0, ex1);
    const double cy0 = std::clamp(box.y0, ey0, ey1);
    const double cy1 = std::clamp(box.y1, ey0, ey1);
    const double ox = std::max({ex0 - box.x1, box.x0 - ex1, 0.0});
    const double oy = std::max({ey0 - box.y1, box.y0 - ey1, 0.0});
    const double outside2 = ox * ox + oy * oy;
    auto column = [&](double x) {
        return std::clamp<std::int64_t>(truncToInt64((x - gx_) / w_), 0, nx_ - 1);
    };
    auto row = [&](double y) {
        return std::clamp<std::int64_t>(truncToInt64((y - gy_) / w_), 0, ny_ - 1);
    };
    const std::int64_t i0 = column(cx0);
    const std::int64_t i1 = column(cx1);
    const std::int64_t j0 = row(cy0);
    const std::int64_t j1 = row(cy1);
    // A sounder's bucket may come from a quotient a rounding off its edge.
    const double slack = 1e-9 * w_;
    auto bucket = [&](std::int64_t i, std::int64_t j) {
        const std::int64_t k = j * nx_ + i;
        visit(start_[static_cast<std::size_t>(k)], start_[static_cast<std::size_t>(k) + 1]);
    };
    for (std::int64_t k = 0;; ++k) {
        const std::int64_t il = i0 - k;
        const std::int64_t ih = i1 + k;
        const std::int64_t jl = j0 - k;
        const std::int64_t jh = j1 + k;
        if (k > 0) {
            // Every sounder of this ring and beyond lies outside the square of
            // the rings before it, on a side that still has buckets.
            double gap = kInfinity;
            if (il >= 0) {
                gap = std::min(gap, cx0 - (gx_ + static_cast<double>(il + 1) * w_));
            }
            if (ih < nx_) {
                gap = std::min(gap, gx_ + static_cast<double>(ih) * w_ - cx1);
            }
            if (jl >= 0) {
                gap = std::min(gap, cy0 - (gy_ + static_cast<double>(jl + 1) * w_));
            }
            if (jh < ny_) {
                gap = std::min(gap, gy_ + static_cast<double>(jh) * w_ - cy1);
            }
            if (gap == kInfinity) {
                return;  // no buckets left
            }
            gap = std::max(gap - slack, 0.0);
            if (stop(outside2 + gap * gap)) {
                return;
            }
        }
        const std::int64_t iFirst = std::max<std::int64_t>(il, 0);
        const std::int64_t iLast = std::min<std::int64_t>(ih, nx_ - 1);
        for (std::int64_t j = std::max<std::int64_t>(jl, 0);
             j <= std::min<std::int64_t>(jh, ny_ - 1); ++j) {
            if (k == 0 || j == jl || j == jh) {
                for (std::int64_t i = iFirst; i <= iLast; ++i) {
                    bucket(i, j);
                }
                continue;
            }
            if (il >= 0) {
                bucket(il, j);
            }
            if (ih < nx_) {
                bucket(ih, j);
            }
        }
    }
}

SoundField::Hit SoundField::highestHit(double x, double y) const {
    const Box at{x, y, x, y};
    std::int32_t best = -1;
    if (allDown_) {
        // A ceiling sounder's level falls with the horizontal distance: the
        // nearest sounder gives the highest level.
        double nearest2 = kInfinity;
        forNearby(
            at,
            [&](std::int32_t first, std::int32_t last) {
                for (std::int32_t s = first; s < last; ++s) {
                    const Source& src = sources_[static_cast<std::size_t>(s)];
                    const double dx = src.x - x;
                    const double dy = src.y - y;
                    const double d2 = dx * dx + dy * dy;
                    if (d2 < nearest2) {
                        nearest2 = d2;
                        best = s;
                    }
                }
            },
            [&](double d2) { return d2 >= nearest2; });
        if (best < 0) {
            return {-kInfinity, -1};
        }
        return {levelAt(acoustics_, sources_[static_cast<std::size_t>(best)].p, x, y), best};
    }
    // A sounder whose slant distance R has max(1, R²) >= reach2 cannot give
    // more than the best level so far.
    const double h2 = acoustics_.h0 * acoustics_.h0;
    double highest = -kInfinity;
    double reach2 = kInfinity;
    forNearby(
        at,
        [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t s = first; s < last; ++s) {
                const Source& src = sources_[static_cast<std::size_t>(s)];
                const double dx = src.x - x;
                const double dy = src.y - y;
                if (std::max(1.0, dx * dx + dy * dy + h2) >= reach2) {
                    continue;
                }
                const double level = levelAt(acoustics_, src.p, x, y);
                if (level > highest) {
                    highest = level;
                    best = s;
                    reach2 = std::pow(10.0, (acoustics_.P0 - highest) / 10);
                }
            }
        },
        [&](double d2) { return std::max(1.0, d2 + h2) >= reach2; });
    return {highest, best};
}

double SoundField::highestAt(double x, double y) const {
    return highestHit(x, y).level;
}

PointLevels SoundField::levelsAt(double x, double y) const {
    PowerSum sum;
    for (const Placement& p : sounders_) {
        sum.add(levelAt(acoustics_, p, x, y));
    }
    return {highestAt(x, y), sum.level()};
}

bool SoundField::mayReach(const Box& box, double level) const {
    // No sounder reaches the level at a horizontal distance r with
    // r² > reach2: its slant distance is then beyond the level's 1 m reach.
    if (!(acoustics_.P0 >= level)) {
        return false;
    }
    const double h2 = acoustics_.h0 * acoustics_.h0;
    const double reach2 = std::pow(10.0, (acoustics_.P0 - level) / 10) - h2;
    if (reach2 < 0) {
        return false;
    }
    bool found = false;
    forNearby(
        box,
        [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t s = first; s < last && !found; ++s) {
                const Source& src = sources_[static_cast<std::size_t>(s)];
                const double dx = std::max({box.x0 - src.x, src.x - box.x1, 0.0});
                const double dy = std::max({box.y0 - src.y, src.y - box.y1, 0.0});
                if (dx * dx + dy * dy > reach2) {
                    continue;
                }
                found = levelRange(acoustics_, src.p, box.x0, box.y0, box.x1, box.y1).high >= level;
            }
        },
        [&](double d2) { return found || d2 > reach2; });
    return found;
}

SoundField::Cell SoundField::cell(const Box& box, const Hit& c0, const Hit& c1, const Hit& c2,
                                  const Hit& c3) const {
    Cell c{box, {c0, c1, c2, c3}, -kInfinity};
    // Ceiling sounders: the level falls with the distance, so the sounder
    // whose farthest point of the box is nearest gives the bound.
    double nearestFarthest2 = kInfinity;
    for (int k = 0; k < 4; ++k) {
        const std::int32_t s = c.corner[k].source;
        bool seen = s < 0;
        for (int e = 0; e < k && !seen; ++e) {
            seen = c.corner[e].source == s;
        }
        if (seen) {
            continue;
        }
        const Source& src = sources_[static_cast<std::size_t>(s)];
        if (allDown_) {
            const double dx = std::max(src.x - box.x0, box.x1 - src.x);
            const double dy = std::max(src.y - box.y0, box.y1 - src.y);
            nearestFarthest2 = std::min(nearestFarthest2, dx * dx + dy * dy);
            continue;
        }
        c.low = std::max(c.low, levelRange(acoustics_, src.p, box.x0, box.y0, box.x1, box.y1).low);
    }
    if (allDown_ && nearestFarthest2 < kInfinity) {
        c.low = ceilingLevel(acoustics_, std::sqrt(nearestFarthest2));
    }
    return c;
}

template <typename Out, typename Seen>
void SoundField::split(const Cell& c, double leaf, Out&& out, Seen&& seen) const {
    const Box& b = c.box;
    const bool alongX = b.x1 - b.x0 > leaf;
    const bool alongY = b.y1 - b.y0 > leaf;
    const double xm = middle(b.x0, b.x1);
    const double ym = middle(b.y0, b.y1);
    auto at = [&](double x, double y) {
        const Hit h = highestHit(x, y);
        seen(x, y, h);
        return h;
    };
    const Hit(&k)[4] = c.corner;
    if (alongX && alongY) {
        const Hit s = at(xm, b.y0);
        const Hit w = at(b.x0, ym);
        const Hit m = at(xm, ym);
        const Hit e = at(b.x1, ym);
        const Hit n = at(xm, b.y1);
        out(cell({b.x0, b.y0, xm, ym}, k[0], s, w, m));
        out(cell({xm, b.y0, b.x1, ym}, s, k[1], m, e));
        out(cell({b.x0, ym, xm, b.y1}, w, m, k[2], n));
        out(cell({xm, ym, b.x1, b.y1}, m, e, n, k[3]));
    } else if (alongX) {
        const Hit s = at(xm, b.y0);
        const Hit n = at(xm, b.y1);
        out(cell({b.x0, b.y0, xm, b.y1}, k[0], s, k[2], n));
        out(cell({xm, b.y0, b.x1, b.y1}, s, k[1], n, k[3]));
    } else if (alongY) {
        const Hit w = at(b.x0, ym);
        const Hit e = at(b.x1, ym);
        out(cell({b.x0, b.y0, b.x1, ym}, k[0], k[1], w, e));
        out(cell({b.x0, ym, b.x1, b.y1}, w, e, k[2], k[3]));
    }
}

std::vector<SoundField::Cell> SoundField::coarseCells(double leaf,
                                                      const std::atomic<bool>* cancel) const {
    const double target =
        std::clamp(4 * static_cast<double>(sounders_.size()), kFewestCoarseCells, kMostCoarseCells);
    const double step = std::sqrt(a_ / target) * std::sqrt(b_);
    const auto most = static_cast<std::int64_t>(kMostCoarseCells);
    // No coarse cell needs to be finer than the finest refinement.
    const std::int64_t nx = std::min(cellsAlong(a_, step, most), cellsAlong(a_, leaf, most));
    const std::int64_t ny =
        std::min(cellsAlong(b_, step, most / nx), cellsAlong(b_, leaf, most / nx));
    std::vector<double> xs(static_cast<std::size_t>(nx) + 1);
    std::vector<double> ys(static_cast<std::size_t>(ny) + 1);
    for (std::int64_t i = 0; i <= nx; ++i) {
        xs[static_cast<std::size_t>(i)] = gridCoordinate(a_, nx, i);
    }
    for (std::int64_t j = 0; j <= ny; ++j) {
        ys[static_cast<std::size_t>(j)] = gridCoordinate(b_, ny, j);
    }
    std::vector<Hit> hits(static_cast<std::size_t>((nx + 1) * (ny + 1)));
    auto hit = [&](std::int64_t i, std::int64_t j) -> Hit& {
        return hits[static_cast<std::size_t>(j * (nx + 1) + i)];
    };
    for (std::int64_t j = 0; j <= ny; ++j) {
        if (cancelled(cancel)) {
            return {};
        }
        for (std::int64_t i = 0; i <= nx; ++i) {
            hit(i, j) =
                highestHit(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)]);
        }
    }
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(nx * ny));
    for (std::int64_t j = 0; j < ny; ++j) {
        if (cancelled(cancel)) {
            return {};
        }
        for (std::int64_t i = 0; i < nx; ++i) {
            const Box box{xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)],
                          xs[static_cast<std::size_t>(i) + 1], ys[static_cast<std::size_t>(j) + 1]};
            cells.push_back(cell(box, hit(i, j), hit(i + 1, j), hit(i, j + 1), hit(i + 1, j + 1)));
        }
    }
    return cells;
}

SurveyPoint SoundField::surveyPoint(double x, double y) const {
    const PointLevels levels = levelsAt(x, y);
    return {x, y, levels.highest, levels.combined};
}

SoundField::Piece SoundField::piece(Vertex p, Vertex q, const Hit& hp, const Hit& hq) const {
    // The stretch's bound is that of the box around it.
    const Box box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    return {p, q, hp, hq, cell(box, hp, hq, hp, hq).low};
}

void SoundField::weakestOnSides(double step, double leaf, Lowest& lowest, std::int64_t& points,
                                const std::atomic<bool>* cancel) const {
    // Each side in stretches of about the coarse cells' size, its ends exact.
    std::vector<Piece> pieces;
    const auto most = static_cast<std::int64_t>(kMostCoarseCells);
    for (std::size_t i = 0, n = outline_.size(); i < n; ++i) {
        if (cancelled(cancel)) {
            return;
        }
        const Vertex a = outline_[i];
        const Vertex b = outline_[(i + 1) % n];
        const std::int64_t k = cellsAlong(std::hypot(b.x - a.x, b.y - a.y), step, most);
        Vertex from = a;
        Hit hFrom = highestHit(a.x, a.y);
        lowest.see(a.x, a.y, hFrom);
        for (std::int64_t j = 1; j <= k; ++j) {
            const double t = static_cast<double>(j) / static_cast<double>(k);
            const Vertex to = j == k ? b : Vertex{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            const Hit hTo = highestHit(to.x, to.y);
            lowest.see(to.x, to.y, hTo);
            pieces.push_back(piece(from, to, hFrom, hTo));
            from = to;
            hFrom = hTo;
        }
        points += k + 1;
    }
    std::vector<const Piece*> candidates;
    for (const Piece& c : pieces) {
        if (c.low < lowest.level - kLevelTolerance) {
            candidates.push_back(&c);
        }
    }
    refineLowestFirst(candidates, lowest.level, points, cancel,
                      [&](const Piece& c, std::vector<Piece>& children) {
                          if (!(std::hypot(c.q.x - c.p.x, c.q.y - c.p.y) > leaf)) {
                              return;
                          }
                          const Vertex m{middle(c.p.x, c.q.x), middle(c.p.y, c.q.y)};
                          const Hit hm = highestHit(m.x, m.y);
                          ++points;
                          lowest.see(m.x, m.y, hm);
                          children.push_back(piece(c.p, m, c.hp, hm));
                          children.push_back(piece(m, c.q, hm, c.hq));
                      });
}

SurveyPoint SoundField::weakestPoint(const std::vector<Cell>& coarse, double leaf,
                                     const std::atomic<bool>* cancel) const {
    Lowest lowest;
    const bool shaped = !outline_.empty();
    std::vector<BoxPlace> places;
    if (shaped) {
        places.reserve(coarse.size());
        for (const Cell& c : coarse) {
            places.push_back(placeOf(c.box));
        }
    }
    auto placeAt = [&](std::size_t k) { return shaped ? places[k] : BoxPlace::Inside; };
    for (std::size_t k = 0; k < coarse.size(); ++k) {
        const Cell& c = coarse[k];
        const BoxPlace place = placeAt(k);
        if (place == BoxPlace::Outside) {
            continue;
        }
        const bool whole = place == BoxPlace::Inside;
        auto corner = [&](double x, double y, const Hit& h) {
            if (whole || holds(x, y)) {
                lowest.see(x, y, h);
            }
        };
        corner(c.box.x0, c.box.y0, c.corner[0]);
        corner(c.box.x1, c.box.y0, c.corner[1]);
        corner(c.box.x0, c.box.y1, c.corner[2]);
        corner(c.box.x1, c.box.y1, c.corner[3]);
    }
    std::int64_t points = 0;
    if (shaped && !coarse.empty()) {
        const Box& first = coarse.front().box;
        weakestOnSides(std::max(first.x1 - first.x0, first.y1 - first.y0), leaf, lowest, points,
                       cancel);
    }
    std::vector<const Cell*> candidates;
    for (std::size_t k = 0; k < coarse.size(); ++k) {
        if (placeAt(k) != BoxPlace::Outside && coarse[k].low < lowest.level - kLevelTolerance) {
            candidates.push_back(&coarse[k]);
        }
    }
    if (cancelled(cancel)) {
        return {};
    }
    // A cell across the outline sees only its points inside.
    bool across = false;
    auto count = [&](double x, double y, const Hit& h) {
        ++points;
        if (!across || holds(x, y)) {
            lowest.see(x, y, h);
        }
    };
    refineLowestFirst(
        candidates, lowest.level, points, cancel, [&](const Cell& c, std::vector<Cell>& children) {
            const BoxPlace place = placeOf(c.box);
            if (place == BoxPlace::Outside) {
                return;
            }
            across = place == BoxPlace::Across;
            split(
                c, leaf, [&](const Cell& child) { children.push_back(child); }, count);
        });
    return surveyPoint(lowest.x, lowest.y);
}

double SoundField::shareBelow(const std::vector<Cell>& coarse, double leaf,
                              const std::atomic<bool>* cancel) const {
    double below = 0;
    std::int64_t points = 0;
    auto count = [&](double, double, const Hit&) { ++points; };
    std::vector<Cell> open;
    auto settle = [&](const Cell& c) {
        if (c.low >= required_) {
            return;  // no point of the cell is below
        }
        const Box& b = c.box;
        const BoxPlace place = placeOf(b);
        if (place == BoxPlace::Outside) {
            return;
        }
        if (!mayReach(b, required_)) {
            below += shareOf(b, place);
            return;
        }
        const bool finest = !(b.x1 - b.x0 > leaf) && !(b.y1 - b.y0 > leaf);
        if (finest || points >= kMostRefinedPoints) {
            // Across the edge at the finest size: the centres of its
            // quarters, each for its quarter's part of the room.
            int under = 0;
            double acrossBelow = 0;
            for (const double fx : {0.25, 0.75}) {
                for (const double fy : {0.25, 0.75}) {
                    const double x = b.x0 + fx * (b.x1 - b.x0);
                    const double y = b.y0 + fy * (b.y1 - b.y0);
                    if (!(highestAt(x, y) < required_)) {
                        continue;
                    }
                    ++under;
                    if (place == BoxPlace::Across) {
                        const double xm = middle(b.x0, b.x1);
                        const double ym = middle(b.y0, b.y1);
                        acrossBelow += shareOf({fx < 0.5 ? b.x0 : xm, fy < 0.5 ? b.y0 : ym,
                                                fx < 0.5 ? xm : b.x1, fy < 0.5 ? ym : b.y1},
                                               place);
                    }
                }
            }
            points += 4;
            below += place == BoxPlace::Across ? acrossBelow : shareOf(b, place) * under / 4;
            return;
        }
        split(
            c, leaf, [&](const Cell& child) { open.push_back(child); }, count);
    };
    for (const Cell& c : coarse) {
        if (cancelled(cancel)) {
            break;
        }
        settle(c);
        while (!open.empty() && !cancelled(cancel)) {
            const Cell child = open.back();
            open.pop_back();
            settle(child);
        }
    }
    return std::clamp(below, 0.0, 1.0);
}

Vertex SoundField::loudestOnSides(const Placement& p, double leaf) const {
    // One sounder's level has no peak but its highest one (off a wall
    // sounder's axis it falls, along the axis it rises to the peak and then
    // falls), so with the peak outside the outline the loudest point of the
    // polygon lies on a side. Each side is halved for as long as a stretch
    // may hold more than the loudest level found.
    double loudest = -kInfinity;
    Vertex at = outline_.front();
    std::int64_t points = 0;
    auto look = [&](Vertex v) {
        ++points;
        const double level = levelAt(acoustics_, p, v.x, v.y);
        if (level > loudest) {
            loudest = level;
            at = v;
        }
    };
    struct Stretch {
        Vertex p;
        Vertex q;
    };
    std::vector<Stretch> open;
    for (std::size_t i = 0, n = outline_.size(); i < n; ++i) {
        look(outline_[i]);
        open.push_back({outline_[i], outline_[(i + 1) % n]});
    }
    while (!open.empty() && points < kMostRefinedPoints) {
        const Stretch s = open.back();
        open.pop_back();
        const double high =
            levelRange(acoustics_, p, std::min(s.p.x, s.q.x), std::min(s.p.y, s.q.y),
                       std::max(s.p.x, s.q.x), std::max(s.p.y, s.q.y))
                .high;
        if (!(high > loudest + kLevelTolerance) ||
            !(std::hypot(s.q.x - s.p.x, s.q.y - s.p.y) > leaf)) {
            continue;
        }
        const Vertex m{middle(s.p.x, s.q.x), middle(s.p.y, s.q.y)};
        look(m);
        open.push_back({s.p, m});
        open.push_back({m, s.q});
    }
    return at;
}

SurveyPoint SoundField::loudestPoint(double leaf) const {
    // Along its axis a wall sounder's level rises while the directional loss
    // falls faster than the distance loss grows: up to
    // u* = c h0 ln 10 / 20 with c = Delta / 90 per degree in dB per radian,
    // and at least to where the slant distance reaches 1 m; then it falls.
    // Off the axis it is lower. A ceiling sounder is loudest right below.
    const double c = acoustics_.Delta / 90 * (180 / std::numbers::pi);
    double peak = c * acoustics_.h0 * std::numbers::ln10 / 20;
    if (acoustics_.h0 < 1) {
        peak = std::max(peak, std::sqrt(1 - acoustics_.h0 * acoustics_.h0));
    }
    double loudest = -kInfinity;
    double lx = 0;
    double ly = 0;
    for (const Placement& p : sounders_) {
        double depth = 0;
        switch (p.facing) {
            case Facing::Down:
                break;
            case Facing::PlusY:
                depth = b_ - p.y;
                break;
            case Facing::MinusY:
                depth = p.y;
                break;
            case Facing::PlusX:
                depth = a_ - p.x;
                break;
            case Facing::MinusX:
                depth = p.x;
                break;
        }
        const double u = std::clamp(peak, 0.0, std::max(depth, 0.0));
        const Direction axis = axisOf(p.facing);
        double x = p.x + axis.dx * u;
        double y = p.y + axis.dy * u;
        if (!holds(x, y)) {
            const Vertex v = p.facing == Facing::Down ? nearestOnSides(outline_, {p.x, p.y})
                                                      : loudestOnSides(p, leaf);
            x = v.x;
            y = v.y;
        }
        const double level = levelAt(acoustics_, p, x, y);
        if (level > loudest) {
            loudest = level;
            lx = x;
            ly = y;
        }
    }
    return surveyPoint(lx, ly);
}

CoverageSurvey SoundField::survey() const {
    return *surveyUnless(nullptr);
}

std::optional<CoverageSurvey> SoundField::survey(const std::atomic<bool>& cancel) const {
    return surveyUnless(&cancel);
}

std::optional<CoverageSurvey> SoundField::surveyUnless(const std::atomic<bool>* cancel) const {
    clearUpperVectorState();
    useFullX87Precision();
    CoverageSurvey s{};
    s.required = required_;
    if (sounders_.empty()) {
        s.weakest = {0, 0, -kInfinity, -kInfinity};
        s.loudest = s.weakest;
        s.shareBelow = 1;
        return s;
    }
    const double leaf = std::max(kFinestCell, kFinestShareOfRoom * std::max(a_, b_));
    const std::vector<Cell> coarse = coarseCells(leaf, cancel);
    if (cancelled(cancel)) {
        return std::nullopt;
    }
    s.weakest = weakestPoint(coarse, leaf, cancel);
    if (cancelled(cancel)) {
        return std::nullopt;
    }
    s.shareBelow = shareBelow(coarse, leaf, cancel);
    if (cancelled(cancel)) {
        return std::nullopt;
    }
    s.loudest = loudestPoint(leaf);
    return s;
}

}  // namespace sp
