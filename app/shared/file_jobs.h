// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/shared/job_runner.h"
#include "qt/plan_export.h"

class QPrinter;
class QProgressDialog;
class QWidget;

namespace sp {

// A window's files and printouts, made on a worker while the window goes on
// answering: one at a time. After a moment a progress dialog over the window
// shows how far the work has got and offers «Отменить», which stops it at
// its next step and leaves the disk as it was (the file's atomic write is
// abandoned, and a printout to a file goes to no file). A failure is shown
// in a box over the window.
class FileJobs : public QObject {
    Q_OBJECT

public:
    // What the progress dialog says: a label, and the whole of the work's
    // steps (rooms) to count "N из M" from the share done; 0 for the bar
    // alone.
    struct Task {
        QString label;
        int steps = 0;
    };
    // Makes a file's content on the worker from the copies it holds.
    using Make = std::function<FileContent(const JobControl& control)>;
    // Paints the report on the printer on the worker; false when the
    // printer fails.
    using Paint = std::function<bool(QPrinter& printer, const JobControl& control)>;
    // Told on the window's thread when the work ends: written is false for
    // a failure, which was shown.
    using Done = std::function<void(bool written)>;

    explicit FileJobs(QWidget& window);
    ~FileJobs() override;

    // Makes the content and writes it to path atomically, both on the
    // worker.
    void save(const QString& path, const Task& task, Make make, Done done = {});
    // Paints on the printer, set up already, on the worker.
    void print(std::shared_ptr<QPrinter> printer, const Task& task, Paint paint, Done done = {});

    bool busy() const { return jobs_.busy(); }
    // The share of the work on show done, from 0 to 1.
    double progress() const { return jobs_.progress(); }
    // Stops the work on show, as «Отменить» does.
    void cancel();
    // The progress dialog; null while none is on show.
    QProgressDialog* progressDialog() const { return dialog_; }

Q_SIGNALS:
    // The work started, ended or was cancelled.
    void busyChanged(bool busy);

private:
    void begin(const Task& task);
    void end();
    void tick();

    QWidget& window_;
    Task task_;
    QProgressDialog* dialog_ = nullptr;
    QTimer ticker_;
    JobRunner jobs_{*this, JobRunner::Keep::Every};
};

// The printer as the report wants it: A4 upright, high resolution, the job
// named docName.
std::shared_ptr<QPrinter> reportPrinter(const QString& docName);

}  // namespace sp
