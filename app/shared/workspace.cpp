// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/workspace.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QUndoStack>
#include <utility>

#include "app/calculator/economical_view.h"
#include "app/calculator/export_commands.h"
#include "app/calculator/project_link.h"
#include "app/calculator/tform3.h"
#include "app/project/project_model.h"
#include "app/project/project_window.h"
#include "app/project/recovery_store.h"

namespace sp {

// Joins the calculator and the project window and keeps one room of the project in step with the
// calculator. An edit in the calculator goes through calculatorEdited into the room; a change in
// the project comes back through followLinkedRoom. linked_ holds the room's key, from which its
// row is looked up afresh each time, and following_ marks loads into the calculator so that they
// are not taken for edits. The project window is built on references to the recovery store and the
// settings, so these are made before it and must outlive it.
Workspace::Workspace(NumberFormat format, const QString& recoveryFolder,
                     std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)),
      recovery_(std::make_unique<RecoveryStore>(recoveryFolder)),
      calculator_(std::make_unique<TForm3>(format)),
      project_(std::make_unique<ProjectWindow>(format, *recovery_, *settings_)) {
    // Only a pointer is lent: settings_ is declared before calculator_, so it is destroyed after
    // it.
    calculator_->exports().setDialogSettings(settings_.get());
    ProjectLink& link = calculator_->projectLink();
    connect(&link, &ProjectLink::projectWindowRequested, this, [this] { showProjectWindow(); });
    connect(&link, &ProjectLink::roomOffered, this,
            [this](const Inputs& inputs) { addToProject(inputs); });
    connect(project_.get(), &ProjectWindow::roomOpened, this,
            [this](const Inputs& inputs, quint64 key) { openInCalculator(inputs, key); });
    connect(&link, &ProjectLink::unlinkRequested, this, [this] { unlink(); });
    // One economical margin for both windows.
    connect(&calculator_->economical(), &EconomicalView::marginChanged, project_.get(),
            &ProjectWindow::setEconomicalMargin);
    connect(project_.get(), &ProjectWindow::economicalMarginChosen, &calculator_->economical(),
            &EconomicalView::setMargin);
    connect(calculator_.get(), &TForm3::inputsEdited, this,
            [this](const Inputs& inputs) { calculatorEdited(inputs); });
    // Without a link there is nothing to break, and the note would tell of a link that never was.
    connect(project_.get(), &ProjectWindow::projectReplaced, this, [this] {
        if (linked_) {
            unlink(QStringLiteral("Проект заменён другим — связь с помещением прервана"));
        }
    });
    // A change of the room (an edit in the table, an undo, a removal given
    // back) or of the project's name.
    ProjectModel& model = project_->model();
    // Each signal leads to the same full refresh, so it does not matter which comes first or how
    // many come. Removal of rows has no connection of its own: the link waits for the room to come
    // back.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { followLinkedRoom(); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { followLinkedRoom(); });
    connect(&model, &ProjectModel::nameChanged, this, [this] { followLinkedRoom(); });
    // The project's details, which the linked room's report carries.
    connect(&project_->undoStack(), &QUndoStack::indexChanged, this,
            [this] { followLinkedRoom(); });
}

Workspace::~Workspace() {
    // The windows go one after the other: what the going one still says
    // reaches neither the other nor the link.
    project_->disconnect(this);
    // The model and the undo stack are senders of their own, which disconnecting the window does
    // not cover.
    project_->model().disconnect(this);
    project_->undoStack().disconnect(this);
    calculator_->disconnect(this);
    // With no link, calculatorEdited and followLinkedRoom return at once, should one still be
    // called.
    linked_.reset();
    // A clean end: whatever was not saved the user chose to leave, so no
    // recovery file stays behind.
    project_.reset();
    // The project window works with this store, so it is destroyed first and cannot use the store
    // after the removal.
    recovery_->remove();
}

// The calculator comes first because the recovery question has it as its parent. The call returns
// only after the question, if there is one, is answered.
void Workspace::start() {
    calculator_->show();
    offerRecovery();
}

bool Workspace::offerRecovery() {
    std::optional<RecoveryStore::Orphan> orphan = recovery_->findOrphan();
    if (!orphan) {
        return false;
    }
    const QString name = QString::fromStdString(orphan->project.name);
    QString text = QStringLiteral(
                       "Программа завершилась, а изменения проекта «%1» "
                       "(помещений: %2, %3) не были сохранены.")
                       .arg(name)
                       .arg(orphan->project.rooms.size())
                       .arg(QLocale(QLocale::Russian)
                                .toString(orphan->written, QStringLiteral("dd.MM.yyyy HH:mm")));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Восстановление проекта"),
                    text + QStringLiteral("\n\nВосстановить проект?"),
                    QMessageBox::Yes | QMessageBox::No, calculator_.get());
    // Only the captions change; the buttons stay the standard Yes and No, by which the answer is
    // read below.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Не восстанавливать"));
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    // An answer other than Yes counts as a refusal, and the recovery file is then discarded too.
    const bool restore = box.standardButton(box.clickedButton()) == QMessageBox::Yes;
    if (restore) {
        // The project is moved out of the orphan, so its name and room count have to be read
        // before this. The discard comes after, so the file is not given up before the project is
        // handed over.
        project_->restore(std::move(orphan->project), orphan->savedPath);
        showProjectWindow();
    }
    // Restored, the project is this program's to keep; refused, it is gone.
    RecoveryStore::discard(*orphan);
    return restore;
}

// Showing a window that is already open does not bring it forward, hence the raise and the request
// for focus.
void Workspace::showProjectWindow() {
    project_->show();
    project_->raise();
    project_->activateWindow();
}

void Workspace::addToProject(const Inputs& inputs) {
    // A window already open is left where it is, so adding several rooms in a row does not take
    // the focus from the calculator.
    if (!project_->isVisible()) {
        showProjectWindow();
    }
    link(project_->addRoom(inputs));
}

void Workspace::openInCalculator(const Inputs& inputs, quint64 key) {
    {
        // linked_ may still name the room opened before. Without the guard, an edit reported
        // during the load would write the new room's values into that old one.
        const QScopedValueRollback quiet(following_, true);
        calculator_->loadRoom(inputs);
    }
    // Outside the guarded block, so that followLinkedRoom can load the room again if the project's
    // values differ from the fields.
    link(key);
    calculator_->show();
    calculator_->raise();
    calculator_->activateWindow();
}

// A new key simply replaces the old one; the room linked before keeps its last values. The refresh
// shows the new link at once, without waiting for a change in the project.
void Workspace::link(quint64 key) {
    linked_ = key;
    followLinkedRoom();
}

void Workspace::unlink(const QString& note) {
    // The link goes first: if a later step here makes the calculator report an edit, it no longer
    // reaches the room.
    linked_.reset();
    calculator_->exports().setProjectRoom(std::nullopt);
    calculator_->projectLink().showUnlinked(note);
    calculator_->dropShape();
}

void Workspace::calculatorEdited(const Inputs& inputs) {
    // Stops edits that have no room to go to, and those that are only the echo of a load from the
    // project.
    if (!linked_ || following_) {
        return;
    }
    // Nothing is lost: the texts stay in the calculator, and the room, which
    // its removal's undo can give back, is as it was when it went.
    if (!project_->editLinkedRoom(*linked_, inputs)) {
        unlink(
            QStringLiteral("Помещение удалено из проекта — связь прервана, поля окна "
                           "не изменены"));
    }
}

void Workspace::followLinkedRoom() {
    if (!linked_) {
        return;
    }
    const ProjectModel& model = project_->model();
    const std::optional<int> row = model.rowOf(*linked_);
    // A removed room keeps its link. If an undo puts it back under the same key, the inserted row
    // leads here again and the calculator catches up.
    if (!row) {
        return;
    }
    const Room& room = model.project().rooms[static_cast<std::size_t>(*row)];
    // Done on every pass, even with equal inputs, because the names and the details can change on
    // their own.
    calculator_->exports().setProjectRoom(
        ExportCommands::ProjectRoom{room.name, model.project().details});
    calculator_->projectLink().showLinked(QString::fromStdString(room.name),
                                          QString::fromStdString(model.project().name),
                                          !room.inputs.outline.empty());
    // Equal inputs are not loaded again, so typing does not rewrite the fields being typed in. For
    // example, an undo that takes a length from 12 back to 10 differs from the fields and is
    // loaded, under the guard so that it does not return as a new edit.
    if (!following_ && room.inputs != calculator_->fieldInputs()) {
        const QScopedValueRollback quiet(following_, true);
        calculator_->loadRoom(room.inputs);
    }
}

}  // namespace sp
