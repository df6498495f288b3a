// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/result_table_model.h"

#include <QString>

#include "model/result_table.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Answers the views straight from the table and keeps no cell text of its own. A change of the
// table therefore has to happen inside a model reset: showTable() does this when switching tables,
// and beginTableChange() and endTableChange() do it for changes within one.
QString cellText(const ResultTable& table, int column, int row) {
    return qs(table.cell(column, row));
}

}  // namespace

ResultTableModel::ResultTableModel(const ResultTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(&table) {}

void ResultTableModel::showTable(const ResultTable& table) {
    beginResetModel();
    table_ = &table;
    endResetModel();
}

// A table of 5 rows gives 4 model rows, and an empty one gives 0 rather than -1. A valid parent
// has no rows, as the model is flat.
int ResultTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || table_->rowCount() < 1) {
        return 0;
    }
    return table_->rowCount() - 1;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ResultTable::kColumns;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index kept from a longer table.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return cellText(*table_, index.column(), index.row() + 1);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ResultTable::kColumns ||
        table_->rowCount() < 1) {
        // Vertical headers, sections out of range and an empty table get Qt's default header data.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return cellText(*table_, section, 0);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == 0) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace sp
