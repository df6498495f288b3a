// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/project_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "app/floor/floor_plan_commands.h"
#include "app/floor/floor_plan_view.h"
#include "app/project/mounting_delegate.h"
#include "app/project/project_commands.h"
#include "app/project/project_file_commands.h"
#include "app/project/project_model.h"
#include "app/project/recent_projects.h"
#include "app/project/recovery_store.h"
#include "app/project/room_calculator.h"
#include "app/shared/file_jobs.h"
#include "app/shared/file_output.h"
#include "app/shared/help_window.h"
#include "coverage/coverage_text.h"
#include "economy/economical_layout.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "qt/plan_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Runs the window of one project: a table of its rooms, the menus, the floor plan dock and a
// footer of totals. Edits to rooms, name and details are pushed as commands on the undo stack and
// change the model from there; the stack's signals then reach projectChanged, which refreshes the
// title, actions and floor plan and schedules a recovery copy. Results come back later from the
// calculator, and the model's signals refresh the footer. A whole project is swapped in through
// setProject, and the stack's clean mark is what tells whether anything is unsaved.
const QString kProjectFilter = QStringLiteral("Проект SounderPlan (*.sounderplan)");
const QString kNewProjectName = QStringLiteral("Новый проект");
// An unsaved project reaches the recovery store at most this often, and no
// later than this after a change.
constexpr int kRecoveryIntervalMs = 2000;
constexpr int kRowHeight = 22;

// The column widths that fit the headers and the usual texts.
constexpr std::array<int, ProjectModel::ColumnCount> kColumnWidths = {
    40, 190, 74, 78, 74, 66, 70, 76, 104, 104, 76, 150, 190, 320};

}  // namespace

// The calculator is built from the member format_, because the parameter has already been moved
// from; format_ must therefore stay declared before calculator_ in the class. The body's order
// matters too: the table needs the model, the host needs the table's model, the stack and the file
// jobs, the menus need the floor plan, and the first setProject comes last because its signals
// reach the footer and the kept actions.
ProjectWindow::ProjectWindow(NumberFormat format, RecoveryStore& recovery, QSettings& settings,
                             QWidget* parent)
    : QMainWindow(parent),
      format_(std::move(format)),
      recovery_(recovery),
      settings_(settings),
      dialogs_(*this),
      calculator_(std::make_unique<RoomCalculator>(format_)) {
    setObjectName(QStringLiteral("ProjectWindow"));
    dialogs_.setSettings(&settings_);

    undo_ = std::make_unique<QUndoStack>(this);
    model_ = std::make_unique<ProjectModel>(format_, *calculator_, this);
    // An edit typed in the table does not touch the project directly. Pushing the command runs it
    // at once, and the stack owns it from then on, so a table edit can be undone like one made
    // from the menu.
    model_->setEditHandler([this](int row, const Room& room) {
        undo_->push(new EditRoomCommand(*model_, row, room));
    });
    createTable();
    fileJobs_ = std::make_unique<FileJobs>(*this);
    // The callbacks are run later, not here: the economical action that reportedEconomicalMargin
    // reads is made only in createActions.
    const ProjectHost host{*this,
                           *model_,
                           *undo_,
                           format_,
                           dialogs_,
                           *fileJobs_,
                           [this] { return reportedEconomicalMargin(); },
                           [this](int row) { selectRow(row); },
                           [this](int row) { openRow(row); }};
    floorPlan_ = std::make_unique<FloorPlanCommands>(host);
    files_ = new ProjectFileCommands(host);
    createActions();

    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("footer"));
    // At the right: the status line's messages (where a file went) take the
    // left.
    statusBar()->addPermanentWidget(footer_);

    recoveryTimer_.setSingleShot(true);
    connect(&recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
    // Both signals are needed. A pushed, undone or redone step moves the index, while a save only
    // moves the clean mark and so sends cleanChanged alone. When one step sends both,
    // projectChanged simply runs twice, the second time finding the timer already running or
    // stopped.
    connect(undo_.get(), &QUndoStack::indexChanged, this, [this] { projectChanged(); });
    connect(undo_.get(), &QUndoStack::cleanChanged, this, [this] { projectChanged(); });
    connect(model_.get(), &ProjectModel::nameChanged, this, [this] { updateTitle(); });
    connect(model_.get(), &ProjectModel::resultsChanged, this, [this] { updateFooter(); });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [this] { updateActions(); });
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, [this] { updateActions(); });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(fileJobs_.get(), &FileJobs::busyChanged, this, [this] { updateActions(); });

    resize(1280, 640);
    // Goes through the same path as opening a file, so the title, footer and actions get their
    // first state from the ordinary handlers.
    setProject(Project{kNewProjectName.toStdString(), {}}, {});
}

ProjectWindow::~ProjectWindow() {
    // The steps go quietly: the stack tells of its clearing, and the
    // window's handlers would find it half gone.
    undo_->disconnect(this);
}

void ProjectWindow::createTable() {
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("rooms"));
    table_->setModel(model_.get());
    // A view does not take ownership of its delegates, so the table is made the delegate's parent
    // to have it deleted along with it.
    table_->setItemDelegateForColumn(ProjectModel::MountingColumn, new MountingDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click opens the room in the calculator; a typed key, F2 or a
    // click on the current cell edits it.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Fixed heights and widths: a view that measured its contents would read
    // every one of ten thousand rows at each change.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // The widths follow the order of ProjectModel::Column: 190 is the name's, 320 the status
    // column's. A column added to the enum needs its width at the same place in the array; one
    // missing at the end would compile and count as 0.
    for (int column = 0; column < ProjectModel::ColumnCount; ++column) {
        header->resizeSection(column, kColumnWidths[static_cast<std::size_t>(column)]);
    }
    // Shown while the economical layout is on.
    table_->setColumnHidden(ProjectModel::EconomicalCountColumn, true);
    table_->setColumnHidden(ProjectModel::EconomicalMarginColumn, true);
    setCentralWidget(table_);
    connect(table_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    // The selection model exists only after setModel, and another setModel would bring a new one
    // without these connections. The floor plan is checked for null because the constructor makes
    // it after the table.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        updateActions();
        if (floorPlan_ != nullptr) {
            floorPlan_->setCurrentRow(currentRow());
        }
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateActions(); });
}

// The triggered signal carries a checked flag that the handler does not take. A handler of a
// checkable action has to ask the action for its state, as the economical row does.
QAction* ProjectWindow::addAction(QMenu& menu, const QString& text, const QKeySequence& shortcut,
                                  const char* name, const std::function<void()>& handler) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

// Builds the menus from the table of rows, then hands the made actions to finishActions, which
// relies on the kept pointers being set. updateActions uses those pointers without checking them,
// so this must run before anything that can call it.
void ProjectWindow::createActions() {
    // The menus, a row for each command (its text, shortcut, object name,
    // handler, and where the window keeps it, if it does); a row without a
    // handler is a separator.
    using Run = void (*)(ProjectWindow&);
    // The handlers are lambdas without captures, so they fit a plain function pointer and get the
    // window as their argument. Being written inside a member function, they may use its private
    // members. The field kept is a pointer to the member of the window that is to hold the action.
    struct Row {
        QString text;
        QKeySequence shortcut;
        const char* name = nullptr;
        Run run = nullptr;
        QAction* ProjectWindow::*kept = nullptr;
    };
    struct Menu {
        QString title;
        std::vector<Row> rows;
    };
    // All defaults: the null run is what the loop below takes for a separator.
    const Row separator;
    const std::vector<Menu> menus{
        {QStringLiteral("&Файл"),
         {{QStringLiteral("&Новый"), QKeySequence::New, "newProject",
           [](ProjectWindow& w) { w.newProject(); }},
          {QStringLiteral("&Открыть…"), QKeySequence::Open, "openProject",
           [](ProjectWindow& w) { w.openProject(); }},
          {QStringLiteral("&Сохранить"), QKeySequence::Save, "saveProject",
           [](ProjectWindow& w) { w.save(); }},
          {QStringLiteral("Сохранить &как…"), QKeySequence::SaveAs, "saveProjectAs",
           [](ProjectWindow& w) { w.saveAs(); }},
          separator,
          {QStringLiteral("&Импорт помещений…"), QKeySequence(Qt::CTRL | Qt::Key_I), "importRooms",
           [](ProjectWindow& w) { w.files_->importRooms(); }},
          {QStringLiteral("Импорт плана &DXF…"), QKeySequence(), "importPlan",
           [](ProjectWindow& w) { w.floorPlan_->importPlan(); }},
          {QStringLiteral("&Экспорт сводки…"), QKeySequence(Qt::CTRL | Qt::Key_E), "exportSummary",
           [](ProjectWindow& w) { w.files_->exportSummary(); }, &ProjectWindow::exportSummary_},
          {QStringLiteral("Расстановка на плане (DXF)…"), QKeySequence(), "buildingDxf",
           [](ProjectWindow& w) { w.floorPlan_->exportBuilding(); }},
          {QStringLiteral("Отчёт по проекту &PDF…"), QKeySequence(), "projectReport",
           [](ProjectWindow& w) { w.files_->saveReport(); }, &ProjectWindow::saveReport_},
          {QStringLiteral("&Печать…"), QKeySequence::Print, "printProject",
           [](ProjectWindow& w) { w.files_->print(); }, &ProjectWindow::print_},
          separator,
          {QStringLiteral("&Закрыть"), QKeySequence::Close, "closeProject",
           [](ProjectWindow& w) { w.close(); }}}},
        {QStringLiteral("&Правка"),
         {{QStringLiteral("Отменить"), QKeySequence::Undo, "undo",
           [](ProjectWindow& w) { w.undo_->undo(); }},
          {QStringLiteral("Повторить"), QKeySequence(), "redo",
           [](ProjectWindow& w) { w.undo_->redo(); }},
          separator,
          {QStringLiteral("Переименовать &проект…"), QKeySequence(), "renameProject",
           [](ProjectWindow& w) { w.askProjectName(); }},
          {QStringLiteral("&Свойства проекта…"), QKeySequence(), "projectDetails",
           [](ProjectWindow& w) { w.askProjectDetails(); }}}},
        {QStringLiteral("П&омещение"),
         {{QStringLiteral("&Добавить"), QKeySequence(Qt::Key_Insert), "addRoom",
           [](ProjectWindow& w) { w.addNewRoom(); }},
          {QStringLiteral("Д&ублировать"), QKeySequence(Qt::CTRL | Qt::Key_D), "duplicateRoom",
           [](ProjectWindow& w) { w.duplicateRoom(); }, &ProjectWindow::duplicate_},
          {QStringLiteral("&Удалить"), QKeySequence::Delete, "removeRooms",
           [](ProjectWindow& w) { w.removeRooms(); }, &ProjectWindow::remove_},
          separator,
          {QStringLiteral("&Вверх"), QKeySequence(Qt::CTRL | Qt::Key_Up), "moveRoomUp",
           [](ProjectWindow& w) { w.moveRoom(-1); }, &ProjectWindow::up_},
          {QStringLiteral("Вн&из"), QKeySequence(Qt::CTRL | Qt::Key_Down), "moveRoomDown",
           [](ProjectWindow& w) { w.moveRoom(1); }, &ProjectWindow::down_},
          separator,
          {QStringLiteral("&Открыть в окне расчёта"), QKeySequence(Qt::CTRL | Qt::Key_Return),
           "openInCalculator", [](ProjectWindow& w) { w.openInCalculator(); },
           &ProjectWindow::openInCalculator_},
          separator,
          {QStringLiteral("&Экономный вариант"), QKeySequence(), "economical",
           [](ProjectWindow& w) { w.setEconomical(w.economical_->isChecked()); },
           &ProjectWindow::economical_},
          {QString(), QKeySequence(), "economicalMargin",
           [](ProjectWindow& w) { w.askEconomicalMargin(); },
           &ProjectWindow::economicalMarginAction_}}},
        {QStringLiteral("&Вид"), {}},
        {QStringLiteral("&Справка"),
         {{QStringLiteral("&Справка"), QKeySequence::HelpContents, "help",
           [](ProjectWindow& w) { showHelp(w); }}}},
    };
    // Keyed by the full title, ampersand included. The lookups below must spell a title exactly as
    // its row does, since at() throws on a key it does not find.
    std::map<QString, QMenu*> made;
    // The keys are views of the rows' string literals, which outlive the map. finishActions finds
    // its actions by these names, so renaming one in a row means renaming it there too.
    std::map<std::string_view, QAction*> actions;
    for (const Menu& menu : menus) {
        QMenu* shown = menuBar()->addMenu(menu.title);
        made[menu.title] = shown;
        for (const Row& row : menu.rows) {
            if (!row.run) {
                shown->addSeparator();
                continue;
            }
            // The function pointer is copied into the lambda: the rows are local and are gone by
            // the time the action is triggered.
            QAction* action = addAction(*shown, row.text, row.shortcut, row.name,
                                        [this, run = row.run] { run(*this); });
            actions[row.name] = action;
            if (row.kept) {
                this->*row.kept = action;
            }
        }
    }
    finishActions(*made.at(QStringLiteral("&Файл")), actions);

    QAction* floor = floorPlan_->dock().toggleViewAction();
    floor->setObjectName(QStringLiteral("showFloorPlan"));
    floor->setText(QStringLiteral("&План этажа"));
    floor->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    made.at(QStringLiteral("&Вид"))->addAction(floor);

    // The room commands also on a right click in the table.
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // These are the same action objects as in the menu, separators among them, so the enabled
    // state set by updateActions and a changed text show in both places.
    for (QAction* action : made.at(QStringLiteral("П&омещение"))->actions()) {
        table_->addAction(action);
    }
}

// What the menus' rows do not say: the recent projects, the floor plan's
// commands, the undo steps' names, the further shortcuts and the
// economical layout's choice.
void ProjectWindow::finishActions(QMenu& file,
                                  const std::map<std::string_view, QAction*>& actions) {
    // Inserting a submenu does not hand over its ownership, so it gets the File menu as its
    // parent. It stands right before the save command, that is, just after the open one.
    auto* recentMenu = new QMenu(QStringLiteral("Открыть &недавние"), &file);
    recentMenu->setObjectName(QStringLiteral("recentProjects"));
    file.insertMenu(actions.at("saveProject"), recentMenu);
    recent_ = new RecentProjects(*recentMenu, settings_,
                                 [this](const QString& path) { openRecent(path); });
    floorPlan_->setImportAction(actions.at("importPlan"));
    floorPlan_->setExportAction(actions.at("buildingDxf"));

    // Both ways of redoing that desktops use: Ctrl+Shift+Z and Ctrl+Y.
    QAction* undo = actions.at("undo");
    QAction* redo = actions.at("redo");
    // The platform's own keys come first in the list, so the first of them stays the one the menu
    // shows. The two fixed keys are added only where missing: a platform that already binds Ctrl+Y
    // gets just Ctrl+Shift+Z, if it lacks that one.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key)) {
            redoKeys.append(key);
        }
    }
    redo->setShortcuts(redoKeys);
    // Ties an action to one side of the undo stack. The signals tell only of changes, so the
    // present state is set by hand first. The action is the receiver of both connections, which
    // end when it is deleted. The verb is kept apart from the step's name because each new text is
    // built from the two afresh.
    const auto follow = [](QAction* action, const QString& verb, auto canChanged, auto textChanged,
                           QUndoStack* stack, bool can, const QString& text) {
        const auto name = [action, verb](const QString& step) {
            action->setText(undoActionText(verb, step));
        };
        action->setEnabled(can);
        name(text);
        connect(stack, canChanged, action, &QAction::setEnabled);
        connect(stack, textChanged, action, name);
    };
    follow(undo, QStringLiteral("Отменить"), &QUndoStack::canUndoChanged,
           &QUndoStack::undoTextChanged, undo_.get(), undo_->canUndo(), undo_->undoText());
    follow(redo, QStringLiteral("Повторить"), &QUndoStack::canRedoChanged,
           &QUndoStack::redoTextChanged, undo_.get(), undo_->canRedo(), undo_->redoText());

    // The Return key and the keypad's Enter both open the room. The menu
    // names the key as its cap reads, Enter: Qt's Russian leaves the name
    // Return untranslated beside the Russian names of the arrows.
    const QKeySequence enter(Qt::CTRL | Qt::Key_Enter);
    openInCalculator_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), enter});
    // In a menu, the text after a tab takes the place of the action's own shortcut. It is part of
    // the text, so a later setText on this action would have to add it again.
    openInCalculator_->setText(openInCalculator_->text() + QLatin1Char('\t') +
                               enter.toString(QKeySequence::NativeText));

    // A click flips a checkable action before triggered is sent, so the row's handler already
    // reads the new state.
    economical_->setCheckable(true);
    economical_->setToolTip(QStringLiteral(
        "Рассчитать для каждого помещения экономный вариант: наименьшее доказанное количество"));
    // Called for the menu text only: the action is not checked yet, so the branch that refreshes
    // the footer is not taken. It must not be, as the footer label is made after the menus.
    setEconomicalMargin(economicalMargin_);
}

// Compares the stack's position with the saved one rather than noting that something was edited:
// after a save, one edit and one undo, the project counts as unmodified again.
bool ProjectWindow::isModified() const {
    return !undo_->isClean();
}

// Replaces the project without asking, so a caller that could lose changes must call maySetAside
// first. An empty path means a project with no file yet, which makes save ask for one. The timer
// stops and the steps are cleared before the model changes, because the commands refer to rows of
// the old project. Clearing sends the stack's signals, so projectChanged can run once while the
// model still holds the old project.
void ProjectWindow::setProject(Project project, const QString& path) {
    recoveryTimer_.stop();
    undo_->clear();
    filePath_ = path;
    dialogs_.setProjectFolder(path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
    model_->setProject(std::move(project));
    Q_EMIT projectReplaced();
    undo_->setClean();
    projectChanged();
    if (model_->rowCount() > 0) {
        selectRow(0);
    }
}

void ProjectWindow::projectChanged() {
    updateTitle();
    updateActions();
    floorPlan_->projectChanged();
    if (isModified()) {
        // A running timer is left alone, so steady editing cannot keep putting the copy off. The
        // delay is what remains of the interval since the last copy: 500 ms after it the timer
        // gets 1500 ms, and 5000 ms after it 0, which fires as soon as the event loop is reached.
        // With no copy written yet, the elapsed time counts as a full interval, giving 0 as well.
        if (!recoveryTimer_.isActive()) {
            const qint64 since =
                sinceRecovery_.isValid() ? sinceRecovery_.elapsed() : kRecoveryIntervalMs;
            recoveryTimer_.start(static_cast<int>(
                std::clamp<qint64>(kRecoveryIntervalMs - since, 0, kRecoveryIntervalMs)));
        }
    } else {
        // Nothing unsaved: nothing to recover.
        recoveryTimer_.stop();
        recovery_.remove();
    }
}

void ProjectWindow::writeRecovery() {
    if (!isModified()) {
        return;
    }
    // Restarted before the write and whatever its outcome, so a failing store is also tried no
    // more often than the interval. A failed copy is not tried again by itself; the next change to
    // the project schedules another.
    sinceRecovery_.start();
    if (const std::optional<QString> error = recovery_.write(model_->project(), filePath_)) {
        statusBar()->showMessage(
            QStringLiteral("Копия проекта для восстановления не записана: %1").arg(*error));
    }
}

void ProjectWindow::updateTitle() {
    const std::string& name = model_->project().name;
    // Qt replaces the [*] mark with its sign of unsaved changes when the window is set modified,
    // so the mark must stay in the title.
    setWindowTitle(QStringLiteral("Проект — %1[*]")
                       .arg(name.empty() ? QStringLiteral("без названия") : qs(name)));
    setWindowModified(isModified());
}

QString ProjectWindow::footerText() const {
    const int rooms = model_->rowCount();
    if (const int pending = model_->pendingCount(); pending > 0) {
        return QStringLiteral("Помещений: %1   Идёт расчёт: осталось %2 …").arg(rooms).arg(pending);
    }
    // Every result is in: the totals are those of the summary.
    const std::vector<RoomResult> results = *model_->allResults();
    const ProjectTotals totals = projectTotals(results);
    QString text = QStringLiteral("Помещений: %1   Оповещателей: %2   С сообщением: %3")
                       .arg(totals.rooms)
                       .arg(totals.sounders)
                       .arg(totals.withMessage);
    if (model_->economical()) {
        text += QStringLiteral("   Экономный вариант: %1").arg(totals.economicalSounders);
        if (totals.weakestEconomicalMargin) {
            text += QStringLiteral(", наименьший запас %1 дБ")
                        .arg(qs(formatReal(shownMargin(*totals.weakestEconomicalMargin), format_)));
        }
    }
    return text;
}

// The margin is remembered while the layout is off, but is reported only while it is on; nothing
// means that no economical layout is wanted.
std::optional<double> ProjectWindow::reportedEconomicalMargin() const {
    return economical_->isChecked() ? std::optional<double>(economicalMargin_) : std::nullopt;
}

// Also called from code, hence setChecked: it does not send triggered, so the menu's handler is
// not run a second time. The choice is not a command, so it is neither an undo step nor a reason
// to call the project modified. The model calculates the rooms again when the margin it is given
// differs.
void ProjectWindow::setEconomical(bool on) {
    economical_->setChecked(on);
    table_->setColumnHidden(ProjectModel::EconomicalCountColumn, !on);
    table_->setColumnHidden(ProjectModel::EconomicalMarginColumn, !on);
    model_->setEconomical(on ? std::optional<double>(economicalMargin_) : std::nullopt);
    updateFooter();
    floorPlan_->projectChanged();
}

// A margin outside the limits is moved to the nearer one. While the layout is off, only the number
// and the menu text change, and the model gets the margin when setEconomical turns it on.
void ProjectWindow::setEconomicalMargin(double margin) {
    economicalMargin_ = std::clamp(margin, kLeastSafetyMargin, kMostSafetyMargin);
    economicalMarginAction_->setText(QStringLiteral("Запас экономного варианта: %1 дБ…")
                                         .arg(qs(formatReal(economicalMargin_, format_))));
    if (economical_->isChecked()) {
        model_->setEconomical(economicalMargin_);
        updateFooter();
        floorPlan_->projectChanged();
    }
}

void ProjectWindow::askEconomicalMargin() {
    bool ok = false;
    // The prompt spells the range out as 0 to 10, so its text has to be kept in step with the two
    // limits passed here.
    const double margin =
        QInputDialog::getDouble(this, QStringLiteral("Запас экономного варианта"),
                                QStringLiteral("Запас над требуемым уровнем, дБ (от 0 до 10):"),
                                economicalMargin_, kLeastSafetyMargin, kMostSafetyMargin, 1, &ok);
    if (ok) {
        chooseEconomicalMargin(margin);
    }
}

// Signals the choice, which setEconomicalMargin does not, so setting a margin from code can go
// without an announcement. The signal carries the margin after limiting, not the one passed in.
void ProjectWindow::chooseEconomicalMargin(double margin) {
    setEconomicalMargin(margin);
    Q_EMIT economicalMarginChosen(economicalMargin_);
}

void ProjectWindow::updateFooter() {
    footer_->setText(footerText());
    // The export, report and print actions depend on the pending count, which changes with the
    // same signal as the footer.
    updateActions();
}

void ProjectWindow::updateActions() {
    const bool current = currentRow() >= 0;
    duplicate_->setEnabled(current);
    remove_->setEnabled(!selectedRows().empty());
    up_->setEnabled(current && currentRow() > 0);
    // The last row has nowhere to go: with 5 rooms, row 3 can move down and row 4 cannot. In an
    // empty table current is already false.
    down_->setEnabled(current && currentRow() < model_->rowCount() - 1);
    openInCalculator_->setEnabled(current);
    // The summary and the report are of calculated rooms, one file at a
    // time.
    const bool calculated =
        model_->rowCount() > 0 && model_->pendingCount() == 0 && !fileJobs_->busy();
    exportSummary_->setEnabled(calculated);
    saveReport_->setEnabled(calculated);
    print_->setEnabled(calculated);
}

int ProjectWindow::currentRow() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Cells are selected one by one, so a row may come up several times and in any order; the set
// leaves each row once, ascending. Cells in rows 4, 1 and 4 give 1 and 4. With nothing selected
// the current row stands in, and the result is empty only when there is none either. removeRooms
// relies on the order.
std::vector<int> ProjectWindow::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    if (rows.empty() && currentRow() >= 0) {
        rows.insert(currentRow());
    }
    return {rows.begin(), rows.end()};
}

void ProjectWindow::selectRow(int row) {
    // Rows outside the table are ignored, -1 among them, so callers may pass a row worked out for
    // a table that has become empty.
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    const QModelIndex at = model_->index(row, ProjectModel::NameColumn);
    table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    // The row comes into view from its first column, "№": a window not yet
    // laid out would otherwise be scrolled past it.
    table_->scrollTo(model_->index(row, 0));
}

// Whether the present project may be replaced. Saving answers with the outcome of save, so a
// cancelled file dialog or a failed write counts as no and the changes stay. Not saving only gives
// permission: nothing is dropped until the caller replaces the project.
bool ProjectWindow::maySetAside() {
    if (!isModified()) {
        return true;
    }
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Проект"),
        QStringLiteral("Сохранить изменения в проекте «%1»?").arg(qs(model_->project().name)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral("Если не сохранить, изменения будут потеряны."));
    // Qt's Russian text for Discard is "Отклонить", which says nothing here.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    const auto answer = box.standardButton(box.clickedButton());
    if (answer == QMessageBox::Save) {
        return save();
    }
    return answer == QMessageBox::Discard;
}

void ProjectWindow::closeEvent(QCloseEvent* event) {
    if (!maySetAside()) {
        event->ignore();
        return;
    }
    // A closed window closes its project: opened again, it starts anew.
    setProject(Project{kNewProjectName.toStdString(), {}}, {});
    event->accept();
}

void ProjectWindow::newProject() {
    if (maySetAside()) {
        setProject(Project{kNewProjectName.toStdString(), {}}, {});
    }
}

void ProjectWindow::openProject() {
    // The question comes before the file dialog. If the user chooses not to save and then cancels
    // the dialog, the project is still there with its changes.
    if (!maySetAside()) {
        return;
    }
    const QString path = dialogs_.openPath(QStringLiteral("Открыть проект"), {kProjectFilter});
    if (!path.isEmpty()) {
        openFile(path);
    }
}

void ProjectWindow::openRecent(const QString& path) {
    if (maySetAside()) {
        // The entry is dropped only when no file is at the path any more. A file that exists but
        // could not be read stays in the list.
        if (!openFile(path) && !QFileInfo(path).isFile()) {
            recent_->remove(path);
        }
    }
}

// The file is read completely before anything is replaced, so a failed read leaves the present
// project as it was. It does not ask about unsaved changes; openProject and openRecent do that
// first. The path is stored as absolute, so a later save does not depend on the working directory.
bool ProjectWindow::openFile(const QString& path) {
    ProjectRead read = loadProject(QFileInfo(path).filesystemFilePath());
    if (!read.project) {
        QMessageBox::critical(this, kErrorTitle, qs(read.error));
        return false;
    }
    setProject(std::move(*read.project), QFileInfo(path).absoluteFilePath());
    recent_->add(path);
    return true;
}

// Takes a recovered project together with the path of its saved file, so that save writes there;
// an empty path leads to the save dialog instead. setProject ends in a clean state and thereby
// removes the recovery copy, which is why a new one is written here at once instead of waiting for
// the timer.
void ProjectWindow::restore(Project project, const QString& savedPath) {
    setProject(std::move(project), savedPath);
    // Unsaved, as it was left: no undo step gets it back to clean.
    undo_->resetClean();
    projectChanged();
    writeRecovery();
}

// True only when the project was written; maySetAside takes false as a reason to keep the project.
bool ProjectWindow::save() {
    if (filePath_.isEmpty()) {
        return saveAs();
    }
    return writeTo(filePath_);
}

bool ProjectWindow::saveAs() {
    // A project saved before is suggested where it is; a new one by its name
    // in the last folder.
    const QString suggested = filePath_.isEmpty()
                                  ? qs(model_->project().name) + QStringLiteral(".sounderplan")
                                  : filePath_;
    const auto chosen =
        dialogs_.savePath(QStringLiteral("Сохранить проект"), {kProjectFilter}, suggested);
    return chosen && writeTo(chosen->path);
}

bool ProjectWindow::writeTo(const QString& path) {
    // The path, the recent list and the clean mark change only after the write has succeeded. A
    // failed one leaves the project modified, with its former path and its recovery copy.
    if (!saveFile(*this, path, [this]() -> FileContent {
            return QByteArray::fromStdString(projectJson(model_->project()));
        })) {
        return false;
    }
    filePath_ = QFileInfo(path).absoluteFilePath();
    dialogs_.setProjectFolder(QFileInfo(filePath_).absolutePath());
    recent_->add(filePath_);
    undo_->setClean();
    // Called directly because setClean sends no signal when the stack was clean already, as when
    // an unchanged project is saved under another name.
    projectChanged();
    return true;
}

void ProjectWindow::importFile(const QString& path) {
    files_->importFile(path);
}

void ProjectWindow::addRoomsOf(const QString& path) {
    files_->addRoomsOf(path);
}

void ProjectWindow::askProjectName() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("renameDialog"));
    dialog.setWindowTitle(QStringLiteral("Переименовать проект"));
    dialog.setLabelText(QStringLiteral("Название проекта:"));
    dialog.setTextValue(qs(model_->project().name));
    // Wide enough for its title beside the title bar's buttons, which a
    // dialog sized to its field would cut. The dialog's layout sizes it to
    // its contents: the field is made that wide.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        // Twice the title's width plus 120 pixels: a title 150 pixels wide makes the field at
        // least 420. The title is measured in the dialog's font, so the rest is allowance.
        field->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 2 +
                               120);
    }
    if (dialog.exec() == QDialog::Accepted) {
        renameProject(dialog.textValue());
    }
}

// Spaces at the ends are cut off first. An empty name, or one equal to the present name, pushes no
// command, so it leaves no undo step and does not mark the project modified.
void ProjectWindow::renameProject(const QString& name) {
    const std::string text = name.trimmed().toStdString();
    if (!text.empty() && text != model_->project().name) {
        undo_->push(new RenameProjectCommand(*model_, text));
    }
}

void ProjectWindow::askProjectDetails() {
    if (const std::optional<ProjectDetails> chosen =
            dialogs_.projectDetails(model_->project().details)) {
        setProjectDetails(*chosen);
    }
}

void ProjectWindow::setProjectDetails(const ProjectDetails& details) {
    if (details != model_->project().details) {
        undo_->push(new SetProjectDetailsCommand(*model_, details));
    }
}

// Adds the room at the end and returns its key, by which editLinkedRoom finds it later even if it
// has moved. The step's text is made before the room is moved into the command. Pushing runs the
// command at once, so the new row is there to be selected and asked for its key.
quint64 ProjectWindow::addRoom(const Inputs& inputs) {
    const int row = model_->rowCount();
    Room room{newRoomName(model_->project().rooms), inputs};
    const QString text = QStringLiteral("Добавление помещения «%1»").arg(qs(room.name));
    undo_->push(new InsertRoomsCommand(*model_, row, {std::move(room)}, text));
    selectRow(row);
    return model_->key(row);
}

// Takes a key, not a row, because rooms may have been moved or removed since the key was given
// out. False means the room is no longer in the project. Equal inputs return true without adding
// an undo step. The room is copied whole, so its name and placement stay as they are.
bool ProjectWindow::editLinkedRoom(quint64 key, const Inputs& inputs) {
    const std::optional<int> row = model_->rowOf(key);
    if (!row) {
        return false;
    }
    Room room = model_->project().rooms[static_cast<std::size_t>(*row)];
    if (room.inputs != inputs) {
        room.inputs = inputs;
        undo_->push(new LinkedEditCommand(*model_, *row, std::move(room)));
    }
    return true;
}

void ProjectWindow::addNewRoom() {
    addRoom(Inputs{});
}

void ProjectWindow::duplicateRoom() {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    // A copy, not a reference, since its name and placement are changed before it goes into the
    // command. The step's text names the room it was made from.
    Room copy = model_->project().rooms[static_cast<std::size_t>(row)];
    copy.name = newRoomName(model_->project().rooms);
    // A copy is no room of the plan.
    copy.placement.reset();
    const QString text = QStringLiteral("Дублирование помещения «%1»")
                             .arg(qs(model_->project().rooms[static_cast<std::size_t>(row)].name));
    undo_->push(new InsertRoomsCommand(*model_, row + 1, {std::move(copy)}, text));
    selectRow(row + 1);
}

void ProjectWindow::removeRooms() {
    std::vector<int> rows = selectedRows();
    if (rows.empty()) {
        return;
    }
    // Read before the rows are moved into the command. The selection goes to the room that takes
    // the first removed place, or else to the last one: removing rows 3 and 4 of 5 leaves 3 rooms
    // and selects row 2. Removing all of them gives -1, which selectRow ignores.
    const int next = rows.front();
    undo_->push(new RemoveRoomsCommand(*model_, std::move(rows)));
    selectRow(std::min(next, model_->rowCount() - 1));
}

void ProjectWindow::moveRoom(int step) {
    const int row = currentRow();
    const int to = row + step;
    // The row is checked on its own: with no current row, a step of 1 would give 0, which looks
    // like a valid target.
    if (row < 0 || to < 0 || to >= model_->rowCount()) {
        return;
    }
    // The column is kept so that the selection stays in the same cell of the moved room, and
    // repeating the shortcut carries the room further. It is read before the push, while the
    // current index is still the one the user had.
    const int column = table_->currentIndex().column();
    undo_->push(new MoveRoomCommand(*model_, row, to));
    table_->selectionModel()->setCurrentIndex(model_->index(to, column),
                                              QItemSelectionModel::ClearAndSelect);
}

void ProjectWindow::openInCalculator() {
    openRow(currentRow());
}

// The range check also covers the -1 that openInCalculator passes on when no row is current. The
// key goes out with the inputs so that the receiver can refer to this room later, as
// editLinkedRoom expects, wherever its row is by then.
void ProjectWindow::openRow(int row) {
    if (row >= 0 && row < model_->rowCount()) {
        Q_EMIT roomOpened(model_->project().rooms[static_cast<std::size_t>(row)].inputs,
                          model_->key(row));
    }
}

}  // namespace sp
