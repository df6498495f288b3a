// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

#include "project/project.h"

namespace sp {

// The unsaved project kept on disk while the program runs, so that a program
// killed, crashed or cut off from power loses nothing: the next start finds
// it and offers it back.
//
// Each running program has a file of its own in the folder,
// "recovery-PID.sounderplan", and holds a lock "recovery-PID.lock" beside it
// while it runs. A file whose lock nobody holds was left by a program that
// ended without saving. The file is a project file with the path the
// project was saved to, if it was (projectJson's recoveredFrom), and
// loadProject reads both.
class RecoveryStore {
public:
    // A project left behind by a program that ended without saving.
    struct Orphan {
        QString file;  // the recovery file
        Project project;
        QString savedPath;  // where the project was saved before; empty if never
        QDateTime written;
    };

    // Takes this program's lock in folder, which is made if need be.
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    QString folder() const { return folder_; }
    // This program's recovery file.
    QString filePath() const;

    // Writes the project atomically; the reason in Russian when that fails.
    std::optional<QString> write(const Project& project, const QString& savedPath);
    // Nothing unsaved is left: the file goes.
    void remove();

    // The newest project that a program which is no longer running left
    // unsaved; files that cannot be read are removed.
    std::optional<Orphan> findOrphan() const;
    // An orphan dealt with: its file and its lock go.
    static void discard(const Orphan& orphan);

private:
    // Removes the locks that programs which are no longer running left
    // without a recovery file: a program killed with nothing unsaved.
    void removeStaleLocks() const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
};

// The bytes of a recovery file: the project file with the saved path.
std::string recoveryJson(const Project& project, const QString& savedPath);

}  // namespace sp
