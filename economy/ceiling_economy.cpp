// SPDX-License-Identifier: GPL-3.0-or-later
// A ceiling sounder's level depends only on the horizontal distance and falls
// with it, so a layout reaches the target level everywhere exactly when the
// discs of the coverage radius R cover the room. The candidates:
//
// - Grids of nx x ny equal cells, a sounder at each cell's centre: the cell's
//   half-diagonal at most R. For each row count the fewest columns.
// - Staggered rows (hexagonal-like), along the room's length or its width: m
//   rows, the odd ones (from the wall) of n sounders at the centres of n equal
//   cells of width d, the even ones of n + 1 sounders, on the odd rows' cell
//   edges and with their first and last sounder pulled in from the walls as
//   far as the discs still meet. Between rows the triangle of two neighbours
//   and the sounder between them in the next row must have a circumradius of
//   at most R: a row spacing h with h² + d²/4 <= 2 h R, that is up to
//   R + e with e = sqrt(R² - d²/4); the outer rows may lie up to e from their
//   walls, which a row covers to e on either side. For each m the fewest n.
//
// The candidates are counted from the geometry, then taken fewest first:
// each is laid out, its discs checked exactly (disc_cover.h) and its survey
// taken. The first one proven wins: no later one can have fewer sounders.
//
// A shaped room: the candidates are the frame's, each less the sounders
// whose disc does not reach the outline (no polygon point loses its cover,
// as a disc that covers one reaches the outline), and with every sounder
// that stands outside the room moved onto the nearest point of its outline,
// where it can hang; the survey then proves or refuses the candidate as
// moved. The counts left are known
// only once laid out, so every candidate is laid out first and then taken
// fewest left first. A candidate can leave no fewer than its count times the
// outline's share of the frame (its cells that meet the outline each keep a
// sounder), which bounds the candidates worth counting.

#include "economy/ceiling_economy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "economy/disc_cover.h"
#include "model/polygon.h"

namespace sp {

namespace {

// The radius is taken for a level this much above the target, so that the
// disc's edge lies safely inside the region that reaches it, dB.
constexpr double kRadiusHair = 1e-6;

// Bisection steps for the radius and for the staggered rows' ends: each
// halves the interval.
constexpr int kRadiusSteps = 200;
constexpr int kEndSteps = 24;

// The candidates tried, fewest first, before the search gives up on the rest:
// the geometry makes almost every one of them pass, and this bounds the time a
// room can take however its candidates fare.
constexpr int kMostTries = 64;

struct Candidate {
    enum class Kind { Grid, Staggered };
    Kind kind;
    bool transposed;     // staggered rows along the room's width
    std::int64_t n;      // grid columns (along the length), or an odd row's sounders
    std::int64_t m;      // grid rows, or staggered rows
    std::int64_t count;  // sounders
};

double real(std::int64_t n) {
    return static_cast<double>(n);
}

// The centre of cell i (from 0) of n equal cells over length.
double cellCentre(std::int64_t i, double length, std::int64_t n) {
    return (real(i) + 0.5) * (length / real(n));
}

std::vector<Placement> gridLayout(const Candidate& c, double a, double b) {
    std::vector<Placement> out;
    out.reserve(static_cast<std::size_t>(c.count));
    for (std::int64_t j = 0; j < c.m; ++j) {
        for (std::int64_t i = 0; i < c.n; ++i) {
            out.push_back({cellCentre(i, a, c.n), cellCentre(j, b, c.m), Facing::Down});
        }
    }
    return out;
}

// The staggered rows in their own frame: rows along X over [0, L], across Y
// over [0, W]. The even rows' end sounders stand `pull` in from the walls.
struct StaggeredFrame {
    double L;
    double W;
    double R;
    std::int64_t n;
    std::int64_t m;
    double d;        // the odd rows' spacing
    double edge;     // the outer rows' distance from their walls
    double spacing;  // between rows
};

StaggeredFrame staggeredFrame(const Candidate& c, double a, double b, double R) {
    StaggeredFrame f{c.transposed ? b : a, c.transposed ? a : b, R, c.n, c.m, 0, 0, 0};
    f.d = f.L / real(f.n);
    const double e = std::sqrt(std::max(R * R - f.d * f.d / 4, 0.0));
    // The room's width shared out in proportion to the largest edge distance
    // and row spacing.
    const double widest = real(f.m + 1) * e + real(f.m - 1) * R;
    const double share = std::min(1.0, f.W / widest);
    f.edge = share * e;
    f.spacing = (f.W - 2 * f.edge) / real(f.m - 1);
    return f;
}

std::vector<Placement> staggeredLayout(const StaggeredFrame& f, double pull) {
    std::vector<Placement> out;
    out.reserve(static_cast<std::size_t>(f.m * f.n + f.m / 2));
    for (std::int64_t j = 0; j < f.m; ++j) {
        const double y = j == f.m - 1 ? f.W - f.edge : f.edge + real(j) * f.spacing;
        if (j % 2 == 0) {
            for (std::int64_t i = 0; i < f.n; ++i) {
                out.push_back({cellCentre(i, f.L, f.n), y, Facing::Down});
            }
            continue;
        }
        out.push_back({pull, y, Facing::Down});
        for (std::int64_t i = 1; i < f.n; ++i) {
            out.push_back({real(i) * f.d, y, Facing::Down});
        }
        out.push_back({f.L - pull, y, Facing::Down});
    }
    return out;
}

// The staggered rows with their even rows' ends pulled in as far as the
// discs still cover the end of the room, in the room's coordinates; nothing
// when they do not cover it even with the ends on the walls.
std::optional<std::vector<Placement>> staggeredPulledIn(const Candidate& c, double a, double b,
                                                        double R) {
    const StaggeredFrame f = staggeredFrame(c, a, b, R);
    // The rows are symmetric about the middle of their length: the end at
    // X = 0 stands for both. Its box reaches past the first cells, and the
    // sounders that can reach into it are those within a diameter.
    const double reach = std::min(f.L, 2 * f.d + R);
    const CoverBox end{0, 0, reach, f.W};
    auto endCovered = [&](double pull) {
        std::vector<Placement> near;
        for (const Placement& p : staggeredLayout(f, pull)) {
            if (p.x <= reach + 2 * R) {
                near.push_back(p);
            }
        }
        return discsCover(near, R, end);
    };
    double pull = 0;
    if (!endCovered(0)) {
        return std::nullopt;
    }
    double fails = f.d / 2;
    if (endCovered(fails)) {
        pull = fails;
    } else {
        for (int step = 0; step < kEndSteps; ++step) {
            const double mid = 0.5 * pull + 0.5 * fails;
            (endCovered(mid) ? pull : fails) = mid;
        }
    }
    std::vector<Placement> out = staggeredLayout(f, pull);
    if (!discsCover(out, R, CoverBox{0, 0, f.L, f.W})) {
        return std::nullopt;
    }
    if (c.transposed) {
        for (Placement& p : out) {
            std::swap(p.x, p.y);
        }
    }
    return out;
}

// Grids: for each row count from the fewest that can cover the width, the
// fewest columns; until no more rows can give fewer sounders.
void addGrids(double a, double b, double R, std::int64_t fewer, std::vector<Candidate>& out) {
    const std::int64_t fewestColumns = countAtLeast(a / (2 * R));
    for (std::int64_t m = countAtLeast(b / (2 * R)); m < fewer && m * fewestColumns < fewer; ++m) {
        const double halfHeight = b / real(m) / 2;
        const double room = R * R - halfHeight * halfHeight;
        if (!(room > 0)) {
            continue;
        }
        std::int64_t n = countAtLeast(a / (2 * std::sqrt(room)));
        // The quotient's rounding may leave the cell a hair too wide.
        while (n < fewer && std::pow(a / real(n) / 2, 2) + halfHeight * halfHeight > R * R) {
            ++n;
        }
        if (n * m < fewer) {
            out.push_back({Candidate::Kind::Grid, false, n, m, n * m});
        }
    }
}

// Staggered rows along a length L across a width W: for each row count m
// from 2, the fewest sounders n of an odd row; until no more rows can give
// fewer sounders.
void addStaggered(double L, double W, double R, bool transposed, std::int64_t fewer,
                  std::vector<Candidate>& out) {
    const std::int64_t fewestPerRow = countAtLeast(L / (2 * R));
    for (std::int64_t m = 2; m < fewer && m * fewestPerRow + m / 2 < fewer; ++m) {
        // The outer rows' largest edge distance e must reach
        // (W - (m - 1) R) / (m + 1); d = 2 sqrt(R² - e²) at most.
        const double least = (W - real(m - 1) * R) / real(m + 1);
        if (!(least < R)) {
            continue;
        }
        const double e = std::max(least, 0.0);
        std::int64_t n = countAtLeast(L / (2 * std::sqrt(R * R - e * e)));
        auto fits = [&](std::int64_t k) {
            const double d = L / real(k);
            const double edge = std::sqrt(std::max(R * R - d * d / 4, 0.0));
            return d <= 2 * R && W <= real(m + 1) * edge + real(m - 1) * R;
        };
        while (n < fewer && !fits(n)) {
            ++n;
        }
        const std::int64_t count = (m + 1) / 2 * n + m / 2 * (n + 1);
        if (count < fewer) {
            out.push_back({Candidate::Kind::Staggered, transposed, n, m, count});
        }
    }
}

// The candidate's sounders, their discs checked over the frame; nothing
// when they leave a gap.
std::optional<std::vector<Placement>> laidOut(const Candidate& c, double a, double b, double R) {
    if (c.kind == Candidate::Kind::Grid) {
        std::vector<Placement> layout = gridLayout(c, a, b);
        if (!discsCover(layout, R, CoverBox{0, 0, a, b})) {
            return std::nullopt;
        }
        return layout;
    }
    return staggeredPulledIn(c, a, b, R);
}

// The sounders whose disc reaches the outline, each on the room's ceiling.
std::vector<Placement> reaching(std::vector<Placement> sounders, const Polygon& outline, double R) {
    std::erase_if(sounders, [&](const Placement& p) {
        return distanceTo(outline, {p.x, p.y}) > R;
    });
    for (Placement& p : sounders) {
        if (!contains(outline, {p.x, p.y})) {
            const Vertex on = nearestOnSides(outline, {p.x, p.y});
            p.x = on.x;
            p.y = on.y;
        }
    }
    return sounders;
}

// The frame's candidates less what does not reach the outline, fewest left
// first, as many as are worth a survey: fewer than `fewer` left.
std::optional<std::vector<std::vector<Placement>>> shapedLayouts(
    const EconomyTask& task, const std::vector<Candidate>& candidates, double R, std::int64_t fewer,
    const SearchControl& control) {
    struct Left {
        std::size_t candidate;
        std::vector<Placement> sounders;
    };
    std::vector<Left> left;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (control.cancelled()) {
            return std::nullopt;
        }
        std::optional<std::vector<Placement>> layout = laidOut(candidates[k], task.a, task.b, R);
        if (!layout) {
            continue;
        }
        std::vector<Placement> kept = reaching(std::move(*layout), task.outline, R);
        if (!kept.empty() && static_cast<std::int64_t>(kept.size()) < fewer) {
            left.push_back({k, std::move(kept)});
        }
    }
    // Of equal counts left, the candidates' own order.
    std::stable_sort(left.begin(), left.end(), [](const Left& p, const Left& q) {
        return p.sounders.size() < q.sounders.size();
    });
    std::vector<std::vector<Placement>> out;
    out.reserve(left.size());
    for (Left& l : left) {
        out.push_back(std::move(l.sounders));
    }
    return out;
}

}  // namespace

double coverageRadius(const Acoustics& s, double level, double cap) {
    if (!(ceilingLevel(s, 0) >= level)) {
        return 0;
    }
    if (ceilingLevel(s, cap) >= level) {
        return cap;
    }
    double reaches = 0;
    double fails = cap;
    for (int step = 0; step < kRadiusSteps; ++step) {
        const double mid = 0.5 * reaches + 0.5 * fails;
        if (!(mid > reaches && mid < fails)) {
            break;
        }
        (ceilingLevel(s, mid) >= level ? reaches : fails) = mid;
    }
    return reaches;
}

std::optional<ProvenLayout> economicalCeiling(const EconomyTask& task, double target,
                                              std::int64_t fewer, const SearchControl& control) {
    const double a = task.a;
    const double b = task.b;
    // One sounder anywhere in the room reaches the whole room within its
    // diagonal.
    const double R = coverageRadius(task.acoustics, target + kRadiusHair, std::hypot(a, b));
    if (!(R > 0)) {
        return std::nullopt;
    }
    // A shaped room counts the frame's candidates up to its share of the
    // frame.
    const bool shaped = !task.outline.empty();
    const double outlineArea = std::abs(signedArea(task.outline));
    const std::int64_t frameFewer =
        shaped ? countAtLeast(static_cast<double>(fewer) * (a / outlineArea * b)) : fewer;
    std::vector<Candidate> candidates;
    addGrids(a, b, R, frameFewer, candidates);
    addStaggered(a, b, R, false, frameFewer, candidates);
    addStaggered(b, a, R, true, frameFewer, candidates);
    // Fewest first; of equal counts the grid, then fewer rows.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& p, const Candidate& q) {
                         if (p.count != q.count) {
                             return p.count < q.count;
                         }
                         if (p.kind != q.kind) {
                             return p.kind == Candidate::Kind::Grid;
                         }
                         return p.m < q.m;
                     });
    if (shaped) {
        std::optional<std::vector<std::vector<Placement>>> layouts =
            shapedLayouts(task, candidates, R, fewer, control);
        if (!layouts) {
            return std::nullopt;
        }
        const std::size_t tries = std::min<std::size_t>(layouts->size(), kMostTries);
        for (std::size_t k = 0; k < tries; ++k) {
            if (control.cancelled()) {
                return std::nullopt;
            }
            control.report(static_cast<double>(k) / static_cast<double>(tries));
            std::vector<Placement>& layout = (*layouts)[k];
            if (std::optional<ProvenLayout> p = proven(task, std::move(layout), target, control)) {
                return p;
            }
        }
        return std::nullopt;
    }
    const std::size_t tries = std::min<std::size_t>(candidates.size(), kMostTries);
    for (std::size_t k = 0; k < tries; ++k) {
        if (control.cancelled()) {
            return std::nullopt;
        }
        control.report(static_cast<double>(k) / static_cast<double>(tries));
        std::optional<std::vector<Placement>> layout = laidOut(candidates[k], a, b, R);
        if (!layout) {
            continue;
        }
        if (std::optional<ProvenLayout> p = proven(task, std::move(*layout), target, control)) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace sp
