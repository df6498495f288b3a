// SPDX-License-Identifier: GPL-3.0-or-later
// The arrangements, each along the room's length and along its width (the
// "row walls" are then the end walls):
//
// - a row of sounders on the row walls: facing pairs (one on each wall at the
//   same place), a staggered row (alternating between the walls) or a row on
//   one wall only;
// - with none, one or two end-wall sounders at the middle of the other walls,
//   each covering the cross-section of the room out to the depth where its
//   level at the corners falls below the target; the row then spans what is
//   left between them;
// - the row's sounders spread evenly over its span, the first and last one a
//   share f of the spacing in from the span's ends: f = 1/2 (equal cells) for
//   every row, and also 1/4 and 0 for staggered rows, whose ends are their
//   weak spot.
//
// For each arrangement the fewest row sounders are found by bisection on
// their count: a count passes when the surveys of the row's two ends (a few
// spacings each, with the sounders that reach into them) reach the target
// with a hair to spare, since away from its ends the row repeats itself. The
// count found is then proven by the survey of the whole room; an arrangement
// that cannot beat the best count so far is dropped after a single check.

#include "economy/wall_economy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sp {

namespace {

// The end checks and the end-wall sounders' depth aim this much above the
// target, dB: the survey finds the weakest point to within a centimetre, and
// the levels between its samples may lie lower by a few hundredths of a dB.
constexpr double kWallHair = 0.1;

// Bisection steps for an end-wall sounder's depth.
constexpr int kDepthSteps = 60;

// A proven count is tried this many times, one more row sounder each, before
// the arrangement is dropped.
constexpr int kProofTries = 3;

// A layout of no more sounders than this is surveyed whole instead of at its
// ends; the end windows hold this many sounders each and reach to the sixth.
constexpr std::size_t kWholeSurvey = 12;
constexpr std::size_t kWindowSounders = 10;
constexpr std::size_t kWindowReach = 5;

// The coarse grid that refuses a candidate before its survey: square cells,
// this many across the stretch's shorter side, at most about so many points.
constexpr double kCoarseCells = 8;
constexpr double kMostCoarsePoints = 4096;

enum class RowKind { Facing, Staggered, Single };

struct Arrangement {
    RowKind kind;
    int ends;           // end-wall sounders: none, at X = 0, or at both ends
    double firstShare;  // f: the first sounder's distance from the span's start in spacings
    bool transposed;    // along the room's width
};

double real(std::int64_t n) {
    return static_cast<double>(n);
}

// A room seen along its rows (not the outline's frame of model/polygon.h): the row walls Y = 0 and
// Y = W, the end walls X = 0 and X = L. Sounders are placed in this frame with the facings of a
// room of length L and width W.
struct RowFrame {
    double L;
    double W;
    double depth;  // how deep an end-wall sounder covers the cross-section; -1: not at all
};

std::int64_t perUnit(RowKind kind) {
    return kind == RowKind::Facing ? 2 : 1;
}

std::int64_t countOf(const Arrangement& r, std::int64_t units) {
    return r.ends + perUnit(r.kind) * units;
}

// The span [x0, x1] left to the row between the end-wall sounders.
struct Span {
    double x0;
    double x1;
};

Span spanOf(const Arrangement& r, const RowFrame& f) {
    return {r.ends >= 1 ? f.depth : 0, r.ends == 2 ? f.L - f.depth : f.L};
}

std::vector<Placement> layoutOf(const Arrangement& r, const RowFrame& f, std::int64_t units) {
    std::vector<Placement> out;
    out.reserve(static_cast<std::size_t>(countOf(r, units)));
    if (r.ends >= 1) {
        out.push_back({0, f.W / 2, Facing::PlusX});
    }
    if (r.ends == 2) {
        out.push_back({f.L, f.W / 2, Facing::MinusX});
    }
    const Span span = spanOf(r, f);
    const double length = span.x1 - span.x0;
    const double gaps = real(units - 1) + 2 * r.firstShare;
    for (std::int64_t i = 0; i < units; ++i) {
        double x = span.x0 + length / 2;  // a single sounder with no spacing: the middle
        if (gaps > 0) {
            const double spacing = length / gaps;
            x = i == units - 1 && units > 1 ? span.x1 - r.firstShare * spacing
                                            : span.x0 + (r.firstShare + real(i)) * spacing;
        }
        switch (r.kind) {
            case RowKind::Facing:
                out.push_back({x, 0, Facing::PlusY});
                out.push_back({x, f.W, Facing::MinusY});
                break;
            case RowKind::Staggered:
                if (i % 2 == 0) {
                    out.push_back({x, 0, Facing::PlusY});
                } else {
                    out.push_back({x, f.W, Facing::MinusY});
                }
                break;
            case RowKind::Single:
                out.push_back({x, 0, Facing::PlusY});
                break;
        }
    }
    return out;
}

// The frame's sounders in the room's coordinates.
std::vector<Placement> inRoom(std::vector<Placement> sounders, bool transposed) {
    if (!transposed) {
        return sounders;
    }
    for (Placement& p : sounders) {
        std::swap(p.x, p.y);
        switch (p.facing) {
            case Facing::PlusY:
                p.facing = Facing::PlusX;
                break;
            case Facing::MinusY:
                p.facing = Facing::MinusX;
                break;
            case Facing::PlusX:
                p.facing = Facing::PlusY;
                break;
            case Facing::MinusX:
                p.facing = Facing::MinusY;
                break;
            case Facing::Down:
                break;
        }
    }
    return sounders;
}

// How deep an end-wall sounder at the middle of a wall of width W covers the
// whole cross-section with the level: its level is lowest at the corners of
// a cross-section (|v| = W / 2) and, along them, rises off its wall and then
// falls, so the depth is where it falls below the level. -1 when it does not
// reach even its own wall's corners; L when it covers the whole length.
double endDepth(const Acoustics& s, double L, double W, double level) {
    const double v = W / 2;
    if (!(wallLevel(s, 0, v) >= level)) {
        return -1;
    }
    if (wallLevel(s, L, v) >= level) {
        return L;
    }
    double reaches = 0;
    double fails = L;
    for (int step = 0; step < kDepthSteps; ++step) {
        const double mid = 0.5 * reaches + 0.5 * fails;
        (wallLevel(s, mid, v) >= level ? reaches : fails) = mid;
    }
    return reaches;
}

// Whether the sounders, seen in a frame of L x W, reach the level over the
// stretch [x0, x1] of it, by the survey of that stretch.
bool reaches(const EconomyTask& task, const std::vector<Placement>& sounders, double x0, double x1,
             double W, double level) {
    std::vector<Placement> shifted = sounders;
    for (Placement& p : shifted) {
        p.x -= x0;
    }
    const double length = x1 - x0;
    const SoundField field(task.acoustics, length, W, task.required, std::move(shifted));
    // Most candidates that fall short do so at many points: a coarse grid of
    // points refuses them before the survey, which on a room with gaps
    // refines along every gap's edge.
    const double step =
        std::max(std::min(length, W) / kCoarseCells, std::sqrt(length * W / kMostCoarsePoints));
    const std::int64_t nx = countAtLeast(length / step);
    const std::int64_t ny = countAtLeast(W / step);
    for (std::int64_t j = 0; j <= ny; ++j) {
        for (std::int64_t i = 0; i <= nx; ++i) {
            const double x = i == nx ? length : length * real(i) / real(nx);
            const double y = j == ny ? W : W * real(j) / real(ny);
            if (!(field.highestAt(x, y) >= level)) {
                return false;
            }
        }
    }
    return field.survey().weakest.level >= level;
}

// Whether the layout reaches the level at both ends of its row: away from
// them the row repeats itself.
bool endsReach(const EconomyTask& task, const RowFrame& f, std::vector<Placement> sounders,
               double level) {
    if (sounders.size() <= kWholeSurvey) {
        return reaches(task, sounders, 0, f.L, f.W, level);
    }
    std::sort(sounders.begin(), sounders.end(),
              [](const Placement& p, const Placement& q) { return p.x < q.x; });
    const std::vector<Placement> first(sounders.begin(), sounders.begin() + kWindowSounders);
    const std::vector<Placement> last(sounders.end() - kWindowSounders, sounders.end());
    return reaches(task, first, 0, first[kWindowReach].x, f.W, level) &&
           reaches(task, last, last[kWindowSounders - 1 - kWindowReach].x, f.L, f.W, level);
}

}  // namespace

std::optional<ProvenLayout> economicalWall(const EconomyTask& task, double target,
                                           std::int64_t fewer, const SearchControl& control) {
    const double aim = target + kWallHair;
    std::array<RowFrame, 2> frames{};
    for (const bool transposed : {false, true}) {
        RowFrame& f = frames[transposed ? 1 : 0];
        f.L = transposed ? task.b : task.a;
        f.W = transposed ? task.a : task.b;
        f.depth = endDepth(task.acoustics, f.L, f.W, aim);
    }
    std::vector<Arrangement> arrangements;
    for (const bool transposed : {false, true}) {
        for (const int ends : {0, 1, 2}) {
            if (ends > 0 && !(frames[transposed ? 1 : 0].depth > 0)) {
                continue;
            }
            arrangements.push_back({RowKind::Facing, ends, 0.5, transposed});
            for (const double f : {0.5, 0.25, 0.0}) {
                arrangements.push_back({RowKind::Staggered, ends, f, transposed});
            }
            arrangements.push_back({RowKind::Single, ends, 0.5, transposed});
        }
    }

    std::optional<ProvenLayout> best;
    std::int64_t bound = fewer;
    for (std::size_t k = 0; k < arrangements.size(); ++k) {
        if (control.cancelled()) {
            return std::nullopt;
        }
        control.report(static_cast<double>(k) / static_cast<double>(arrangements.size()));
        const Arrangement& r = arrangements[k];
        const RowFrame& f = frames[r.transposed ? 1 : 0];
        const Span span = spanOf(r, f);
        // No row when the end-wall sounders meet; otherwise at least one.
        const std::int64_t least = span.x1 > span.x0 ? 1 : 0;
        if (least == 0 && r.ends == 0) {
            continue;
        }
        // The most row sounders that still give fewer sounders than the bound.
        const std::int64_t spare = bound - 1 - r.ends;
        if (spare < 0) {
            continue;
        }
        const std::int64_t most = spare / perUnit(r.kind);
        if (most < least) {
            continue;
        }
        auto passes = [&](std::int64_t units) {
            return endsReach(task, f, layoutOf(r, f, units), aim);
        };
        if (!passes(most)) {
            continue;
        }
        std::int64_t lo = least;
        std::int64_t hi = most;  // passes
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (passes(mid)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        for (std::int64_t units = hi; units < hi + kProofTries && units <= most; ++units) {
            std::optional<ProvenLayout> p =
                proven(task, inRoom(layoutOf(r, f, units), r.transposed), target, control);
            if (p) {
                bound = countOf(r, units);
                best = std::move(p);
                break;
            }
        }
    }
    return best;
}

}  // namespace sp
