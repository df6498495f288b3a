// The rows of wall sounders along the long walls Y = 0 and Y = b: the counts
// that size a stretch and the builders that append its sounders to the table.
//
// Counts, row counts and builders share the loop conditions below, so that
// the rows counted in advance are the rows that a builder then writes. Every
// loop is bounded: a spacing that is not positive would never cover a
// stretch, and a count stops just past kMaxSounders.

#include <cmath>
#include <cstdint>
#include <string>

#include "app/calculation.h"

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

}  // namespace

double Calculation::facingSpacing(double h) const {
    return Min(Peresech(h / 2), Max(st_.rs, Peresech(h)));
}

Calculation::StaggeredSpacing Calculation::staggeredSpacing(double h) const {
    const double p = Peresech(h);
    return {p, Min(p, st_.rs), std::fabs(p - st_.rs)};
}

double Calculation::singleSpacing(double h) const {
    return Min(Peresech(h), st_.rs);
}

int Calculation::KolVstrech(double l, double h) const {
    if (!(l > 0)) {
        return 0;
    }
    const double p = Peresech(h / 2);
    if (p == kNoReach || p == 0) {
        return -1;
    }
    const double s = Min(p, Max(st_.rs, Peresech(h)));
    if (!(s > 0)) {
        return -1;  // pairs of no width never cover the stretch
    }
    for (std::int64_t i = 0;; ++i) {
        if (real(2 * i) * s >= l || 2 * i > kMaxSounders) {
            return static_cast<int>(2 * i);
        }
    }
}

int Calculation::KolSdvigov(double l, double h) const {
    if (!(l > 0)) {
        return 0;
    }
    const StaggeredSpacing sp = staggeredSpacing(h);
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

std::int64_t Calculation::facingRows(double l, double h) const {
    if (!(l > 0)) {
        return 0;
    }
    return evenRows(facingSpacing(h), l, 2);
}

std::int64_t Calculation::staggeredRows(double l, double h) const {
    if (!(l > 0)) {
        return 0;
    }
    const StaggeredSpacing sp = staggeredSpacing(h);
    if (sp.p == kNoReach || !(2 * sp.s1 + sp.s2 > 0)) {
        return -1;
    }
    std::int64_t rows = 1;
    for (std::int64_t i = 0; rows <= kMaxSounders && staggeredGoesOn(i, sp.s1, sp.s2, l); ++i) {
        ++rows;
    }
    return rows;
}

std::int64_t Calculation::singleRows(double l, double h) const {
    if (!(l > 0)) {
        return 0;
    }
    return evenRows(singleSpacing(h), l, 1);
}

int Calculation::nextSounderRow() {
    const int last = tab_.rowCount() - 1;
    // The driver's row 1 has an empty X cell and is filled first.
    if (last < 1 || !tab_.cell(1, last).empty()) {
        tab_.setRowCount(tab_.rowCount() + 1);
    }
    return tab_.rowCount() - 1;
}

int Calculation::nextPairRow() {
    const int last = tab_.rowCount() - 1;
    const bool lastFree = last >= 1 && tab_.cell(1, last).empty();
    tab_.setRowCount(tab_.rowCount() + (lastFree ? 1 : 2));
    return tab_.rowCount() - 2;
}

void Calculation::writeRow(int n, std::string x, std::string y) {
    tab_.setCell(0, n, std::to_string(n));
    tab_.setCell(1, n, std::move(x));
    tab_.setCell(2, n, std::move(y));
}

void Calculation::place(int n, double x, double y, Facing facing) {
    const auto row = static_cast<std::size_t>(n);
    if (placements_.size() < row) {
        placements_.resize(row);
    }
    placements_[row - 1] = {x, y, facing};
}

void Calculation::PostroyVstrech(double l0, double l, double h) {
    if (!(l > 0)) {
        return;
    }
    const double s = facingSpacing(h);
    if (!(s > 0)) {
        return;
    }
    // The far wall's Y is written as it is, not rounded.
    const std::string farWall = numberText(st_.b);
    auto writePair = [&](double d) {
        const int n = nextPairRow();
        const std::string x = numberText(roundCents(l0 + d));
        writeRow(n, x, numberText(0));
        writeRow(n + 1, x, farWall);
        place(n, l0 + d, 0, Facing::PlusY);
        place(n + 1, l0 + d, st_.b, Facing::MinusY);
    };
    writePair(s > l ? l / 2 : s);
    for (std::int64_t i = 0; evenGoesOn(i, s, l) && !tableFull(tab_); ++i) {
        writePair(evenOffset(i, s, l));
    }
}

void Calculation::PostroySdvig(double l0, double l, double h) {
    if (!(l > 0)) {
        return;
    }
    const StaggeredSpacing sp = staggeredSpacing(h);
    if (sp.p == kNoReach || !(2 * sp.s1 + sp.s2 > 0)) {
        return;
    }
    const double s1 = sp.s1;
    const double s2 = sp.s2;
    // The row alternates between the walls; the text of the far wall's Y is
    // rounded, the recorded position lies on the wall itself.
    auto writeSounder = [&](double d, double y) {
        const int n = nextSounderRow();
        writeRow(n, numberText(roundCents(l0 + d)), numberText(roundCents(y)));
        const bool farWall = y != 0;
        place(n, l0 + d, farWall ? st_.b : 0, farWall ? Facing::MinusY : Facing::PlusY);
    };
    writeSounder(s1 > l ? l / 2 : s1, 0);
    for (std::int64_t i = 0; staggeredGoesOn(i, s1, s2, l) && !tableFull(tab_); ++i) {
        double d = real(2 * i + 3) * s1 + real(i + 1) * s2;
        if (d > l) {
            d = (real(2 * i + 2) * s1 + l + real(i) * s2) / 2;
        }
        if (!(d > 0)) {
            d = l / 2;
        }
        const double sign = i % 2 == 0 ? 1 : -1;  // (-1)^i
        writeSounder(d, (1 + sign) * st_.b / 2);
    }
}

void Calculation::PostroyOdinar(double l0, double h0, double l, double h) {
    if (!(l > 0)) {
        return;
    }
    const double s = singleSpacing(h);
    if (!(s > 0)) {
        return;
    }
    // The wall's Y is written as given, not rounded.
    const std::string wall = numberText(h0);
    // The planner runs single rows along Y = 0 and Y = b only.
    const Facing facing = h0 == st_.b ? Facing::MinusY : Facing::PlusY;
    auto writeSounder = [&](double d) {
        const int n = nextSounderRow();
        writeRow(n, numberText(roundCents(l0 + d)), wall);
        place(n, l0 + d, h0, facing);
    };
    // The first sounder stands at the middle of the stretch: this builder
    // compares the spacing with 0, not with the stretch.
    writeSounder(s > 0 ? l / 2 : s);
    for (std::int64_t i = 0; evenGoesOn(i, s, l) && !tableFull(tab_); ++i) {
        writeSounder(evenOffset(i, s, l));
    }
}

}  // namespace sp
