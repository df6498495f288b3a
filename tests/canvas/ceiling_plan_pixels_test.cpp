// SPDX-License-Identifier: GPL-3.0-or-later
// The ceiling plan on the pixels of the real picture: the frame, the white
// bands, the dot and the rings, and the same picture as every ring, dot and
// circle of every sounder drawn one after the other would give.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/calculation.h"
#include "drawing/canvas.h"
#include "drawing/plan_canvas.h"
#include "model/truncation.h"
#include "qt/qimage_canvas.h"

namespace sp {
namespace {

Rgb colourAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
               static_cast<std::uint8_t>(qBlue(p))};
}

std::string where(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

TEST(CeilingPlanPixels, DefaultsShowFrameBandsDotAndRings) {
    QImageCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    ASSERT_EQ(calc.Raschet(Inputs{}).kind, RunOutcome::Kind::Layout);
    const QImage& image = canvas.image();

    // The room box (40, 40)-(878, 497): its frame is black on its outer
    // pixels, the bands beyond it white although rings were drawn there.
    for (int x = 40; x <= 877; ++x) {
        EXPECT_EQ(colourAt(image, x, 40), kBlack) << where(x, 40);
        EXPECT_EQ(colourAt(image, x, 496), kBlack) << where(x, 496);
    }
    for (int y = 40; y <= 496; ++y) {
        EXPECT_EQ(colourAt(image, 40, y), kBlack) << where(40, y);
        EXPECT_EQ(colourAt(image, 877, y), kBlack) << where(877, y);
    }
    for (int y = 0; y < kPlanHeight; ++y) {
        for (int x = 0; x < kPlanWidth; ++x) {
            const bool band = x < 40 || y < 40 || x >= 878 || y >= 497;
            const bool axes = x < 90 && y < 90;
            if (band && !axes) {
                ASSERT_EQ(colourAt(image, x, y), kWhite) << where(x, y);
            }
        }
    }

    // The axis shafts from (20, 20), 60 pixels long.
    for (int k = 20; k < 80; ++k) {
        EXPECT_EQ(colourAt(image, k, 20), kBlack) << where(k, 20);
        EXPECT_EQ(colourAt(image, 20, k), kBlack) << where(20, k);
    }

    // The dot fills its box (454, 263)-(464, 273) from edge to edge.
    for (int k = 454; k <= 463; ++k) {
        EXPECT_EQ(colourAt(image, k, 268), kBlack) << where(k, 268);
    }
    for (int k = 263; k <= 272; ++k) {
        EXPECT_EQ(colourAt(image, 459, k), kBlack) << where(459, k);
    }
    EXPECT_EQ(colourAt(image, 453, 268), kWhite);
    EXPECT_EQ(colourAt(image, 464, 268), kWhite);
    EXPECT_EQ(colourAt(image, 459, 262), kWhite);
    EXPECT_EQ(colourAt(image, 459, 273), kWhite);

    // The innermost ring, radius 86 in grey 180, crosses the column of the
    // centre at the top of its box, and the ring of 431 in grey 100 crosses
    // the room's top rows near x = 93 and 825, where it remains as an arc.
    EXPECT_EQ(colourAt(image, 459, 182), grey(180));
    EXPECT_EQ(colourAt(image, 459, 181), kWhite);
    int arcPixels = 0;
    for (int y = 41; y < 60; ++y) {
        for (int x = 80; x < 100; ++x) {
            arcPixels += colourAt(image, x, y) == grey(100) ? 1 : 0;
        }
    }
    EXPECT_GT(arcPixels, 10);
}

// The plan as its two passes are first written: every ring of every sounder,
// then every dot and coverage circle, then the margins, frame and axes.
QImage planAsWritten(const CalcState& doneState, const ResultTable& doneTable,
                     const NumberFormat& format) {
    QImageCanvas canvas(kPlanWidth, kPlanHeight);
    CalcState s = doneState;
    ResultTable tab = doneTable;
    PlanSurface calc{s, tab, format, canvas};
    const std::int64_t n = std::int64_t{s.nmin} * s.mmin;
    const int o2 = s.otstup2;
    const double lines = 6 * s.rP / s.a;
    const std::int64_t lin = lines >= 10 ? truncToInt64(lines) : 10;
    canvas.setBrushClear();
    for (int t = 1; t <= n; ++t) {
        const int x = truncToInt(calc.cellValue(1, t) * s.kof);
        const int y = truncToInt(calc.cellValue(2, t) * s.kof);
        for (std::int64_t r = 1; r <= lin - 1; ++r) {
            const int rho =
                truncToInt(s.rP * s.kof * static_cast<double>(r) / static_cast<double>(lin));
            canvas.setPenColor(grey(static_cast<std::uint8_t>((lin - r) * 200 / lin)));
            canvas.ellipse(o2 + x - rho, o2 + y - rho, o2 + x + rho, o2 + y + rho);
        }
    }
    for (int t = 1; t <= n; ++t) {
        const int x = truncToInt(calc.cellValue(1, t) * s.kof);
        const int y = truncToInt(calc.cellValue(2, t) * s.kof);
        const int R = truncToInt(s.rP * s.kof);
        canvas.setPenColor(kBlack);
        canvas.setBrushColor(kBlack);
        canvas.ellipse(o2 + x - 5, o2 + y - 5, o2 + x + 5, o2 + y + 5);
        canvas.setBrushClear();
        canvas.ellipse(o2 + x - R, o2 + y - R, o2 + x + R, o2 + y + R);
    }
    DrowClear(calc);
    return canvas.image();
}

void expectSamePicture(const QImage& got, const QImage& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size());
    int differing = 0;
    std::string first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                if (differing++ == 0) {
                    first = where(x, y);
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << what << ": first differing pixel " << first;
}

struct RoomCase {
    const char* name;
    Inputs inputs;
};

class CeilingPlanAsWrittenTest : public testing::TestWithParam<RoomCase> {};

TEST_P(CeilingPlanAsWrittenTest, DrawingOnlyWhatReachesTheRoomGivesTheSamePicture) {
    QImageCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    ASSERT_EQ(calc.Raschet(GetParam().inputs).kind, RunOutcome::Kind::Layout);
    expectSamePicture(canvas.image(),
                      planAsWritten(calc.state(), calc.table(), calc.numberFormat()),
                      GetParam().name);
}

Inputs room(const char* length, const char* width, const char* height = "2,6",
            const char* noise = "60", const char* level0 = "98", const char* level90 = "90") {
    return Inputs{length, width, height, noise, level0, level90, Mounting::Ceiling};
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CeilingPlanAsWrittenTest,
    testing::Values(RoomCase{"defaults", Inputs{}}, RoomCase{"threeColumns", room("20", "10", "3")},
                    RoomCase{"elevenByFive", room("30", "12", "4", "70", "100", "88")},
                    // Rings of 8,7 px: two rings share the radius 6.
                    RoomCase{"sharedRingRadius", room("5,5", "3", "1,501")},
                    // Many sounders to a pixel.
                    RoomCase{"soundersSharePixels", room("1000", "1", "1,51")},
                    // 67 rings, most of them far larger than the picture.
                    RoomCase{"manyRings", room("0,5", "0,3")},
                    // The last column rounds to 0,02 m, past the wall at 0,0195 m.
                    RoomCase{"soundersRoundedPastTheWall", room("0,0195", "0,01", "1,5001")}),
    [](const auto& info) { return std::string(info.param.name); });

// A coverage circle or a ring whose radius is about the distance from the
// sounder to the room's far corners: drawn or left out, the picture must be
// the same. Room 5,5 x 3 m, sounder at its middle, 477 px from the corners.
TEST(CeilingPlanAsWritten, CirclesGrazingTheRoomsCornersGiveTheSamePicture) {
    const double kof = 838 / 5.5;
    for (int radius = 468; radius <= 486; ++radius) {
        // Once as the coverage circle, once as the outermost of the nine rings.
        for (const double rP : {(radius + 0.5) / kof, (radius + 0.5) / 0.9 / kof}) {
            QImageCanvas canvas(kPlanWidth, kPlanHeight);
            const NumberFormat comma{","};
            CalcState s;
            ResultTable tab;
            s.a = 5.5;
            s.b = 3;
            s.rP = rP;
            s.nmin = 1;
            s.mmin = 1;
            tab.setCell(0, 1, "1");
            tab.setCell(1, 1, "2,75");
            tab.setCell(2, 1, "1,5");
            PlanSurface plan{s, tab, comma, canvas};
            Drow(plan, Mounting::Ceiling);
            expectSamePicture(canvas.image(), planAsWritten(s, tab, comma),
                              "radius " + std::to_string(radius) + ", rP " + std::to_string(rP));
        }
    }
}

TEST(CeilingPlanAsWritten, RandomRoomsGiveTheSamePicture) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto text = [&](double lo, double hi) {
        return formatReal(roundCents(lo * std::pow(hi / lo, unit(rng))), NumberFormat{","});
    };
    int plans = 0;
    for (int k = 0; plans < 20 && k < 500; ++k) {
        const Inputs in = room(text(0.05, 100).c_str(), text(0.05, 100).c_str(),
                               text(1.51, 8).c_str(), "60", "98", text(85, 98).c_str());
        QImageCanvas canvas(kPlanWidth, kPlanHeight);
        Calculation calc(NumberFormat{","}, canvas);
        if (calc.Raschet(in).kind != RunOutcome::Kind::Layout || calc.table().rowCount() > 3000) {
            continue;
        }
        ++plans;
        expectSamePicture(canvas.image(),
                          planAsWritten(calc.state(), calc.table(), calc.numberFormat()),
                          in.length + " x " + in.width + ", " + in.height + " m, " + in.level90);
    }
    EXPECT_EQ(plans, 20);
}

}  // namespace
}  // namespace sp
