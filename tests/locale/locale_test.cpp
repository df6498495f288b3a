// SPDX-License-Identifier: GPL-3.0-or-later
// What a user of each desktop locale reads. The window is built as the
// program builds it, with the number format of the locale it runs under, and
// every text with a number in it is checked exactly: the status line, the
// table, a tooltip, the overlay's verdict, the copied table, the CSV file and
// the report as a PDF reader extracts its text. The test's main has checked
// that the C library's locale is the pinned one, as on a real desktop, so a
// number written through the C library would show here.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cstdlib>
#include <memory>

#include "app/calculator/coverage_view.h"
#include "app/calculator/export_commands.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "modal_watch.h"
#include "qt/locale_format.h"
#include "tests/support/readers.h"
#include "window_support.h"

namespace {

// The 24 × 12 m room of a 105/95 dB sounder at 3 m in 65 dB of noise: six
// sounders on whole metres, and figures with decimals around them.
const sp::Inputs kExample{"24", "12", "3", "65", "105", "95", sp::Mounting::Ceiling};

// The separators that a user of the pinned locale expects: the decimal one,
// and the list separator of spreadsheets (";" where the decimal one is ",").
struct Separators {
    QString decimal;
    QString list;
};

Separators expectedSeparators() {
    const QString pinned = QString::fromLocal8Bit(std::getenv("SP_TEST_LOCALE"));
    if (pinned == QLatin1String("en_US.UTF-8")) {
        return {QStringLiteral("."), QStringLiteral(",")};
    }
    // ru_RU, de_DE, the default ru_RU, and English with Russian numbers.
    return {QStringLiteral(","), QStringLiteral(";")};
}

// The text with {d} and {l} replaced by the locale's decimal and list
// separators.
QString local(QString text) {
    const Separators s = expectedSeparators();
    return text.replace(QLatin1String("{d}"), s.decimal).replace(QLatin1String("{l}"), s.list);
}

QString cell(const sp::TForm3& window, int row, int column) {
    const QAbstractItemModel* model = findControl<QTableView>(window, "Tab")->model();
    return model->index(row, column).data().toString();
}

}  // namespace

class LocaleTest : public QObject {
    Q_OBJECT

private:
    sp::TForm3& open(const sp::Inputs& inputs) {
        window_ = std::make_unique<sp::TForm3>(sp::systemNumberFormat(), inputs);
        window_->exports().setDialogAnswers({.savePath = [this](const sp::FileRequest&) {
            return std::optional<sp::ChosenFile>({saveTo_, 0});
        }});
        return *window_;
    }

    QByteArray saved(QAction& command, const QString& name) {
        saveTo_ = dir_.filePath(name);
        command.trigger();
        if (!filesDone(window_->exports().fileJobs())) {
            return {};
        }
        QFile file(saveTo_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString saveTo_;
    ModalWatch watch_;
    std::unique_ptr<sp::TForm3> window_;

private Q_SLOTS:
    void cleanup() {
        window_.reset();
        QVERIFY2(watch_.noneUnexpected(), "a modal box opened that the test did not expect");
    }

    void statusLineAndTable() {
        sp::TForm3& window = open(kExample);
        QCOMPARE(findControl<QLabel>(window, "Label6")->text(),
                 local(QStringLiteral("Количество оповещателей - 6. Радиус зоны - 6{d}02м.")));
        QCOMPARE(cell(window, 0, 1), QStringLiteral("4"));
        QCOMPARE(cell(window, 0, 2), QStringLiteral("3"));
        QCOMPARE(cell(window, 5, 1), QStringLiteral("20"));

        sp::TForm3& defaults = open(sp::Inputs{});
        QCOMPARE(findControl<QLabel>(defaults, "Label6")->text(),
                 local(QStringLiteral("Количество оповещателей - 1. Радиус зоны - 5{d}66м.")));
        QCOMPARE(cell(defaults, 0, 1), local(QStringLiteral("2{d}75")));
        QCOMPARE(cell(defaults, 0, 2), local(QStringLiteral("1{d}5")));
    }

    void tooltipAndOverlayVerdict() {
        sp::TForm3& window = open(kExample);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto& plan = *findControl<sp::PlanPicture>(window, "Image1");
        const QPoint pixel(123, 211);
        QHelpEvent help(QEvent::ToolTip, pixel, plan.mapToGlobal(pixel));
        QApplication::sendEvent(&plan, &help);
        QCOMPARE(QToolTip::text(),
                 local(QStringLiteral("X = 2{d}39 м, Y = 4{d}91 м\n"
                                      "Наибольший уровень от одного оповещателя: 89{d}2 дБ\n"
                                      "Суммарный уровень: 90{d}6 дБ\n"
                                      "Запас до требуемых 80 дБ: +9{d}2 дБ")));
        QToolTip::hideText();

        window.coverage().overlayAction().trigger();
        // The survey runs on a worker; its figures come back to the window.
        QTRY_COMPARE_WITH_TIMEOUT(
            window.coverage().verdict(),
            local(QStringLiteral("Наименьший уровень 82{d}5 дБ, запас +2{d}5 дБ; ниже "
                                 "требуемого 0 % площади; наибольший уровень 101{d}5 дБ")),
            10000);
    }

    void copiedAndSavedTable() {
        sp::TForm3& window = open(sp::Inputs{});
        window.exports().copyTable().trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 local(QStringLiteral("\tX, м\tY, м\n1\t2{d}75\t1{d}5\n")));

        // The file names the number column and quotes every field with a
        // decimal or a list separator.
        QCOMPARE(
            saved(window.exports().saveTable(), QStringLiteral("t.csv")),
            QByteArray("\xEF\xBB\xBF") +
                local(QStringLiteral("№{l}\"X, м\"{l}\"Y, м\"\r\n1{l}\"2{d}75\"{l}\"1{d}5\"\r\n"))
                    .toUtf8());
    }

    // The report's text as a PDF reader extracts it (poppler's pdftotext).
    void reportText() {
        sp::TForm3& window = open(kExample);
        const QByteArray pdf = saved(window.exports().saveReport(), QStringLiteral("r.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        if (!sp::testing_support::kReadersAtHand) {
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {saveTo_, QStringLiteral("-")});
        QVERIFY2(reader.waitForFinished(30000), "pdftotext (poppler-utils) is needed");
        QCOMPARE(reader.exitCode(), 0);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
            lines.append(line.trimmed());
        }
        for (const char* expected :
             {"Количество оповещателей - 6. Радиус зоны - 6{d}02м.",
              "Наименьший уровень: 82{d}5 дБ в точке X = 0 м, Y = 0 м, запас +2{d}5 дБ",
              "Наибольший уровень: 101{d}5 дБ в точке X = 4 м, Y = 3 м, суммарный 101{d}6 дБ",
              "Уровень 120 дБ нигде не превышен",
              // The footer: the program with its version (SP_VERSION, handed
              // in by the build), and the page.
              "SounderPlan " SP_VERSION, "Страница 1 из 1"}) {
            const QString line = local(QString::fromUtf8(expected));
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
    }
};

int main(int argc, char** argv) {
    return windowTestMain<LocaleTest>(argc, argv);
}

#include "locale_test.moc"
