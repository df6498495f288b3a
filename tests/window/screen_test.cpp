// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screen it is shown on, run once per screen (SP_TEST_SCREEN
// and QT_SCALE_FACTOR): a desktop that holds the designed client area, a
// 1366 x 768 laptop, and a 1920 x 1080 laptop at 150 % (1280 x 720 logical
// pixels at a device pixel ratio of 1,5). Where the screen holds it, the
// window is the designed area and cannot be resized; where not, it fits the
// screen and every control can be scrolled to. The plan is drawn for the
// screen's device pixels, while what is copied and saved stays the plan's own
// picture.

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/help_page.h"
#include "app/shared/help_window.h"
#include "core/calculation.h"
#include "modal_watch.h"
#include "qt/qimage_canvas.h"
#include "window_support.h"

namespace {

const QSize kDesigned(918, 798);

// Every control of the layout and both links.
const char* const kControls[] = {"GroupBox2", "aP",     "bP",      "cP",          "sP",
                                 "GroupBox1", "EP0",    "EP90",    "Potolok",     "Tab",
                                 "Label6",    "Image1", "Label40", "ProjectLabel"};

}  // namespace

class ScreenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<sp::TForm3> window_;
    std::unique_ptr<ModalWatch> watch_;

    QScrollArea& scroll() const { return *findControl<QScrollArea>(*window_, "clientScroll"); }

private Q_SLOTS:
    void init() {
        watch_ = std::make_unique<ModalWatch>();
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","});
        QVERIFY(showActive(*window_));
    }

    void cleanup() {
        window_.reset();
        QVERIFY(watch_->noneUnexpected());
        watch_.reset();
    }

    void windowFitsTheScreen() {
        const QRect available = window_->screen()->availableGeometry();
        QVERIFY2(available.contains(window_->frameGeometry()),
                 qPrintable(QStringLiteral("window %1 x %2 on %3 x %4")
                                .arg(window_->frameGeometry().width())
                                .arg(window_->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        const bool holdsTheDesign = available.width() >= kDesigned.width() + 8 &&
                                    available.height() >= kDesigned.height() + 36;
        if (holdsTheDesign) {
            // The designed window: its client area, fixed, nothing to scroll.
            QCOMPARE(window_->size(), kDesigned);
            QCOMPARE(window_->minimumSize(), kDesigned);
            QCOMPARE(window_->maximumSize(), kDesigned);
            QVERIFY(!scroll().verticalScrollBar()->isVisible());
            QVERIFY(!scroll().horizontalScrollBar()->isVisible());
        } else {
            // Smaller than designed, the area scrolls up and down but shows
            // its whole width.
            QVERIFY(window_->height() < kDesigned.height());
            QVERIFY(scroll().verticalScrollBar()->isVisible());
            QVERIFY(!scroll().horizontalScrollBar()->isVisible());
            QVERIFY(window_->maximumSize().width() >= kDesigned.width());
        }
    }

    void everyControlCanBeReached() {
        for (const char* name : kControls) {
            QWidget* control = findControl<QWidget>(*window_, name);
            scroll().ensureWidgetVisible(control, 0, 0);
            const QRect shown(control->mapTo(scroll().viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(scroll().viewport()->rect().contains(shown), name);
            QVERIFY2(control->isVisible(), name);
        }
        // Scrolled to, the help link answers a click.
        auto* notice = findControl<QLabel>(*window_, "Label40");
        scroll().ensureWidgetVisible(notice, 0, 0);
        QTest::mouseClick(notice, Qt::LeftButton);
        auto* help = window_->findChild<sp::HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->page(), sp::helpPagePath(QCoreApplication::applicationDirPath()));
        QVERIFY(window_->screen()->availableGeometry().contains(help->frameGeometry()));
        help->close();
    }

    void planIsDrawnForTheScreensPixels() {
        const auto& plan = *findControl<sp::PlanPicture>(*window_, "Image1");
        const double ratio = plan.devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0);
        // What is copied and saved is the plan's own picture, as a run draws it.
        sp::QImageCanvas own(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation calc(sp::NumberFormat{","}, own);
        calc.Raschet(sp::Inputs{});
        QCOMPARE(plan.picture(), own.image());
        const QImage& shown = plan.shownPicture();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QCOMPARE(shown.size(),
                 QSize(qCeil(sp::kPlanWidth * ratio), qCeil(sp::kPlanHeight * ratio)));
        if (ratio == 1.0) {
            QCOMPARE(shown, own.image());
            return;
        }
        // Crisp: the room's top edge is a black line of whole device pixels
        // with white above it, where an enlarged picture would blur it.
        const int column = 300;
        int edge = 0;
        while (edge < own.image().height() && own.image().pixel(column, edge) != qRgb(0, 0, 0)) {
            ++edge;
        }
        QVERIFY(edge < own.image().height());
        const int deviceColumn = qFloor(column * ratio);
        const int deviceEdge = qFloor(edge * ratio);
        QCOMPARE(shown.pixel(deviceColumn, deviceEdge), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(deviceColumn, deviceEdge - 1), qRgb(255, 255, 255));
    }

    void f1ShowsTheHelpPage() {
        QTest::keyClick(window_.get(), Qt::Key_F1);
        auto* help = window_->findChild<sp::HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QVERIFY(help->browser().toPlainText().contains(
            QStringLiteral("Расчет количества оповещателей")));
        QVERIFY(help->browser().toPlainText().contains(QStringLiteral("большей")));
    }
};

int main(int argc, char** argv) {
    return windowTestMain<ScreenTest>(argc, argv);
}

#include "screen_test.moc"
