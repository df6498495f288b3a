// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage check in the window: the tooltip over the plan, the overlay
// that the plan's menu switches, off until asked for, and the overlay's
// shading of a room that a layout leaves short; the survey on a worker
// thread, so that the window answers every event at once, however large the
// layout, and the overlay of a layout gone by never shows.

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

#include "app/calculator/coverage_view.h"
#include "app/calculator/economical_view.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/visual_style.h"
#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "coverage/coverage_text.h"
#include "drawing/plan_scale.h"
#include "economy/economical_layout.h"
#include "modal_watch.h"
#include "model/polygon.h"
#include "tests/support/room_inputs.h"
#include "window_support.h"

Q_DECLARE_METATYPE(sp::Polygon)

namespace {

// The translucent red of a shortfall, not the opaque marks drawn over it.
bool shaded(QRgb premultiplied) {
    const QRgb pixel = qUnpremultiply(premultiplied);
    return qAlpha(pixel) > 60 && qAlpha(pixel) < 120 && qRed(pixel) > 150 && qGreen(pixel) < 40;
}

// The longest that the window's thread may take for one event, s: a run of
// some 94 000 sounders fits, the survey and the search of them do not. The
// sanitizers make the run itself a few times slower (a quarter of a second
// under Clang's), and the survey and the search take seconds under them.
// The Windows build under Wine took 110 ms of processor time for the run on
// the 2-core machine: there it has twice the room.
#ifdef SP_SANITIZED
constexpr double kLongestEventSeconds = 1.0;
#elif defined(_WIN32)
constexpr double kLongestEventSeconds = 0.2;
#else
constexpr double kLongestEventSeconds = 0.1;
#endif

// Processor time of the calling thread, s.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The application, timing every event that the window's thread handles from
// the outside in (an event sent while another is handled counts with it):
// input, paint, timer and the results that workers post alike. Processor
// time measures the work of the thread, which other programs on a busy
// machine do not stretch; wall time is reported beside it.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Longest {
        double cpu = 0;    // s
        double wall = 0;   // s
        QString what;      // the event and its receiver
        QString wallWhat;  // the same, of the longest in wall time
    };

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0 || QThread::currentThread() != thread()) {
            return QApplication::notify(receiver, event);
        }
        ++depth_;
        const double cpu = threadSeconds();
        const auto wall = std::chrono::steady_clock::now();
        const QEvent::Type type = event->type();
        const bool done = QApplication::notify(receiver, event);
        const double cpuSpent = threadSeconds() - cpu;
        const double wallSpent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        --depth_;
        const auto what = [&] {
            return QStringLiteral("event %1 to %2")
                .arg(static_cast<int>(type))
                .arg(QString::fromLatin1(receiver->metaObject()->className()));
        };
        if (cpuSpent > longest_.cpu) {
            longest_.cpu = cpuSpent;
            longest_.what = what();
        }
        if (wallSpent > longest_.wall) {
            longest_.wall = wallSpent;
            longest_.wallWhat = what();
        }
        ++events_;
        return done;
    }

    void restartTiming() {
        longest_ = {};
        events_ = 0;
    }
    const Longest& longest() const { return longest_; }
    int events() const { return events_; }

private:
    int depth_ = 0;
    Longest longest_;
    int events_ = 0;
};

}  // namespace

class CoverageTest : public QObject {
    Q_OBJECT

private:
    sp::PlanPicture& plan() const { return *window_->findChild<sp::PlanPicture*>("Image1"); }

    // Waits until the overlay states the survey of what the plan shows.
    bool surveyed() {
        return QTest::qWaitFor([&] { return !window_->coverage().computing(); }, 20000);
    }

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
        QVERIFY(surveyed());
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
        QVERIFY(surveyed());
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
            // While the survey runs, the legend's first line says so and
            // nothing else is drawn.
            const QImage computing = sp::coverageInProgress(*scale, size);
            int said = 0;
            for (int y = 0; y < sp::kPlanHeight; ++y) {
                for (int x = 0; x < sp::kPlanWidth; ++x) {
                    if (qAlpha(computing.pixel(x, y)) != 0) {
                        const int first = below ? scale->usedHeight() : 2;
                        QVERIFY2(y >= first && y < first + 18 && x >= (below ? 40 : 100),
                                 qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                        ++said;
                    }
                }
            }
            QVERIFY(said > 200);
            // The marks' line keeps off the links' band too.
            for (int y = sp::kPlanHeight - 26; y < sp::kPlanHeight; ++y) {
                for (int x = 0; x < sp::kPlanWidth; ++x) {
                    QCOMPARE(qAlpha(without.pixel(x, y)), 0);
                }
            }
        }
    }

    // Typed faster than the surveys run: a survey of a room gone by never
    // shows, and the overlay ends on the figures of the last room.
    void surveysOfRoomsGoneByAreDropped() {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","},
                                               sp::roomInputs("60", "40", sp::Mounting::Ceiling));
        QVERIFY(showActive(*window_));
        window_->coverage().overlayAction().trigger();
        QVERIFY(surveyed());
        QStringList verdicts;
        connect(&window_->coverage(), &sp::CoverageView::overlayChanged, this, [&] {
            if (!window_->coverage().verdict().isEmpty()) {
                verdicts.append(window_->coverage().verdict());
            }
        });
        // Noise 7, then 70: no event is handled between the keys, so that
        // every survey but the last is of a room gone by when it lands.
        auto* noise = findControl<QLineEdit>(*window_, "sP");
        noise->setFocus();
        noise->selectAll();
        QTest::keyClicks(noise, QStringLiteral("70"));
        QCOMPARE(noise->text(), QStringLiteral("70"));
        QVERIFY(window_->coverage().computing());
        QVERIFY(surveyed());

        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation calc(sp::NumberFormat{","}, canvas);
        sp::Inputs last = sp::roomInputs("60", "40", sp::Mounting::Ceiling);
        last.noise = "70";
        calc.Raschet(last);
        const QString expected = QString::fromStdString(
            sp::overlayVerdict(*sp::surveyCoverage(calc), calc.numberFormat()));
        last.noise = "7";
        calc.Raschet(last);
        QVERIFY(QString::fromStdString(sp::overlayVerdict(*sp::surveyCoverage(calc),
                                                          calc.numberFormat())) != expected);
        QCOMPARE(verdicts, QStringList{expected});
        QCOMPARE(window_->coverage().verdict(), expected);
    }

    // A layout near the size bound with both overlays on, the survey and the
    // search on worker threads: every event that the window's thread
    // handles, the mounting's click and each typed key included, ends within
    // a tenth of a second; then the overlay states the figures of the
    // alternative on show.
    void windowAnswersEveryEventAtOnceWithBothOverlaysOn() {
        window_ = std::make_unique<sp::TForm3>(
            sp::NumberFormat{","}, sp::roomInputs("3000", "2000", sp::Mounting::Ceiling));
        QVERIFY(showActive(*window_));
        window_->coverage().overlayAction().trigger();
        window_->economical().toggle().trigger();
        QVERIFY(window_->coverage().overlayAction().isChecked());
        const auto settled = [&] {
            const sp::EconomicalView& economical = window_->economical();
            return economical.shown().alternative() && economical.current() &&
                   !window_->coverage().computing();
        };
        QVERIFY(QTest::qWaitFor(settled, 60000));
        // While the legend says that the check is being computed, it states
        // no figures.
        int inProgress = 0;
        connect(&window_->coverage(), &sp::CoverageView::overlayChanged, this, [&] {
            if (window_->coverage().computing()) {
                ++inProgress;
                QVERIFY(window_->coverage().verdict().isEmpty());
                QVERIFY(!plan().overlay().isNull());
            }
        });

        // To the wall, where the room gets no layout, and back; then ",24"
        // typed after the length, each key a run of some 94 000 sounders.
        auto& app = static_cast<TimedApplication&>(*qApp);
        app.restartTiming();
        for (const char* name : {"PotolokItem1", "PotolokItem0"}) {
            auto* item = findControl<QRadioButton>(*window_, name);
            QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(8, item->height() / 2));
            QVERIFY(item->isChecked());
        }
        auto* length = findControl<QLineEdit>(*window_, "aP");
        length->setFocus();
        length->end(false);
        QTest::keyClicks(length, QStringLiteral(",24"));
        QCOMPARE(length->text(), QStringLiteral("3000,24"));
        QVERIFY(QTest::qWaitFor(settled, 60000));
        const TimedApplication::Longest longest = app.longest();
        qInfo(
            "%d events; the longest took %.1f ms of processor time (%s), the longest %.1f ms "
            "of wall time (%s); the legend said %d times that the check was being computed",
            app.events(), longest.cpu * 1000, qPrintable(longest.what), longest.wall * 1000,
            qPrintable(longest.wallWhat), inProgress);
        QVERIFY2(longest.cpu < kLongestEventSeconds, qPrintable(longest.what));

        // The overlay states the survey of the alternative of the last room.
        const sp::Inputs typed{"3000,24", "2000", "2,6", "60", "98", "90", sp::Mounting::Ceiling};
        sp::NullCanvas runCanvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation run(sp::NumberFormat{","}, runCanvas);
        sp::Calculation alternative(sp::NumberFormat{","}, canvas);
        QCOMPARE(run.Raschet(typed).kind, sp::RunOutcome::Kind::Layout);
        const std::optional<sp::EconomicalLayout> layout = sp::economicalLayout(run);
        QVERIFY(layout);
        sp::showEconomical(alternative, run, *layout);
        QCOMPARE(findControl<QLabel>(*window_, "Label6")->text(),
                 QString::fromStdString(alternative.status()));
        QCOMPARE(window_->coverage().verdict(),
                 QString::fromStdString(sp::overlayVerdict(*sp::surveyCoverage(alternative),
                                                           alternative.numberFormat())));
        QCOMPARE(window_->coverage().note(),
                 QStringLiteral("Экономный вариант: %1 шт.").arg(layout->sounders.size()));
    }

    void overlayShadesExactlyWhereTheLevelFallsShort_data() {
        QTest::addColumn<sp::Polygon>("outline");
        QTest::newRow("rectangle") << sp::Polygon{};
        // A shaped room: the notch of its L is no room, and is never shaded.
        QTest::newRow("anL") << sp::Polygon{{0, 0}, {20, 0}, {20, 5}, {8, 5}, {8, 12}, {0, 12}};
    }

    void overlayShadesExactlyWhereTheLevelFallsShort() {
        QFETCH(sp::Polygon, outline);
        // The room's plan, with one sounder in a corner: the far corner is
        // left short.
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation calc(sp::NumberFormat{","}, canvas);
        sp::Inputs inputs = sp::roomInputs("20", "12", sp::Mounting::Ceiling);
        inputs.outline = outline;
        calc.Raschet(inputs);
        const auto scale = sp::planScaleOf(calc);
        QVERIFY(scale);
        const sp::CalcState& st = calc.state();
        const sp::SoundField field({st.P0, st.Delta, st.h0}, st.a, st.b, st.N + 15,
                                   {sp::Placement{0, 0, sp::Facing::Down}}, outline);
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
                const auto nearMark = [&](const sp::SurveyPoint& p) {
                    const auto at = scale->pixelOf(p.x, p.y);
                    return std::abs(at.x - x) <= 12 && std::abs(at.y - y) <= 12;
                };
                if (nearMark(survey.weakest) || nearMark(survey.loudest)) {
                    continue;
                }
                const bool below = field.highestAt(point->x, point->y) < field.requiredLevel() &&
                                   (outline.empty() || sp::contains(outline, {point->x, point->y}));
                QCOMPARE(shaded(layer.pixel(x, y)), below);
                ++checked;
            }
        }
        QVERIFY(checked > 1000);
    }
};

int main(int argc, char** argv) {
    return windowTestMain<CoverageTest, TimedApplication>(argc, argv);
}

#include "coverage_test.moc"
