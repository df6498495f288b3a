// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost: the program, offscreen in a home of its own, is given an
// unsaved project (by recovery_program.cpp, which starts as the program
// starts) and killed with SIGKILL; its recovery file holds every room's
// texts, and the next start offers them back. A clean end leaves no recovery
// file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "app/project/project_model.h"
#include "app/project/project_window.h"
#include "app/project/recovery_store.h"
#include "app/shared/workspace.h"
#include "modal_watch.h"
#include "project/project_file.h"
#include "window_support.h"

namespace {

// Rooms whose texts a careless writer would change: Cyrillic names, quotes,
// a backslash, texts that are no numbers, blanks kept as typed.
sp::Project unsavedBuilding() {
    sp::Project project{"Новый проект", {}};
    const char* names[] = {"Коридор 1 этажа", "Актовый зал «Большой»", "Столовая \\ кухня",
                           "Кабинет 101", "Лестница \"А\""};
    for (int i = 0; i < 20; ++i) {
        sp::Room room;
        room.name = std::string(names[i % 5]) + " " + std::to_string(i + 1);
        room.inputs.length = std::to_string(5 + i) + ",5";
        room.inputs.width = i == 7 ? "12м" : std::to_string(3 + i % 7);
        room.inputs.height = i == 11 ? " 3,0 " : "2,6";
        room.inputs.noise = i == 13 ? "" : "60";
        room.inputs.mounting = i % 3 == 0 ? sp::Mounting::Wall : sp::Mounting::Ceiling;
        project.rooms.push_back(room);
    }
    return project;
}

// The program offscreen in a home of its own.
QProcessEnvironment programEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return env;
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedProgramLeavesItsProjectAndTheNextStartOffersIt() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString rooms = home.filePath(QStringLiteral("rooms.sounderplan"));
        {
            QFile file(rooms);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(sp::projectJson(unsavedBuilding())));
        }
        QProcess program;
        program.setProcessEnvironment(programEnvironment(home));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(SP_RECOVERY_PROGRAM_PATH), {rooms});
        QVERIFY(program.waitForStarted());

        const QString folder = home.filePath(QStringLiteral("data/sounderplan"));
        const QString file = QDir(folder).filePath(
            QStringLiteral("recovery-%1.sounderplan").arg(program.processId()));
        // The program writes its unsaved project within the interval.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 10000);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);

        const sp::ProjectRead read = sp::loadProject(file.toStdString());
        QVERIFY2(read.project.has_value(), read.error.c_str());
        QCOMPARE(read.project->rooms.size(), std::size_t{20});
        QVERIFY(read.project->rooms == unsavedBuilding().rooms);

        // The next start, here in this process: the file is offered, and
        // taken back it is the project, unsaved.
        ModalWatch watch;
        watch.answerWith({QMessageBox::Yes});
        sp::Workspace next(sp::NumberFormat{","}, folder,
                           std::make_unique<QSettings>(home.filePath(QStringLiteral("next.ini")),
                                                       QSettings::IniFormat));
        QVERIFY(next.offerRecovery());
        const QList<ModalWatch::Box> boxes = watch.take();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("«Новый проект» (помещений: 20,")));
        QVERIFY(next.projectWindow().model().project().rooms == unsavedBuilding().rooms);
        QVERIFY(next.projectWindow().isWindowModified());
        QVERIFY(!QFileInfo::exists(file));
    }

    // A program killed with nothing unsaved leaves only its lock; the next
    // start removes it, and keeps the lock of a program that still runs.
    void killedProgramsLockGoesAtTheNextStart() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess program;
        QProcessEnvironment env = programEnvironment(home);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(SP_PROGRAM_PATH), {});
        QVERIFY(program.waitForStarted());
        const QString folder = home.filePath(QStringLiteral("data/sounderplan"));
        const QString killedLock =
            QDir(folder).filePath(QStringLiteral("recovery-%1.lock").arg(program.processId()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(killedLock), 10000);
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished());
        QVERIFY(QFileInfo::exists(killedLock));

        QLockFile running(QDir(folder).filePath(QStringLiteral("recovery-1.lock")));
        QVERIFY(running.tryLock(0));
        {
            sp::RecoveryStore next(folder);
            QVERIFY(!QFileInfo::exists(killedLock));
            QVERIFY(QFileInfo::exists(running.fileName()));
            QVERIFY(QFileInfo::exists(QDir(folder).filePath(
                QStringLiteral("recovery-%1.lock").arg(QCoreApplication::applicationPid()))));
        }
        QVERIFY(QFileInfo::exists(running.fileName()));
    }

    void cleanEndLeavesNoRecoveryFile() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        ModalWatch watch;
        QString file;
        {
            sp::Workspace workspace(
                sp::NumberFormat{","}, home.filePath(QStringLiteral("data")),
                std::make_unique<QSettings>(home.filePath(QStringLiteral("s.ini")),
                                            QSettings::IniFormat));
            workspace.addToProject(sp::Inputs{});
            file = workspace.recovery().filePath();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 3000);
        }
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(watch.noneUnexpected());
    }
};

int main(int argc, char** argv) {
    return windowTestMain<RecoveryTest>(argc, argv);
}

#include "recovery_test.moc"
