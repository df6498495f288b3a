// SPDX-License-Identifier: GPL-3.0-or-later
// The window's results leaving it: the plan and the table copied and saved,
// the report saved and printed, through the context menus' commands and
// their shortcuts. The file and print dialogs are answered by the tests; a
// watch closes every modal box and keeps a record of it.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "app/calculator/export_commands.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/visual_style.h"
#include "core/calculation.h"
#include "exchange/dxf_plan.h"
#include "modal_watch.h"
#include "qt/plan_export.h"
#include "tests/support/readers.h"
#include "tests/support/room_inputs.h"
#include "window_support.h"

namespace {

using sp::ExportCommands;

// The place of the PDF type among the plan's types in the save dialog: PNG,
// SVG where the build writes it, PDF, DXF.
constexpr int kPdfType = sp::kSvgPlans ? 2 : 1;

// A file that is missing or cannot be opened gives an empty array, the same as an empty file, so
// the callers' startsWith and contains checks fail on it and need no existence test of their own.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the window shows, to be compared before and after a command.
struct Shown {
    QStringList fields;
    QString status;
    QStringList cells;
    QImage picture;
    // The defaulted comparison goes member by member, so one changed field, cell or pixel makes
    // two snapshots unequal. QImage compares its contents here, not its identity.
    friend bool operator==(const Shown&, const Shown&) = default;
};

}  // namespace

// QTest::addColumn and QFETCH carry sp::Inputs through the meta-type system, which needs this
// declaration. The macro specialises a global template, so it has to stay outside the anonymous
// namespace.
Q_DECLARE_METATYPE(sp::Inputs)

class ExportTest : public QObject {
    Q_OBJECT

private:
    // Builds a fresh window on the given inputs and routes its dialogs to this object's members.
    // The window must be stored before exports() is called, as that goes through window_. The
    // returned reference holds until cleanup() destroys the window.
    sp::TForm3& open(const sp::Inputs& start) {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","}, start);
        // Every dialog is answered here; a test that expects one sets it.
        exports().setDialogAnswers({.savePath =
                                        [this](const sp::FileRequest& request) {
                                            // Titles are recorded in the order the dialogs are
                                            // asked for, so a test can check both which dialog
                                            // came and how many did.
                                            requests_.append(request.title);
                                            offered_ = request.filters;
                                            // While answer_ is unset this returns no file, as a
                                            // cancelled dialog would; a test that only counts
                                            // requests relies on that.
                                            return answer_;
                                        },
                                    .printer =
                                        [this](QPrinter& printer) {
                                            requests_.append(QStringLiteral("print"));
                                            // An empty printTo_ plays the cancelled print dialog:
                                            // the request is still recorded, but the printer is
                                            // left as it came.
                                            if (printTo_.isEmpty()) {
                                                return false;
                                            }
                                            // With the PDF format and a file name set, the job
                                            // ends in a file the test can read back, and no real
                                            // printer is needed.
                                            printer.setOutputFormat(QPrinter::PdfFormat);
                                            printer.setOutputFileName(printTo_);
                                            return true;
                                        }});
        return *window_;
    }

    ExportCommands& exports() const { return window_->exports(); }

    // QVERIFY returns from this helper only. On failure the test is marked failed, but the caller
    // runs on to its next line.
    void showAndActivate() { QVERIFY(showActive(*window_)); }

    template <typename T = QWidget>
    T* control(const char* name) const {
        return findControl<T>(*window_, name);
    }

    const QImage& picture() const { return control<sp::PlanPicture>("Image1")->picture(); }

    // Takes the snapshot that failedWriteReportsAndChangesNothing compares before and after a
    // command. Cells are the model's display texts, row by row and without the header, so a change
    // in formatting counts as a change too.
    Shown shown() const {
        Shown s;
        for (const char* name : {"aP", "bP", "cP", "sP", "EP0", "EP90"}) {
            s.fields.append(control<QLineEdit>(name)->text());
        }
        s.status = control<QLabel>("Label6")->text();
        const QAbstractItemModel* model = control<QTableView>("Tab")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                s.cells.append(model->index(row, column).data().toString());
            }
        }
        // The copy shares its pixels with the window's picture until one of them is written to.
        // Later drawing in the window therefore leaves the snapshot as it was.
        s.picture = picture();
        return s;
    }

    // The table as the window shows it, header first, as a spreadsheet would
    // hold it after a paste.
    QList<QStringList> tableCells() const {
        const QAbstractItemModel* model = control<QTableView>("Tab")->model();
        QList<QStringList> rows;
        QStringList header;
        for (int column = 0; column < model->columnCount(); ++column) {
            header.append(model->headerData(column, Qt::Horizontal).toString());
        }
        // The header becomes row 0, which shifts the model's rows by one: model row 0 is rows[1]
        // in the result.
        rows.append(header);
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                cells.append(model->index(row, column).data().toString());
            }
            rows.append(cells);
        }
        return rows;
    }

    // Sets the answer for the save dialogs that follow; it stays in force until the next saveTo()
    // or init(). The filter is a zero-based index into the types the dialog offers.
    void saveTo(const QString& path, int filter = 0) { answer_ = sp::ChosenFile{path, filter}; }

    ModalWatch watch_;
    // The dialog callbacks held by the window write to members declared below it, which are
    // destroyed before it. cleanup() therefore drops the window while those members still exist.
    std::unique_ptr<sp::TForm3> window_;
    std::optional<sp::ChosenFile> answer_;
    QStringList offered_;
    QString printTo_;
    QStringList requests_;
    // One folder serves the whole run, so files outlive the test that wrote them. Both data rows
    // of the PNG test write window.png, the second over the first.
    QTemporaryDir dir_;

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so every case
    // starts with both dialogs cancelled and no requests recorded.
    void init() {
        answer_.reset();
        printTo_.clear();
        requests_.clear();
    }

    void cleanup() {
        // The window goes first, so the check below also covers its closing. A test that expects a
        // box has to take() it from the watch before it ends.
        window_.reset();
        QVERIFY2(watch_.noneUnexpected(), "a modal box opened that the test did not expect");
    }

    void menusHoldTheCommandsWithTheirShortcuts() {
        open(sp::Inputs{});
        QStringList texts;
        for (const QAction* action : exports().planMenu().actions()) {
            // Separators are kept as "-", so the comparison below fixes the grouping of the menu
            // as well as the order and wording of its entries.
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(texts, (QStringList{"Копировать изображение", "Сохранить план…", "-", "Печать…",
                                     "Сохранить отчёт PDF…", "-", "Проверка покрытия",
                                     "Экономный вариант", "Запас экономного варианта: 0 дБ…", "-",
                                     "Добавить в проект", "Проект…", "Отвязать от проекта"}));
        // Copying the plan and copying the table carry the same key. The clipboard tests below
        // therefore put the focus on the table, or click the picture, before they press it.
        QCOMPARE(exports().copyPlan().shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(exports().copyTable().shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(exports().savePlan().shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(exports().print().shortcut(), QKeySequence(QKeySequence::Print));
    }

    void savedPngIsThePictureAndTheToolsPlan_data() {
        QTest::addColumn<sp::Inputs>("inputs");
        // The mounting is given a second time as a word, because the command-line tool takes it as
        // the argument of --mounting.
        QTest::addColumn<QString>("mounting");
        QTest::newRow("ceiling 30 x 12")
            << sp::roomInputs("30", "12", sp::Mounting::Ceiling) << "ceiling";
        QTest::newRow("wall 30,5 x 23,5")
            << sp::roomInputs("30,5", "23,5", sp::Mounting::Wall) << "wall";
    }

    void savedPngIsThePictureAndTheToolsPlan() {
        QFETCH(sp::Inputs, inputs);
        QFETCH(QString, mounting);
        open(inputs);
        const QString path = dir_.filePath(QStringLiteral("window.png"));
        saveTo(path);
        exports().savePlan().trigger();
        // The write is a job that has to finish before the file is read; the tests here wait this
        // way after each save or print that has a path.
        QVERIFY(filesDone(exports().fileJobs()));
        QCOMPARE(requests_, QStringList{"Сохранить план"});
        const QImage saved(path, "PNG");
        QVERIFY(!saved.isNull());
        // QImage counts images of different formats as unequal even when they look alike, so both
        // sides are brought to RGB32 first. That also leaves alpha out of the comparison.
        const QImage shownPicture = picture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shownPicture);

        // The command-line tool draws the same plan, pixel for pixel.
        const QString cliPath = dir_.filePath(QStringLiteral("cli.png"));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The sizes are handed over as typed, "30,5" with a comma, so the tool runs under a locale
        // whose decimal mark is the comma. LC_ALL overrides LANG and the other LC_ variables of
        // the machine running the test.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(SP_CLI_PATH),
                  {QStringLiteral("--length"), QString::fromStdString(inputs.length),
                   QStringLiteral("--width"), QString::fromStdString(inputs.width),
                   QStringLiteral("--mounting"), mounting, QStringLiteral("--plan"), cliPath});
        // This is false on a timeout and also when the tool could not be started, so the exit code
        // below is read only from a process that has ended.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QImage(cliPath, "PNG").convertToFormat(QImage::Format_RGB32), shownPicture);
    }

    void vectorPlanByExtensionOrChosenType() {
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        if (sp::kSvgPlans) {
            const QString svg = dir_.filePath(QStringLiteral("plan.svg"));
            saveTo(svg, 0);  // the extension wins over the type chosen
            exports().savePlan().trigger();
            QVERIFY(filesDone(exports().fileJobs()));
            QVERIFY(fileBytes(svg).contains("<svg"));
        }
        const QString bare = dir_.filePath(QStringLiteral("plan-without-extension"));
        // The name gives no hint of the format, so the chosen type decides: index 2 where SVG is
        // offered (PNG 0, SVG 1, PDF 2), otherwise index 1.
        saveTo(bare, kPdfType);
        exports().savePlan().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        // Checks that kPdfType really points at the PDF entry; a new type put before it in the
        // dialog would shift the index and fail here.
        QVERIFY(offered_.value(kPdfType).contains(QLatin1String("*.pdf")));
        // SVG is offered where the build writes it, and only there.
        QCOMPARE(offered_.filter(QStringLiteral("*.svg")).size(), sp::kSvgPlans ? 1 : 0);
        // The file is read under the bare name, so this also shows that no extension was added to
        // the path the user gave.
        QVERIFY(fileBytes(bare).startsWith("%PDF-"));
    }

    // The files for CAD and spreadsheets, by extension or by the type chosen
    // for a name without one: the drawing is the one the core writes for the
    // same room, and the workbook holds the table's positions as numbers,
    // read back by openpyxl.
    void cadAndSpreadsheetFilesByExtensionOrChosenType() {
        const sp::Inputs room = sp::roomInputs("30", "12", sp::Mounting::Ceiling);
        open(room);
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation same(sp::NumberFormat{","}, canvas);
        // The run has to come before planDxf(), which writes the drawing from this calculation.
        // The expected bytes thus come from the core itself, with the same room, number format and
        // canvas size, and no stored sample needs updating.
        same.Raschet(room);
        const QByteArray dxf = QByteArray::fromStdString(sp::planDxf(same));

        const QString named = dir_.filePath(QStringLiteral("plan.dxf"));
        // Type 0 is PNG, so a DXF here can only come from the extension.
        saveTo(named, 0);
        exports().savePlan().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        QCOMPARE(fileBytes(named), dxf);
        const QString bare = dir_.filePath(QStringLiteral("drawing-without-extension"));
        // DXF follows PDF in the list: index 3 where SVG is offered, otherwise 2.
        saveTo(bare, kPdfType + 1);
        exports().savePlan().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        QCOMPARE(fileBytes(bare), dxf);

        const QString book = dir_.filePath(QStringLiteral("table.xlsx"));
        saveTo(book, 0);
        exports().saveTable().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        const QString bareBook = dir_.filePath(QStringLiteral("table-without-extension"));
        saveTo(bareBook, 1);
        exports().saveTable().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        if (!sp::testing_support::kReadersAtHand) {
            // QSKIP leaves the function here. Without the readers the DXF checks above still count
            // and both workbooks have been written, but their cells are not looked at.
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        for (const QString& path : {book, bareBook}) {
            QProcess reader;
            reader.start(QStringLiteral(SP_PYTHON),
                         {QStringLiteral(SP_READ_BACK), QStringLiteral("xlsx"), path});
            QVERIFY(reader.waitForFinished(60000));
            QCOMPARE(reader.exitCode(), 0);
            // The first sounder's position, a number shown to 0,01.
            QMap<QString, QStringList> cells;
            for (const QString& line :
                 QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
                const QStringList fields = line.split('\t');
                if (fields.size() >= 6 && fields[0] == QLatin1String("CELL")) {
                    // A line holds, split by tabs, CELL, sheet, address, type, value and number
                    // format. The key becomes "sheet!address" and the last three stay as the
                    // cell's list; lines that are shorter or start otherwise are passed over.
                    cells[fields[1] + QLatin1Char('!') + fields[2]] = fields.mid(3);
                }
            }
            const QStringList x = cells.value(QStringLiteral("Оповещатели!B2")).mid(0, 3);
            const QStringList y = cells.value(QStringLiteral("Оповещатели!C2"));
            // The value is compared with itself here, so only the type "n" and the format "0.00"
            // are tested. A missing cell gives an empty list, which fails on its length.
            QCOMPARE(x, (QStringList{QStringLiteral("n"), x.value(1), QStringLiteral("0.00")}));
            QCOMPARE(x.value(1).toDouble(), same.cellValue(1, 1));
            QCOMPARE(y.value(0), QStringLiteral("n"));
            QCOMPARE(y.value(1).toDouble(), same.cellValue(2, 1));
        }
    }

    void copiedTablePastesBackIntoTheSameCells() {
        open(sp::roomInputs("30,5", "23,5", sp::Mounting::Wall));
        showAndActivate();
        auto* table = control<QTableView>("Tab");
        table->setFocus();
        // Cleared first, so text left by an earlier copy cannot pass for this one.
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        QList<QStringList> pasted;
        // Every row ends in a newline, the last one too. Without dropping it, split() would add an
        // empty row: "a\tb\n" would give two rows instead of one.
        for (const QString& line : text.chopped(1).split(QLatin1Char('\n'))) {
            pasted.append(line.split(QLatin1Char('\t')));
        }
        QCOMPARE(pasted, tableCells());
        // Guards against an empty match: two tables holding nothing but a header would also
        // compare equal.
        QVERIFY(pasted.size() > 10);
        QCOMPARE(pasted[1][1], QStringLiteral("2,75"));  // the window's decimal comma
    }

    void ctrlCInAFieldCopiesNeitherTableNorPlan() {
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        showAndActivate();
        auto* length = control<QLineEdit>("aP");
        length->setFocus();
        // With the text selected, an ordinary copy would put "30" on the clipboard and a stray "c"
        // would replace the field's text; the two checks below would notice either.
        length->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::keyClick(length, Qt::Key_C, Qt::ControlModifier);
        // The fields' keystroke filter refuses Ctrl+C as it always did.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(length->text(), QStringLiteral("30"));
    }

    void copiedPlanIsThePicture() {
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        showAndActivate();
        auto* plan = control<sp::PlanPicture>("Image1");
        QApplication::clipboard()->clear();
        // The click goes to the picture before the key does, as a user would pick the plan rather
        // than the table for Ctrl+C.
        QTest::mouseClick(plan, Qt::LeftButton);
        QTest::keyClick(plan, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 picture().convertToFormat(QImage::Format_RGB32));
    }

    void failedWriteReportsAndChangesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        // The extension in the second column picks the format to be written, so the plan and the
        // table are each tried with two different writers.
        QTest::newRow("plan") << "plan"
                              << "out.pdf";
        QTest::newRow("plan as DXF") << "plan"
                                     << "out.dxf";
        QTest::newRow("table") << "table"
                               << "out.csv";
        QTest::newRow("table as XLSX") << "table"
                                       << "out.xlsx";
        QTest::newRow("report") << "report"
                                << "out.pdf";
    }

    void failedWriteReportsAndChangesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, name);
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        // This folder is never created, so the write fails for want of a parent folder, whatever
        // the rights of the user running the test.
        const QString missing = dir_.filePath(QStringLiteral("no such folder"));
        const QString path = missing + QLatin1Char('/') + name;
        saveTo(path);
        // The snapshot is taken after the window opens and before the command, so any difference
        // later is the failed command's doing.
        const Shown before = shown();
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("kept"));

        // Any word other than "plan" and "table" falls through to the report, so a new data row
        // with another command needs its own branch here.
        QAction& action = command == QLatin1String("plan")    ? exports().savePlan()
                          : command == QLatin1String("table") ? exports().saveTable()
                                                              : exports().saveReport();
        action.trigger();
        QVERIFY(filesDone(exports().fileJobs()));

        const QList<ModalWatch::Box> boxes = watch_.take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Ошибка"));
        // The message shows the path in the platform's own form, with backslashes on Windows, so
        // the expected text is converted the same way.
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Не удалось сохранить файл «%1»: папка не существует.")
                     .arg(QDir::toNativeSeparators(path)));
        // The failed save must not have made the missing folder on its way.
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(shown() == before);
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
    }

    void shortcutsReachTheCommandsFromAField() {
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        showAndActivate();
        auto* length = control<QLineEdit>("aP");
        length->setFocus();
        // No answer is set in this test, so both dialogs are cancelled once recorded. The
        // shortcuts are judged by the requests alone, and no file is written.
        QTest::keyClick(length, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(length, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(requests_, (QStringList{"Сохранить план", "print"}));
        QCOMPARE(length->text(), QStringLiteral("30"));  // no stray character typed
    }

    void commandsFollowTheLastRun() {
        open(sp::roomInputs("30", "12", sp::Mounting::Ceiling));
        // Reads the six states afresh at each call, in a fixed order: copy and save the plan, copy
        // and save the table, print, save the report. The lists compared below depend on that
        // order.
        const auto enabled = [this] {
            return QList<bool>{
                exports().copyPlan().isEnabled(),  exports().savePlan().isEnabled(),
                exports().copyTable().isEnabled(), exports().saveTable().isEnabled(),
                exports().print().isEnabled(),     exports().saveReport().isEnabled()};
        };
        // The parentheses matter: they make six copies of the value, while braces would make a
        // list of two elements.
        QCOMPARE(enabled(), QList<bool>(6, true));
        // A message: no plan and no positions, but a report of the message.
        control<QLineEdit>("aP")->setText(QStringLiteral("0"));
        // Nothing waits between the edit and the check, so the commands have to change state
        // within setText() itself.
        QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true}));
        // A field that is no number: nothing to export.
        control<QLineEdit>("aP")->setText(QStringLiteral("5="));
        // The bad field brings up one box. Taking it here both checks that and keeps cleanup()
        // from failing on it.
        QCOMPARE(watch_.take().size(), 1);
        QCOMPARE(enabled(), QList<bool>(6, false));
        control<QLineEdit>("aP")->setText(QStringLiteral("30"));
        // Goes back to a good value, to show that the disabled state does not stick after an
        // error.
        QCOMPARE(enabled(), QList<bool>(6, true));
    }

    void reportSavedAndPrinted() {
        open(sp::roomInputs("30,5", "23,5", sp::Mounting::Wall));
        const QString saved = dir_.filePath(QStringLiteral("report.pdf"));
        saveTo(saved);
        exports().saveReport().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        QVERIFY(fileBytes(saved).startsWith("%PDF-"));
        // An image object in the PDF would carry this entry, so its absence shows the report's
        // plan is not embedded as a bitmap.
        QVERIFY(!fileBytes(saved).contains("/Subtype /Image"));

        // From here on the print dialog is accepted, since printTo_ is no longer empty.
        printTo_ = dir_.filePath(QStringLiteral("printed.pdf"));
        exports().print().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        QVERIFY(fileBytes(printTo_).startsWith("%PDF-"));
        // Compared before the failing print below, which adds a third entry to the requests.
        QCOMPARE(requests_, (QStringList{"Сохранить отчёт", "print"}));

        // Printing to a file that cannot be written says so.
        printTo_ = dir_.filePath(QStringLiteral("no such folder/printed.pdf"));
        exports().print().trigger();
        QVERIFY(filesDone(exports().fileJobs()));
        const QList<ModalWatch::Box> boxes = watch_.take();
        QCOMPARE(boxes.size(), 1);
        // The print failure has a wording of its own and gives no reason, unlike the message for a
        // failed save.
        QCOMPARE(boxes[0].text, QStringLiteral("Не удалось напечатать отчёт в файл «%1».")
                                    .arg(QDir::toNativeSeparators(printTo_)));
    }
};

int main(int argc, char** argv) {
    return windowTestMain<ExportTest>(argc, argv);
}

#include "export_test.moc"
