// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/recovery_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "project/project_file.h"
#include "qt/plan_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

const QString kPrefix = QStringLiteral("recovery-");
const QString kFileSuffix = QStringLiteral(".sounderplan");
const QString kLockSuffix = QStringLiteral(".lock");

QString lockPathOf(const QString& recoveryFile) {
    QString lock = recoveryFile;
    lock.chop(kFileSuffix.size());
    return lock + kLockSuffix;
}

}  // namespace

std::string recoveryJson(const Project& project, const QString& savedPath) {
    return projectJson(project, savedPath.toStdString());
}

RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(lockPathOf(filePath()));
    // A lock left by a killed program of the same number is stale; nobody
    // else takes this program's own.
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
    removeStaleLocks();
}

void RecoveryStore::removeStaleLocks() const {
    const QString own = QFileInfo(lockPathOf(filePath())).absoluteFilePath();
    const QFileInfoList locks =
        QDir(folder_).entryInfoList({kPrefix + QStringLiteral("*") + kLockSuffix}, QDir::Files);
    for (const QFileInfo& info : locks) {
        const QString path = info.absoluteFilePath();
        QString file = path;
        file.chop(kLockSuffix.size());
        file += kFileSuffix;
        // A lock beside a recovery file goes with that file, when its
        // project has been offered back.
        if (path == own || QFileInfo::exists(file)) {
            continue;
        }
        // A program that still runs holds its lock; a lock that can be taken
        // was left by one that was killed, and goes as it is let go.
        QLockFile lock(path);
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            lock.unlock();
        }
    }
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::filePath() const {
    return QDir(folder_).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) +
                                  kFileSuffix);
}

std::optional<QString> RecoveryStore::write(const Project& project, const QString& savedPath) {
    return writeFileAtomically(filePath(),
                               QByteArray::fromStdString(recoveryJson(project, savedPath)));
}

void RecoveryStore::remove() {
    QFile::remove(filePath());
}

std::optional<RecoveryStore::Orphan> RecoveryStore::findOrphan() const {
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {kPrefix + QStringLiteral("*") + kFileSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        const QString file = info.absoluteFilePath();
        if (file == QFileInfo(filePath()).absoluteFilePath()) {
            continue;
        }
        // Whoever holds the lock is still running and keeps the file.
        QLockFile lock(lockPathOf(file));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            continue;
        }
        lock.unlock();
        ProjectRead read = loadProject(info.filesystemAbsoluteFilePath());
        if (!read.project) {
            QFile::remove(file);
            continue;
        }
        return Orphan{file, std::move(*read.project), qs(read.recoveredFrom), info.lastModified()};
    }
    return std::nullopt;
}

void RecoveryStore::discard(const Orphan& orphan) {
    QFile::remove(orphan.file);
    QFile::remove(lockPathOf(orphan.file));
}

}  // namespace sp
