// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage check in the window: the tooltip over the plan, the overlay
// that the plan's menu switches, off until asked for, and the overlay's
// shading of a room that a layout leaves short.

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <string_view>

#include "app/coverage_view.h"
#include "app/plan_picture.h"
#include "app/tform3.h"
#include "app/visual_style.h"
#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "coverage/coverage_text.h"
#include "drawing/plan_scale.h"
#include "modal_watch.h"
#include "tests/support/room_inputs.h"
#include "window_support.h"

namespace {

// The translucent red of a shortfall, not the opaque marks drawn over it.
bool shaded(QRgb premultiplied) {
    const QRgb pixel = qUnpremultiply(premultiplied);
    return qAlpha(pixel) > 60 && qAlpha(pixel) < 120 && qRed(pixel) > 150 && qGreen(pixel) < 40;
}

}  // namespace

class CoverageTest : public QObject {
    Q_OBJECT

private:
    sp::PlanPicture& plan() const { return *window_->findChild<sp::PlanPicture*>("Image1"); }

    // The tooltip that hovering at the plan's pixel brings up; empty when none.
    QString tooltipAt(QPoint pixel) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, pixel, plan().mapToGlobal(pixel));
        QApplication::sendEvent(&plan(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    ModalWatch watch_;
    std::unique_ptr<sp::TForm3> window_;

private Q_SLOTS:
    void cleanup() {
        window_.reset();
        QVERIFY2(watch_.noneUnexpected(), "a modal box opened that the test did not expect");
    }

    void tooltipGivesTheLevelsUnderTheMouse() {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","}, sp::Inputs{});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Off the room there is nothing to tell.
        QCOMPARE(tooltipAt(QPoint(10, 300)), QString());
        QCOMPARE(tooltipAt(QPoint(458, 600)), QString());
        // The default sounder, at 2,75 × 1,5 m, is drawn at (458, 268); 1,1 m
        // above the listening plane it gives 98 − 20 lg 1,1 = 97,2 dB below it.
        const QString below = tooltipAt(QPoint(458, 268));
        QVERIFY2(below.startsWith(QStringLiteral("X = 2,7")), qPrintable(below));
        QVERIFY2(
            below.contains(QStringLiteral("Наибольший уровень от одного оповещателя: 97,2 дБ")),
            qPrintable(below));
        QVERIFY2(below.contains(QStringLiteral("Запас до требуемых 75 дБ: +22,2 дБ")),
                 qPrintable(below));
        // Leaving the room takes the tooltip away.
        QHelpEvent off(QEvent::ToolTip, QPoint(10, 300), plan().mapToGlobal(QPoint(10, 300)));
        QApplication::sendEvent(&plan(), &off);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void overlayIsOffUntilAskedForAndLeavesThePictureAlone() {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","},
                                               sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        QAction& overlay = window_->coverage().overlayAction();
        QVERIFY(!overlay.isChecked());
        QVERIFY(plan().overlay().isNull());
        const QImage picture = plan().picture();

        overlay.trigger();
        QVERIFY(!plan().overlay().isNull());
        QCOMPARE(plan().overlay().size(), picture.size());
        QCOMPARE(plan().picture(), picture);
        // A layout that covers its room: no shading in the room, and the
        // weakest point, a corner, marked in blue.
        const QImage layer = plan().overlay();
        for (int y = 41; y < 340; y += 3) {
            for (int x = 41; x < 870; x += 3) {
                QVERIFY2(!shaded(layer.pixel(x, y)),
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }
        const QRgb corner = layer.pixel(40 + 7, 40);
        QVERIFY(qAlpha(corner) > 0 && qBlue(corner) > qRed(corner));
        // The legend says what the check found.
        QCOMPARE(window_->coverage().verdict(),
                 QStringLiteral("Наименьший уровень 77,3 дБ, запас +2,3 дБ; ниже требуемого 0 % "
                                "площади; наибольший уровень 97,2 дБ"));

        // The overlay follows the runs while it is on, and is gone with the plan.
        window_->findChild<QLineEdit*>("aP")->setText(QStringLiteral("0"));
        QVERIFY(plan().overlay().isNull());
        QVERIFY(!overlay.isEnabled());
        window_->findChild<QLineEdit*>("aP")->setText(QStringLiteral("20"));
        QVERIFY(overlay.isEnabled());
        QVERIFY(!plan().overlay().isNull());
        overlay.trigger();
        QVERIFY(plan().overlay().isNull());
        QCOMPARE(window_->coverage().verdict(), QString());
    }

    // The verdict is the legend's second line, below the room where there is
    // room for the legend, otherwise above the room right of the axes; never
    // in the bottom band where the window's links lie.
    void legendStatesTheVerdictBelowOrAboveTheRoom() {
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation calc(sp::NumberFormat{","}, canvas);
        calc.setHeader();
        for (const char* width : {"3", "12", "23"}) {  // room to spare below, some, none
            calc.Raschet(sp::roomInputs("30", width, sp::Mounting::Ceiling));
            const auto scale = sp::planScaleOf(calc);
            QVERIFY(scale);
            const auto field = sp::soundFieldOf(calc);
            QVERIFY(field);
            const sp::CoverageSurvey survey = field->survey();
            const QSize size(sp::kPlanWidth, sp::kPlanHeight);
            const QImage without = sp::coverageOverlay(*field, *scale, survey, "", size);
            const QImage with = sp::coverageOverlay(
                *field, *scale, survey, sp::overlayVerdict(survey, calc.numberFormat()), size);
            const bool below = std::string_view(width) != "23";
            QCOMPARE(scale->usedHeight() + 36 <= sp::kPlanHeight - 26, below);
            const int line = below ? scale->usedHeight() + 18 : 20;
            int inked = 0;
            for (int y = 0; y < sp::kPlanHeight; ++y) {
                for (int x = 0; x < sp::kPlanWidth; ++x) {
                    if (with.pixel(x, y) != without.pixel(x, y)) {
                        QVERIFY2(y >= line && y < line + 18 && y < sp::kPlanHeight - 26 &&
                                     x >= (below ? 40 : 100),
                                 qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                        ++inked;
                    }
                }
            }
            QVERIFY(inked > 200);
            // The marks' line keeps off the links' band too.
            for (int y = sp::kPlanHeight - 26; y < sp::kPlanHeight; ++y) {
                for (int x = 0; x < sp::kPlanWidth; ++x) {
                    QCOMPARE(qAlpha(without.pixel(x, y)), 0);
                }
            }
        }
    }

    void overlayShadesExactlyWhereTheLevelFallsShort() {
        // The default room's plan, with its one sounder moved to a corner:
        // the far corner is left short.
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation calc(sp::NumberFormat{","}, canvas);
        calc.setHeader();
        calc.Raschet(sp::roomInputs("20", "12", sp::Mounting::Ceiling));
        const auto scale = sp::planScaleOf(calc);
        QVERIFY(scale);
        const sp::CalcState& st = calc.state();
        const sp::SoundField field({st.P0, st.Delta, st.h0}, st.a, st.b, st.N + 15,
                                   {sp::Placement{0, 0, sp::Facing::Down}});
        const sp::CoverageSurvey survey = field.survey();
        QVERIFY(survey.shareBelow > 0.5);
        const QImage layer = sp::coverageOverlay(field, *scale, survey,
                                                 sp::overlayVerdict(survey, calc.numberFormat()),
                                                 QSize(sp::kPlanWidth, sp::kPlanHeight));
        int checked = 0;
        for (int y = 0; y < sp::kPlanHeight; y += 7) {
            for (int x = 0; x < sp::kPlanWidth; x += 7) {
                const auto point = scale->roomPointAt(x, y);
                if (!point) {
                    continue;
                }
                // Away from the two marks, which are drawn over the shading.
                const auto near = [&](const sp::SurveyPoint& p) {
                    const auto at = scale->pixelOf(p.x, p.y);
                    return std::abs(at.x - x) <= 12 && std::abs(at.y - y) <= 12;
                };
                if (near(survey.weakest) || near(survey.loudest)) {
                    continue;
                }
                const bool below = field.highestAt(point->x, point->y) < field.requiredLevel();
                QCOMPARE(shaded(layer.pixel(x, y)), below);
                ++checked;
            }
        }
        QVERIFY(checked > 1000);
    }
};

int main(int argc, char** argv) {
    return windowTestMain<CoverageTest>(argc, argv);
}

#include "coverage_test.moc"
