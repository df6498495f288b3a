// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/file_jobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/shared/file_output.h"
#include "model/truncation.h"

namespace sp {

namespace {

// How long work goes on before its dialog shows: quick files show none.
constexpr int kDialogDelayMs = 400;
// How often the worker's progress is read. The worker only stores a number, and the window's
// thread comes for it.
constexpr int kTickMs = 100;
// The bar moves in thousandths: a share of 0.2567 shows as 256.
constexpr int kBarSteps = 1000;

// Words a job that ended in an exception. Running out of memory leaves no text in the outcome, so
// it has a sentence of its own and error goes unused there.
QString failureText(const QString& path, JobFailure failure, const QString& error) {
    if (failure == JobFailure::OutOfMemory) {
        return QStringLiteral("Недостаточно памяти, чтобы записать файл «%1».")
            .arg(QDir::toNativeSeparators(path));
    }
    return QStringLiteral("Не удалось записать файл «%1»: %2.")
        .arg(QDir::toNativeSeparators(path), error);
}

QString printFailure(const QString& file) {
    return file.isEmpty() ? QStringLiteral("Не удалось напечатать отчёт: принтер недоступен.")
                          : QStringLiteral("Не удалось напечатать отчёт в файл «%1».")
                                .arg(QDir::toNativeSeparators(file));
}

// On the worker: the report painted on the printer. A printout to a file
// goes to a temporary file beside it, which takes the file's name only once
// it is complete. Nothing when it was painted, the failure otherwise.
std::optional<QString> printed(QPrinter& printer, const FileJobs::Paint& paint,
                               const JobControl& control) {
    const QString target = printer.outputFileName();
    // No file name means a real printer: there is no file to protect, so the report is painted
    // straight on it and a cancelled one is aborted.
    if (target.isEmpty()) {
        const bool painted = paint(printer, control);
        if (control.cancelled()) {
            printer.abort();
            return std::nullopt;
        }
        return painted ? std::nullopt : std::optional(printFailure(target));
    }
    const QFileInfo info(target);
    // A name of its own beside the target, the file made and let go at
    // once: nothing but the printer holds it while it is painted.
    QString part;
    {
        // The same folder keeps the later rename within one file system. For report.pdf the name
        // is .report.pdf. with six random characters and .part after it.
        QTemporaryFile reserved(
            info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
        if (!reserved.open()) {
            return printFailure(target);
        }
        // Without this the file would be deleted at the end of the scope and its name would no
        // longer be reserved.
        reserved.setAutoRemove(false);
        part = reserved.fileName();
    }
    printer.setOutputFileName(part);
    const bool painted = paint(printer, control);
    // The caller's printer gets its own file name back whether or not the painting succeeded.
    printer.setOutputFileName(target);
    if (!painted || control.cancelled()) {
        QFile::remove(part);
        return painted ? std::nullopt : std::optional(printFailure(target));
    }
    std::error_code error;
    // This rename replaces an existing target, where QFile::rename would refuse. The paint
    // function must have finished the document by now, as nothing here closes it.
    std::filesystem::rename(QFileInfo(part).filesystemFilePath(), info.filesystemFilePath(), error);
    if (error) {
        QFile::remove(part);
        return printFailure(target);
    }
    return std::nullopt;
}

}  // namespace

FileJobs::FileJobs(QWidget& window) : QObject(&window), window_(window) {
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
}

// The body runs while jobs_ is still alive, so busy() tells whether a cursor from begin() is left
// to restore. Then jobs_, declared last, is destroyed first: it cancels and waits for its worker,
// so the window goes only when the job has returned.
FileJobs::~FileJobs() {
    if (busy()) {
        QGuiApplication::restoreOverrideCursor();  // the work goes with the window
    }
}

// A call made while other work runs is dropped, and its done is not told.
void FileJobs::save(const QString& path, const Task& task, Make make, Done done) {
    if (busy()) {
        return;
    }
    begin(task);
    jobs_.start(
        [path, make = std::move(make)](const JobControl& control) -> std::optional<QString> {
            const FileContent content = make(control);
            if (control.cancelled()) {
                return std::nullopt;  // nothing is written, and nothing lands
            }
            return writeFileAtomically(path, content);
        },
        [this, path, done = std::move(done)](JobOutcome<std::optional<QString>> outcome) {
            // The progress dialog and the busy cursor go before the error box, which runs an event
            // loop of its own until the user closes it.
            end();
            // Two layers of optional: the outer is empty when the job threw, the inner is empty
            // when the file was written and holds the message when it was not.
            const std::optional<QString> error =
                outcome.result ? *outcome.result
                               : failureText(path, outcome.failure, outcome.error);
            if (error) {
                QMessageBox::critical(&window_, kErrorTitle, *error);
            }
            if (done) {
                done(!error);
            }
        });
    // Sent after the start, so a slot that asks busy() gets true.
    Q_EMIT busyChanged(true);
}

void FileJobs::print(std::shared_ptr<QPrinter> printer, const Task& task, Paint paint, Done done) {
    if (busy()) {
        return;
    }
    begin(task);
    // Read before the printer moves into the job: the landing needs the name if painting throws.
    const QString file = printer->outputFileName();
    jobs_.start([printer = std::move(printer), paint = std::move(paint)](
                    const JobControl& control) { return printed(*printer, paint, control); },
                [this, file, done = std::move(done)](JobOutcome<std::optional<QString>> outcome) {
                    end();
                    const std::optional<QString> error =
                        outcome.result ? *outcome.result : std::optional(printFailure(file));
                    if (error) {
                        QMessageBox::critical(&window_, kErrorTitle, *error);
                    }
                    if (done) {
                        done(!error);
                    }
                });
    Q_EMIT busyChanged(true);
}

void FileJobs::cancel() {
    if (!busy()) {
        return;
    }
    // Cancelling first drops the landing, so end() runs once and done is never told. It also makes
    // busy() false before end() signals the change.
    jobs_.cancel();
    end();
}

// Each call is matched by one end(), or by the destructor: override cursors stack, and one left
// over would stay on the whole program.
void FileJobs::begin(const Task& task) {
    task_ = task;
    dialog_ = new QProgressDialog(task.label, QStringLiteral("Отменить"), 0, kBarSteps, &window_);
    dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kDialogDelayMs);
    // By default the dialog resets and hides at its maximum, but a share of 1 may be stored before
    // the job has landed.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    connect(dialog_, &QProgressDialog::canceled, this, &FileJobs::cancel);
    dialog_->setValue(0);
    ticker_.start();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

void FileJobs::end() {
    ticker_.stop();
    if (dialog_ != nullptr) {
        // Its cancel ends the work here too: it goes once.
        dialog_->disconnect(this);
        // Not deleted at once, because end() may be running inside this dialog's own canceled
        // signal.
        dialog_->deleteLater();
        dialog_->hide();
        dialog_ = nullptr;
    }
    QGuiApplication::restoreOverrideCursor();
    Q_EMIT busyChanged(false);
}

void FileJobs::tick() {
    if (dialog_ == nullptr) {
        return;
    }
    const double share = std::clamp(jobs_.progress(), 0.0, 1.0);
    if (task_.steps > 0) {
        // Rounded down, so a room counts only when complete: half of 7 steps shows 3.
        const int done = std::min(task_.steps, truncToInt(std::floor(share * task_.steps)));
        dialog_->setLabelText(
            QStringLiteral("%1\nПомещений: %2 из %3").arg(task_.label).arg(done).arg(task_.steps));
    }
    // Kept last: setValue on a modal dialog may process events, and a landing or a cancel handled
    // there sets dialog_ to null.
    dialog_->setValue(truncToInt(std::floor(share * kBarSteps)));
}

// No output file is set here. A caller that sets one sends the printout through the temporary file
// in printed().
std::shared_ptr<QPrinter> reportPrinter(const QString& docName) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(docName);
    return printer;
}

}  // namespace sp
