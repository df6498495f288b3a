// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "model/number_text.h"

class QWidget;

namespace sp {

class Dialogs;
class ProjectModel;

// The project window's ways out for the whole project: «Экспорт сводки…»
// (CSV or XLSX), «Отчёт по проекту PDF…» and «Печать…». Each works on the
// project as the window shows it once every room is calculated, and changes
// nothing of it; a file that cannot be written is reported in a box and
// leaves the disk as it was.
class ProjectExports : public QObject {
    Q_OBJECT

public:
    // What the commands need of the project window.
    struct Host {
        QWidget& window;
        const ProjectModel& model;
        NumberFormat format;
        Dialogs& dialogs;
        // The economical layout's safety margin while it is on.
        std::function<std::optional<double>()> economicalMargin;
    };

    explicit ProjectExports(Host host);

    // Each asks for its file or printer first; none does anything while a
    // room is still being calculated or there is none.
    void exportSummary();
    void saveReport();
    void print();

private:
    Host host_;
};

}  // namespace sp
