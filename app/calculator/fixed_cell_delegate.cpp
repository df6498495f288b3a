// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/fixed_cell_delegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace sp {

// Draws a cell through the header's own style as a middle section, without using the item's
// selection or hover state. The header is held by reference, so it must outlive the delegate.
FixedCellDelegate::FixedCellDelegate(const QHeaderView& header, QObject* parent)
    : QStyledItemDelegate(parent), header_(header) {}

void FixedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionHeader section;
    section.initFrom(&header_);
    section.rect = option.rect;
    section.text = index.data(Qt::DisplayRole).toString();
    section.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    section.orientation = Qt::Horizontal;
    section.position = QStyleOptionHeader::Middle;
    // Replaces the state that initFrom() took from the header; otherwise a header under the mouse
    // would make these cells look hovered too.
    section.state = QStyle::State_Enabled | QStyle::State_Raised;
    painter->save();
    header_.style()->drawControl(QStyle::CE_Header, &section, painter, &header_);
    painter->restore();
}

}  // namespace sp
