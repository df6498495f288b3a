// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/project/room_calculator.h"
#include "core/calculation.h"
#include "project/project.h"
#include "project/project_results.h"

namespace sp {

// A project's rooms as the project window's table shows them: a row per
// room, its name and six field texts edited in place, the mounting, and the
// results of its calculation, which runs on worker threads whenever the room
// changes. A room whose result has not come back yet shows "…".
//
// The model changes the project only through the calls below, which the undo
// commands make; an edit in the table goes to the edit handler, which makes
// it a command.
class ProjectModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using RoomKey = quint64;

    enum Column {
        NumberColumn,
        NameColumn,
        LengthColumn,
        WidthColumn,
        HeightColumn,
        NoiseColumn,
        Level0Column,
        Level90Column,
        MountingColumn,
        CountColumn,
        MarginColumn,
        // The economical layout's count and margin, while it is asked for.
        EconomicalCountColumn,
        EconomicalMarginColumn,
        StatusColumn,
        ColumnCount
    };

    // A room changed in the table: its row and what it is to become.
    using EditHandler = std::function<void(int row, const Room& room)>;

    ProjectModel(NumberFormat format, RoomCalculator& calculator, QObject* parent = nullptr);

    void setEditHandler(EditHandler handler) { editHandler_ = std::move(handler); }

    const Project& project() const { return project_; }
    const NumberFormat& numberFormat() const { return format_; }
    // The room's result; nothing while it is being calculated.
    const std::optional<RoomResult>& result(int row) const;
    // The results of every room, once none is being calculated.
    std::optional<std::vector<RoomResult>> allResults() const;
    int pendingCount() const { return pending_; }

    // The whole project anew; every room is calculated.
    void setProject(Project project);
    // The economical layout of every room, with this safety margin, dB, or
    // none: the rooms are calculated again when it changes.
    void setEconomical(std::optional<double> safetyMargin);
    const std::optional<double>& economical() const { return economical_; }
    // Whether a result is what the rooms are calculated for now: one
    // calculated without the economical layout is not, once it is asked for.
    bool current(const RoomResult& result) const;
    void setProjectName(const std::string& name);
    void setProjectDetails(const ProjectDetails& details);
    // The floor plan that placed rooms came from.
    void setPlan(const std::optional<FloorPlan>& plan) { project_.plan = plan; }
    // Rooms inserted before row, with their results where known (an undone
    // removal gives them back); the others are calculated. Each room keeps
    // the key given for it (a room given back is the same room), or gets a
    // new one.
    void insertRooms(int row, const std::vector<Room>& rooms,
                     const std::vector<std::optional<RoomResult>>& results = {},
                     const std::vector<RoomKey>& keys = {});
    void removeRooms(int row, int count);
    void moveRoom(int from, int to);
    // One room changed: only it is calculated again, unless its result is
    // known (an undone edit gives it back).
    void setRoom(int row, const Room& room, const std::optional<RoomResult>& known = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A room's key: its own for as long as the project is open, wherever it
    // moves, and again when a removal is undone; never another room's.
    RoomKey key(int row) const;
    // The row of the room with the key; nothing once it is not in the
    // project.
    std::optional<int> rowOf(RoomKey key) const;

    // The field text of a column of the six inputs.
    static std::string& fieldOf(Inputs& inputs, int column);
    static const std::string& fieldOf(const Inputs& inputs, int column);
    static bool isField(int column) { return column >= LengthColumn && column <= Level90Column; }

Q_SIGNALS:
    // The project's name changed.
    void nameChanged();
    // A result came back, or a room went to be calculated: the totals may
    // have changed.
    void resultsChanged();

private:
    struct Slot {
        RoomKey key = 0;
        std::uint64_t ticket = 0;
        std::optional<RoomResult> result;
    };

    void calculate(int row);
    void takeResults(const std::vector<RoomCalculator::Done>& batch);
    void reindex(int from);

    NumberFormat format_;
    RoomCalculator& calculator_;
    Project project_;
    std::vector<Slot> slots_;  // one per room, in its order
    // The row of each ticket still awaited.
    QHash<std::uint64_t, int> rowOfTicket_;
    std::uint64_t nextTicket_ = 1;
    RoomKey nextKey_ = 1;
    int pending_ = 0;
    std::optional<double> economical_;
    EditHandler editHandler_;
};

}  // namespace sp
