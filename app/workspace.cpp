// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/workspace.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "app/project_link.h"
#include "app/project_window.h"
#include "app/recovery_store.h"
#include "app/tform3.h"

namespace sp {

// Joins the calculator and the project window by passing rooms between them as plain inputs. A
// room offered by the calculator is added to the project, and a room opened in the project is
// loaded into the calculator; no key goes with it, so this class carries no later edit from one to
// the other. The project window is built on references to the recovery store and the settings,
// which therefore are made first and must outlive it.
Workspace::Workspace(NumberFormat format, const QString& recoveryFolder,
                     std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)),
      recovery_(std::make_unique<RecoveryStore>(recoveryFolder)),
      calculator_(std::make_unique<TForm3>(format)),
      project_(std::make_unique<ProjectWindow>(format, *recovery_, *settings_)) {
    ProjectLink& link = calculator_->projectLink();
    connect(&link, &ProjectLink::projectWindowRequested, this, [this] { showProjectWindow(); });
    connect(&link, &ProjectLink::roomOffered, this,
            [this](const Inputs& inputs) { addToProject(inputs); });
    connect(project_.get(), &ProjectWindow::roomOpened, this,
            [this](const Inputs& inputs) { openInCalculator(inputs); });
}

Workspace::~Workspace() {
    // A clean end: whatever was not saved the user chose to leave, so no
    // recovery file stays behind.
    project_.reset();
    // Comes after the project window is gone, since that window works with this store and could
    // otherwise use it again after the removal.
    recovery_->remove();
}

void Workspace::start() {
    // Shown before the recovery question, which has the calculator as its parent.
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
    // New captions on the standard buttons; the answer is still read as Yes or No.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Не восстанавливать"));
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    const bool restore = box.standardButton(box.clickedButton()) == QMessageBox::Yes;
    if (restore) {
        // Moves the project out of the orphan, so the question's text has to be built earlier. The
        // recovery file is discarded only after this.
        project_->restore(std::move(orphan->project), orphan->savedPath);
        showProjectWindow();
    }
    // Restored, the project is this program's to keep; refused, it is gone.
    RecoveryStore::discard(*orphan);
    return restore;
}

void Workspace::showProjectWindow() {
    project_->show();
    // Needed for a window that is already open, perhaps behind others, where showing it alone
    // changes nothing.
    project_->raise();
    project_->activateWindow();
}

void Workspace::addToProject(const Inputs& inputs) {
    // An open window is not raised, so the focus stays where the user is working.
    if (!project_->isVisible()) {
        showProjectWindow();
    }
    project_->addRoom(inputs);
}

void Workspace::openInCalculator(const Inputs& inputs) {
    // The fields are filled before the calculator is brought forward, so it comes up with the
    // chosen room already in it.
    calculator_->loadRoom(inputs);
    calculator_->show();
    calculator_->raise();
    calculator_->activateWindow();
}

}  // namespace sp
