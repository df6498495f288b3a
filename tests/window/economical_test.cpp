// SPDX-License-Identifier: GPL-3.0-or-later
// The economical layout in the window: "Экономный вариант" in the plan's menu
// switches the table, the status line and the plan to the alternative that
// the core finds for the same room, and back to the run's own outputs exactly
// as they were; typing keeps it on and finds it anew without waiting for the
// search; the search shows its progress and can be cancelled; the overlay's
// legend and the exports follow what is shown.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/calculator/coverage_view.h"
#include "app/calculator/economical_view.h"
#include "app/calculator/export_commands.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "exchange/dxf_plan.h"
#include "modal_watch.h"
#include "qt/plan_export.h"
#include "qt/qimage_canvas.h"
#include "tests/support/readers.h"
#include "tests/support/room_inputs.h"
#include "window_support.h"

namespace {

using sp::ExportCommands;

// What the window shows: the status line, the table's cells and the plan.
struct Outputs {
    QString status;
    QStringList cells;
    QImage picture;
    friend bool operator==(const Outputs&, const Outputs&) = default;
};

// The core's own run and alternative of a room, apart from the window.
struct CoreAlternative {
    sp::QImageCanvas runCanvas{sp::kPlanWidth, sp::kPlanHeight};
    sp::QImageCanvas canvas{sp::kPlanWidth, sp::kPlanHeight};
    sp::Calculation run{sp::NumberFormat{","}, runCanvas};
    sp::Calculation shown{sp::NumberFormat{","}, canvas};
    std::optional<sp::EconomicalLayout> layout;

    explicit CoreAlternative(const sp::Inputs& in, double margin = 0) {
        run.Raschet(in);
        layout = sp::economicalLayout(run, margin);
        if (layout) {
            sp::showEconomical(shown, run, *layout);
        }
    }

    Outputs outputs() const {
        Outputs o{QString::fromStdString(shown.status()), {}, canvas.image()};
        const sp::ResultTable& tab = shown.table();
        for (int row = 1; row < tab.rowCount(); ++row) {
            for (int column = 0; column < sp::ResultTable::kColumns; ++column) {
                o.cells.append(QString::fromStdString(tab.cell(column, row)));
            }
        }
        return o;
    }
};

}  // namespace

Q_DECLARE_METATYPE(sp::Inputs)

class EconomicalTest : public QObject {
    Q_OBJECT

private:
    sp::TForm3& open(const sp::Inputs& start) {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","}, start);
        window_->exports().setDialogAnswers(
            {.savePath = [this](const sp::FileRequest&) { return answer_; }});
        return *window_;
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        return findControl<T>(*window_, name);
    }

    sp::EconomicalView& economical() const { return window_->economical(); }
    QAction& toggle() const { return economical().toggle(); }

    Outputs outputs() const {
        Outputs o{
            control<QLabel>("Label6")->text(), {}, control<sp::PlanPicture>("Image1")->picture()};
        const QAbstractItemModel* model = control<QTableView>("Tab")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                o.cells.append(model->index(row, column).data().toString());
            }
        }
        return o;
    }

    bool searchControlsShown() const {
        return window_->findChild<QProgressBar*>()->isVisibleTo(window_.get()) &&
               window_->findChild<QPushButton*>()->isVisibleTo(window_.get());
    }

    // Waits until the alternative of the window's room is on show.
    bool waitForAlternative() {
        return QTest::qWaitFor(
            [this] { return economical().shown().alternative() && economical().current(); });
    }

    // Types the text over the field's whole text, as a user who selects it
    // and types.
    void typeInto(const char* field, const QString& text) {
        auto* edit = control<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ModalWatch watch_;
    std::unique_ptr<sp::TForm3> window_;
    std::optional<sp::ChosenFile> answer_;
    QTemporaryDir dir_;

private Q_SLOTS:
    void cleanup() {
        window_.reset();
        QVERIFY2(watch_.noneUnexpected(), "a modal box opened that the test did not expect");
    }

    void menusOfferTheAlternativeAndItsMargin() {
        open(sp::Inputs{});
        for (QMenu* menu : {&window_->exports().planMenu(), &window_->exports().tableMenu()}) {
            QVERIFY(menu->actions().contains(&toggle()));
            QVERIFY(menu->actions().contains(&economical().marginAction()));
        }
        QVERIFY(toggle().isCheckable());
        QVERIFY(!toggle().isChecked());
        QCOMPARE(economical().margin(), 0.0);
    }

    void showsTheCoresAlternativeAndComesBackExactly_data() {
        QTest::addColumn<sp::Inputs>("inputs");
        QTest::newRow("ceiling 30 x 12")
            << sp::roomInputs("30", "12", sp::Mounting::Ceiling, "4", "70", "100", "88");
        QTest::newRow("wall 30,5 x 23,5") << sp::roomInputs("30,5", "23,5", sp::Mounting::Wall);
        QTest::newRow("one ceiling sounder") << sp::Inputs{};
    }

    void showsTheCoresAlternativeAndComesBackExactly() {
        QFETCH(sp::Inputs, inputs);
        open(inputs);
        const Outputs specified = outputs();
        const CoreAlternative core(inputs);
        QVERIFY(core.layout);

        toggle().trigger();
        // Until the search lands, the run's layout stays with the search's
        // progress and a way to stop it.
        QVERIFY(economical().searching());
        QVERIFY(searchControlsShown());
        QVERIFY2(outputs().status.startsWith(QStringLiteral("Экономный вариант: идёт поиск")),
                 qPrintable(outputs().status));
        QCOMPARE(outputs().cells, specified.cells);

        QVERIFY(waitForAlternative());
        QCOMPARE(outputs(), core.outputs());
        QVERIFY(!searchControlsShown());
        QVERIFY(outputs().status.startsWith(QStringLiteral("Экономный вариант: ")));

        toggle().trigger();
        QCOMPARE(outputs(), specified);
        // Switched on again for the same room, it is there at once.
        toggle().trigger();
        QCOMPARE(outputs(), core.outputs());
    }

    void typingKeepsItOnAndFindsItAnewWithoutWaiting() {
        const sp::Inputs first = sp::roomInputs("30", "12", sp::Mounting::Ceiling, "4", "70");
        open(first);
        QVERIFY(showActive(*window_));
        toggle().trigger();
        QVERIFY(waitForAlternative());

        typeInto("aP", QStringLiteral("40"));
        // The keystrokes returned before any search could land: the window
        // holds the last alternative, marked stale, and exports nothing.
        QVERIFY(toggle().isChecked());
        QVERIFY(!economical().current());
        QVERIFY(!window_->exports().copyTable().isEnabled());
        sp::Inputs second = first;
        second.length = "40";
        QVERIFY(waitForAlternative());
        QCOMPARE(outputs(), CoreAlternative(second).outputs());
        QVERIFY(window_->exports().copyTable().isEnabled());

        // A room that ends in a message shows the message; fixed, the
        // alternative is back.
        typeInto("cP", QStringLiteral("1"));
        QCOMPARE(outputs().status,
                 QStringLiteral("Значение высоты подвеса должно быть более 1,5 м"));
        QVERIFY(toggle().isChecked());
        QVERIFY(!economical().searching());
        typeInto("cP", QStringLiteral("4"));
        QVERIFY(waitForAlternative());
        QCOMPARE(outputs(), CoreAlternative(second).outputs());
    }

    void cancellingStopsTheSearchAndShowsTheRun() {
        // Some forty thousand sounders: the search takes a while.
        open(sp::roomInputs("600", "400", sp::Mounting::Ceiling, "4", "70", "100", "88"));
        const Outputs specified = outputs();
        toggle().trigger();
        QVERIFY(searchControlsShown());
        QTest::mouseClick(window_->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!toggle().isChecked());
        QVERIFY(!economical().searching());
        QVERIFY(!searchControlsShown());
        QCOMPARE(outputs(), specified);
        // Whatever the cancelled search still delivers is dropped.
        QTest::qWait(1500);
        QCOMPARE(outputs(), specified);
    }

    void marginIsSearchedForAndStated() {
        const sp::Inputs inputs = sp::roomInputs("60", "40", sp::Mounting::Ceiling);
        open(inputs);
        toggle().trigger();
        QVERIFY(waitForAlternative());
        economical().setMargin(1);
        QVERIFY(waitForAlternative());
        const CoreAlternative core(inputs, 1);
        QCOMPARE(outputs(), core.outputs());
        QVERIFY(!core.layout->isSpecified);
        QVERIFY(core.layout->survey.weakest.level >= core.layout->survey.required + 1);
        QCOMPARE(economical().marginAction().text(),
                 QStringLiteral("Запас экономного варианта: 1 дБ…"));
        // Held within its bounds.
        economical().setMargin(25);
        QCOMPARE(economical().margin(), 10.0);
        economical().setMargin(2.5);
        QCOMPARE(economical().marginAction().text(),
                 QStringLiteral("Запас экономного варианта: 2,5 дБ…"));
    }

    // The report keeps the run's layout and adds the alternative's section
    // only while the alternative is on.
    void reportAddsTheAlternativesSectionWhileItIsOn() {
        if (!sp::testing_support::kReadersAtHand) {
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        const sp::Inputs inputs =
            sp::roomInputs("30", "12", sp::Mounting::Ceiling, "4", "70", "100", "88");
        open(inputs);
        const auto reportText = [this](const QString& name) {
            const QString path = dir_.filePath(name);
            answer_ = sp::ChosenFile{path, 0};
            window_->exports().saveReport().trigger();
            if (!filesDone(window_->exports().fileJobs())) {
                return QString();
            }
            QProcess reader;
            reader.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            reader.waitForFinished(30000);
            return QString::fromUtf8(reader.readAllStandardOutput());
        };
        const sp::Calculation& run = economical().shown();
        const QString without = reportText(QStringLiteral("without.pdf"));
        QVERIFY(without.contains(QString::fromStdString(run.status())));
        QVERIFY(!without.contains(QStringLiteral("Экономный вариант")));

        toggle().trigger();
        // Saved before the search has landed, the report waits for it.
        const QString with = reportText(QStringLiteral("with.pdf"));
        const CoreAlternative core(inputs);
        QVERIFY(with.contains(QString::fromStdString(core.run.status())));
        QVERIFY(with.contains(QString::fromStdString(core.shown.status())));
        QVERIFY(with.contains(QStringLiteral("Координаты оповещателей экономного варианта")));
    }

    void overlayLegendAndExportsFollowWhatIsShown() {
        const sp::Inputs inputs = sp::roomInputs("30,5", "23,5", sp::Mounting::Wall);
        open(inputs);
        const auto surveyed = [&] {
            return QTest::qWaitFor([&] { return !window_->coverage().computing(); }, 20000);
        };
        window_->coverage().overlayAction().trigger();
        QVERIFY(surveyed());
        QCOMPARE(window_->coverage().note(), QString());
        const QString runVerdict = window_->coverage().verdict();
        toggle().trigger();
        QVERIFY(waitForAlternative());
        QVERIFY(surveyed());
        const CoreAlternative core(inputs);
        QCOMPARE(core.layout->sounders.size(), 9u);
        QCOMPARE(window_->coverage().note(), QStringLiteral("Экономный вариант: 9 шт."));
        QVERIFY(window_->coverage().verdict() != runVerdict);

        // The table and the drawing saved are the alternative's.
        const QString csv = dir_.filePath(QStringLiteral("table.csv"));
        answer_ = sp::ChosenFile{csv, 0};
        window_->exports().saveTable().trigger();
        QVERIFY(filesDone(window_->exports().fileJobs()));
        QFile table(csv);
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll(), sp::tableCsvFile(core.shown));
        const QString dxf = dir_.filePath(QStringLiteral("plan.dxf"));
        answer_ = sp::ChosenFile{dxf, 0};
        window_->exports().savePlan().trigger();
        QVERIFY(filesDone(window_->exports().fileJobs()));
        QFile drawing(dxf);
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        QCOMPARE(drawing.readAll(), sp::planDxfFile(core.shown));

        toggle().trigger();
        QVERIFY(surveyed());
        QCOMPARE(window_->coverage().note(), QString());
        QCOMPARE(window_->coverage().verdict(), runVerdict);
    }
};

int main(int argc, char** argv) {
    return windowTestMain<EconomicalTest>(argc, argv);
}

#include "economical_test.moc"
