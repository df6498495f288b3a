#include "app/calculation.h"
#include "drawing/canvas.h"
#include "model/truncation.h"

namespace sp {

namespace {
constexpr int kAxisOrigin = 20;     // otstup
constexpr int kArrowLength = 60;    // shaft of an axis arrow, px
constexpr int kArrowHeadBack = 10;  // the head starts this far before the tip
constexpr int kArrowHeadHalf = 3;   // half-width of the head
}  // namespace

void Calculation::Drow() {
    drawn_ = true;
    st_.kolich = tab_.rowCount() - 1;
    canvas_.setBrushClear();
    st_.otstup = kAxisOrigin;
    st_.otstup2 = 2 * st_.otstup;
    const double kx = (canvas_.width() - 2 * st_.otstup2) / st_.a;
    const double ky = (canvas_.height() - 2 * st_.otstup2) / st_.b;
    st_.kof = ky <= kx ? ky : kx;
    if (mounting_ == Mounting::Ceiling) {
        DrowP();
    } else {
        DrowS();
    }
}

void Calculation::DrowClear() {
    const int W = canvas_.width();
    const int H = canvas_.height();
    const int A = truncToInt(st_.a * st_.kof);
    const int B = truncToInt(st_.b * st_.kof);
    const int o = st_.otstup;
    const int o2 = st_.otstup2;
    const int right = addSaturated(o2, A);
    const int bottom = addSaturated(o2, B);

    canvas_.setPenColor(kWhite);
    canvas_.setBrushColor(kWhite);
    canvas_.rectangle(0, 0, W, o2);
    canvas_.rectangle(0, bottom, W, H);
    canvas_.rectangle(0, o2, o2, bottom);
    canvas_.rectangle(right, o2, W, bottom);

    canvas_.setBrushClear();
    canvas_.setPenColor(kBlack);
    canvas_.rectangle(o2, o2, right, bottom);

    const int tip = o + kArrowLength;
    const int headBase = tip - kArrowHeadBack;
    canvas_.moveTo(o, o);
    canvas_.lineTo(tip, o);
    canvas_.moveTo(headBase, o - kArrowHeadHalf);
    canvas_.lineTo(tip, o);
    canvas_.lineTo(headBase, o + kArrowHeadHalf);
    canvas_.textOut(o + 50, o - 17, "X");

    canvas_.moveTo(o, o);
    canvas_.lineTo(o, tip);
    canvas_.moveTo(o - kArrowHeadHalf, headBase);
    canvas_.lineTo(o, tip);
    canvas_.lineTo(o + kArrowHeadHalf, headBase);
    canvas_.textOut(o - 13, o + 45, "Y");
}

}  // namespace sp
