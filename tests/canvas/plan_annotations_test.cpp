// SPDX-License-Identifier: GPL-3.0-or-later
// The report plan's dimensions and scale bar: drawn on pixels, every mark
// of them lies on the plan's white ground, off the room, its content and the
// axis arrows, and within the size they claim; the bar's length is round and
// as long on paper as it says; the texts read back from the report and from
// the vector plans that take them, which otherwise stay the picture.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "drawing/plan_scale.h"
#include "qt/locale_format.h"
#include "qt/plan_annotations.h"
#include "qt/plan_export.h"
#include "tests/support/pdf_text.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

using testing_support::collapsed;
using testing_support::pdfPageTexts;

struct RoomRun {
    explicit RoomRun(const Inputs& in) : inputs(in) { outcome = calc.Raschet(inputs); }
    Inputs inputs;
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{systemNumberFormat(), canvas};
    RunOutcome outcome;
};

// A number as the user's format writes it, from its text with a comma.
std::string decimal(std::string comma) {
    if (systemNumberFormat().decimalSeparator != ",") {
        std::replace(comma.begin(), comma.end(), ',', '.');
    }
    return comma;
}

struct RoomCase {
    const char* name;
    Inputs inputs;
    const char* alongX;  // the sides' lengths as the dimensions write them
    const char* alongY;
};

void PrintTo(const RoomCase& room, std::ostream* out) {
    *out << room.name;
}

const RoomCase kRooms[] = {
    {"Defaults", Inputs{}, "5,5", "3"},
    {"Ceiling30x12", roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88"), "30", "12"},
    {"WidthLonger", roomInputs("8", "12"), "12", "8"},
    {"WallNearlySquare", roomInputs("30,5", "23,5", Mounting::Wall), "30,5", "23,5"},
    // Too narrow for Y's length along its line: it goes across.
    {"Corridor", roomInputs("60", "2", Mounting::Wall, "3", "55"), "60", "2"},
    // A room a line thick on the plan.
    {"LongCorridor", roomInputs("20000", "3", Mounting::Wall), "20000", "3"},
};

class PlanAnnotationsOnPixels : public testing::TestWithParam<RoomCase> {};

// The plan at the report's size of about 8 pixels a millimetre, alone and
// annotated, as the report lays them out in a space of 178 × 120 mm.
TEST_P(PlanAnnotationsOnPixels, MarkOnlyTheWhiteGroundWithinTheirSize) {
    const RoomRun run(GetParam().inputs);
    ASSERT_EQ(run.outcome.kind, RunOutcome::Kind::Layout);
    constexpr double kPerMm = 8;
    QImage plain(1500, 1100, QImage::Format_RGB32);
    plain.setDotsPerMeterX(static_cast<int>(kPerMm * 1000));
    plain.setDotsPerMeterY(static_cast<int>(kPerMm * 1000));
    const PlanAnnotations notes(run.calc, plain, kPerMm);
    ASSERT_TRUE(notes.shows());
    const PlanAnnotations::Fit fit = notes.fit(QSizeF(178 * kPerMm, 120 * kPerMm));
    ASSERT_LE(fit.size.width(), 178 * kPerMm + 1e-6);
    ASSERT_LE(fit.size.height(), 120 * kPerMm + 1e-6);
    const QPointF origin(20, 20);
    const auto scale = planScaleOf(run.calc);
    ASSERT_TRUE(scale);

    plain.fill(Qt::white);
    {
        // As the report draws it: the part of the picture the plan uses.
        QPainter painter(&plain);
        painter.translate(origin);
        painter.scale(fit.scale, fit.scale);
        painter.setClipRect(QRectF(0, 0, scale->usedWidth(), scale->usedHeight()));
        drawPlan(painter, PlanSource{run.inputs, run.calc});
    }
    QImage annotated = plain.copy();
    {
        QPainter painter(&annotated);
        painter.setRenderHint(QPainter::Antialiasing);
        notes.paint(painter, origin, fit.scale);
    }

    const CalcState& st = run.calc.state();
    const PlanScale::Pixel far = scale->pixelOf(st.a, st.b);
    const QRectF room(origin.x() + 40 * fit.scale, origin.y() + 40 * fit.scale,
                      (static_cast<double>(far.x) - 40) * fit.scale,
                      (static_cast<double>(far.y) - 40) * fit.scale);
    const QRectF size(origin, fit.size);
    long marks = 0;
    long below = 0;
    long right = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (std::abs(qGray(annotated.pixel(x, y)) - qGray(plain.pixel(x, y))) < 40) {
                continue;
            }
            ++marks;
            const QPointF at(x + 0.5, y + 0.5);
            ASSERT_TRUE(size.adjusted(-1, -1, 1, 1).contains(at)) << x << ", " << y;
            ASSERT_FALSE(room.adjusted(1, 1, -1, -1).contains(at)) << x << ", " << y;
            // The ground they lie on has no ink: not the frame, an axis
            // arrow or its letter. (Off the room that is all there is; the
            // zones under the white margins show only as the faintest seams
            // where two margins meet, along the room's sides.)
            ASSERT_GT(qGray(plain.pixel(x, y)), 200) << x << ", " << y;
            below += at.y() > room.bottom() ? 1 : 0;
            right += at.x() > room.right() && at.y() <= room.bottom() + kPerMm ? 1 : 0;
        }
    }
    EXPECT_GT(below, 500);
    EXPECT_GT(right, 100);
    EXPECT_GT(marks, below);
}

TEST_P(PlanAnnotationsOnPixels, ReadBackFromTheReport) {
    const RoomRun run(GetParam().inputs);
    std::string text;
    for (const std::string& page :
         pdfPageTexts(reportPdf(PlanSource{run.inputs, run.calc}, QDate(2026, 12, 15)))) {
        text += collapsed(page);
    }
    const QString all = QString::fromStdString(text);
    for (const char* length : {GetParam().alongX, GetParam().alongY}) {
        // pdftotext may join a word written along a line to its unit.
        const QString pattern = QStringLiteral(" %1 ?м ").arg(
            QRegularExpression::escape(QString::fromStdString(decimal(length))));
        EXPECT_TRUE(all.contains(QRegularExpression(pattern))) << length << "\n" << text;
    }
    // The bar: its 0, then a round length.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral(" 0 (1|2|5)0*([,.]0*[125])? ?м "))))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Rooms, PlanAnnotationsOnPixels, testing::ValuesIn(kRooms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanAnnotations, BarIsOneTwoOrFiveTimesAPowerOfTenWithinItsMostLength) {
    const RoomRun run(Inputs{});
    const QImage device(10, 10, QImage::Format_RGB32);
    const PlanAnnotations notes(run.calc, device, 1);  // a unit a millimetre
    struct Case {
        double perMetre;
        double metres;
    };
    // Within 40 mm: 40 / perMetre metres at most.
    for (const Case c : {Case{39, 1}, Case{40, 1}, Case{41, 0.5}, Case{4, 10}, Case{20, 2},
                         Case{7.9, 5}, Case{8.1, 2}, Case{0.004, 10000}, Case{0.0041, 5000},
                         Case{1e6, 2e-5}, Case{1e-9, 2e10}}) {
        EXPECT_DOUBLE_EQ(notes.barLength(c.perMetre), c.metres) << c.perMetre;
    }
    for (double perMetre = 0.001; perMetre < 1e4; perMetre *= 1.37) {
        const double length = notes.barLength(perMetre) * perMetre;
        EXPECT_LE(length, PlanAnnotations::kBarMostMm * (1 + 1e-9)) << perMetre;
        EXPECT_GT(length, PlanAnnotations::kBarMostMm / 2.5 * (1 - 1e-9)) << perMetre;
    }
}

TEST(PlanAnnotations, VectorPlansTakeThemOnlyWhenAsked) {
    const RoomRun run(roomInputs("30,5", "23,5", Mounting::Wall));
    const PlanSource source{run.inputs, run.calc, nullptr, "Зал № 2"};
    // The SVG with them: the picture where it was, under the name's strip,
    // and their texts; without them, the picture's size and no text.
    const QByteArray plain = planSvg(source);
    const QByteArray dimensioned = planSvg(source, PlanExtras::Dimensions);
    EXPECT_EQ(plain.indexOf(" м<"), -1);
    const QString svg = QString::fromUtf8(dimensioned);
    for (const std::string& expected :
         {std::string("Зал № 2"), decimal("30,5") + " м", decimal("23,5") + " м"}) {
        EXPECT_TRUE(svg.contains(QString::fromStdString(">" + expected + "<"))) << expected;
    }
    // The bar's ends: 0 and its length, 5 m at the picture's scale.
    EXPECT_TRUE(svg.contains(QStringLiteral(">0<")));
    EXPECT_TRUE(svg.contains(QStringLiteral(">5 м<")));
    QSvgRenderer plainRenderer(plain);
    QSvgRenderer renderer(dimensioned);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(plainRenderer.viewBox(), QRect(0, 0, kPlanWidth, kPlanHeight));
    EXPECT_EQ(renderer.viewBox().topLeft(), QPoint(0, 0));
    const QSize size = renderer.viewBox().size();
    EXPECT_GE(size.width(), kPlanWidth);
    EXPECT_GT(size.height(), kPlanHeight);
    QImage a(kPlanWidth, kPlanHeight, QImage::Format_RGB32);
    a.fill(Qt::white);
    QImage b(size, QImage::Format_RGB32);
    b.fill(Qt::white);
    {
        QPainter painter(&a);
        plainRenderer.render(&painter, QRectF(0, 0, kPlanWidth, kPlanHeight));
    }
    {
        QPainter painter(&b);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    // The same room, moved down by the name's strip.
    const auto scale = planScaleOf(run.calc);
    ASSERT_TRUE(scale);
    const PlanScale::Pixel near = scale->pixelOf(0, 0);
    const PlanScale::Pixel far = scale->pixelOf(run.calc.state().a, run.calc.state().b);
    int shift = -1;
    for (int dy = 0; dy <= size.height() - kPlanHeight && shift < 0; ++dy) {
        bool same = true;
        for (auto y = near.y; y < far.y && same; y += 3) {
            for (auto x = near.x; x < far.x && same; x += 3) {
                same = a.pixel(static_cast<int>(x), static_cast<int>(y)) ==
                       b.pixel(static_cast<int>(x), static_cast<int>(y) + dy);
            }
        }
        shift = same ? dy : -1;
    }
    EXPECT_GT(shift, 10) << "the picture under a strip for the name";

    // The PDF: the same texts, read back.
    const QByteArray pdf = planPdf(source, PlanExtras::Dimensions);
    const std::vector<std::string> pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::string text = collapsed(pages[0]);
    for (const std::string& expected :
         {std::string(" Зал № 2 "), " " + decimal("30,5") + " м ", std::string(" 0 ")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    for (const QString& pattern : {QStringLiteral(" 23[,.]5 ?м "), QStringLiteral(" 5 ?м ")}) {
        EXPECT_TRUE(QString::fromStdString(text).contains(QRegularExpression(pattern)))
            << pattern.toStdString() << "\n"
            << text;
    }
    // Without them: the axes' letters alone.
    EXPECT_EQ(collapsed(pdfPageTexts(planPdf(source))[0]), " X Y ");
}

}  // namespace
}  // namespace sp
