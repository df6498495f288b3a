// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include "app/project/project_host.h"

namespace sp {

// The project window's work with files other than the project's own: rooms
// imported from a CSV file (the lines that cannot be used listed in one
// box) or added from another project, each as one step to undo; and the
// ways out for the whole project, «Экспорт сводки…» (CSV or XLSX), «Отчёт
// по проекту PDF…» and «Печать…», which work on the project as the window
// shows it once every room is calculated and change nothing of it. The ways
// out are made on a worker (FileJobs) with their progress and «Отменить»,
// and the status line says where a finished one went. A file that cannot be
// read or written is reported in a box; a bad one changes nothing, a failed
// or cancelled write leaves the disk as it was.
class ProjectFileCommands : public QObject {
    Q_OBJECT

public:
    explicit ProjectFileCommands(ProjectHost host);

    // «Импорт помещений…»: a CSV file is asked for, then imported.
    void importRooms();
    // Appends the rooms of a CSV file in one step; the lines that cannot be
    // used are listed in one box.
    void importFile(const QString& path);
    // Appends the rooms of a project file in one step.
    void addRoomsOf(const QString& path);

    // Each asks for its file or printer first; none does anything while a
    // room is still being calculated or there is none.
    void exportSummary();
    void saveReport();
    void print();

private:
    // The status line says for a few seconds where the file went: text
    // with %1 for the path.
    void tellWritten(const QString& text, const QString& path);

    ProjectHost host_;
};

}  // namespace sp
