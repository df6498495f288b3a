// SPDX-License-Identifier: GPL-3.0-or-later
#include "planning/ceiling_layout.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/ceiling_radius.h"
#include "model/task.h"
#include "model/truncation.h"

namespace sp {

namespace {

// Counts beyond the size bound are all alike to the grid search: none of them
// is laid out. Holding them at one value keeps every product of counts small.
constexpr std::int64_t kBeyondBound = kMaxSounders + 1;

// A count trunc(x) + 1: truncation, not rounding up, so that a whole x gives
// x + 1 and a cell whose half-diagonal equals the radius exactly is refused.
// Not finite (an overflow, a zero divisor) and beyond the bound alike give
// kBeyondBound, larger than every count that can be laid out.
std::int64_t countOf(double x) {
    if (!(x < static_cast<double>(kBeyondBound))) {
        return kBeyondBound;
    }
    return truncToInt64(x) + 1;
}

// The number of sounders of an n x m grid, held at kBeyondBound.
std::int64_t sounders(std::int64_t n, std::int64_t m) {
    if (n >= kBeyondBound || m >= kBeyondBound) {
        return kBeyondBound;
    }
    const std::int64_t product = n * m;
    return product < kBeyondBound ? product : kBeyondBound;
}

// The room length, width and radius from which the column counts are formed.
// Their squares overflow only for astronomical rooms or radii; then all three
// are scaled by one power of two, which changes no rounding, so that a room
// of 1e200 m with a radius to match still gets its grid.
struct GridLengths {
    double a;
    double b;
    double r;
};

GridLengths squarable(double a, double b, double r) {
    if (std::isfinite(a * a) && std::isfinite(4 * (r * r))) {
        return {a, b, r};
    }
    const int e = std::ilogb(a);
    return {std::scalbn(a, -e), std::scalbn(b, -e), std::scalbn(r, -e)};
}

// The fewest columns for j rows: trunc(sqrt(a² / (4·r² − b² / j²))) + 1.
// j² is formed in whole numbers (j stays within the bound), exact as a real.
// A divisor of zero or less leaves no column count: larger than any.
std::int64_t columnsForRows(const GridLengths& g, std::int64_t j) {
    const double jSquared = static_cast<double>(j * j);
    const double divisor = 4 * (g.r * g.r) - g.b * g.b / jSquared;
    if (!(divisor > 0)) {
        return kBeyondBound;
    }
    return countOf(std::sqrt(g.a * g.a / divisor));
}

// The column count that endless rows approach, formed like the others: no
// candidate of any number of rows has fewer columns.
std::int64_t columnsForEndlessRows(const GridLengths& g) {
    const double divisor = 4 * (g.r * g.r);
    return countOf(std::sqrt(g.a * g.a / divisor));
}

}  // namespace

void Kolichestvo(CalcState& st, double r) {
    const GridLengths g = squarable(st.a, st.b, r);
    const std::int64_t n0 = countOf(st.a / 2 / r);
    const std::int64_t m0 = countOf(st.b / 2 / r);
    const std::int64_t nEndless = columnsForEndlessRows(g);

    // A grid beyond the bound is not laid out: nmin and mmin become 0.
    st.nmin = 0;
    st.mmin = 0;
    if (sounders(nEndless, m0) >= kBeyondBound) {
        return;
    }

    std::int64_t j = m0;
    std::int64_t i = columnsForRows(g, j);
    std::int64_t nBest = i;
    std::int64_t mBest = j;
    std::int64_t least = sounders(i, j);
    // Besides i <= n0, stop once no later candidate can have strictly fewer
    // sounders: every one has at least nEndless columns. n0 comes from another
    // formula than the column counts and may never be reached by them.
    while (!(i <= n0) && sounders(nEndless, j + 1) < least) {
        ++j;
        i = columnsForRows(g, j);
        const std::int64_t count = sounders(i, j);
        if (count < least) {
            nBest = i;
            mBest = j;
            least = count;
        }
    }
    if (least >= kBeyondBound) {
        return;
    }
    st.nmin = static_cast<int>(nBest);
    st.mmin = static_cast<int>(mBest);
}

namespace {

// The centre of cell i (from 1) of count cells along a side. Near the largest
// double the product (2i - 1) * side overflows; the centre is then formed from
// the cell's half width instead, so that a finite room has finite positions.
double cellCentre(int i, double side, int count) {
    const double centre = (2 * i - 1) * side / 2 / count;
    if (std::isfinite(centre)) {
        return centre;
    }
    return (2 * i - 1) * (side / 2 / count);
}

}  // namespace

std::optional<std::string_view> planCeiling(CalcState& st) {
    if (st.N + kRequiredMargin >= st.P0) {
        return kImpossibleText;
    }
    st.rP = RadiusP(st);
    if (st.rP == 0) {
        return kImpossibleText;
    }
    Kolichestvo(st, st.rP);
    if (st.nmin == 0) {
        return kTooManyText;
    }
    return std::nullopt;
}

void writeCeilingRows(const CalcState& st, LayoutRows& out) {
    const int n = st.nmin;
    const int m = st.mmin;
    const int count = n * m;
    ResultTable& tab = out.table();
    tab.setRowCount(count + 1);

    // Every sounder of a column shares its X, every sounder of a grid row its Y.
    const auto columns = static_cast<std::size_t>(n);
    const auto rows = static_cast<std::size_t>(m);
    std::vector<double> xs(columns);
    std::vector<std::string> xText(columns);
    for (std::size_t l = 0; l < columns; ++l) {
        xs[l] = cellCentre(static_cast<int>(l) + 1, st.a, n);
        xText[l] = out.numberText(roundCents(xs[l]));
    }
    std::vector<double> ys(rows);
    std::vector<std::string> yText(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        ys[k] = cellCentre(static_cast<int>(k) + 1, st.b, m);
        yText[k] = out.numberText(roundCents(ys[k]));
    }
    std::vector<Placement>& placements = out.placements();
    placements.reserve(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < rows; ++k) {
        for (std::size_t l = 0; l < columns; ++l) {
            const int t = static_cast<int>(k * columns + l) + 1;
            tab.setCell(0, t, std::to_string(t));
            tab.setCell(1, t, xText[l]);
            tab.setCell(2, t, yText[k]);
            placements.push_back({xs[l], ys[k], Facing::Down});
        }
    }
}

}  // namespace sp
