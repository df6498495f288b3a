// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/mounting_delegate.h"

#include <QComboBox>

#include "core/calculation.h"
#include "project/project.h"

namespace sp {

MountingDelegate::MountingDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* MountingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    for (const Mounting mounting : {Mounting::Ceiling, Mounting::Wall}) {
        // The item's data carries the enum's number, which setEditorData() looks up and
        // setModelData() writes back.
        combo->addItem(QString::fromStdString(mountingText(mounting)), static_cast<int>(mounting));
    }
    // activated comes only from the user's choice, not from setCurrentIndex(), so loading the
    // value in setEditorData() commits nothing. The commit goes before the close, while the editor
    // still holds the choice.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // The signals are non-const members and this method is const, hence the cast.
        auto* self = const_cast<MountingDelegate*>(this);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    return combo;
}

void MountingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // findData() gives -1 for a value not in the list; max turns that into 0, the ceiling entry.
    combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::EditRole).toInt())));
}

void MountingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const auto* combo = static_cast<QComboBox*>(editor);
    model->setData(index, combo->currentData(), Qt::EditRole);
}

}  // namespace sp
