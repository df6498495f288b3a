// The wall calculation: whether wall sounders can cover the room, and which
// layout needs the fewest: end-wall sounders, rows on the long walls, or four
// mid-wall sounders with corner rows in a square room.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/calculation.h"

namespace sp {

namespace {

constexpr std::string_view kRoomShapeText =
    "В данных параметрах помещения оповещене реализовать не возможно. Увеличте мощность "
    "оповещателя или используйте потолочное исполнение.";
// Two spaces after the first full stop: this text and the next are shown on
// different branches and are told apart by it.
constexpr std::string_view kZonesDoNotMeetText =
    "В данных условиях оповещение реализовать не возможно.  Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.";
constexpr std::string_view kNoLayoutText =
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.";

// The zone must reach this far above the noise, dB.
constexpr double kRequiredMargin = 15;

}  // namespace

void Calculation::RaschetS() {
    placements_.clear();
    if (st_.N + kRequiredMargin >= st_.P0 - st_.Delta) {
        status_ = kImpossibleText;
        return;
    }
    BuildZoneTable();
    if (st_.ugol == -1) {
        status_ = kImpossibleText;
        return;
    }
    const double a = st_.a;
    const double b = st_.b;
    const double ds = st_.ds;

    // End-wall and mid-wall sounders that the planner writes itself: row 1 on
    // the end wall X = 0, row 2 on X = a.
    auto endWall = [&](int n) {
        const bool near = n == 1;
        writeRow(n, numberText(near ? 0 : a), numberText(roundCents(b / 2)));
        place(n, near ? 0 : a, b / 2, near ? Facing::PlusX : Facing::MinusX);
    };
    auto fourMidWall = [&] {
        tab_.setRowCount(5);
        endWall(1);
        // The far end wall's X and the far long wall's Y are written as they
        // are, not rounded.
        endWall(2);
        const std::string middle = numberText(roundCents(a / 2));
        writeRow(3, middle, numberText(0));
        place(3, a / 2, 0, Facing::PlusY);
        writeRow(4, middle, numberText(b));
        place(4, a / 2, b, Facing::MinusY);
    };
    // Decided before any row is written: a builder whose spacing cannot
    // cover its stretch, or a table beyond the size bound, ends the run.
    auto fits = [&](std::int64_t ownRows, std::initializer_list<std::int64_t> builderRows) {
        std::int64_t total = ownRows;
        for (const std::int64_t rows : builderRows) {
            if (rows < 0) {
                status_ = kNoLayoutText;
                return false;
            }
            total += rows;
        }
        if (total > kMaxSounders) {
            status_ = kTooManyText;
            return false;
        }
        return true;
    };

    // The tests of 2 ds against b are exact: a b equal to 2 ds only to within
    // rounding takes the row branches, never the four mid-wall sounders.
    if (2 * st_.rs >= b) {
        const double s = Visota(b / 2);
        if (s >= a) {
            endWall(1);
            Drow();
            return;
        }
        if (2 * s >= a) {
            tab_.setRowCount(3);
            endWall(1);
            endWall(2);
            Drow();
            return;
        }
        if (2 * ds == b) {
            if (2 * ds < a) {
                status_ = kRoomShapeText;
                return;
            }
            fourMidWall();
            Drow();
            return;
        }
        const bool facing = b > ds;
        auto count = [&](double l) { return facing ? KolVstrech(l, b) : KolSdvigov(l, b); };
        auto rows = [&](double l) { return facing ? facingRows(l, b) : staggeredRows(l, b); };
        const int k1 = count(a - s) + 1;
        const int k2 = count(a - 2 * s) + 2;
        const int k3 = count(a);
        const double m = Min(k1, Min(k2, k3));
        // Ties go to k3, then k2; k1 only when it alone is the smallest.
        int own = 1;
        double l0 = s;
        double l = a - s;
        if (k3 == m) {
            own = 0;
            l0 = 0;
            l = a;
        } else if (k2 == m) {
            own = 2;
            l = a - 2 * s;
        }
        if (m == -1) {
            status_ = kNoLayoutText;  // the rows cannot reach across the room
            return;
        }
        if (!fits(own, {rows(l)})) {
            return;
        }
        if (own >= 1) {
            endWall(1);
        }
        if (own == 2) {
            tab_.setRowCount(3);
            endWall(2);
        }
        if (facing) {
            PostroyVstrech(l0, l, b);
        } else {
            PostroySdvig(l0, l, b);
        }
        Drow();
        return;
    }

    if (2 * ds < b) {
        status_ = kZonesDoNotMeetText;
        return;
    }
    if (2 * ds != b) {
        const bool facing = b > ds;
        if (!fits(0, {facing ? facingRows(a, b) : staggeredRows(a, b)})) {
            return;
        }
        if (facing) {
            PostroyVstrech(0, a, b);
        } else {
            PostroySdvig(0, a, b);
        }
        Drow();
        return;
    }
    if (2 * ds < a) {
        status_ = kZonesDoNotMeetText;
        return;
    }
    const int ideal = Ideal();
    if (ideal == st_.ugol) {
        status_ = kNoLayoutText;
        return;
    }
    const double l = a / 2 - Min(st_.rs, st_.EGG[ideal][1]);
    const std::int64_t corner = singleRows(l, l);
    if (!fits(4, {corner, corner, corner, corner})) {
        return;
    }
    fourMidWall();
    PostroyOdinar(0, 0, l, l);
    PostroyOdinar(a - l, 0, l, l);
    PostroyOdinar(0, b, l, l);
    PostroyOdinar(a - l, b, l, l);
    Drow();
}

}  // namespace sp
