// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

namespace sp {

class ResultTable;

// The result table as Qt's views see it. Row 0 of the table, the header, is
// the horizontal header; every model row is one sounder, so model row r is
// table row r + 1. Column 0, the sounder's number, is a fixed cell that cannot
// be selected. The table itself is the core's: the model only reads it.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultTableModel(const ResultTable& table, QObject* parent = nullptr);

    // Bracket every change of the table, so the views drop what they knew.
    void beginTableChange() { beginResetModel(); }
    void endTableChange() { endResetModel(); }

    // Shows another table (which outlives the model, or the next call).
    void showTable(const ResultTable& table);
    const ResultTable& table() const { return *table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ResultTable* table_;
};

}  // namespace sp
