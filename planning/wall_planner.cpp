// SPDX-License-Identifier: GPL-3.0-or-later
// The wall calculation: whether wall sounders can cover the room, and which
// layout needs the fewest: end-wall sounders, rows on the long walls, or four
// mid-wall sounders with corner rows in a square room.

#include "planning/wall_planner.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/task.h"
#include "model/wall_zone.h"
#include "planning/wall_rows.h"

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

}  // namespace

std::optional<std::string_view> planWall(CalcState& st, LayoutRows& rows) {
    if (st.N + kRequiredMargin >= st.P0 - st.Delta) {
        return kImpossibleText;
    }
    BuildZoneTable(st);
    if (st.ugol == -1) {
        return kImpossibleText;
    }
    const double a = st.a;
    const double b = st.b;
    const double ds = st.ds;

    // End-wall and mid-wall sounders that the planner writes itself: row 1 on
    // the end wall X = 0, row 2 on X = a.
    auto endWall = [&](int n) {
        const bool near = n == 1;
        rows.writeRow(n, rows.numberText(near ? 0 : a), rows.numberText(roundCents(b / 2)));
        rows.place(n, near ? 0 : a, b / 2, near ? Facing::PlusX : Facing::MinusX);
    };
    auto fourMidWall = [&] {
        rows.table().setRowCount(5);
        endWall(1);
        // The far end wall's X and the far long wall's Y are written as they
        // are, not rounded.
        endWall(2);
        const std::string middle = rows.numberText(roundCents(a / 2));
        rows.writeRow(3, middle, rows.numberText(0));
        rows.place(3, a / 2, 0, Facing::PlusY);
        rows.writeRow(4, middle, rows.numberText(b));
        rows.place(4, a / 2, b, Facing::MinusY);
    };
    // Decided before any row is written: a builder whose spacing cannot
    // cover its stretch, or a table beyond the size bound, ends the run with
    // the message returned.
    auto misfit =
        [&](std::int64_t ownRows,
            std::initializer_list<std::int64_t> builderRows) -> std::optional<std::string_view> {
        std::int64_t total = ownRows;
        for (const std::int64_t count : builderRows) {
            if (count < 0) {
                return kNoLayoutText;
            }
            total += count;
        }
        if (total > kMaxSounders) {
            return kTooManyText;
        }
        return std::nullopt;
    };

    // The tests of 2 ds against b are exact: a b equal to 2 ds only to within
    // rounding takes the row branches, never the four mid-wall sounders.
    if (2 * st.rs >= b) {
        const double s = Visota(st, b / 2);
        if (s >= a) {
            endWall(1);
            return std::nullopt;
        }
        if (2 * s >= a) {
            rows.table().setRowCount(3);
            endWall(1);
            endWall(2);
            return std::nullopt;
        }
        if (2 * ds == b) {
            if (2 * ds < a) {
                return kRoomShapeText;
            }
            fourMidWall();
            return std::nullopt;
        }
        const bool facing = b > ds;
        auto count = [&](double l) { return facing ? KolVstrech(st, l, b) : KolSdvigov(st, l, b); };
        auto rowsOver = [&](double l) {
            return facing ? facingRows(st, l, b) : staggeredRows(st, l, b);
        };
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
            return kNoLayoutText;  // the rows cannot reach across the room
        }
        if (const auto message = misfit(own, {rowsOver(l)})) {
            return message;
        }
        if (own >= 1) {
            endWall(1);
        }
        if (own == 2) {
            rows.table().setRowCount(3);
            endWall(2);
        }
        if (facing) {
            PostroyVstrech(st, rows, l0, l, b);
        } else {
            PostroySdvig(st, rows, l0, l, b);
        }
        return std::nullopt;
    }

    if (2 * ds < b) {
        return kZonesDoNotMeetText;
    }
    if (2 * ds != b) {
        const bool facing = b > ds;
        if (const auto message =
                misfit(0, {facing ? facingRows(st, a, b) : staggeredRows(st, a, b)})) {
            return message;
        }
        if (facing) {
            PostroyVstrech(st, rows, 0, a, b);
        } else {
            PostroySdvig(st, rows, 0, a, b);
        }
        return std::nullopt;
    }
    if (2 * ds < a) {
        return kZonesDoNotMeetText;
    }
    const int ideal = Ideal(st);
    if (ideal == st.ugol) {
        return kNoLayoutText;
    }
    const double l = a / 2 - Min(st.rs, st.EGG[ideal][1]);
    const std::int64_t corner = singleRows(st, l, l);
    if (const auto message = misfit(4, {corner, corner, corner, corner})) {
        return message;
    }
    fourMidWall();
    PostroyOdinar(st, rows, 0, 0, l, l);
    PostroyOdinar(st, rows, a - l, 0, l, l);
    PostroyOdinar(st, rows, 0, b, l, l);
    PostroyOdinar(st, rows, a - l, b, l, l);
    return std::nullopt;
}

}  // namespace sp
