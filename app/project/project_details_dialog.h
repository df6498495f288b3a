// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <cstddef>
#include <vector>

#include "project/project.h"

class QLineEdit;

namespace sp {

// «Свойства проекта»: what the reports' title block says of the project, a
// line each in the order of kDetailFields, each as long as a project file
// keeps it.
class ProjectDetailsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProjectDetailsDialog(const ProjectDetails& details, QWidget* parent = nullptr);

    // The details as typed, without blanks at either end.
    ProjectDetails details() const;
    // The line of kDetailFields[index].
    QLineEdit& field(std::size_t index) const { return *fields_.at(index); }

private:
    std::vector<QLineEdit*> fields_;
};

}  // namespace sp
