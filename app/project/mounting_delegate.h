// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace sp {

// The mounting of a room chosen in place from "Потолочное" and "Настенное";
// the choice counts as soon as it is made.
class MountingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit MountingDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

}  // namespace sp
