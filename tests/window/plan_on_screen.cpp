// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of the default room as a real screen shows it: the calculator is
// shown as the program shows it, with the desktop's own platform plugin (X11
// on Linux, Windows on Windows), and the plan is read back from the screen's
// pixels. Given the Linux program's picture, the Windows program's must have
// the same pixels everywhere except where text is drawn, whose font is the
// desktop's.
//
//   sp_plan_on_screen SEEN.png              writes what the screen shows
//   sp_plan_on_screen SEEN.png LINUX.png    and compares it with LINUX.png

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/visual_style.h"
#include "core/calculation.h"
#include "qt/locale_format.h"
#include "qt/utf8_text.h"
#include "tests/support/recording_canvas.h"

namespace {

// Where the plan's texts are, each box grown to hold the text in any of the
// desktops' fonts of its size.
QRegion textAreas(const sp::Inputs& inputs, const sp::NumberFormat& format, const QFont& font) {
    sp::RecordingCanvas recording(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(format, recording);
    calc.Raschet(inputs);
    const QFontMetrics metrics(font);
    QRegion areas;
    for (const auto& call : recording.callsOf(sp::RecordingCanvas::Op::TextOut)) {
        const QRect box = metrics.boundingRect(sp::qs(call.text));
        areas += QRect(call.x1, call.y1, box.width() * 3 / 2 + 6, box.height() + 6)
                     .adjusted(-3, -3, 0, 0);
    }
    return areas;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: sp_plan_on_screen SEEN.png [LINUX.png]\n", stderr);
        return 64;
    }
    QApplication app(argc, argv);
    sp::loadInterfaceFonts();
    sp::applyVisualStyle(app, QString::fromLatin1(sp::kVisualStyleName));
    const sp::NumberFormat format = sp::systemNumberFormat();
    sp::TForm3 window(format);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("the window was never shown\n", stderr);
        return 1;
    }
    // The desktop settles: the frame, the first paint, a move.
    QTest::qWait(1500);
    const auto* plan = window.findChild<sp::PlanPicture*>(QStringLiteral("Image1"));
    if (plan == nullptr) {
        std::fputs("no plan\n", stderr);
        return 1;
    }
    const QPoint at = plan->mapToGlobal(QPoint(0, 0)) - window.screen()->geometry().topLeft();
    const QImage seen = window.screen()
                            ->grabWindow(0, at.x(), at.y(), plan->width(), plan->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (!seen.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 2) {
        return 0;
    }
    const QImage linux =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (linux.size() != seen.size()) {
        std::fprintf(stderr, "the plan is %d x %d here and %d x %d on Linux\n", seen.width(),
                     seen.height(), linux.width(), linux.height());
        return 1;
    }
    QRegion text = textAreas(window.fieldInputs(), format, plan->font());
    // The links that stand over the plan's corners are texts too.
    for (const QWidget* over : window.findChildren<QWidget*>()) {
        if (over != plan && over->isVisible() && !over->isAncestorOf(plan) &&
            !plan->isAncestorOf(over)) {
            const QRect box(over->mapTo(&window, QPoint(0, 0)), over->size());
            text += box.translated(-plan->mapTo(&window, QPoint(0, 0))).intersected(plan->rect());
        }
    }
    std::printf("%d text boxes, %d x %d pixels in all\n", text.rectCount(),
                text.boundingRect().width(), text.boundingRect().height());
    long compared = 0;
    long differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (text.contains(QPoint(x, y))) {
                continue;
            }
            ++compared;
            if (seen.pixel(x, y) != linux.pixel(x, y)) {
                if (differing++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
    }
    std::printf("%ld pixels compared outside the texts, %ld differ\n", compared, differing);
    if (differing > 0) {
        std::fprintf(stderr, "first at %d, %d: %08x here, %08x on Linux\n", first.x(), first.y(),
                     seen.pixel(first), linux.pixel(first));
        return 1;
    }
    // Most of the plan lies outside its texts; a plan of texts alone would
    // prove nothing.
    return compared > static_cast<long>(seen.width()) * seen.height() / 2 ? 0 : 1;
}
