// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/project_details_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sp {

namespace {

constexpr int kFieldWidth = 420;  // px: an object's name or an address fits

}  // namespace

ProjectDetailsDialog::ProjectDetailsDialog(const ProjectDetails& details, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("projectDetailsDialog"));
    setWindowTitle(QStringLiteral("Свойства проекта"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("Эти сведения выводятся в основной надписи на первой странице отчёта по "
                       "проекту и отчёта помещения, открытого из проекта, а шифр — ещё и внизу "
                       "каждой страницы."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    for (const DetailField& field : kDetailFields) {
        auto* line = new QLineEdit(QString::fromStdString(details.*field.text), this);
        line->setObjectName(QLatin1String(field.key));
        // A line holds no more characters than a file keeps: QLineEdit
        // counts UTF-16 units, never fewer than the characters.
        line->setMaxLength(static_cast<int>(kMaxDetailLength));
        line->setMinimumWidth(kFieldWidth);
        if (field.text == &ProjectDetails::stage) {
            line->setPlaceholderText(QStringLiteral("например, П или Р"));
        }
        form->addRow(QStringLiteral("%1:").arg(QString::fromUtf8(field.label)), line);
        fields_.push_back(line);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's Russian names them so as well; set here, they need no translation.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ProjectDetails ProjectDetailsDialog::details() const {
    ProjectDetails details;
    for (std::size_t i = 0; i < kDetailFields.size(); ++i) {
        details.*kDetailFields[i].text = fields_[i]->text().trimmed().toStdString();
    }
    return details;
}

}  // namespace sp
