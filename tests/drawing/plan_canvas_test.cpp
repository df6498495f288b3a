// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's scale, margins, white bands, frame and axis arrows, as the
// recording canvas sees them after a whole ceiling run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calculation.h"
#include "tests/support/recording_canvas.h"

namespace sp {
namespace {

using Op = RecordingCanvas::Op;
using Call = RecordingCanvas::Call;

// The picture size fixes the largest room box: a 40 px margin on each side leaves 918 - 80 = 838
// across and 616 - 80 = 536 down. The room cases at the end are worked from those two numbers, so
// a change here means working out kof, A and B again.
constexpr int kPlanWidth = 918;
constexpr int kPlanHeight = 616;

struct RoomCase {
    const char* name;
    const char* length;
    const char* width;
    // Pixels per metre: the smaller of 838 / longer side and 536 / shorter side, so that both
    // sides fit.
    double kof;
    int A;  // room box width, px
    int B;  // room box height, px
};

class PlanCanvasTest : public testing::TestWithParam<RoomCase> {
protected:
    // Has to stay declared before calc: members are built in declaration order, and calc is
    // constructed with this canvas and draws on it during Raschet.
    RecordingCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
};

// Colour, pen, brush and text keep their defaults, because the comparison loop looks only at the
// operation and the coordinates; the rest is checked by position afterwards.
Call op(Op o, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0) {
    return Call{.op = o, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2};
}

std::string describe(const Call& c) {
    return std::to_string(static_cast<int>(c.op)) + " (" + std::to_string(c.x1) + ", " +
           std::to_string(c.y1) + ", " + std::to_string(c.x2) + ", " + std::to_string(c.y2) +
           ") colour " + std::to_string(c.color.r) + "," + std::to_string(c.color.g) + "," +
           std::to_string(c.color.b) + " text " + c.text;
}

TEST_P(PlanCanvasTest, ScaleFitsTheRoomAndDrowClearPaintsBandsFrameAndAxes) {
    const RoomCase& room = GetParam();
    Inputs in;
    in.length = room.length;
    in.width = room.width;
    ASSERT_EQ(calc.Raschet(in).kind, RunOutcome::Kind::Layout);

    const CalcState& s = calc.state();
    EXPECT_DOUBLE_EQ(s.kof, room.kof);
    EXPECT_EQ(s.otstup, 20);
    EXPECT_EQ(s.otstup2, 40);
    // Row 0 is not a sounder, so the count is one less than the rows.
    EXPECT_EQ(s.kolich, calc.table().rowCount() - 1);

    // The box starts at the 40 px margin, so 5,5 x 3 m ends at 40 + 838 = 878 and 40 + 457 = 497.
    const int right = 40 + room.A;
    const int bottom = 40 + room.B;
    // The order matters: the white bands cover whatever ran outside the room, so the frame and the
    // arrows have to come after them or they would be painted over. Each arrow runs from 20 to 80,
    // with a head that goes back 10 px and spreads 3 px to either side.
    const std::vector<Call> expected = {
        op(Op::PenColor),
        op(Op::BrushColor),
        op(Op::Rectangle, 0, 0, kPlanWidth, 40),
        op(Op::Rectangle, 0, bottom, kPlanWidth, kPlanHeight),
        op(Op::Rectangle, 0, 40, 40, bottom),
        op(Op::Rectangle, right, 40, kPlanWidth, bottom),
        op(Op::BrushClear),
        op(Op::PenColor),
        op(Op::Rectangle, 40, 40, right, bottom),
        op(Op::MoveTo, 20, 20),
        op(Op::LineTo, 80, 20),
        op(Op::MoveTo, 70, 17),
        op(Op::LineTo, 80, 20),
        op(Op::LineTo, 70, 23),
        op(Op::TextOut, 70, 3),
        op(Op::MoveTo, 20, 20),
        op(Op::LineTo, 20, 80),
        op(Op::MoveTo, 17, 70),
        op(Op::LineTo, 20, 80),
        op(Op::LineTo, 23, 70),
        op(Op::TextOut, 7, 65),
    };
    const std::vector<Call>& calls = canvas.calls();
    ASSERT_GE(calls.size(), expected.size());
    // Only the tail is compared, since the sounders' own drawing comes earlier and varies with the
    // room. The size check above keeps this unsigned subtraction from wrapping round.
    const std::size_t first = calls.size() - expected.size();
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Call& got = calls[first + k];
        const Call& want = expected[k];
        EXPECT_EQ(got.op, want.op) << "call " << k << ": " << describe(got);
        EXPECT_EQ(got.x1, want.x1) << "call " << k << ": " << describe(got);
        EXPECT_EQ(got.y1, want.y1) << "call " << k << ": " << describe(got);
        EXPECT_EQ(got.x2, want.x2) << "call " << k << ": " << describe(got);
        EXPECT_EQ(got.y2, want.y2) << "call " << k << ": " << describe(got);
    }
    // The bands are white inside and out; the frame and the arrows black.
    EXPECT_EQ(calls[first].color, kWhite);
    EXPECT_EQ(calls[first + 1].color, kWhite);
    // Calls 2 to 5 are the four bands; a solid brush is needed for them to cover their inside as
    // well as their edge.
    for (std::size_t k = 2; k <= 5; ++k) {
        EXPECT_EQ(calls[first + k].pen, kWhite);
        EXPECT_TRUE(calls[first + k].brushSolid);
        EXPECT_EQ(calls[first + k].brush, kWhite);
    }
    EXPECT_EQ(calls[first + 7].color, kBlack);
    // From the frame on the brush is clear, so the frame's rectangle outlines the room without
    // wiping the plan inside it.
    for (std::size_t k = 8; k < expected.size(); ++k) {
        EXPECT_EQ(calls[first + k].pen, kBlack) << describe(calls[first + k]);
        EXPECT_FALSE(calls[first + k].brushSolid) << describe(calls[first + k]);
    }
    EXPECT_EQ(calls[first + 14].text, "X");
    EXPECT_EQ(calls[first + 20].text, "Y");
}

// For 5,5 x 3 the candidates are 838 / 5.5 = 152.36 and 536 / 3 = 178.67. The smaller wins, and 3
// x 152.36 = 457.09 is cut to B = 457.
INSTANTIATE_TEST_SUITE_P(Rooms, PlanCanvasTest,
                         testing::Values(
                             // 838 / 5,5 < 536 / 3: the length decides; A = 838 fills the width.
                             RoomCase{"lengthDecides", "5,5", "3", 838 / 5.5, 838, 457},
                             // 536 / 10 < 838 / 10: the width decides; a 536 x 536 box.
                             RoomCase{"widthDecides", "10", "10", 53.6, 536, 536},
                             // The sides typed the other way round give the same plan.
                             RoomCase{"sidesExchanged", "3", "5,5", 838 / 5.5, 838, 457}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp
