// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows of wall sounders along the long walls Y = 0 and Y = b: the counts
// that size a stretch and the builders that append its sounders to the table.

#include <cstdint>

#include "model/state.h"
#include "planning/layout_rows.h"

namespace sp {

inline double Max(double l, double h) {
    return l > h ? l : h;
}
inline double Min(double l, double h) {
    return l < h ? l : h;
}

// The sounders that facing pairs (KolVstrech) or a staggered row
// (KolSdvigov) need over a stretch of length l, h across the room: 0 when l
// is not positive, -1 when the zone cannot cover it.
int KolVstrech(const CalcState& st, double l, double h);
int KolSdvigov(const CalcState& st, double l, double h);

// The rows a builder writes over a stretch of length l: 0 when l is not
// positive, -1 when its spacing cannot cover the stretch, otherwise the
// count, which stops just past kMaxSounders.
std::int64_t facingRows(const CalcState& st, double l, double h);
std::int64_t staggeredRows(const CalcState& st, double l, double h);
std::int64_t singleRows(const CalcState& st, double l, double h);

// The builders: facing pairs on both long walls, a row staggered between
// them, and a row on one wall (at h0) over the stretch from l0 to l0 + l.
void PostroyVstrech(const CalcState& st, LayoutRows& rows, double l0, double l, double h);
void PostroySdvig(const CalcState& st, LayoutRows& rows, double l0, double l, double h);
void PostroyOdinar(const CalcState& st, LayoutRows& rows, double l0, double h0, double l, double h);

}  // namespace sp
