// SPDX-License-Identifier: GPL-3.0-or-later
// The project window in use: rooms added, duplicated, removed, moved,
// edited and imported, each undone and redone; fields that are no number;
// the totals; the file opened, saved and refused; the question about unsaved
// changes; and the calculator's ways into the project and back. A watch
// closes every modal box and keeps a record of it, answering the questions
// that a test expects.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUndoStack>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/calculator/economical_view.h"
#include "app/calculator/export_commands.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/project_link.h"
#include "app/calculator/tform3.h"
#include "app/project/project_details_dialog.h"
#include "app/project/project_model.h"
#include "app/project/project_window.h"
#include "app/project/recovery_store.h"
#include "app/shared/help_page.h"
#include "app/shared/help_window.h"
#include "app/shared/workspace.h"
#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "drawing/plan_scale.h"
#include "economy/economical_layout.h"
#include "modal_watch.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "project/room_import.h"
#include "qt/utf8_text.h"
#include "tests/support/readers.h"
#include "tests/support/school_details.h"
#include "tests/support/typical_rooms.h"
#include "window_support.h"

namespace {

// The help notice's width is its text's in Times New Roman, bold, 15 pixels;
// the project's link mirrors its place. Liberation Serif, its metric twin,
// rasterized by FreeType under Wine is up to 4 pixels wider than by
// fontconfig's settings on Linux.
#ifdef _WIN32
constexpr int kNoticeWidthSlack = 4;
#else
constexpr int kNoticeWidthSlack = 0;
#endif

using sp::Inputs;
using sp::Mounting;
using sp::Project;
using sp::ProjectModel;
using sp::qs;
using sp::Room;

// How a save dialog answers with a path: empty, cancelled.
std::optional<sp::ChosenFile> savedAs(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<sp::ChosenFile>(sp::ChosenFile{path});
}

// Inputs holds its fields as texts, so a number is passed as a user types it, "5,5" with its
// comma. Fields that are not set here keep the defaults of Inputs.
Inputs inputs(std::string length, std::string width, Mounting mounting = Mounting::Ceiling) {
    Inputs in;
    in.length = std::move(length);
    in.width = std::move(width);
    in.mounting = mounting;
    return in;
}

// A small building: a ceiling room, a wall corridor and a hall whose sounder
// is too weak at 90° for the noise, which ends in a message.
Project building() {
    Inputs hall = inputs("30", "12");
    hall.height = "4";
    hall.noise = "70";
    hall.level0 = "100";
    hall.level90 = "88";
    // The fourth room keeps the default sides. Its noise of 70 against 60 at 90° ends in a message
    // instead of a count, and footerShowsTheTotals() counts it as the one room with a message.
    Inputs weak;
    weak.noise = "70";
    weak.level90 = "60";
    // Tests address these rooms by row, 0 to 3, and undoAndRedoRestoreExactly_data() repeats their
    // names, so a change of order or name here has to be carried there too.
    return Project{"Корпус 2",
                   {{"Кабинет 101", inputs("5,5", "3")},
                    {"Коридор 1 этажа", inputs("40", "3", Mounting::Wall)},
                    {"Актовый зал", hall},
                    {"Щитовая", weak}}};
}

// The texts of every room as the table shows them.
QStringList shownRows(const QAbstractItemModel& model) {
    // The columns are the model's, so those the table view hides are included. One joined string
    // per room lets two states of the whole table be compared at once.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells.append(model.index(row, column).data().toString());
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// A PDF's words as poppler's pdftotext reads them, one blank between any
// two and one at each end.
std::string pdfWords(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        // The failure is returned as text in place of the words, so a check that prints what it
        // searched also shows why the search found nothing.
        return "pdftotext (poppler-utils) failed on " + path.toStdString();
    }
    // The blanks at both ends let a search ask for whole words even at the edges: " 1. Помещение 1
    // " is found at the very start, yet does not match inside " 11. Помещение 11 ".
    return " " + QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified().toStdString() +
           " ";
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so a caller that
    // must tell them apart has to check that the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a reader of our files prints; a reader that fails fails the test.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The exit status is checked beside the code, because the exit code of a crashed process means
    // nothing. On any failure the caller gets an empty string, in which its search for a room's
    // name fails.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The count catches a short write as well as an error, which gives -1. The file is closed when
    // the function returns, so the caller can open or import it at once.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the window does to the project in a step that is undone and redone.
enum class Step {
    Add,
    Duplicate,
    RemoveOne,
    // Two rooms with one between them: an undo has to put each back in its own row and not both in
    // one block.
    RemoveTwoApart,
    MoveUp,
    MoveDown,
    Rename,
    EditName,
    EditLength,
    EditMounting,
    Import,
    AddFromCalculator,
    Details
};

// Details as a title block says them, every one of them.
using sp::testing_support::schoolDetails;

}  // namespace

// The declaration lets a Step be a column of a test's data table, which stores its values by
// metatype and hands them back through QFETCH.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(sp::Project)

class ProjectWindowTest : public QObject {
    Q_OBJECT

private:
    // The window is given the settings and the recovery store, and their files lie in this folder.
    // So the members are declared in that order, and cleanup() resets them from the last to the
    // first.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<sp::RecoveryStore> recovery_;
    std::unique_ptr<sp::ProjectWindow> window_;
    // Tests of both windows together use this one and leave window_ empty. The helpers model(),
    // table(), action(), doStep() and editCell() work on window_, so such tests reach their
    // controls through the workspace's own window.
    std::unique_ptr<sp::Workspace> workspace_;

    // The program's two windows over the recovery folder given, with settings
    // of the test's own.
    void openWorkspace(const QString& folder) {
        workspace_ = std::make_unique<sp::Workspace>(
            sp::NumberFormat{","}, folder,
            std::make_unique<QSettings>(dir_->filePath(QStringLiteral("ws.ini")),
                                        QSettings::IniFormat));
    }
    std::unique_ptr<ModalWatch> watch_;
    // The dialog answers are read at the moment a dialog would open, so a test sets them before it
    // triggers the command and may change them between two commands.
    QString savePath_;  // how the save dialog answers; empty: cancelled
    QString openPath_;  // how the open dialog answers
    // How the project's details dialog answers; nothing: cancelled.
    std::optional<sp::ProjectDetails> detailsAnswer_;

    // Returns a window whose project came from a file and whose rooms have their results, so a
    // test starts unmodified, with an empty undo stack and nothing pending.
    sp::ProjectWindow& open(const Project& project = building()) {
        window_ =
            std::make_unique<sp::ProjectWindow>(sp::NumberFormat{","}, *recovery_, *settings_);
        answerDialogs(*window_);
        loadInto(*window_, project);
        return *window_;
    }

    void answerDialogs(sp::ProjectWindow& window) {
        // The whole set of answers is replaced at once, so a test that calls setDialogAnswers()
        // itself has to name each answer it still needs. These lambdas read the members through
        // this, not copies of them.
        window.setDialogAnswers(
            {.openPath = [this](const sp::FileRequest&) { return openPath_; },
             .savePath = [this](const sp::FileRequest&) { return savedAs(savePath_); },
             .printer = [](QPrinter&) { return false; },
             .projectDetails = [this](const sp::ProjectDetails&) { return detailsAnswer_; }});
    }

    // The project as if opened from a file.
    void loadInto(sp::ProjectWindow& window, const Project& project) {
        // The project goes through the real file format, so the window gets a path and a saved
        // state to compare with. The name start.sounderplan is relied on by the test of the recent
        // files.
        const QString path = dir_->filePath(QStringLiteral("start.sounderplan"));
        QVERIFY(writeBytes(path, QByteArray::fromStdString(sp::projectJson(project))));
        QVERIFY(window.openFile(path));
        waitCalculated(window);
    }

    static void waitCalculated(const sp::ProjectWindow& window) {
        // Results land through the event loop, which this macro keeps turning while it waits. A
        // plain comparison would block the very thread that has to take them.
        QTRY_COMPARE_WITH_TIMEOUT(window.model().pendingCount(), 0, 10000);
    }

    // These three read window_ and so need open(), or a window put there by the test, before they
    // are used.
    ProjectModel& model() const { return window_->model(); }
    QTableView& table() const { return window_->table(); }
    QAction* action(const char* name) const { return findControl<QAction>(*window_, name); }

    // Every room's result is the core's for its texts.
    static void verifyResults(const sp::ProjectWindow& window) {
        const ProjectModel& model = window.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const Room& room = model.project().rooms[static_cast<std::size_t>(row)];
            QVERIFY(model.result(row).has_value());
            // The expected result is calculated here, directly from the room's current texts and
            // with the same decimal comma. Comparing the whole result shows one that belongs to an
            // earlier text or to a neighbouring row.
            QCOMPARE(*model.result(row), sp::calculateRoom(room.inputs, sp::NumberFormat{","}));
        }
    }

    // Each case leaves exactly one step on the undo stack, whatever number of rooms it touches;
    // undoAndRedoRestoreExactly() checks that. The row numbers refer to the rooms of building().
    void doStep(Step step) {
        switch (step) {
            case Step::Add:
                action("addRoom")->trigger();
                break;
            case Step::Duplicate:
                // The command works on the current row. With the corridor in row 1 the copy is
                // expected in row 2, directly after it, and not at the end.
                table().setCurrentIndex(model().index(1, ProjectModel::NameColumn));
                action("duplicateRoom")->trigger();
                break;
            case Step::RemoveOne:
                table().setCurrentIndex(model().index(1, ProjectModel::LengthColumn));
                action("removeRooms")->trigger();
                break;
            case Step::RemoveTwoApart: {
                // Making row 0 current selects it, and the plain Select flag adds row 2 without
                // clearing that. Removal therefore gets two rows with the corridor left between
                // them.
                table().setCurrentIndex(model().index(0, ProjectModel::NameColumn));
                table().selectionModel()->select(model().index(2, ProjectModel::NameColumn),
                                                 QItemSelectionModel::Select);
                action("removeRooms")->trigger();
                break;
            }
            case Step::MoveUp:
                table().setCurrentIndex(model().index(2, ProjectModel::NameColumn));
                action("moveRoomUp")->trigger();
                break;
            case Step::MoveDown:
                table().setCurrentIndex(model().index(0, ProjectModel::NameColumn));
                action("moveRoomDown")->trigger();
                break;
            case Step::Rename:
                window_->renameProject(QStringLiteral("Корпус 3"));
                break;
            case Step::EditName:
                editCell(0, ProjectModel::NameColumn, QStringLiteral("Кабинет 102"));
                break;
            case Step::EditLength:
                editCell(0, ProjectModel::LengthColumn, QStringLiteral("12,5"));
                break;
            case Step::EditMounting:
                // The mounting is set through the model, without an editor, and the model takes
                // the enum's number as the value.
                QVERIFY(model().setData(model().index(0, ProjectModel::MountingColumn),
                                        static_cast<int>(Mounting::Wall)));
                break;
            case Step::Import: {
                // The first length is written as 18.5 although the window's own format has a
                // decimal comma, so the import has to take a point too. Both lines are good; a
                // refused one would open a box and fail cleanup().
                const QString csv = dir_->filePath(QStringLiteral("rooms.csv"));
                QVERIFY(
                    writeBytes(csv, QStringLiteral("Помещение;Длина, м;Ширина, м;Высота, м;Шум, дБ;"
                                                   "Давление 0°, дБ;Давление 90°, дБ;Размещение\r\n"
                                                   "Столовая;18.5;9;3;65;100;92;потолочное\r\n"
                                                   "Спортзал;36;18;6;70;105;95;настенное\r\n")
                                        .toUtf8()));
                window_->importFile(csv);
                break;
            }
            case Step::AddFromCalculator:
                // The calculator hands over its texts without a name, so the window has to name
                // the room itself; the expected name is "Помещение 1".
                window_->addRoom(inputs("7", "4,5", Mounting::Wall));
                break;
            case Step::Details:
                // The answer has to be in place first, because the command asks for the details
                // while it is being triggered.
                detailsAnswer_ = schoolDetails();
                action("projectDetails")->trigger();
                break;
        }
    }

    // Types a cell's new text in its editor and commits it with Enter.
    void editCell(int row, int column, const QString& text) {
        const QModelIndex index = model().index(row, column);
        table().setCurrentIndex(index);
        table().edit(index);
        // An open cell editor is a child of the table's viewport. Exactly one is required, so the
        // text cannot go into an editor left open by an earlier edit.
        const QList<QLineEdit*> editors = table().viewport()->findChildren<QLineEdit*>();
        QCOMPARE(editors.size(), 1);
        QLineEdit* editor = editors.front();
        // With the old text selected, the first key replaces it. An empty new text has no key to
        // do so, which is why Backspace then removes the selection.
        editor->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        // Each character is sent as the event's text, with a key code beside it. The char form of
        // keyClick() covers Latin letters only, while tests also type Cyrillic such as "три".
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, editor, static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits what was typed from the event loop.
        QTRY_VERIFY(table().viewport()->findChildren<QLineEdit*>().isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<sp::Inputs>(); }

    void init() {
        // init() runs before each test and each row of its data, so every run gets an empty folder
        // and neither files, settings nor recent projects pass from one to the next.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        settings_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("settings.ini")),
                                                QSettings::IniFormat);
        recovery_ = std::make_unique<sp::RecoveryStore>(dir_->filePath(QStringLiteral("recovery")));
        // A new watch starts with no recorded boxes and no answers, so an answer that one test
        // left unused cannot reply to a question of the next.
        watch_ = std::make_unique<ModalWatch>();
        // The test object outlives each single test, so the answers go back to cancelled here;
        // otherwise a path from the test before would still be in use.
        savePath_.clear();
        openPath_.clear();
        detailsAnswer_.reset();
    }

    void cleanup() {
        // Boxes a test expects are collected with take() before it ends. Whatever is still
        // recorded here was not expected and fails the test, even if all its own checks passed.
        QVERIFY(watch_->noneUnexpected());
        // The windows go first, then the store and the settings they were given, and last the
        // folder in which all of their files lie.
        workspace_.reset();
        window_.reset();
        recovery_.reset();
        settings_.reset();
        dir_.reset();
    }

    void undoAndRedoRestoreExactly_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("names");  // after the step
        QTest::addColumn<QString>("projectName");
        const QStringList start{QStringLiteral("Кабинет 101"), QStringLiteral("Коридор 1 этажа"),
                                QStringLiteral("Актовый зал"), QStringLiteral("Щитовая")};
        // Each row states only how the names differ from the start: the helper copies the list,
        // lets the change work on the copy and returns it, so the rows do not affect each other.
        auto with = [&](std::function<void(QStringList&)> change) {
            QStringList names = start;
            change(names);
            return names;
        };
        const QString corpus = QStringLiteral("Корпус 2");
        // A room added without a name gets "Помещение 1", since no room of the start list is
        // called that. The copy made by Duplicate is named in the same way and does not repeat the
        // original's name.
        QTest::newRow("add") << Step::Add << with([](QStringList& n) {
            n.append(QStringLiteral("Помещение 1"));
        }) << corpus;
        QTest::newRow("duplicate the corridor after itself")
            << Step::Duplicate
            << with([](QStringList& n) { n.insert(2, QStringLiteral("Помещение 1")); }) << corpus;
        QTest::newRow("remove the corridor")
            << Step::RemoveOne << with([](QStringList& n) { n.removeAt(1); }) << corpus;
        QTest::newRow("remove the first and the third")
            << Step::RemoveTwoApart << with([](QStringList& n) {
                   // The later index goes first. Removing index 0 first would shift the hall from
                   // 2 to 1, and removing 2 after that would hit the switch room.
                   n.removeAt(2);
                   n.removeAt(0);
               })
            << corpus;
        QTest::newRow("move the hall up")
            << Step::MoveUp << with([](QStringList& n) { n.swapItemsAt(1, 2); }) << corpus;
        QTest::newRow("move the first room down")
            << Step::MoveDown << with([](QStringList& n) { n.swapItemsAt(0, 1); }) << corpus;
        QTest::newRow("rename the project") << Step::Rename << start << QStringLiteral("Корпус 3");
        QTest::newRow("edit a name")
            << Step::EditName << with([](QStringList& n) { n[0] = QStringLiteral("Кабинет 102"); })
            << corpus;
        // This step, like the other rows that pass the start list, changes something other than a
        // room's name. That it changed anything is shown by comparing the whole project before and
        // after.
        QTest::newRow("edit a length") << Step::EditLength << start << corpus;
        QTest::newRow("edit the mounting") << Step::EditMounting << start << corpus;
        QTest::newRow("import two rooms") << Step::Import << with([](QStringList& n) {
            n << QStringLiteral("Столовая") << QStringLiteral("Спортзал");
        }) << corpus;
        QTest::newRow("add the calculator's room")
            << Step::AddFromCalculator
            << with([](QStringList& n) { n.append(QStringLiteral("Помещение 1")); }) << corpus;
        QTest::newRow("set the project's details") << Step::Details << start << corpus;
    }

    void undoAndRedoRestoreExactly() {
        QFETCH(Step, step);
        QFETCH(QStringList, names);
        QFETCH(QString, projectName);
        open();
        // Both states are copies, since the project of the model changes with the step. The shown
        // texts are kept as well, because results are in the table but not in the project.
        const Project before = model().project();
        const QStringList shownBefore = shownRows(model());
        QVERIFY(!window_->isModified());

        doStep(step);
        QCOMPARE(window_->undoStack().count(), 1);
        QVERIFY(window_->isModified());
        // windowTitle() returns the text with Qt's [*] placeholder still in it; the asterisk is
        // drawn there only while the window counts as modified.
        QVERIFY(window_->windowTitle().endsWith(QStringLiteral("[*]")));
        // The table can be compared only after the wait, as a pending room shows an ellipsis where
        // its count will be.
        waitCalculated(*window_);
        verifyResults(*window_);
        QStringList shownNames;
        for (const Room& room : model().project().rooms) {
            shownNames.append(qs(room.name));
        }
        QCOMPARE(shownNames, names);
        QCOMPARE(qs(model().project().name), projectName);
        const Project after = model().project();
        // A step that did nothing would pass the undo checks below without proving anything, so a
        // change is required here.
        QVERIFY(after != before);
        const QStringList shownAfter = shownRows(model());

        action("undo")->trigger();
        // The project is back as soon as the undo returns, while the shown results need another
        // calculation. So the project is compared before the wait and the table after it.
        QCOMPARE(model().project(), before);
        waitCalculated(*window_);
        QCOMPARE(shownRows(model()), shownBefore);
        // Going back to the state that was loaded makes the project unmodified again, without a
        // save.
        QVERIFY(!window_->isModified());

        action("redo")->trigger();
        QCOMPARE(model().project(), after);
        waitCalculated(*window_);
        QCOMPARE(shownRows(model()), shownAfter);
        verifyResults(*window_);
    }

    // The Edit menu names the step to undo or redo as the rest of its
    // sentence, and both desktop keys redo.
    void undoAndRedoNameTheStepAndBothRedoKeysWork_data() {
        QTest::addColumn<QKeySequence>("redoKey");
        QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    }

    void undoAndRedoNameTheStepAndBothRedoKeysWork() {
        QFETCH(QKeySequence, redoKey);
        open();
        // The keys below act through shortcuts, which Qt delivers only in an active window, so the
        // window is shown and activated first.
        QVERIFY(showActive(*window_));
        QCOMPARE(action("undo")->text(), QStringLiteral("Отменить"));
        QVERIFY(!action("undo")->isEnabled());
        doStep(Step::Add);
        // The step's own text follows the verb in lower case and names the room; with nothing to
        // undo the action shows the verb alone, as checked above.
        QCOMPARE(action("undo")->text(),
                 QStringLiteral("Отменить добавление помещения «Помещение 1»"));
        QTest::keySequence(window_.get(), QKeySequence::Undo);
        QCOMPARE(model().rowCount(), 4);
        QCOMPARE(action("redo")->text(),
                 QStringLiteral("Повторить добавление помещения «Помещение 1»"));
        // Both keys belong to one action. Each row of the data presses one of them, and the row
        // count of 5 shows that it really redid the step.
        QVERIFY(action("redo")->shortcuts().contains(redoKey));
        QTest::keySequence(window_.get(), redoKey);
        QCOMPARE(model().rowCount(), 5);
        // With the only step redone there is nothing left to redo, so the name goes and the action
        // is disabled.
        QCOMPARE(action("redo")->text(), QStringLiteral("Повторить"));
        QVERIFY(!action("redo")->isEnabled());
    }

    // The menus name the key as its cap reads, Enter, where Qt's Russian
    // leaves the name Return untranslated; the room opens with both.
    void openInCalculatorKeyIsNamedInRussian() {
        // Qt's Russian, as the program installs it.
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral("qtbase_ru"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&russian);
        // The guard takes the translator out even when a check returns early. It is declared after
        // the translator and so runs before the translator is destroyed.
        const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&russian); });
        open();
        QAction* openRoom = action("openInCalculator");
        QCOMPARE(openRoom->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Return),
                                      QKeySequence(Qt::CTRL | Qt::Key_Enter)}));
        // A menu shows what follows the tab in an action's text in its shortcut column, in place
        // of the key Qt would write there. Only that part is compared.
        const QString shown = openRoom->text().section(QLatin1Char('\t'), 1);
        QCOMPARE(shown, QKeySequence(Qt::CTRL | Qt::Key_Enter).toString(QKeySequence::NativeText));
        QCOMPARE(shown, QStringLiteral("Ctrl+Enter"));
    }

    // A margin below zero is marked: the layout misses the required level.
    void negativeMarginIsMarked() {
        Inputs corridor = inputs("48", "2,4", Mounting::Wall);
        corridor.height = "3";
        corridor.noise = "55";
        open(Project{"Склад", {{"Короткий коридор", corridor}, {"Кабинет", inputs("30", "12")}}});
        waitCalculated(*window_);
        const QModelIndex shortfall = model().index(0, ProjectModel::MarginColumn);
        QCOMPARE(shortfall.data().toString(), QStringLiteral("-0,022"));
        // A missing background would convert to a default brush, whose style is NoBrush, so this
        // check fails both for no value and for an empty brush.
        QVERIFY(shortfall.data(Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush);
        QVERIFY(shortfall.data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral(
                        "Требование не выполнено: уровень сигнала ниже требуемого на 0,022 дБ")));
        const QModelIndex met = model().index(1, ProjectModel::MarginColumn);
        QVERIFY(!met.data().toString().startsWith(QLatin1Char('-')));
        // A met requirement gives no background value at all, and not just an unmarked brush, so
        // the table paints the cell in its usual colours.
        QVERIFY(!met.data(Qt::BackgroundRole).isValid());
    }

    // The rename dialog is wide enough for its whole title.
    void renameDialogShowsItsWholeTitle() {
#ifdef _WIN32
        // Under Wine's offscreen platform the dialog is not the active modal
        // widget when the look for it comes; the width of its title bar is
        // the Linux desktop's concern, where the test runs.
        QSKIP("the dialog is not found by its look under Wine");
#endif
        open();
        QVERIFY(showActive(*window_));
        QString title;
        int width = 0;
        int needed = 0;
        // trigger() does not return while the rename dialog is open. The zero timer fires inside
        // the dialog's own event loop, takes the measures and rejects it; had it found no dialog,
        // the title would stay empty and the comparison fail.
        QTimer::singleShot(0, this, [&] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                width = dialog->width();
                needed = dialog->fontMetrics().horizontalAdvance(title);
                dialog->reject();
            }
        });
        findControl<QAction>(*window_, "renameProject")->trigger();
        QCOMPARE(title, QStringLiteral("Переименовать проект"));
        // The title bar's buttons and frame take about as much again.
        QVERIFY2(width >= 2 * needed,
                 qPrintable(QStringLiteral("%1 < 2 × %2").arg(width).arg(needed)));
        // The dialog was rejected, so the project keeps the name it was loaded with.
        QCOMPARE(qs(window_->model().project().name), QStringLiteral("Корпус 2"));
    }

    void f1ShowsTheHelpPage() {
        open();
        QVERIFY(showActive(*window_));
        QTest::keyClick(window_.get(), Qt::Key_F1);
        auto* help = window_->findChild<sp::HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        // The expected page is worked out from the program's own folder, so the test does not
        // depend on the folder it is started from.
        QCOMPARE(help->page(), sp::helpPagePath(QCoreApplication::applicationDirPath()));
        QVERIFY(action("help")->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    }

    void editedCellGivesTheRoomItsNewResult() {
        open();
        editCell(2, ProjectModel::LengthColumn, QStringLiteral("60"));
        // Only the room edited is calculated again.
        QCOMPARE(model().pendingCount(), 1);
        // The count cell shows an ellipsis while the room waits for its result, so a number from
        // before the edit cannot be taken for the new one.
        QCOMPARE(model().index(2, ProjectModel::CountColumn).data().toString(),
                 QStringLiteral("…"));
        QVERIFY(model().result(0).has_value());
        waitCalculated(*window_);
        QCOMPARE(model().project().rooms[2].inputs.length, std::string("60"));
        // The expected values come from the text that the model stored and not from the typed one,
        // after the line above has shown that the two agree.
        const sp::RoomResult expected =
            sp::calculateRoom(model().project().rooms[2].inputs, sp::NumberFormat{","});
        QCOMPARE(model().index(2, ProjectModel::CountColumn).data().toInt(), expected.count);
        QCOMPARE(model().index(2, ProjectModel::StatusColumn).data().toString(),
                 qs(expected.status));
    }

    void fieldThatIsNoNumberIsMarkedWithoutABox_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // The columns are enum values, cast because the data table declares them as int. Each text
        // is one an editor lets through, though it can't be read as a number.
        QTest::newRow("letters in the length") << int(ProjectModel::LengthColumn) << "5,5м";
        QTest::newRow("two commas in the noise") << int(ProjectModel::NoiseColumn) << "6,0,1";
        QTest::newRow("an equals sign at 90°") << int(ProjectModel::Level90Column) << "=";
    }

    void fieldThatIsNoNumberIsMarkedWithoutABox() {
        QFETCH(int, column);
        QFETCH(QString, text);
        open();
        QVERIFY(showActive(*window_));
        // The index is used again after the edit. That holds because an edit changes a row's data
        // and neither adds, removes nor moves rows.
        const QModelIndex cell = model().index(1, column);
        QVERIFY(!cell.data(Qt::BackgroundRole).value<QBrush>().color().isValid() ||
                cell.data(Qt::BackgroundRole).isNull());
        editCell(1, column, text);
        waitCalculated(*window_);
        // The same sentence appears twice, as the tooltip of the bad cell and as the status of its
        // room, while the count stays empty.
        const QString reason = QStringLiteral("«%1» не является допустимым числом").arg(text);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), reason);
        QVERIFY(!cell.data(Qt::BackgroundRole).isNull());
        QVERIFY(!cell.data(Qt::DecorationRole).isNull());
        QCOMPARE(model().index(1, ProjectModel::StatusColumn).data().toString(), reason);
        QCOMPARE(model().index(1, ProjectModel::CountColumn).data().toString(), QString());
        // The other fields of the room stay unmarked.
        const int other = column == ProjectModel::LengthColumn ? ProjectModel::WidthColumn
                                                               : ProjectModel::LengthColumn;
        QVERIFY(model().index(1, other).data(Qt::BackgroundRole).isNull());
        QVERIFY(model().index(1, other).data(Qt::ToolTipRole).isNull());
        // The watch looks every 10 ms, so 50 ms gives it several turns to record a box that opened
        // a little late.
        QTest::qWait(50);
        QVERIFY(watch_->noneUnexpected());
    }

    void footerShowsTheTotals() {
        open();
        // 1 sounder in the office, 4 in the corridor (the staggered row of
        // 40 × 3 m), 55 in the hall; the switch room ends in a message.
        QCOMPARE(window_->footerText(),
                 QStringLiteral("Помещений: 4   Оповещателей: 60   С сообщением: 1"));
        QCOMPARE(findControl<QLabel>(*window_, "footer")->text(), window_->footerText());
        QCOMPARE(model().index(2, ProjectModel::CountColumn).data().toString(),
                 QStringLiteral("55"));
        QCOMPARE(model().index(2, ProjectModel::MarginColumn).data().toString(),
                 QStringLiteral("0,4"));
        QCOMPARE(model().index(1, ProjectModel::MarginColumn).data().toString(),
                 QStringLiteral("-0,004"));
        // The office had one sounder. Without a valid width it counts none, so the total falls
        // from 60 to 59, and the rooms with a message rise from 1 to 2.
        editCell(0, ProjectModel::WidthColumn, QStringLiteral("три"));
        waitCalculated(*window_);
        QCOMPARE(window_->footerText(),
                 QStringLiteral("Помещений: 4   Оповещателей: 59   С сообщением: 2"));
    }

    void openingABadFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray()
                               << "Файл «bad.sounderplan» не является проектом SounderPlan: файл "
                                  "пуст.";
        QTest::newRow("another format")
            << QByteArray(R"({"format": "other", "version": 1, "rooms": []})")
            << "Файл «bad.sounderplan» не является проектом SounderPlan: нет поля \"format\" со "
               "значением \"sounderplan-project\".";
        // This text is sound JSON with the right format and version, so it passes the earlier
        // checks and fails on a room's field. The message counts rooms from 1.
        QTest::newRow("a room without its width")
            << QByteArray(R"({"format": "sounderplan-project", "version": 1, "name": "x",
                "rooms": [{"name": "a", "length": "1", "height": "2", "noise": "60",
                "level0": "98", "level90": "90", "mounting": "wall"}]})")
            << "Файл проекта «bad.sounderplan» повреждён: у помещения 1 нет поля \"width\".";
    }

    void openingABadFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        open();
        // The unsaved step gives the window something to lose: a changed project, an undo step and
        // a modified title, all of which have to outlast the refused file.
        doStep(Step::Add);
        const Project before = model().project();
        const QString title = window_->windowTitle();
        const QString bad = dir_->filePath(QStringLiteral("bad.sounderplan"));
        QVERIFY(writeBytes(bad, bytes));
        openPath_ = bad;
        // Two boxes follow each other: the question about unsaved changes, which gets this answer,
        // and the error, which finds no answer left and is closed as by Escape.
        watch_->answerWith({QMessageBox::Discard});
        action("openProject")->trigger();
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes[1].text, message);
        // Discard was chosen, yet the project stays: agreeing to lose the changes takes effect
        // only when the new file could be read.
        QCOMPARE(model().project(), before);
        QCOMPARE(window_->windowTitle(), title);
        QVERIFY(window_->isModified());
        QCOMPARE(window_->undoStack().count(), 1);
    }

    void unsavedChangesAreAskedAbout_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("replaced");  // the new project came
        QTest::addColumn<bool>("saved");
        // Only Cancel stops the new project from coming. Save and Discard both let it in and
        // differ in what the file on disk holds afterwards.
        QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
        QTest::newRow("do not save") << QMessageBox::Discard << true << false;
        QTest::newRow("save") << QMessageBox::Save << true << true;
    }

    void unsavedChangesAreAskedAbout() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, replaced);
        QFETCH(bool, saved);
        open();
        const QString file = window_->filePath();
        // The bytes are kept from before the rename, to show later that an unsaved change left the
        // file untouched.
        const QByteArray onDisk = fileBytes(file);
        window_->renameProject(QStringLiteral("Корпус 2А"));
        // The recovery file is written within the interval.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery_->filePath()), 3000);

        watch_->answerWith({answer});
        action("newProject")->trigger();
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Сохранить изменения в проекте «Корпус 2А»?"));
        QStringList buttons = boxes[0].buttons;
        // The order of a message box's buttons depends on the platform's style, so the texts are
        // sorted before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Не сохранять"), QStringLiteral("Отмена"),
                                       QStringLiteral("Сохранить")}));
        QCOMPARE(model().rowCount(), replaced ? 0 : 4);
        QCOMPARE(window_->isModified(), !replaced);
        // The recovery file lives as long as there are unsaved changes: it stays after Cancel and
        // is gone once they are saved or given up.
        QCOMPARE(QFileInfo::exists(recovery_->filePath()), !replaced);
        const sp::ProjectRead read = sp::loadProject(QFileInfo(file).filesystemFilePath());
        QVERIFY(read.project.has_value());
        QCOMPARE(qs(read.project->name),
                 saved ? QStringLiteral("Корпус 2А") : QStringLiteral("Корпус 2"));
        if (!saved) {
            QCOMPARE(fileBytes(file), onDisk);
        }
    }

    void closingAsksAndCancelKeepsTheWindow() {
        open();
        QVERIFY(showActive(*window_));
        doStep(Step::Add);
        watch_->answerWith({QMessageBox::Cancel});
        // close() returns false when the window refuses its close event, which is how a cancelled
        // question shows here.
        QVERIFY(!window_->close());
        QCOMPARE(watch_->take().size(), 1);
        QVERIFY(window_->isVisible());
        QCOMPARE(model().rowCount(), 5);
        watch_->answerWith({QMessageBox::Discard});
        QVERIFY(window_->close());
        QCOMPARE(watch_->take().size(), 1);
        // Closing with the changes discarded removes the recovery file as well, so the next start
        // has nothing to offer.
        QVERIFY(!QFileInfo::exists(recovery_->filePath()));
    }

    void saveAsWritesTheFileAndTheRecentList() {
        open();
        doStep(Step::EditLength);
        savePath_ = dir_->filePath(QStringLiteral("Корпус 2.sounderplan"));
        action("saveProjectAs")->trigger();
        QVERIFY(!window_->isModified());
        QCOMPARE(window_->filePath(), savePath_);
        QCOMPARE(fileBytes(savePath_),
                 QByteArray::fromStdString(sp::projectJson(model().project())));
        QVERIFY(window_->windowTitle() == QStringLiteral("Проект — Корпус 2[*]"));
        const QStringList recent =
            settings_->value(QStringLiteral("recentProjects")).toStringList();
        // The newest file comes first: the copy just saved, then the one that open() loaded.
        QCOMPARE(recent.value(0), savePath_);
        QCOMPARE(recent.value(1), dir_->filePath(QStringLiteral("start.sounderplan")));

        // A recent file that is gone leaves the menu.
        QVERIFY(QFile::remove(savePath_));
        auto* menu = findControl<QMenu>(*window_, "recentProjects");
        // The signal is sent by hand, as the menu checks its files when it is about to show. So
        // the test needs no open popup, which would block it.
        Q_EMIT menu->aboutToShow();
        QStringList entries;
        for (const QAction* entry : menu->actions()) {
            entries.append(entry->text());
        }
        QCOMPARE(entries.value(0), QStringLiteral("&1 start.sounderplan"));
        // The file that is gone leaves the stored list as well, not just the menu that is shown.
        QCOMPARE(settings_->value(QStringLiteral("recentProjects")).toStringList(),
                 QStringList{dir_->filePath(QStringLiteral("start.sounderplan"))});
    }

    void importReportsTheLinesItCannotUse() {
        open();
        const QString csv = dir_->filePath(QStringLiteral("этаж 2.csv"));
        QVERIFY(writeBytes(csv, QStringLiteral("Помещение;Длина;Ширина;Высота;Шум;Давление 0;"
                                               "Давление 90;Размещение\n"
                                               "Кабинет 201;6;4;3;55;98;90;потолочное\n"
                                               "Кабинет 202;6;4;3;55;98;90;на полу\n"
                                               "Кабинет 203;6;4\n"
                                               "Кабинет 204;6,5;4;3;55;98;90;настенное\n")
                                    .toUtf8()));
        window_->importFile(csv);
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Импорт помещений"));
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Из файла «этаж 2.csv» импортировано помещений: 2. Не "
                                "импортированы строки (2):\n\n"
                                "Строка 3: неизвестное размещение «на полу»: должно быть "
                                "«потолочное» или «настенное»\n"
                                "Строка 4: 3 поля вместо 8, как в заголовке"));
        QCOMPARE(model().rowCount(), 6);
        // Four rooms were there, so the two imported ones stand in rows 4 and 5. The bad lines
        // between them leave no gap.
        QCOMPARE(model().project().rooms[5].name, std::string("Кабинет 204"));
        QCOMPARE(model().project().rooms[5].inputs.length, std::string("6,5"));
        // One step for the whole file.
        QCOMPARE(window_->undoStack().count(), 1);
        action("undo")->trigger();
        QCOMPARE(model().project(), building());

        // A file refused whole: its message and no rooms.
        const QString noColumns = dir_->filePath(QStringLiteral("пусто.csv"));
        QVERIFY(writeBytes(noColumns, QByteArray("a;b;c\n1;2;3\n")));
        window_->importFile(noColumns);
        const QList<ModalWatch::Box> refused = watch_->take();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(refused[0].text,
                 QStringLiteral("В файле «пусто.csv» нет строки заголовка: первая строка должна "
                                "называть столбцы (Помещение, Длина, Ширина, Высота подвеса, "
                                "Уровень шума, Звуковое давление 0°, Звуковое давление 90°, "
                                "Размещение)."));
        QCOMPARE(model().project(), building());
    }

    void resultsOfALargeProjectArriveForEveryRoom() {
        // Edits while rooms are still being calculated: a result sent for a
        // room before it changed must not land on it, nor on a room moved
        // into its row.
        Project many{"Большой корпус", {}};
        // Neighbouring rooms differ in length, width and mounting: the first is 10 × 3 on the
        // ceiling, the second 11 × 4 on the wall. A result that landed one row off would therefore
        // be noticed.
        for (int i = 0; i < 300; ++i) {
            many.rooms.push_back({"Помещение " + std::to_string(i + 1),
                                  inputs(std::to_string(10 + i % 50), std::to_string(3 + i % 20),
                                         i % 2 == 0 ? Mounting::Ceiling : Mounting::Wall)});
        }
        // open() is not used here because it waits for all results, while the edits below have to
        // come before that.
        window_ =
            std::make_unique<sp::ProjectWindow>(sp::NumberFormat{","}, *recovery_, *settings_);
        const QString path = dir_->filePath(QStringLiteral("many.sounderplan"));
        QVERIFY(writeBytes(path, QByteArray::fromStdString(sp::projectJson(many))));
        QVERIFY(window_->openFile(path));
        // Three kinds of change follow while rooms are pending: two rooms swap rows 0 and 1, the
        // room in row 150 gets a new width, and row 10 goes. The removal shifts the later rows up,
        // so the edited room ends in row 149.
        table().setCurrentIndex(model().index(0, ProjectModel::NameColumn));
        action("moveRoomDown")->trigger();
        QVERIFY(
            model().setData(model().index(150, ProjectModel::WidthColumn), QStringLiteral("7")));
        table().setCurrentIndex(model().index(10, ProjectModel::NameColumn));
        action("removeRooms")->trigger();
        waitCalculated(*window_);
        QCOMPARE(model().rowCount(), 299);
        verifyResults(*window_);
    }

    void exportsWriteTheProjectsFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("economical");
        // Four commands, each with the economical layouts off and on, make eight rows. The suffix
        // in the row's name tells the two apart in the test's output.
        for (const bool economical : {false, true}) {
            const char* with = economical ? ", economical layouts on" : "";
            QTest::addRow("summary as CSV%s", with) << "exportSummary"
                                                    << "Сводка.csv" << economical;
            QTest::addRow("summary as XLSX%s", with) << "exportSummary"
                                                     << "Сводка.xlsx" << economical;
            QTest::addRow("report as PDF%s", with) << "projectReport"
                                                   << "Отчёт.pdf" << economical;
            QTest::addRow("printed to a PDF file%s", with) << "printProject"
                                                           << "Печать.pdf" << economical;
        }
    }

    void exportsWriteTheProjectsFiles() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(bool, economical);
        open();
        window_->setEconomical(economical);
        // The commands wait for every room's result.
        QVERIFY(model().setData(model().index(0, ProjectModel::LengthColumn), QStringLiteral("6")));
        QVERIFY(!action(command.toLatin1().constData())->isEnabled());
        waitCalculated(*window_);
        QVERIFY(action(command.toLatin1().constData())->isEnabled());

        const QString path = dir_->filePath(file);
        savePath_ = path;
        // The printer answer turns the print job into a PDF at the same path that the save dialog
        // gives. So all four commands leave their file in one place and can be read back alike.
        window_->setDialogAnswers(
            {.savePath = [this](const sp::FileRequest&) { return savedAs(savePath_); },
             .printer =
                 [path](QPrinter& printer) {
                     printer.setOutputFormat(QPrinter::PdfFormat);
                     printer.setOutputFileName(path);
                     return true;
                 }});
        action(command.toLatin1().constData())->trigger();
        // The file is written by a job after the command has returned, so it may be looked for
        // only when the jobs are done.
        QVERIFY(filesDone(window_->fileJobs()));
        QVERIFY(QFileInfo::exists(path));
        const Project& project = model().project();
        const std::vector<sp::RoomResult> results =
            sp::calculateRooms(project.rooms, sp::NumberFormat{","});
        const sp::ProjectTotals totals = sp::projectTotals(results);
        // The total is still 60 although the office was made 6 long: it needs one sounder as
        // before, beside 4 in the corridor and 55 in the hall.
        QCOMPARE(totals.sounders, 60);

        QString text;
        if (file.endsWith(QStringLiteral(".csv"))) {
            // The summary reads back as the project's rooms.
            const sp::RoomImport back = sp::importRoomsFromFile(
                QFileInfo(path).filesystemFilePath(), sp::NumberFormat{","});
            QVERIFY2(back.error.empty(), back.error.c_str());
            // Its totals line is no bad line.
            QCOMPARE(back.problems.size(), std::size_t{0});
            QCOMPARE(back.rooms.size(), project.rooms.size());
            for (std::size_t i = 0; i < project.rooms.size(); ++i) {
                QCOMPARE(back.rooms[i].name, project.rooms[i].name);
                QCOMPARE(back.rooms[i].inputs, project.rooms[i].inputs);
            }
            text = QString::fromUtf8(fileBytes(path));
        } else if (!sp::testing_support::kReadersAtHand) {
            // That the file was written has been checked by now; without the readers only the look
            // into its contents is skipped.
            QSKIP(sp::testing_support::kNoReadersHere);
        } else if (file.endsWith(QStringLiteral(".xlsx"))) {
            text = run(QStringLiteral(SP_PYTHON),
                       {QStringLiteral(SP_READ_BACK), QStringLiteral("xlsx"), path});
        } else {
            text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            QVERIFY(text.contains(QStringLiteral("Корпус 2")));
        }
        for (const Room& room : project.rooms) {
            QVERIFY2(text.contains(qs(room.name)), room.name.c_str());
        }
        QVERIFY(text.contains(QStringLiteral("Итого")));
        QVERIFY(text.contains(QString::number(totals.sounders)));
        // The economical layouts' columns and total in the summary, and
        // each room's section in the report, only while they are on.
        const std::vector<sp::RoomResult> withEconomical = sp::calculateRooms(
            project.rooms, sp::NumberFormat{","}, nullptr, window_->economicalMargin());
        const sp::ProjectTotals economicalTotals = sp::projectTotals(withEconomical);
        QVERIFY(economicalTotals.economicalSounders > 0);
        if (file.endsWith(QStringLiteral(".pdf"))) {
            // pdftotext ends each page with a form feed, so this counts the pages that begin with
            // the heading. With the option on, one is expected for each room that has an
            // economical count.
            const qsizetype sections = text.count(QStringLiteral("\fЭкономный вариант\n"));
            const auto laidOut = std::count_if(
                withEconomical.begin(), withEconomical.end(),
                [](const sp::RoomResult& r) { return r.economicalCount.has_value(); });
            QCOMPARE(sections, economical ? static_cast<qsizetype>(laidOut) : 0);
        } else {
            QCOMPARE(text.contains(QStringLiteral("Экономный вариант, шт.")), economical);
            if (economical) {
                QVERIFY(text.contains(QString::number(economicalTotals.economicalSounders)));
            }
        }
        QVERIFY(watch_->noneUnexpected());
    }

    // «Свойства проекта…»: one step that names itself, none for details
    // unchanged or a cancelled dialog; saved in the file, opened again, and
    // in the report's title block.
    // Opened in a window not yet laid out, as a recovered project is, the
    // table shows its rows from «№»; the status column gives its whole text
    // as a tooltip.
    void theTableShowsItsFirstColumnAndWholeStatuses() {
        window_ =
            std::make_unique<sp::ProjectWindow>(sp::NumberFormat{","}, *recovery_, *settings_);
        answerDialogs(*window_);
        // The size is set before the project is loaded and the window is not shown, so the table
        // fills its columns without a finished layout. A view scrolled sideways would give a value
        // other than 0.
        window_->resize(420, 300);
        loadInto(*window_, building());
        QCOMPARE(table().horizontalScrollBar()->value(), 0);
        for (int row = 0; row < model().rowCount(); ++row) {
            const QModelIndex status = model().index(row, ProjectModel::StatusColumn);
            QVERIFY(!status.data().toString().isEmpty());
            QCOMPARE(status.data(Qt::ToolTipRole).toString(), status.data().toString());
        }
    }

    // A file dialog starts in the folder last used for its kind of file,
    // remembered across runs; the first time in the project's folder, or,
    // for a project never saved, in the documents folder.
    void fileDialogsStartWhereTheUserKeepsThatKindOfFile() {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(documents).isDir()) {
            documents = QDir::homePath();  // a desktop without one
        }
        QString startedIn;
        // Builds a dialog answer that notes the folder of the suggested path and then replies with
        // the path given. The empty path replies as a cancelled dialog but still notes the folder.
        const auto asking = [&startedIn](const QString& answer) {
            return [&startedIn, answer](const sp::FileRequest& request) {
                startedIn = QFileInfo(request.suggested).absolutePath();
                return savedAs(answer);
            };
        };
        const QString kept = dir_->filePath(QStringLiteral("сводки"));
        QVERIFY(QDir().mkpath(kept));
        {
            // This window belongs to the block and is gone at its end, as after a first run. Only
            // the settings carry over to the window opened below.
            sp::ProjectWindow window(sp::NumberFormat{","}, *recovery_, *settings_);
            window.setDialogAnswers({.savePath = asking(kept + QStringLiteral("/с.csv"))});
            // The room is put straight into the model, so the project has no file and therefore no
            // folder of its own to start in.
            window.model().insertRooms(0, {Room{"Кабинет", inputs("5", "4")}}, {}, {});
            waitCalculated(window);
            findControl<QAction>(window, "exportSummary")->trigger();
            QVERIFY(filesDone(window.fileJobs()));
            // The first export has no remembered folder and starts in the documents; its answer
            // lies in another folder, which is where the second one has to start.
            QCOMPARE(startedIn, QFileInfo(documents).absoluteFilePath());
            findControl<QAction>(window, "exportSummary")->trigger();
            QVERIFY(filesDone(window.fileJobs()));
            QCOMPARE(startedIn, kept);
        }
        // The next run, with the same settings: the summary's folder is
        // remembered; a project opened from a file starts its report's
        // dialog beside it.
        sp::ProjectWindow& window = open();
        window.setDialogAnswers({.savePath = asking(QString())});
        action("exportSummary")->trigger();
        QCOMPARE(startedIn, kept);
        action("projectReport")->trigger();
        // The report is another kind of file, so the summary's folder does not apply. It starts
        // beside start.sounderplan, which open() has written into the test's folder.
        QCOMPARE(startedIn, QFileInfo(dir_->path()).absoluteFilePath());
    }

    // The report of a thousand rooms is made on a worker: while it runs, the
    // window handles an event posted every 20 ms within 100 ms; «Отменить»
    // at 30 % leaves no file behind; done, the report has every room and the
    // status line says where it went.
    void aLargeReportLeavesTheWindowFreeAndCancels() {
        // Its threads and pages are those of every desktop: once, on the
        // Russian one.
        if (QLocale().name() != QLatin1String("ru_RU")) {
            QSKIP("run under ru_RU only");
        }
        open(Project{"Корпус", sp::testing_support::typicalRooms(20261218, 1000)});
        sp::FileJobs& jobs = window_->fileJobs();
        // Posts a call to the window's thread and measures the milliseconds until it is handled.
        // Work that held this thread would delay the call and show as a long wait.
        const auto postedEventWait = [this] {
            QElapsedTimer waited;
            waited.start();
            bool handled = false;
            QMetaObject::invokeMethod(
                window_.get(), [&handled] { handled = true; }, Qt::QueuedConnection);
            while (!handled) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            }
            return waited.elapsed();
        };

        savePath_ = dir_->filePath(QStringLiteral("Отменённый отчёт.pdf"));
        action("projectReport")->trigger();
        QVERIFY(jobs.busy());
        QVERIFY(!action("projectReport")->isEnabled());  // one file at a time
        // The wait also ends if the job is over, so a report that finishes before it can be
        // cancelled fails at the next line and does not use up the whole minute.
        QTRY_VERIFY_WITH_TIMEOUT(jobs.progress() >= 0.3 || !jobs.busy(), 60000);
        QVERIFY(jobs.busy());
        // The dialog may appear later than the job starts, so it is waited for. ModalWatch leaves
        // progress dialogs open, otherwise it would close this one before the click.
        QTRY_VERIFY(jobs.progressDialog() != nullptr && jobs.progressDialog()->isVisible());
        auto* cancel = jobs.progressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("Отменить"));
        QElapsedTimer cancelled;
        cancelled.start();
        cancel->click();
        // The window counts as free right after the click and the command is enabled again,
        // although the worker may still be on its way out.
        QVERIFY(!jobs.busy());
        QVERIFY(action("projectReport")->isEnabled());
        QTest::qWait(500);  // what the worker still does, it throws away
        QVERIFY(!QFileInfo::exists(savePath_));
        // The pattern also matches names that go on after .pdf, so a partly written file under a
        // longer temporary name would be found too.
        QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
                 QStringList());

        savePath_ = dir_->filePath(QStringLiteral("Отчёт.pdf"));
        action("projectReport")->trigger();
        qint64 longest = 0;
        int checks = 0;
        while (jobs.busy()) {
            // The longest of all waits is kept, since a single long freeze is what a user would
            // notice and an average would hide it.
            longest = std::max(longest, postedEventWait());
            ++checks;
            QTest::qWait(20);
        }
        // More than ten samples are required; a report done within a few turns would say little
        // about the window's freedom.
        QVERIFY(checks > 10);
        QVERIFY2(longest <= 100, qPrintable(QStringLiteral("%1 ms").arg(longest)));
        QVERIFY(QFileInfo::exists(savePath_));
        QVERIFY(
            window_->statusBar()->currentMessage().contains(QDir::toNativeSeparators(savePath_)));
        QVERIFY(watch_->noneUnexpected());
        if (!sp::testing_support::kReadersAtHand) {
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        const std::string words = pdfWords(savePath_);
        // The report numbers the rooms from 1, and each heading repeats the number in the room's
        // name, so a single missing or misnumbered room is named by the failed check.
        for (int room = 1; room <= 1000; ++room) {
            const std::string heading =
                " " + std::to_string(room) + ". Помещение " + std::to_string(room) + " ";
            QVERIFY2(words.find(heading) != std::string::npos, heading.c_str());
        }
    }

    void projectDetailsAreAStepKeptInTheFileAndTheReport() {
        open();
        const sp::ProjectDetails details = schoolDetails();
        doStep(Step::Details);
        QCOMPARE(model().project().details, details);
        QCOMPARE(window_->undoStack().count(), 1);
        QCOMPARE(action("undo")->text(), QStringLiteral("Отменить изменение свойств проекта"));
        action("projectDetails")->trigger();  // the same again
        detailsAnswer_.reset();
        action("projectDetails")->trigger();  // cancelled
        // Neither of the two commands above may add a step: the first accepted details equal to
        // those in place, the second was cancelled.
        QCOMPARE(window_->undoStack().count(), 1);
        QCOMPARE(model().project().details, details);

        savePath_ = dir_->filePath(QStringLiteral("Школа.sounderplan"));
        action("saveProjectAs")->trigger();
        const sp::ProjectRead read = sp::loadProject(QFileInfo(savePath_).filesystemFilePath());
        QVERIFY(read.project.has_value());
        QCOMPARE(read.project->details, details);
        // A second window reads the saved file afresh, so the details compared below come from the
        // file and not from the first window's memory.
        sp::ProjectWindow again(sp::NumberFormat{","}, *recovery_, *settings_);
        QVERIFY(again.openFile(savePath_));
        QCOMPARE(again.model().project().details, details);

        const QString report = dir_->filePath(QStringLiteral("Отчёт.pdf"));
        savePath_ = report;
        action("projectReport")->trigger();
        QVERIFY(filesDone(window_->fileJobs()));
        if (!sp::testing_support::kReadersAtHand) {
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        const QString text = run(QStringLiteral("pdftotext"), {report, QStringLiteral("-")});
        for (const std::string& detail : {details.object, details.code, details.checker}) {
            QVERIFY2(text.contains(qs(detail)), detail.c_str());
        }
        QVERIFY(text.contains(QStringLiteral("Разраб.")));
        QVERIFY(watch_->noneUnexpected());
    }

    // Without an answer given, the menu asks in the window's own dialog,
    // whose lines are the details in order, trimmed and bounded.
    void projectDetailsDialogShowsAndTakesTheDetails() {
        open();
        // An empty set of answers brings back the window's own dialog. The watch then rejects it
        // as any other box, so no undo step may follow.
        window_->setDialogAnswers({});
        action("projectDetails")->trigger();
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Свойства проекта"));
        QCOMPARE(window_->undoStack().count(), 0);

        const sp::ProjectDetails details = schoolDetails();
        sp::ProjectDetailsDialog dialog(details);
        // The dialog is also tried directly, without being shown. The table of fields gives each
        // line its name, label and place, and a pointer to the member of the details that it
        // holds.
        for (std::size_t i = 0; i < sp::kDetailFields.size(); ++i) {
            const sp::DetailField& field = sp::kDetailFields[i];
            QLineEdit& line = dialog.field(i);
            QCOMPARE(line.objectName(), QLatin1String(field.key));
            QCOMPARE(line.text(), qs(details.*field.text));
            QCOMPARE(line.maxLength(), 500);
            // The label is reached through the layouts: the second item of the dialog's layout has
            // to be the form with the lines. A change in the dialog's arrangement therefore has to
            // be followed here.
            auto* label = qobject_cast<QLabel*>(
                qobject_cast<QFormLayout*>(line.parentWidget()->layout()->itemAt(1)->layout())
                    ->labelForField(&line));
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), QString::fromUtf8(field.label) + QLatin1Char(':'));
        }
        QCOMPARE(dialog.details(), details);
        dialog.field(3).setText(QStringLiteral("  Сидоров С. С. "));
        dialog.field(6).clear();
        sp::ProjectDetails typed = details;
        typed.designer = "Сидоров С. С.";
        typed.stage = "";
        QCOMPARE(dialog.details(), typed);
    }

    void projectLabelAndShortcutOpenTheWindow_data() {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("label") << false;
        QTest::newRow("Ctrl+Shift+P") << true;
    }

    void projectLabelAndShortcutOpenTheWindow() {
        QFETCH(bool, byShortcut);
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        auto* label = findControl<QLabel>(calculator, "ProjectLabel");
        auto* help = findControl<QLabel>(calculator, "Label40");
        QCOMPARE(label->text(), QStringLiteral("Проект…"));
        QCOMPARE(label->font(), help->font());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        // The other corner, on the help's line.
        QCOMPARE(label->geometry().bottom(), help->geometry().bottom());
        // The two labels mirror each other. In a calculator 800 wide with the help's last pixel at
        // 789, the gap on the right is 800 - 1 - 789 = 10, so the project's label has to begin at
        // x = 10.
        QVERIFY(std::abs(label->x() - (calculator.width() - 1 - help->geometry().right())) <=
                kNoticeWidthSlack);
        QVERIFY(!workspace_->projectWindow().isVisible());
        if (byShortcut) {
            // The focus is put into a field because the shortcut has to work while typing. The
            // field must still read "3" afterwards, so the key is not entered as a letter.
            findControl<QLineEdit>(calculator, "bP")->setFocus();
            QTest::keyClick(findControl<QLineEdit>(calculator, "bP"), Qt::Key_P,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(findControl<QLineEdit>(calculator, "bP")->text(), QStringLiteral("3"));
        } else {
            QTest::mouseClick(label, Qt::LeftButton);
        }
        QVERIFY(workspace_->projectWindow().isVisible());
        QCOMPARE(workspace_->projectWindow().windowTitle(),
                 QStringLiteral("Проект — Новый проект[*]"));
    }

    void addToProjectTakesTheCalculatorsRoom_data() {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("menu of the table") << false;
        QTest::newRow("Ctrl+D in a field") << true;
    }

    void addToProjectTakesTheCalculatorsRoom() {
        QFETCH(bool, byShortcut);
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        calculator.loadRoom(inputs("30,5", "23,5", Mounting::Wall));
        auto* length = findControl<QLineEdit>(calculator, "aP");
        QAction& add = calculator.projectLink().addToProject();
        QCOMPARE(add.text(), QStringLiteral("Добавить в проект"));
        // Both menus hold the same action object, so triggering it once stands for choosing it in
        // either of them.
        QVERIFY(calculator.exports().planMenu().actions().contains(&add));
        QVERIFY(calculator.exports().tableMenu().actions().contains(&add));
        // The second pass shows that adding again makes another room with the next free name, and
        // does not just update the one added before.
        for (int i = 0; i < 2; ++i) {
            if (byShortcut) {
                // The first room opens the project window, which may take the focus. The
                // calculator has to be active again before the next keys, or its shortcut would
                // not be reached.
                QVERIFY(QTest::qWaitForWindowActive(&calculator));
                length->setFocus();
                QTest::keyClick(length, Qt::Key_D, Qt::ControlModifier);
                QCOMPARE(length->text(), QStringLiteral("30,5"));
            } else {
                add.trigger();
            }
            // The project window opens for the first room.
            QVERIFY(workspace_->projectWindow().isVisible());
            calculator.activateWindow();
        }
        const Project& project = workspace_->projectWindow().model().project();
        QCOMPARE(project.rooms.size(), std::size_t{2});
        QCOMPARE(project.rooms[0].name, std::string("Помещение 1"));
        QCOMPARE(project.rooms[1].name, std::string("Помещение 2"));
        QCOMPARE(project.rooms[1].inputs, inputs("30,5", "23,5", Mounting::Wall));
        QCOMPARE(workspace_->projectWindow().undoStack().count(), 2);
    }

    void doubleClickOpensTheRoomInTheCalculator() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        loadInto(window, building());
        workspace_->showProjectWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        sp::TForm3& calculator = workspace_->calculator();
        QAbstractItemModel* results = findControl<QTableView>(calculator, "Tab")->model();
        int runs = 0;
        // The results table is reset once per calculation, so the counter shows how often opening
        // a room makes the calculator run.
        connect(results, &QAbstractItemModel::modelReset, this, [&runs] { ++runs; });

        QTableView& rooms = window.table();
        const QRect cell = rooms.visualRect(window.model().index(1, ProjectModel::NameColumn));
        // A double click is a click and a second press within the interval.
        QTest::mouseClick(rooms.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(rooms.viewport(), Qt::LeftButton, {}, cell.center());
        // Exactly one run: the single click before must not open the room, and filling in the
        // fields one by one must not calculate for each of them.
        QCOMPARE(runs, 1);
        QVERIFY(calculator.isVisible());
        const Inputs corridor = building().rooms[1].inputs;
        QCOMPARE(findControl<QLineEdit>(calculator, "aP")->text(), qs(corridor.length));
        QCOMPARE(findControl<QLineEdit>(calculator, "bP")->text(), qs(corridor.width));
        // The second radio button is the wall, as the corridor is mounted; the first is the
        // ceiling, which the hall below has.
        QVERIFY(findControl<QRadioButton>(calculator, "PotolokItem1")->isChecked());
        QCOMPARE(findControl<QLabel>(calculator, "Label6")->text(),
                 window.model().index(1, ProjectModel::StatusColumn).data().toString());
        // The results table has one row for each sounder, so its row count has to agree with the
        // room's count: 4 here and 55 for the hall.
        QCOMPARE(results->rowCount(), 4);

        // The same by the menu, for the hall.
        rooms.setCurrentIndex(window.model().index(2, ProjectModel::LengthColumn));
        findControl<QAction>(window, "openInCalculator")->trigger();
        QCOMPARE(runs, 2);
        QCOMPARE(findControl<QLineEdit>(calculator, "sP")->text(), QStringLiteral("70"));
        QVERIFY(findControl<QRadioButton>(calculator, "PotolokItem0")->isChecked());
        QCOMPARE(results->rowCount(), 55);
    }

    // The calculator edits the room it opened: each burst of typing in one
    // field is one step of the project's undo, the room's results and the
    // totals follow, an undo in the project window takes the calculator
    // back with the room.
    void linkedRoomFollowsTheCalculator() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        loadInto(window, building());
        waitCalculated(window);
        const int soundersBefore = window.model().result(0)->count;
        window.table().setCurrentIndex(window.model().index(0, ProjectModel::NameColumn));
        findControl<QAction>(window, "openInCalculator")->trigger();
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        QVERIFY(workspace_->linkedRoom().has_value());
        auto* band = findControl<QLabel>(calculator, "linkedRoomLabel");
        QVERIFY(band->isVisible());
        QVERIFY2(band->text().startsWith(
                     QStringLiteral("Помещение «Кабинет 101» проекта «Корпус 2» · ")),
                 qPrintable(band->text()));
        QVERIFY(calculator.projectLink().unlink().isEnabled());

        auto* length = findControl<QLineEdit>(calculator, "aP");
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("24"));
        auto* width = findControl<QLineEdit>(calculator, "bP");
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("12"));
        // This is a reference to the live project and not a copy, so the checks below see every
        // edit and undo without fetching it again.
        const Project& project = window.model().project();
        QCOMPARE(project.rooms[0].inputs.length, std::string("24"));
        QCOMPARE(project.rooms[0].inputs.width, std::string("12"));
        // Two fields, two steps.
        QCOMPARE(window.undoStack().count(), 2);
        waitCalculated(window);
        QVERIFY(window.model().result(0)->count > soundersBefore);
        QCOMPARE(window.model().index(0, ProjectModel::StatusColumn).data().toString(),
                 findControl<QLabel>(calculator, "Label6")->text());
        // The fourth room ends in a message and adds no sounders, so the sum of the first three is
        // what the footer shows.
        QVERIFY(window.footerText().contains(QString::number(window.model().result(0)->count +
                                                             window.model().result(1)->count +
                                                             window.model().result(2)->count)));

        // Undone in the project, the width goes back in the calculator too.
        findControl<QAction>(window, "undo")->trigger();
        QCOMPARE(project.rooms[0].inputs.width, std::string("3"));
        QCOMPARE(width->text(), QStringLiteral("3"));
        QCOMPARE(length->text(), QStringLiteral("24"));
        // An undone step stays on the stack to be redone, so the count remains 2 while the
        // position goes back to 1.
        QCOMPARE(window.undoStack().count(), 2);
        QCOMPARE(window.undoStack().index(), 1);
        // The mounting is a step of its own.
        findControl<QRadioButton>(calculator, "PotolokItem1")->click();
        QCOMPARE(project.rooms[0].inputs.mounting, Mounting::Wall);
        // A new step after an undo drops the undone width and takes its place, which brings the
        // position from 1 to 2.
        QCOMPARE(window.undoStack().index(), 2);

        // Saved and opened again, the project holds what was typed; the link
        // ends with the project it belonged to.
        savePath_ = dir_->filePath(QStringLiteral("linked.sounderplan"));
        findControl<QAction>(window, "saveProjectAs")->trigger();
        // No question comes up here, because the project was saved just before; one would be
        // recorded by the watch and fail the test in cleanup().
        QVERIFY(window.openFile(savePath_));
        // The length and the mounting are the typed ones, while the width is the original "3",
        // since its step was undone and then replaced.
        QCOMPARE(window.model().project().rooms[0].inputs, inputs("24", "3", Mounting::Wall));
        QVERIFY(!workspace_->linkedRoom().has_value());
        QVERIFY(!calculator.projectLink().unlink().isEnabled());
        QVERIFY(band->text().startsWith(QStringLiteral("Проект заменён")));
    }

    // The linked room's report carries its name over the plan and the
    // project's title block; a room of its own has neither.
    void linkedRoomsReportHasItsNameAndTheTitleBlock() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        loadInto(window, building());
        sp::ProjectDetails details;
        details.object = "Школа № 5";
        details.code = "ШК-05-СОУЭ";
        window.setProjectDetails(details);
        window.table().setCurrentIndex(window.model().index(0, ProjectModel::NameColumn));
        findControl<QAction>(window, "openInCalculator")->trigger();
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        const QString report = dir_->filePath(QStringLiteral("room.pdf"));
        calculator.exports().setDialogAnswers({.savePath = [&](const sp::FileRequest&) {
            return std::optional<sp::ChosenFile>({report, 0});
        }});
        calculator.exports().saveReport().trigger();
        QVERIFY(filesDone(calculator.exports().fileJobs()));
        if (!sp::testing_support::kReadersAtHand) {
            QSKIP(sp::testing_support::kNoReadersHere);
        }
        const std::string text = pdfWords(report);
        // The room's name is searched with blanks around it, as whole words, which pdfWords()
        // makes possible even at the ends of the text.
        QVERIFY2(text.find(" Кабинет 101 ") != std::string::npos, text.c_str());
        QVERIFY2(text.find("ШК-05-СОУЭ") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Школа № 5") != std::string::npos, text.c_str());

        calculator.projectLink().unlink().trigger();
        // After unlinking, the calculator has no project room to name. The second report goes to
        // the same path, so the words read next are those of the new file alone.
        QVERIFY(!calculator.exports().projectRoom().has_value());
        calculator.exports().saveReport().trigger();
        QVERIFY(filesDone(calculator.exports().fileJobs()));
        const std::string own = pdfWords(report);
        QVERIFY2(own.find("ШК-05-СОУЭ") == std::string::npos, own.c_str());
    }

    // The linked room removed, the next edit in the calculator ends the link
    // with a note and changes nothing in the project; its texts stay.
    void editAfterTheLinkedRoomWentEndsTheLinkWithANote() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        loadInto(window, building());
        window.table().setCurrentIndex(window.model().index(1, ProjectModel::NameColumn));
        findControl<QAction>(window, "openInCalculator")->trigger();
        findControl<QAction>(window, "removeRooms")->trigger();
        QCOMPARE(window.model().rowCount(), 3);
        // Removing the room does not end the link by itself; the calculator finds out at its next
        // edit. The check makes sure that it is the typing below that ends it.
        QVERIFY(workspace_->linkedRoom().has_value());
        // Taken after the removal, so the comparisons at the end concern only what the
        // calculator's edit does.
        const Project before = window.model().project();
        const int steps = window.undoStack().count();

        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        auto* noise = findControl<QLineEdit>(calculator, "sP");
        noise->selectAll();
        // The first key already ends the link. The second goes into a calculator that stands
        // alone, and the field still has to end up with both digits.
        QTest::keyClicks(noise, QStringLiteral("65"));
        QCOMPARE(noise->text(), QStringLiteral("65"));
        QVERIFY(!workspace_->linkedRoom().has_value());
        QCOMPARE(window.model().project(), before);
        QCOMPARE(window.undoStack().count(), steps);
        QVERIFY(findControl<QLabel>(calculator, "linkedRoomLabel")
                    ->text()
                    .startsWith(QStringLiteral("Помещение удалено из проекта")));
    }

    // Ctrl+D links the room it adds; "Отвязать" ends the link.
    // A shaped room from the plan: marked in the table, its sides read only
    // there and in the calculator while it is linked, its outline shaded on
    // the calculator's plan and kept when the calculator edits the room;
    // unlinked, the calculator takes it as the rectangle of its fields.
    void shapedRoomKeepsItsOutlineAndItsSidesFromThePlan() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        Project project = building();
        // An L within the 5.5 × 3 m of the room's fields: the part from x = 2 to 5.5 and y = 1.5
        // to 3 is cut away.
        const sp::Polygon outline{{0, 0}, {5.5, 0}, {5.5, 1.5}, {2, 1.5}, {2, 3}, {0, 3}};
        project.rooms[0].inputs.outline = outline;
        loadInto(window, project);
        const QModelIndex name = window.model().index(0, ProjectModel::NameColumn);
        QCOMPARE(name.data().toString(), QStringLiteral("Кабинет 101 · Форма: по плану"));
        QVERIFY(
            !(window.model().index(0, ProjectModel::LengthColumn).flags() & Qt::ItemIsEditable));
        // The outline fixes the length and the width but not the height, which stays editable; in
        // a room without an outline the length does too.
        QVERIFY(window.model().index(0, ProjectModel::HeightColumn).flags() & Qt::ItemIsEditable);
        QVERIFY(window.model().index(1, ProjectModel::LengthColumn).flags() & Qt::ItemIsEditable);

        window.table().setCurrentIndex(name);
        findControl<QAction>(window, "openInCalculator")->trigger();
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        auto* band = findControl<QLabel>(calculator, "linkedRoomLabel");
        QVERIFY2(band->text().contains(QStringLiteral("форма по плану")), qPrintable(band->text()));
        auto* length = findControl<QLineEdit>(calculator, "aP");
        QVERIFY(length->isReadOnly());
        // The line is read only, so the typed key is swallowed and the text stays as the outline
        // gives it.
        QTest::keyClicks(length, QStringLiteral("9"));
        QCOMPARE(length->text(), QStringLiteral("5,5"));
        // The plan shades the notch of the L, not the room.
        const QImage& plan = findControl<sp::PlanPicture>(calculator, "Image1")->picture();
        // The calculation is run again on a canvas that draws nothing, only to learn the scale
        // that turns the room's metres into the plan's pixels.
        sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
        sp::Calculation run(sp::NumberFormat{","}, canvas);
        run.Raschet(window.model().project().rooms[0].inputs);
        const auto scale = sp::planScaleOf(run);
        QVERIFY(scale.has_value());
        const auto pixel = [&](double x, double y) {
            const sp::PlanScale::Pixel p = scale->pixelOf(x, y);
            return plan.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // The first point has x = 4.5 beyond 2 and y = 2.5 beyond 1.5, so it lies in the notch;
        // the second, at the same y but x = 1, lies in the leg of the L.
        QCOMPARE(pixel(4.5, 2.5), QColor(228, 228, 228));
        QVERIFY(pixel(1, 2.5) != QColor(228, 228, 228));

        auto* height = findControl<QLineEdit>(calculator, "cP");
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("3"));
        QCOMPARE(window.model().project().rooms[0].inputs.height, std::string("3"));
        // The calculator's fields hold no outline, so an edit passed on as plain fields would
        // erase it. It has to stay while the height changes.
        QCOMPARE(window.model().project().rooms[0].inputs.outline, outline);

        calculator.projectLink().unlink().trigger();
        QVERIFY(!length->isReadOnly());
        // The calculator alone goes back to a rectangle; the room in the project keeps its shape,
        // as the last check shows.
        QVERIFY(calculator.fieldInputs().outline.empty());
        QCOMPARE(window.model().project().rooms[0].inputs.outline, outline);
    }

    void addedRoomIsLinkedUntilUnlinked() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::TForm3& calculator = workspace_->calculator();
        QVERIFY(showActive(calculator));
        calculator.projectLink().addToProject().trigger();
        sp::ProjectWindow& window = workspace_->projectWindow();
        QCOMPARE(window.model().rowCount(), 1);
        QVERIFY(workspace_->linkedRoom().has_value());
        // Adding the room opened the project window, so the calculator is made active again before
        // the keys are typed.
        calculator.activateWindow();
        auto* height = findControl<QLineEdit>(calculator, "cP");
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("3"));
        QCOMPARE(window.model().project().rooms[0].inputs.height, std::string("3"));

        calculator.projectLink().unlink().trigger();
        QVERIFY(!workspace_->linkedRoom().has_value());
        QVERIFY(!findControl<QLabel>(calculator, "linkedRoomLabel")->isVisible());
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("4"));
        // The 4 stays in the calculator: the project's room keeps the 3 that was typed while the
        // link still held.
        QCOMPARE(window.model().project().rooms[0].inputs.height, std::string("3"));
    }

    // «Экономный вариант» in the project window: each room's economical
    // count and margin, as the core finds them with the calculator's margin,
    // and their totals in the footer.
    void economicalColumnsAndTotals() {
        openWorkspace(dir_->filePath(QStringLiteral("ws")));
        sp::ProjectWindow& window = workspace_->projectWindow();
        answerDialogs(window);
        loadInto(window, building());
        waitCalculated(window);
        QVERIFY(window.table().isColumnHidden(ProjectModel::EconomicalCountColumn));
        QVERIFY(!window.footerText().contains(QStringLiteral("Экономный")));
        // The margin is set in the calculator and read from the text of the project window's
        // command, which shows that both windows share one value.
        workspace_->calculator().economical().setMargin(0.5);
        QCOMPARE(findControl<QAction>(window, "economicalMargin")->text(),
                 QStringLiteral("Запас экономного варианта: 0,5 дБ…"));

        findControl<QAction>(window, "economical")->trigger();
        QVERIFY(!window.table().isColumnHidden(ProjectModel::EconomicalCountColumn));
        QVERIFY(!window.table().isColumnHidden(ProjectModel::EconomicalMarginColumn));
        waitCalculated(window);
        long long total = 0;
        for (int row = 0; row < window.model().rowCount(); ++row) {
            // Each room is calculated here directly with the core, at the same margin of 0.5, and
            // the table's cells are compared with that layout.
            const Inputs& in = window.model().project().rooms[static_cast<std::size_t>(row)].inputs;
            sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
            sp::Calculation calc(sp::NumberFormat{","}, canvas);
            calc.Raschet(in);
            const auto layout = sp::economicalLayout(calc, 0.5);
            const QModelIndex count =
                window.model().index(row, ProjectModel::EconomicalCountColumn);
            const QModelIndex margin =
                window.model().index(row, ProjectModel::EconomicalMarginColumn);
            // A room without a layout leaves its cells empty, rather than showing a zero, and is
            // left out of the total.
            if (!layout) {
                QCOMPARE(count.data().toString(), QString());
                continue;
            }
            QCOMPARE(count.data().toInt(), static_cast<int>(layout->sounders.size()));
            QCOMPARE(margin.data().toString(),
                     qs(sp::formatReal(sp::shownMargin(sp::economicalMargin(*layout)),
                                       sp::NumberFormat{","})));
            // A layout found keeps the margin; where none was, the specified
            // layout stands, with its own.
            QVERIFY(layout->isSpecified || sp::economicalMargin(*layout) >= 0.5);
            total += static_cast<long long>(layout->sounders.size());
        }
        QVERIFY(total > 0);
        QVERIFY2(window.footerText().contains(
                     QStringLiteral("Экономный вариант: %1, наименьший запас ").arg(total)),
                 qPrintable(window.footerText()));

        // Chosen here, the margin is the calculator's too.
        window.chooseEconomicalMargin(1);
        QCOMPARE(workspace_->calculator().economical().margin(), 1.0);
        waitCalculated(window);
        findControl<QAction>(window, "economical")->trigger();
        QVERIFY(window.table().isColumnHidden(ProjectModel::EconomicalCountColumn));
        QVERIFY(!window.footerText().contains(QStringLiteral("Экономный")));
    }

    void restoreIsOfferedForAProjectLeftBehind() {
        // A project left by a program that is gone: its lock is nobody's.
        const QString folder = dir_->filePath(QStringLiteral("ws"));
        QVERIFY(QDir().mkpath(folder));
        Project left = building();
        // The length ends in a letter and is no number. Recovery has to bring back even such an
        // unfinished text exactly as it was typed.
        left.rooms[0].inputs.length = "5,5а";
        const QString file =
            QDir(folder).filePath(QStringLiteral("recovery-999999999.sounderplan"));
        // The recovery file also keeps the path of the project it belongs to. The restored window
        // takes that path over, though no such file needs to exist.
        QVERIFY(writeBytes(file, QByteArray::fromStdString(sp::recoveryJson(
                                     left, QStringLiteral("/home/user/Корпус 2.sounderplan")))));
        openWorkspace(folder);
        watch_->answerWith({QMessageBox::Yes});
        QVERIFY(workspace_->offerRecovery());
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Восстановление проекта"));
        // The question is compared at its beginning and its end; what stands between the two parts
        // is left open.
        QVERIFY(boxes[0].text.startsWith(QStringLiteral(
            "Программа завершилась, а изменения проекта «Корпус 2» (помещений: 4, ")));
        QVERIFY(boxes[0].text.contains(QStringLiteral(") не были сохранены.")));
        QStringList buttons = boxes[0].buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Восстановить"),
                                       QStringLiteral("Не восстанавливать")}));
        sp::ProjectWindow& window = workspace_->projectWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.model().project(), left);
        // A restored project counts as modified from the start, as its changes were never written
        // to its own file.
        QVERIFY(window.isModified());
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.filePath(), QStringLiteral("/home/user/Корпус 2.sounderplan"));
        // The file left behind is this program's own now.
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(workspace_->recovery().filePath()));
        // A second offer finds nothing: the old file has been taken over, and the program's own
        // recovery file is no orphan.
        QVERIFY(!workspace_->offerRecovery());
        QCOMPARE(watch_->take().size(), 0);
    }

    void refusedRestoreRemovesTheFile() {
        const QString folder = dir_->filePath(QStringLiteral("ws"));
        QVERIFY(QDir().mkpath(folder));
        const QString file =
            QDir(folder).filePath(QStringLiteral("recovery-999999999.sounderplan"));
        QVERIFY(writeBytes(file, QByteArray::fromStdString(sp::recoveryJson(building(), {}))));
        openWorkspace(folder);
        watch_->answerWith({QMessageBox::No});
        // Refusing returns false, just as having nothing to offer does. The file goes, so the
        // question is not asked again, and the project window stays empty and hidden.
        QVERIFY(!workspace_->offerRecovery());
        QCOMPARE(watch_->take().size(), 1);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(workspace_->projectWindow().model().rowCount(), 0);
        QVERIFY(!workspace_->projectWindow().isVisible());
    }

    void aRunningProgramsFileIsNotOffered() {
        // Another program's store in the same folder, alive: its file stays
        // its own.
        const QString folder = dir_->filePath(QStringLiteral("shared"));
        sp::RecoveryStore other(folder);
        // write() returns an error if there is one, so an empty result means that the file was
        // written.
        QVERIFY(!other.write(building(), {}).has_value());
        // The rename turns the store's own file into one that looks like program 1's, with a lock
        // name to match, so that the store can treat it as somebody else's.
        QFile::rename(other.filePath(),
                      QDir(folder).filePath(QStringLiteral("recovery-1.sounderplan")));
        // Our own store sees nothing to offer as long as the lock of "1"
        // is held: take it as if program 1 were running.
        QLockFile lockOfOne(QDir(folder).filePath(QStringLiteral("recovery-1.lock")));
        QVERIFY(lockOfOne.tryLock(0));
        QVERIFY(!other.findOrphan().has_value());
        lockOfOne.unlock();
        // The same file with its lock free now counts as left behind. The only difference from the
        // check before is the lock, so it is the lock that decides.
        const auto orphan = other.findOrphan();
        QVERIFY(orphan.has_value());
        QCOMPARE(orphan->project, building());
    }
};

int main(int argc, char** argv) {
    return windowTestMain<ProjectWindowTest>(argc, argv);
}

#include "project_window_test.moc"
