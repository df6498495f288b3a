// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/plan_canvas.h"

#include <cmath>

#include "drawing/ceiling_plan.h"
#include "drawing/wall_plan.h"
#include "model/truncation.h"

namespace sp {

namespace {
constexpr int kAxisOrigin = 20;     // otstup
constexpr int kArrowLength = 60;    // shaft of an axis arrow, px
constexpr int kArrowHeadBack = 10;  // the head starts this far before the tip
constexpr int kArrowHeadHalf = 3;   // half-width of the head
// What of a shaped room's rectangle is not the room.
constexpr Rgb kOutsideShade = grey(228);
}  // namespace

// A NaN position equals no wall coordinate, so in the wall plan such a sounder, unless its facing
// is known, gets neither level lines nor a zone contour.
double PlanSurface::cellValue(int column, int row) const {
    return parseReal(tab.cell(column, row), format).value_or(std::nan(""));
}

// Row 0 of the table is not counted as a sounder, hence the row count less one. The smaller of the
// two axis scales wins, so the whole room fits between the margins: with otstup2 = 40, a 10 x 8 m
// room on a 680 x 480 canvas has kx = 600 / 10 = 60 and ky = 400 / 8 = 50, so kof = 50 and the
// room takes 500 x 400 px.
void Drow(PlanSurface& plan, Mounting mounting) {
    CalcState& st = plan.st;
    Canvas& canvas = plan.canvas;
    st.kolich = plan.tab.rowCount() - 1;
    canvas.setBrushClear();
    st.otstup = kAxisOrigin;
    st.otstup2 = 2 * st.otstup;
    const double kx = (canvas.width() - 2 * st.otstup2) / st.a;
    const double ky = (canvas.height() - 2 * st.otstup2) / st.b;
    st.kof = ky <= kx ? ky : kx;
    // The state is written before this return, so PlanScale::of finds its scale and margin even
    // when nothing is drawn.
    if (!canvas.shows()) {
        return;
    }
    if (mounting == Mounting::Ceiling) {
        DrowP(plan);
    } else {
        DrowS(plan);
    }
}

void DrowOutline(PlanSurface& plan) {
    if (plan.outline == nullptr || plan.outline->empty()) {
        return;
    }
    const CalcState& st = plan.st;
    Canvas& canvas = plan.canvas;
    const int o2 = st.otstup2;
    // Truncated and saturated just as in DrowClear, so the shade ends on the frame's own edges.
    const int right = addSaturated(o2, truncToInt(st.a * st.kof));
    const int bottom = addSaturated(o2, truncToInt(st.b * st.kof));
    std::vector<PixelPoint> outline;
    outline.reserve(plan.outline->size());
    for (const Vertex& v : *plan.outline) {
        outline.push_back({addSaturated(o2, truncToInt(v.x * st.kof)),
                           addSaturated(o2, truncToInt(v.y * st.kof))});
    }
    // The rectangle with the outline as its hole, joined by a seam drawn in
    // the shade itself.
    std::vector<PixelPoint> outside{{o2, o2}, {right, o2}, {right, bottom}, {o2, bottom}, {o2, o2}};
    outside.insert(outside.end(), outline.begin(), outline.end());
    // Repeating the outline's first point closes the hole, and the way back to the corner (o2, o2)
    // then retraces the seam.
    outside.push_back(outline.front());
    canvas.setPenColor(kOutsideShade);
    canvas.setBrushColor(kOutsideShade);
    canvas.polygon(outside);
    // With the shade's brush still set, the second polygon would fill the room and hide the plan.
    canvas.setBrushClear();
    canvas.setPenColor(kBlack);
    canvas.polygon(outline);
}

// Needs the scale and margins that Drow sets, and must follow the shapes: the white strips cover
// whatever they drew beyond the room.
void DrowClear(PlanSurface& plan) {
    const CalcState& st = plan.st;
    Canvas& canvas = plan.canvas;
    const int W = canvas.width();
    const int H = canvas.height();
    const int A = truncToInt(st.a * st.kof);
    const int B = truncToInt(st.b * st.kof);
    const int o = st.otstup;
    const int o2 = st.otstup2;
    const int right = addSaturated(o2, A);
    const int bottom = addSaturated(o2, B);

    canvas.setPenColor(kWhite);
    canvas.setBrushColor(kWhite);
    canvas.rectangle(0, 0, W, o2);
    canvas.rectangle(0, bottom, W, H);
    canvas.rectangle(0, o2, o2, bottom);
    canvas.rectangle(right, o2, W, bottom);

    canvas.setBrushClear();
    canvas.setPenColor(kBlack);
    canvas.rectangle(o2, o2, right, bottom);

    // With o = 20 the tip is at 80 and the head's base at 70, so the X head runs (70, 17), (80,
    // 20), (70, 23), inside the 40 px margin whitened above.
    const int tip = o + kArrowLength;
    const int headBase = tip - kArrowHeadBack;
    canvas.moveTo(o, o);
    canvas.lineTo(tip, o);
    canvas.moveTo(headBase, o - kArrowHeadHalf);
    canvas.lineTo(tip, o);
    canvas.lineTo(headBase, o + kArrowHeadHalf);
    canvas.textOut(o + 50, o - 17, "X");

    canvas.moveTo(o, o);
    canvas.lineTo(o, tip);
    canvas.moveTo(o - kArrowHeadHalf, headBase);
    canvas.lineTo(o, tip);
    canvas.lineTo(o + kArrowHeadHalf, headBase);
    canvas.textOut(o - 13, o + 45, "Y");
}

}  // namespace sp
