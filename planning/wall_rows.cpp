// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of wall sounders along the long walls Y = 0 and Y = b: the counts
// that size a stretch and the builders that append its sounders to the table.
//
// Counts, row counts and builders share the loop conditions below, so that
// the rows counted in advance are the rows that a builder then writes. Every
// loop is bounded: a spacing that is not positive would never cover a
// stretch, and a count stops just past kMaxSounders.

#include "planning/wall_rows.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "model/task.h"
#include "model/wall_zone.h"

namespace sp {

namespace {

constexpr double kNoReach = -1;

double real(std::int64_t n) {
    return static_cast<double>(n);
}

// Facing and single-wall rows: pair or sounder i + 1 is still needed.
bool evenGoesOn(std::int64_t i, double s, double l) {
    return real(2 * (i + 1)) * s < l;
}

// The rows a facing (two a step) or single-wall (one a step) builder writes
// over a stretch of length l with spacing s, counted without writing them, and
// no further than just past the size bound; -1 for a spacing that is not
// positive.
std::int64_t evenRows(double s, double l, std::int64_t perStep) {
    if (!(s > 0)) {
        return -1;
    }
    std::int64_t rows = perStep;
    for (std::int64_t i = 0; rows <= kMaxSounders && evenGoesOn(i, s, l); ++i) {
        rows += perStep;
    }
    return rows;
}

// Where facing pair or single-wall sounder i + 1 stands in its stretch: at the
// odd multiple (2i + 3) s, moved back to the end of the length already
// covered when that passes the stretch's end.
double evenOffset(std::int64_t i, double s, double l) {
    double d = real(2 * i + 3) * s;
    if (d > l) {
        d = real(2 * i + 2) * s;
    }
    if (!(d > 0)) {
        d = l / 2;
    }
    return d;
}

// Staggered rows: sounder i + 1 is still needed.
bool staggeredGoesOn(std::int64_t i, double s1, double s2, double l) {
    return real(2 * (i + 1)) * s1 + real(i) * s2 < l;
}

// A builder stops here even if called on its own with a stretch that would
// need more; the planner never lets it get this far.
bool tableFull(const ResultTable& tab) {
    return tab.rowCount() - 1 >= kMaxSounders;
}

// Spacings of the row arrangements for the distance h across the room.
double facingSpacing(const CalcState& st, double h) {
    return Min(Peresech(st, h / 2), Max(st.rs, Peresech(st, h)));
}

struct StaggeredSpacing {
    double p;   // the zone's half-width at the opposite wall
    double s1;  // the smaller of p and rs
    double s2;  // |p - rs|
};

StaggeredSpacing staggeredSpacing(const CalcState& st, double h) {
    const double p = Peresech(st, h);
    return {p, Min(p, st.rs), std::fabs(p - st.rs)};
}

double singleSpacing(const CalcState& st, double h) {
    return Min(Peresech(st, h), st.rs);
}

}  // namespace

int KolVstrech(const CalcState& st, double l, double h) {
    if (!(l > 0)) {
        return 0;
    }
    const double p = Peresech(st, h / 2);
    if (p == kNoReach || p == 0) {
        return -1;
    }
    const double s = Min(p, Max(st.rs, Peresech(st, h)));
    if (!(s > 0)) {
        return -1;  // pairs of no width never cover the stretch
    }
    for (std::int64_t i = 0;; ++i) {
        if (real(2 * i) * s >= l || 2 * i > kMaxSounders) {
            return static_cast<int>(2 * i);
        }
    }
}

int KolSdvigov(const CalcState& st, double l, double h) {
    if (!(l > 0)) {
        return 0;
    }
    const StaggeredSpacing sp = staggeredSpacing(st, h);
    if (sp.p == kNoReach) {
        return -1;
    }
    if (!(2 * sp.s1 + sp.s2 > 0)) {
        return -1;  // the row would never move on
    }
    for (std::int64_t i = 0;; ++i) {
        if (real(2 * i) * sp.s1 + real(i) * sp.s2 >= l || i > kMaxSounders) {
            return static_cast<int>(i);
        }
    }
}

std::int64_t facingRows(const CalcState& st, double l, double h) {
    if (!(l > 0)) {
        return 0;
    }
    return evenRows(facingSpacing(st, h), l, 2);
}

std::int64_t staggeredRows(const CalcState& st, double l, double h) {
    if (!(l > 0)) {
        return 0;
    }
    const StaggeredSpacing sp = staggeredSpacing(st, h);
    if (sp.p == kNoReach || !(2 * sp.s1 + sp.s2 > 0)) {
        return -1;
    }
    std::int64_t rows = 1;
    for (std::int64_t i = 0; rows <= kMaxSounders && staggeredGoesOn(i, sp.s1, sp.s2, l); ++i) {
        ++rows;
    }
    return rows;
}

std::int64_t singleRows(const CalcState& st, double l, double h) {
    if (!(l > 0)) {
        return 0;
    }
    return evenRows(singleSpacing(st, h), l, 1);
}

void PostroyVstrech(const CalcState& st, LayoutRows& rows, double l0, double l, double h) {
    if (!(l > 0)) {
        return;
    }
    const double s = facingSpacing(st, h);
    if (!(s > 0)) {
        return;
    }
    // The far wall's Y is written as it is, not rounded.
    const std::string farWall = rows.numberText(st.b);
    auto writePair = [&](double d) {
        const int n = rows.nextPairRow();
        const std::string x = rows.numberText(roundCents(l0 + d));
        rows.writeRow(n, x, rows.numberText(0));
        rows.writeRow(n + 1, x, farWall);
        rows.place(n, l0 + d, 0, Facing::PlusY);
        rows.place(n + 1, l0 + d, st.b, Facing::MinusY);
    };
    writePair(s > l ? l / 2 : s);
    for (std::int64_t i = 0; evenGoesOn(i, s, l) && !tableFull(rows.table()); ++i) {
        writePair(evenOffset(i, s, l));
    }
}

void PostroySdvig(const CalcState& st, LayoutRows& rows, double l0, double l, double h) {
    if (!(l > 0)) {
        return;
    }
    const StaggeredSpacing sp = staggeredSpacing(st, h);
    if (sp.p == kNoReach || !(2 * sp.s1 + sp.s2 > 0)) {
        return;
    }
    const double s1 = sp.s1;
    const double s2 = sp.s2;
    // The row alternates between the walls; the text of the far wall's Y is
    // rounded, the recorded position lies on the wall itself.
    auto writeSounder = [&](double d, double y) {
        const int n = rows.nextSounderRow();
        rows.writeRow(n, rows.numberText(roundCents(l0 + d)), rows.numberText(roundCents(y)));
        const bool farWall = y != 0;
        rows.place(n, l0 + d, farWall ? st.b : 0, farWall ? Facing::MinusY : Facing::PlusY);
    };
    writeSounder(s1 > l ? l / 2 : s1, 0);
    for (std::int64_t i = 0; staggeredGoesOn(i, s1, s2, l) && !tableFull(rows.table()); ++i) {
        double d = real(2 * i + 3) * s1 + real(i + 1) * s2;
        if (d > l) {
            d = (real(2 * i + 2) * s1 + l + real(i) * s2) / 2;
        }
        if (!(d > 0)) {
            d = l / 2;
        }
        const double sign = i % 2 == 0 ? 1 : -1;  // (-1)^i
        writeSounder(d, (1 + sign) * st.b / 2);
    }
}

void PostroyOdinar(const CalcState& st, LayoutRows& rows, double l0, double h0, double l,
                   double h) {
    if (!(l > 0)) {
        return;
    }
    const double s = singleSpacing(st, h);
    if (!(s > 0)) {
        return;
    }
    // The wall's Y is written as given, not rounded.
    const std::string wall = rows.numberText(h0);
    // The planner runs single rows along Y = 0 and Y = b only.
    const Facing facing = h0 == st.b ? Facing::MinusY : Facing::PlusY;
    auto writeSounder = [&](double d) {
        const int n = rows.nextSounderRow();
        rows.writeRow(n, rows.numberText(roundCents(l0 + d)), wall);
        rows.place(n, l0 + d, h0, facing);
    };
    // The first sounder stands at the middle of the stretch: this builder
    // compares the spacing with 0, not with the stretch.
    writeSounder(s > 0 ? l / 2 : s);
    for (std::int64_t i = 0; evenGoesOn(i, s, l) && !tableFull(rows.table()); ++i) {
        writeSounder(evenOffset(i, s, l));
    }
}

}  // namespace sp
