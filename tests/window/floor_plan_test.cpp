// SPDX-License-Identifier: GPL-3.0-or-later
// The floor plan in the project window: a plan's rooms chosen in the import
// dialog and added as one step, undone and redone; a plan without units, in
// other units, and a file that is no plan; the floor's view, its clicks and
// double clicks; the building drawing written on a worker thread. Plans are
// drawn by ezdxf (tests/floorplan/make_plans.py).

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "app/floor/floor_plan_commands.h"
#include "app/floor/floor_plan_view.h"
#include "app/floor/plan_import_dialog.h"
#include "app/project/project_model.h"
#include "app/project/project_window.h"
#include "app/project/recovery_store.h"
#include "modal_watch.h"
#include "project/project_file.h"
#include "window_support.h"

namespace {

using sp::FloorPlan;
using sp::PlanUnits;
using sp::ProjectModel;

class FloorPlanTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir plans_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<sp::RecoveryStore> recovery_;
    std::unique_ptr<sp::ProjectWindow> window_;
    std::unique_ptr<ModalWatch> watch_;
    QString openPath_;
    QString savePath_;
    // Works the import dialog as a user would; whether it was accepted.
    std::function<bool(sp::PlanImportDialog&)> answer_;

    QString plan(const char* name) const { return plans_.filePath(QLatin1String(name)); }
    ProjectModel& model() const { return window_->model(); }
    sp::FloorPlanCommands& floor() const { return window_->floorPlan(); }
    QAction* action(const char* name) const { return findControl<QAction>(*window_, name); }

    static void waitFound(sp::PlanImportDialog& dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(dialog.found().has_value(), 10000);
    }

    // The plan imported through the menu, its dialog worked by answer_.
    void importThroughTheMenu(const QString& path) {
        openPath_ = path;
        QSignalSpy done(&floor(), &sp::FloorPlanCommands::importDone);
        action("importPlan")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(model().pendingCount(), 0, 20000);
    }

    // The dialog accepted as it comes.
    static bool acceptAsItComes(sp::PlanImportDialog& dialog) {
        waitFound(dialog);
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(plans_.isValid());
#ifdef SP_PREMADE_PLANS
        // Under Wine the plans come drawn by the build, as Debian's Python
        // does not run there.
        const QFileInfoList made =
            QDir(QStringLiteral(SP_PREMADE_PLANS)).entryInfoList(QDir::Files);
        QVERIFY(!made.isEmpty());
        for (const QFileInfo& plan : made) {
            QVERIFY(QFile::copy(plan.filePath(), plans_.filePath(plan.fileName())));
        }
#else
        QCOMPARE(QProcess::execute(QStringLiteral(SP_PYTHON),
                                   {QStringLiteral(SP_MAKE_PLANS), plans_.path()}),
                 0);
#endif
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("settings.ini")),
                                                QSettings::IniFormat);
        recovery_ = std::make_unique<sp::RecoveryStore>(dir_->filePath(QStringLiteral("recovery")));
        watch_ = std::make_unique<ModalWatch>();
        window_ =
            std::make_unique<sp::ProjectWindow>(sp::NumberFormat{","}, *recovery_, *settings_);
        answer_ = acceptAsItComes;
        window_->setDialogAnswers(
            {.openPath = [this](const sp::FileRequest&) { return openPath_; },
             .savePath =
                 [this](const sp::FileRequest&) {
                     return savePath_.isEmpty()
                                ? std::nullopt
                                : std::optional<sp::ChosenFile>(sp::ChosenFile{savePath_});
                 },
             .printer = [](QPrinter&) { return false; },
             .projectDetails = [](const sp::ProjectDetails&) { return std::nullopt; },
             .planImport = [this](sp::PlanImportDialog& dialog) { return answer_(dialog); }});
        QVERIFY(showActive(*window_));
    }

    void cleanup() {
        window_.reset();
        recovery_.reset();
        settings_.reset();
        dir_.reset();
        QVERIFY(watch_->noneUnexpected());
    }

    void theDialogShowsTheDrawingAndImportsItsRoomsAsOneStep() {
        answer_ = [](sp::PlanImportDialog& dialog) {
            waitFound(dialog);
            auto* layers = findControl<QListWidget>(dialog, "planLayers");
            QStringList ticked;
            for (int i = 0; i < layers->count(); ++i) {
                if (layers->item(i)->checkState() == Qt::Checked) {
                    ticked << layers->item(i)->text();
                }
            }
            [&] { QCOMPARE(ticked, QStringList{QStringLiteral("Помещения — контуров: 13")}); }();
            [&] {
                QCOMPARE(findControl<QComboBox>(dialog, "planUnits")->currentText(),
                         QStringLiteral("миллиметры"));
                QCOMPARE(findControl<QTableWidget>(dialog, "planRooms")->rowCount(), 11);
                QCOMPARE(findControl<QTableWidget>(dialog, "planProblems")->rowCount(), 2);
                QCOMPARE(findControl<QTableWidget>(dialog, "planProblems")->item(1, 1)->text(),
                         QStringLiteral(
                             "контур лежит внутри контура помещения «Кабинет 101», площадь 1 м²"));
                QCOMPARE(findControl<QLabel>(dialog, "planSummary")->text(),
                         QStringLiteral("Помещений: 11. Не импортируется контуров: 2."));
            }();
            // The fields the drawing cannot give.
            findControl<QLineEdit>(dialog, "planHeight")->setText(QStringLiteral("3,2"));
            findControl<QComboBox>(dialog, "planMounting")->setCurrentIndex(1);
            waitFound(dialog);
            return true;
        };
        importThroughTheMenu(plan("russian_r2000.dxf"));
        QCOMPARE(model().rowCount(), 11);
        const sp::Project& project = model().project();
        QCOMPARE(project.plan, std::optional(FloorPlan{
                                   "russian_r2000.dxf", PlanUnits::Millimetres, {"Помещения"}}));
        QCOMPARE(QString::fromStdString(project.rooms[3].name), QStringLiteral("Архив"));
        QCOMPARE(project.rooms[3].inputs.height, std::string("3,2"));
        QCOMPARE(project.rooms[3].inputs.mounting, sp::Mounting::Wall);
        QVERIFY(project.rooms[3].placement.has_value());
        QCOMPARE(project.rooms[3].placement->angle, -43.0);
        // One step, named by the file.
        QCOMPARE(action("undo")->text(),
                 QStringLiteral("Отменить импорт плана «russian_r2000.dxf» (11)"));
        window_->undoStack().undo();
        QCOMPARE(model().rowCount(), 0);
        QVERIFY(!model().project().plan.has_value());
        window_->undoStack().redo();
        QCOMPARE(model().rowCount(), 11);
        QVERIFY(model().project().plan.has_value());
        // Saved, the project keeps the plan and the placements.
        const QString saved = dir_->filePath(QStringLiteral("этаж.sounderplan"));
        savePath_ = saved;
        action("saveProjectAs")->trigger();
        const sp::ProjectRead read = sp::loadProject(QFileInfo(saved).filesystemFilePath());
        QVERIFY(read.project.has_value());
        QCOMPARE(*read.project, model().project());
    }

    void aChoiceOfLayersChangesWhatIsFoundAndTheDrawingsUnitsHold() {
        bool okWithoutLayers = true;
        bool unitsChosen = true;
        QString units;
        answer_ = [&](sp::PlanImportDialog& dialog) {
            waitFound(dialog);
            auto* layers = findControl<QListWidget>(dialog, "planLayers");
            for (int i = 0; i < layers->count(); ++i) {
                layers->item(i)->setCheckState(Qt::Unchecked);
            }
            waitFound(dialog);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            okWithoutLayers = buttons->button(QDialogButtonBox::Ok)->isEnabled();
            // The walls' outline alone.
            for (int i = 0; i < layers->count(); ++i) {
                if (layers->item(i)->data(Qt::UserRole).toString() == QStringLiteral("Стены")) {
                    layers->item(i)->setCheckState(Qt::Checked);
                }
            }
            // The drawing names its units: they are not the user's to choose.
            const auto* choice = findControl<QComboBox>(dialog, "planUnits");
            unitsChosen = choice->isEnabled();
            units = choice->currentText();
            waitFound(dialog);
            return true;
        };
        importThroughTheMenu(plan("russian_r2000.dxf"));
        QVERIFY(!okWithoutLayers);
        QVERIFY(!unitsChosen);
        QCOMPARE(units, QStringLiteral("миллиметры"));
        QCOMPARE(model().rowCount(), 1);
        QCOMPARE(model().project().rooms[0].inputs.length, std::string("6,4"));
        QCOMPARE(model().project().plan->units, PlanUnits::Millimetres);
        QCOMPARE(model().project().plan->layers, std::vector<std::string>{"Стены"});
    }

    // A drawing without units takes the units chosen.
    void aChoiceOfUnitsChangesWhatIsFound() {
        answer_ = [](sp::PlanImportDialog& dialog) {
            waitFound(dialog);
            findControl<QComboBox>(dialog, "planUnits")->setCurrentIndex(1);  // cm
            waitFound(dialog);
            return true;
        };
        importThroughTheMenu(plan("unitless_r12.dxf"));
        QCOMPARE(model().rowCount(), 1);
        // 3000 × 2000 taken as centimetres.
        QCOMPARE(model().project().rooms[0].inputs.length, std::string("30"));
        QCOMPARE(model().project().plan->units, PlanUnits::Centimetres);
    }

    // Taken as metres, the drawing's 3000 x 2000 is 3 km: the room stays, in
    // red, with the reason over it.
    void aRoomTooLargeForItsUnitsIsShownInRed() {
        QColor colour;
        QString tip;
        answer_ = [&](sp::PlanImportDialog& dialog) {
            waitFound(dialog);
            findControl<QComboBox>(dialog, "planUnits")->setCurrentIndex(2);  // metres
            waitFound(dialog);
            const QTableWidgetItem* name =
                findControl<QTableWidget>(dialog, "planRooms")->item(0, 0);
            colour = name->foreground().color();
            tip = name->toolTip();
            return false;
        };
        importThroughTheMenu(plan("unitless_r12.dxf"));
        QCOMPARE(colour, QColor(0xb0, 0, 0));
        QCOMPARE(tip, QStringLiteral("сторона 3000 м длиннее 1000 м: проверьте единицы чертежа"));
        QCOMPARE(model().rowCount(), 0);
    }

    void aDrawingWithoutUnitsAsksForThem() {
        QString note;
        QString units;
        answer_ = [&](sp::PlanImportDialog& dialog) {
            waitFound(dialog);
            note = findControl<QLabel>(dialog, "unitsNote")->text();
            units = findControl<QComboBox>(dialog, "planUnits")->currentText();
            return true;
        };
        importThroughTheMenu(plan("unitless_r12.dxf"));
        QCOMPARE(note,
                 QStringLiteral(
                     "В чертеже единицы не указаны. Выберите их: чаще всего это миллиметры."));
        QCOMPARE(units, QStringLiteral("миллиметры"));
        QCOMPARE(model().project().rooms[0].inputs.length, std::string("3"));
    }

    void aPlanInOtherUnitsComesInTheProjectsUnits() {
        importThroughTheMenu(plan("russian_r2000.dxf"));
        importThroughTheMenu(plan("metres_r2018.dxf"));
        QCOMPARE(model().rowCount(), 14);
        const sp::Project& project = model().project();
        QCOMPARE(project.plan->units, PlanUnits::Millimetres);
        QCOMPARE(project.plan->file, std::string("metres_r2018.dxf"));
        // The kitchen's corner at (20 m; 5 m).
        QCOMPARE(project.rooms[12].placement->x, 20000.0);
        QCOMPARE(project.rooms[12].placement->y, 5000.0);
        QCOMPARE(project.rooms[12].placement->angle, 30.0);
    }

    void roomsOfAnotherProjectKeepTheirPlaceOnlyInTheSameUnits() {
        // A project of the metres plan, saved.
        importThroughTheMenu(plan("metres_r2018.dxf"));
        const QString metres = dir_->filePath(QStringLiteral("metres.sounderplan"));
        savePath_ = metres;
        action("saveProjectAs")->trigger();
        // Added to a project of the millimetres plan, they have no place on
        // it; added to one of the metres plan, they keep theirs.
        action("newProject")->trigger();
        importThroughTheMenu(plan("russian_r2000.dxf"));
        window_->addRoomsOf(metres);
        QCOMPARE(model().rowCount(), 14);
        QVERIFY(!model().project().rooms[11].placement.has_value());
        watch_->answerWith({QMessageBox::Discard});
        action("newProject")->trigger();
        QCOMPARE(watch_->take().size(), 1);  // the question about the unsaved project
        importThroughTheMenu(plan("metres_r2018.dxf"));
        window_->addRoomsOf(metres);
        QCOMPARE(model().rowCount(), 6);
        QCOMPARE(model().project().rooms[4].placement, model().project().rooms[1].placement);
    }

    void aFileThatIsNoPlanSaysWhyAndChangesNothing() {
        const QString dwg = dir_->filePath(QStringLiteral("этаж.dwg"));
        QFile file(dwg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("AC1027\0\0\0", 9));
        file.close();
        answer_ = [](sp::PlanImportDialog&) {
            QTest::qFail("no dialog for a file that is no plan", __FILE__, __LINE__);
            return false;
        };
        importThroughTheMenu(dwg);
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Файл «этаж.dwg» — чертёж DWG, а SounderPlan читает "
                                               "DXF. Сохраните его в программе САПР как DXF и "
                                               "откройте файл DXF."));
        QCOMPARE(model().rowCount(), 0);
        QVERIFY(window_->undoStack().count() == 0);
    }

    void theFloorShowsThePlacedRoomsAndClicksReachTheTable() {
        importThroughTheMenu(plan("metres_r2018.dxf"));
        QSignalSpy shown(&floor(), &sp::FloorPlanCommands::floorShown);
        action("addRoom")->trigger();  // typed by hand: not on the floor
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QVERIFY(floor().dock().isVisible());
        sp::FloorPlanView& view = floor().view();
        QCOMPARE(view.roomCount(), 3);
        // A click on the kitchen selects its row, a double click opens it.
        const quint64 kitchen = model().key(1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewPointOf(kitchen));
        QCOMPARE(window_->table().currentIndex().row(), 1);
        QSignalSpy opened(window_.get(), &sp::ProjectWindow::roomOpened);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.viewPointOf(kitchen));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][1].value<quint64>(), kitchen);
        // The table's current room is marked on the floor.
        window_->table().setCurrentIndex(model().index(2, ProjectModel::NameColumn));
        QCOMPARE(view.currentRoom(), model().key(2));
        // Moved in the table, a room stays itself on the floor.
        action("moveRoomUp")->trigger();
        shown.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewPointOf(kitchen));
        QCOMPARE(window_->table().currentIndex().row(), *model().rowOf(kitchen));
    }

    // A floor of tightly packed small rooms with long names, opened from a
    // file: the dock opens at a useful height, the floor fits the view and
    // refits when the view is resized until the user zooms; «Показать всё»
    // fits it again. No two names, nor a name and a sounder, overlap.
    void theFloorFitsItsViewAndItsNamesKeepApart() {
        window_->resize(1366, 700);
        QVERIFY(showActive(*window_));
        sp::Project project{"Этаж", {}};
        project.plan = FloorPlan{"этаж.dxf", PlanUnits::Metres, {"Помещения"}};
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 10; ++column) {
                sp::Room room;
                room.name = "Кабинет заведующего хозяйством " + std::to_string(row * 10 + column);
                room.inputs = sp::Inputs{"6", "4", "2,6", "60", "98", "90", sp::Mounting::Ceiling};
                room.placement = sp::RoomPlacement{column * 6.0, row * 4.0, 0};
                project.rooms.push_back(room);
            }
        }
        const QString path = dir_->filePath(QStringLiteral("этаж.sounderplan"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(sp::projectJson(project)));
        file.close();
        QSignalSpy shown(&floor(), &sp::FloorPlanCommands::floorShown);
        QVERIFY(window_->openFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QVERIFY(floor().dock().isVisible());
        QVERIFY2(floor().dock().height() >= window_->height() / 3,
                 qPrintable(QString::number(floor().dock().height())));

        sp::FloorPlanView& view = floor().view();
        const auto fits = [&view] {
            // The whole floor in view, and filling it along one side.
            const QRectF floorOnScreen = view.mapFromScene(view.sceneRect()).boundingRect();
            const QRectF area = view.viewport()->rect();
            return area.adjusted(-2, -2, 2, 2).contains(floorOnScreen) &&
                   (floorOnScreen.width() >= area.width() - 4 ||
                    floorOnScreen.height() >= area.height() - 4);
        };
        QVERIFY(view.fitted());
        QTRY_VERIFY(fits());
        floor().dock().resize(floor().dock().width(), floor().dock().height() + 120);
        window_->resizeDocks({&floor().dock()}, {floor().dock().height() + 120}, Qt::Vertical);
        QTRY_VERIFY(fits());

        // Painted names: none over another, none over a sounder.
        view.viewport()->repaint();
        const std::vector<QRectF> names = view.nameRects();
        QVERIFY(!names.empty());
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                QVERIFY(!names[i].intersects(names[j]));
            }
        }
        // Each room's one sounder sits in its middle, where a name would go
        // first.
        for (const sp::Room& room : project.rooms) {
            const QPointF sounder =
                view.mapFromScene(QPointF(room.placement->x + 3, -(room.placement->y + 2)));
            for (const QRectF& name : names) {
                QVERIFY(!name.contains(sounder));
            }
        }

        // Zoomed, the view keeps its zoom on resize; «Показать всё» fits
        // it again.
        QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        QVERIFY(!view.fitted());
        QVERIFY(!fits());
        window_->resizeDocks({&floor().dock()}, {floor().dock().height() - 60}, Qt::Vertical);
        QVERIFY(!view.fitted());
        view.showAllAction().trigger();
        QVERIFY(view.fitted());
        QTRY_VERIFY(fits());
        QCOMPARE(view.showAllAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        QVERIFY(view.actions().contains(&view.showAllAction()));  // its context menu

        // A project without placed rooms hides the dock.
        shown.clear();
        action("newProject")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QVERIFY(!floor().dock().isVisible());
    }

    void theBuildingDrawingIsWrittenOnAWorkerAndNamesTheRoomsLeftOut() {
        QVERIFY(!action("buildingDxf")->isEnabled());  // nothing placed yet
        importThroughTheMenu(plan("metres_r2018.dxf"));
        action("addRoom")->trigger();
        QVERIFY(action("buildingDxf")->isEnabled());
        savePath_ = dir_->filePath(QStringLiteral("расстановка.dxf"));
        QSignalSpy written(&floor(), &sp::FloorPlanCommands::buildingWritten);
        action("buildingDxf")->trigger();
        // The window's thread only starts it.
        QVERIFY(floor().busy());
        QVERIFY(!action("buildingDxf")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 20000);
        QCOMPARE(written[0][0].toBool(), true);
        // The status line says where it went.
        QVERIFY2(
            window_->statusBar()->currentMessage().contains(QDir::toNativeSeparators(savePath_)),
            qPrintable(window_->statusBar()->currentMessage()));
        QVERIFY(action("buildingDxf")->isEnabled());
        const QList<ModalWatch::Box> boxes = watch_->take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Не размещены на плане (введены вручную), в чертёж "
                                               "не вошли: «Помещение 1»."));
        QFile file(savePath_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("$INSUNITS\n 70\n6\n"));
        QCOMPARE(bytes.count("\nINSERT\n"), 4);  // a sounder each of the three rooms, the hall two
        // A folder that is not there: the reason in a box, nothing written.
        savePath_ = dir_->filePath(QStringLiteral("нет/расстановка.dxf"));
        action("buildingDxf")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, 20000);
        QCOMPARE(written[1][0].toBool(), false);
        QCOMPARE(watch_->take().size(), 1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    return windowTestMain<FloorPlanTest>(argc, argv);
}

#include "floor_plan_test.moc"
