// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "drawing/canvas.h"
#include "drawing/level_lines.h"
#include "drawing/wall_plan.h"
#include "model/truncation.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using wall_test::Fixture;
using wall_test::wall;
using Op = RecordingCanvas::Op;
using Call = RecordingCanvas::Call;

// A pixel position. The defaulted comparison lets whole contours be compared as vectors.
struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};

// The polylines drawn with the black pen before the frame: each a move and
// its lines.
std::vector<std::vector<Point>> blackPaths(const RecordingCanvas& canvas) {
    // Grey lines are left out by their pen, and dots are ignored because they are ellipses. The
    // first rectangle ends the search: the axis arrows after it are also black moves and lines and
    // would otherwise count as contours.
    std::vector<std::vector<Point>> paths;
    for (const Call& c : canvas.calls()) {
        if (c.op == Op::Rectangle) {
            break;  // the frame and the axes
        }
        if (c.op == Op::MoveTo && c.pen == kBlack) {
            paths.push_back({{c.x1, c.y1}});
        } else if (c.op == Op::LineTo && c.pen == kBlack && !paths.empty()) {
            paths.back().push_back({c.x1, c.y1});
        }
    }
    return paths;
}

enum class Wall { Top, Bottom, Left, Right };

// The contour of the default zone from the given wall, as the table of the
// wall plan lays it out: the start at index 90, the first side from 89 down
// to ugol, the second from ugol up to 90.
std::vector<Point> expectedContour(const CalcState& s, Point p0, Wall wall) {
    // A is the distance into the room and W the half width along the wall, both in pixels. Each is
    // cut to a whole number before it is added to the start point, so adding first and cutting
    // afterwards could give a different pixel.
    auto A = [&](int i) { return truncToInt(s.EGG[i][0] * s.kof); };
    auto W = [&](int i) { return truncToInt(s.EGG[i][1] * s.kof); };
    auto first = [&](int i) -> Point {
        switch (wall) {
            case Wall::Top:
                return {p0.x - W(i), p0.y + A(i)};
            case Wall::Bottom:
                // At the far wall p0.y is one past the last row of the room (497 against 496 for
                // the default room), so the contour starts one pixel further in. The right wall
                // has no such shift.
                return {p0.x - W(i), p0.y - 1 - A(i)};
            case Wall::Left:
                return {p0.x + A(i), p0.y - W(i)};
            case Wall::Right:
                return {p0.x - A(i), p0.y - W(i)};
        }
        // No enumerator gets here; the return only gives the lambda a value on every path.
        return {};
    };
    auto second = [&](int i) -> Point {
        switch (wall) {
            case Wall::Top:
                return {p0.x + W(i), p0.y + A(i)};
            case Wall::Bottom:
                return {p0.x + W(i), p0.y - 1 - A(i)};
            case Wall::Left:
                return {p0.x + A(i), p0.y + W(i)};
            case Wall::Right:
                return {p0.x - A(i), p0.y + W(i)};
        }
        return {};
    };
    // With ugol = 5 this gives 1 + 85 + 86 = 172 points. Both sides include ugol, which joins them
    // across the far end. With ugol = 90 the first loop does not run and just two points remain.
    std::vector<Point> points{first(90)};
    for (int i = 89; i >= s.ugol; --i) {
        points.push_back(first(i));
    }
    for (int i = s.ugol; i <= 90; ++i) {
        points.push_back(second(i));
    }
    return points;
}

// A sounder's position in metres and the walls it should match, in drawing order. An empty list
// means that no contour is expected.
struct ContourCase {
    const char* name;
    double x;
    double y;
    std::vector<Wall> walls;
};

class WallContourTest : public testing::TestWithParam<ContourCase> {};

// The default zone (ugol = 5) in the default room (kof = 838 / 5.5).
TEST_P(WallContourTest, DotThenOneContourPerWallTestThatHolds) {
    const ContourCase& c = GetParam();
    Fixture f;
    f.run(wall());
    // The expected contours are built for this angle, so a changed default should stop the test
    // here rather than show up as a long list of wrong points.
    ASSERT_EQ(f.calc.state().ugol, 5);
    // Drops the calls recorded during the run, so that what follows holds just this one sounder.
    f.canvas.reset();
    DrowEllips(f.plan, c.x, c.y, 0);

    const CalcState& s = f.st;
    // Metres are cut to whole pixels and then moved by the margin: at 152.36 px per metre, X = 2
    // gives 40 + 304 = 344.
    const Point p0{40 + truncToInt(c.x * s.kof), 40 + truncToInt(c.y * s.kof)};
    const auto ellipses = f.canvas.callsOf(Op::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].x1, p0.x - 5);
    EXPECT_EQ(ellipses[0].y1, p0.y - 5);
    EXPECT_EQ(ellipses[0].x2, p0.x + 5);
    EXPECT_EQ(ellipses[0].y2, p0.y + 5);
    EXPECT_EQ(ellipses[0].pen, kBlack);
    EXPECT_TRUE(ellipses[0].brushSolid);
    EXPECT_EQ(ellipses[0].brush, kBlack);

    const auto paths = blackPaths(f.canvas);
    // Must stop the test on a mismatch, because the loop below indexes c.walls by the number of
    // paths found.
    ASSERT_EQ(paths.size(), c.walls.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        EXPECT_EQ(paths[k], expectedContour(s, p0, c.walls[k])) << "contour " << k;
    }
    // The dot sets a solid black brush; it has to be cleared again before the contour's lines are
    // drawn.
    for (const Call& call : f.canvas.calls()) {
        if (call.op == Op::LineTo) {
            EXPECT_FALSE(call.brushSolid);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WallContourTest,
    testing::Values(ContourCase{"top", 2, 0, {Wall::Top}},
                    ContourCase{"bottomOnePixelFurtherIn", 2, 3, {Wall::Bottom}},
                    ContourCase{"left", 0, 1.5, {Wall::Left}},
                    ContourCase{"right", 5.5, 1.5, {Wall::Right}},
                    ContourCase{"topLeftCornerTwoContours", 0, 0, {Wall::Top, Wall::Left}},
                    ContourCase{
                        "bottomRightCornerTwoContours", 5.5, 3, {Wall::Bottom, Wall::Right}},
                    // A Y rounded to 0.01 differs from the width: no wall.
                    ContourCase{"onNoWallGetsItsDotOnly", 2, 2.99, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WallContour, ZoneOnlyAtTheWallIsOneSegmentAlongIt) {
    Fixture f;
    f.run(wall());
    // Editing f.st after the run changes what DrowEllips draws, since f.plan works on this state.
    CalcState& s = f.st;
    s.ugol = 90;
    // No depth and a half width of 2 m: at 10 px per metre that is 20 px to each side of X = 40 +
    // 10 = 50, and the line stays on Y = 40.
    s.EGG[90] = {0.0, 2.0};
    s.kof = 10;
    f.canvas.reset();
    DrowEllips(f.plan, 1, 0, 0);
    const auto paths = blackPaths(f.canvas);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], (std::vector<Point>{{50 - 20, 40}, {50 + 20, 40}}));
}

TEST(WallPlan, DefaultRunStatusLine) {
    Fixture f;
    f.run(wall());
    EXPECT_EQ(f.calc.status(),
              "Количество оповещателей - 1. Радиус зоны у основания - 5,51м. Удаление по центру - "
              "13,37м.");
}

struct StatusCase {
    const char* name;
    double rs;
    double ds;
    const char* status;
};

class WallStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(WallStatusTest, CountHalfWidthAndReachRoundedToCents) {
    const StatusCase& c = GetParam();
    Fixture f;
    // The run supplies the count of 4 that every expected text holds; only the two lengths are
    // replaced afterwards.
    f.run(wall("40"));
    f.st.rs = c.rs;
    f.st.ds = c.ds;
    EXPECT_EQ(layoutStatus(Mounting::Wall, f.st.kolich, f.st, f.format), c.status);
}

// The values 0.125 and 0.375 are exact in binary, so they are true ties. The first tells the
// rounding rules apart: half to even gives 0,12 where half up would give 0,13. Trailing zeros are
// dropped, so 7.5 is written 7,5.
INSTANTIATE_TEST_SUITE_P(
    Values, WallStatusTest,
    testing::Values(
        StatusCase{"worked", 3.254, 7.5,
                   "Количество оповещателей - 4. Радиус зоны у основания - 3,25м. Удаление по "
                   "центру - 7,5м."},
        StatusCase{"wholeValuesWithoutDecimals", 3, 12,
                   "Количество оповещателей - 4. Радиус зоны у основания - 3м. Удаление по центру "
                   "- 12м."},
        StatusCase{"halfCentsGoToEven", 0.125, 0.375,
                   "Количество оповещателей - 4. Радиус зоны у основания - 0,12м. Удаление по "
                   "центру - 0,38м."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every sounder's lines come before the first dot; dots and contours follow
// in table order; the frame and axes close the drawing.
TEST(WallPlan, LinesFirstThenDotsThenFrame) {
    Fixture f;
    f.run(wall("40"));
    const auto& calls = f.canvas.calls();
    // The size stands for "no dot yet": each index is below it, so the check in the loop can fail
    // only once a dot has been seen.
    std::size_t firstEllipse = calls.size();
    int greyPens = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == Op::Ellipse && firstEllipse == calls.size()) {
            firstEllipse = i;
        }
        // The sounders' lines are recognised by exclusion, as any pen colour that is neither black
        // nor white.
        if (calls[i].op == Op::PenColor && !(calls[i].color == kBlack) &&
            !(calls[i].color == kWhite)) {
            ++greyPens;
            EXPECT_LT(i, firstEllipse) << "a grey line after a dot";
        }
    }
    // Four sounders, each setting a grey pen ten times.
    EXPECT_EQ(greyPens, 4 * 10);
    const auto ellipses = f.canvas.callsOf(Op::Ellipse);
    ASSERT_EQ(ellipses.size(), 4u);
    // Table order: 5,51 | 0, then 17,52 | 3, ...
    EXPECT_EQ(ellipses[0].y1 + 5, 40);
    // The dot's box starts 5 px before its centre, so adding 5 gives the sounder's row. Row 40 is
    // the wall Y = 0, and a larger one shows that the second sounder is on the other side.
    EXPECT_GT(ellipses[1].y1 + 5, 40);
    EXPECT_LT(ellipses[0].x1, ellipses[1].x1);
    EXPECT_EQ(blackPaths(f.canvas).size(), 4u);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().op, Op::TextOut);
    EXPECT_EQ(calls.back().text, "Y");
}

// With b = 3.125 the staggered rows on the far wall hold Y = 3,12: those
// sounders match no wall and get their dot only.
TEST(WallPlan, RoundedFarWallSoundersGetTheirDotOnly) {
    Fixture f;
    f.run(wall("40", "3,125"));
    int greyPens = 0;
    for (const Call& c : f.canvas.callsOf(Op::PenColor)) {
        // Counts grey pens only, adding nothing for black and white.
        greyPens += c.color == kBlack || c.color == kWhite ? 0 : 1;
    }
    // Half of the four sounders draw lines: 3,12 is not equal to the width of 3.125, so the far
    // pair matches no wall.
    EXPECT_EQ(greyPens, 2 * 10);
    EXPECT_EQ(f.canvas.callsOf(Op::Ellipse).size(), 4u);
    const auto contours = blackPaths(f.canvas);
    ASSERT_EQ(contours.size(), 2u);
    for (const auto& contour : contours) {
        EXPECT_EQ(contour.front().y, 40);  // opening from the wall Y = 0
    }
}

// A canvas that paints pixels, for comparing pictures: lines step along
// their longer axis and stay within their end points' box, excluding the
// end point; boxes exclude their right and bottom edges.
class PixelCanvas : public Canvas {
public:
    PixelCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h)) { reset(); }
    int width() const override { return w_; }
    int height() const override { return h_; }
    // Starts a blank picture and sets the line count back to 0, so lines() counts for one picture
    // at a time. The current position is kept, so a drawing has to begin with a move.
    void reset() override {
        std::fill(px_.begin(), px_.end(), kWhite);
        pen_ = kBlack;
        brush_ = kWhite;
        solid_ = true;
        lines_ = 0;
    }
    void setPenColor(Rgb c) override { pen_ = c; }
    // Choosing a colour also makes the brush solid again, so a clear brush lasts only until the
    // next call here.
    void setBrushColor(Rgb c) override {
        brush_ = c;
        solid_ = true;
    }
    void setBrushClear() override { solid_ = false; }
    void moveTo(int x, int y) override {
        x_ = x;
        y_ = y;
    }
    void lineTo(int x, int y) override {
        // Counted before the length is looked at, so a line that paints no pixel still counts as
        // drawn.
        ++lines_;
        // Widened first, because the difference of two far-apart int values can overflow.
        const std::int64_t dx = std::int64_t{x} - x_;
        const std::int64_t dy = std::int64_t{y} - y_;
        const std::int64_t steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        // From (0, 0) to (4, 2) there are 4 steps, painting (0, 0), (1, 0), (2, 1) and (3, 1). A
        // line of no length skips the loop, which also avoids dividing by zero. One of 100000
        // steps or more paints nothing but still moves the position.
        for (std::int64_t t = 0; t < steps && steps < 100000; ++t) {
            plot(x_ + (dx * t) / steps, y_ + (dy * t) / steps, pen_);
        }
        x_ = x;
        y_ = y;
    }
    void rectangle(int x1, int y1, int x2, int y2) override { box(x1, y1, x2, y2); }
    // A box stands in for the ellipse; that is enough here, as both pictures are painted by the
    // same canvas.
    void ellipse(int x1, int y1, int x2, int y2) override { box(x1, y1, x2, y2); }
    // Leaves one black pixel whatever the text says, so differences in wording do not show in the
    // pixels.
    void textOut(int x, int y, std::string_view) override { plot(x, y, kBlack); }

    const std::vector<Rgb>& pixels() const { return px_; }
    int lines() const { return lines_; }

private:
    void plot(std::int64_t x, std::int64_t y, Rgb c) {
        // Points off the picture are dropped; without this, an X past the right edge would land in
        // the next row.
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            px_[static_cast<std::size_t>(y * w_ + x)] = c;
        }
    }
    void box(int x1, int y1, int x2, int y2) {
        // The loops are clipped to the picture, but the edge test uses the unclipped corners, so a
        // box that runs off the picture gets no false edge at the border. A 3 x 3 box has one
        // inner pixel, which is left as it was when the brush is clear.
        for (std::int64_t y = std::max(y1, 0); y < std::min(y2, h_); ++y) {
            for (std::int64_t x = std::max(x1, 0); x < std::min(x2, w_); ++x) {
                const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
                if (edge) {
                    plot(x, y, pen_);
                } else if (solid_) {
                    plot(x, y, brush_);
                }
            }
        }
    }

    int w_;
    int h_;
    // Stored row by row, with pixel (x, y) at y * w_ + x.
    std::vector<Rgb> px_;
    Rgb pen_;
    Rgb brush_;
    bool solid_ = true;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    int lines_ = 0;
};

struct SharedPixelCase {
    const char* name;
    Inputs inputs;
    // Rows that replace the layout's before it is drawn again; none: the
    // layout as planned.
    std::vector<wall_test::Row> rows;
};

class WallSharedPixelTest : public testing::TestWithParam<SharedPixelCase> {};

// Sounders that share a pixel and a wall draw the same thing. The wall plan
// draws the last of them only; the picture is the one that drawing every
// sounder in order gives.
TEST_P(WallSharedPixelTest, GiveTheSamePictureAsDrawingEverySounder) {
    const SharedPixelCase& c = GetParam();
    PixelCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    ASSERT_EQ(calc.Raschet(c.inputs).kind, RunOutcome::Kind::Layout);
    // Copies, so the rows can be replaced without touching calc. The plan is tied to these copies
    // before the edits and has to see them when it draws.
    CalcState st = calc.state();
    ResultTable tab = calc.table();
    PlanSurface plan{st, tab, calc.numberFormat(), canvas};
    if (!c.rows.empty()) {
        // One row more than the sounders, as they start at row 1.
        tab.setRowCount(static_cast<int>(c.rows.size()) + 1);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            for (int col = 0; col < 3; ++col) {
                tab.setCell(col, static_cast<int>(i) + 1, c.rows[i][col]);
            }
        }
        // The run has already painted its own layout; without a reset both its pixels and its
        // lines would be mixed into the result.
        canvas.reset();
        Drow(plan, Mounting::Wall);
    }
    const int sounders = tab.rowCount() - 1;
    // Has to be a copy, since pixels() returns a reference to the buffer that the next drawing
    // overwrites.
    const std::vector<Rgb> planned = canvas.pixels();
    const int plannedLines = canvas.lines();

    canvas.reset();
    // Keeps the plan's own order of all lines, then all dots, then the bands and frame, because
    // later paint covers earlier paint and another order could give another picture.
    for (int i = 1; i <= sounders; ++i) {
        SilovieLinii2(plan, plan.cellValue(1, i), plan.cellValue(2, i));
    }
    for (int i = 1; i <= sounders; ++i) {
        DrowEllips(plan, plan.cellValue(1, i), plan.cellValue(2, i), 0);
    }
    DrowClear(plan);
    EXPECT_TRUE(canvas.pixels() == planned);
    // Shows that some sounders really were skipped; otherwise equal pictures would prove nothing.
    EXPECT_LT(plannedLines, canvas.lines());
}

// In the 27,9 m room the scale is 536 / 27.9 = 19.2 px per metre, so a hundredth of a metre is
// about 0.2 px and many pairs share a pixel. In the second layout rows 1 and 3 are equal: keeping
// the first instead of the last would leave row 2's lines on top where they cross.
INSTANTIATE_TEST_SUITE_P(Layouts, WallSharedPixelTest,
                         testing::Values(
                             // Facing pairs a hundredth of a metre apart, 2790 sounders.
                             SharedPixelCase{"millimetrePairs", wall("27,9", "27,9", "1,7438"), {}},
                             // The first sounder comes again after one whose lines cross its own.
                             SharedPixelCase{
                                 "sameSounderBeforeAndAfterAnother",
                                 wall("40"),
                                 {{"1", "10", "0"}, {"2", "14", "3"}, {"3", "10", "0"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp
