// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QHeaderView;

namespace sp {

// Paints a table cell as a header section, for the column of sounder numbers:
// like the header row, it is a fixed cell and should look like one. It borrows
// the header's widget so that the style draws both alike.
class FixedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FixedCellDelegate(const QHeaderView& header, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QHeaderView& header_;
};

}  // namespace sp
