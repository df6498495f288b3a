// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/project_model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/room_fields.h"
#include "coverage/coverage_text.h"
#include "model/number_text.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Shows a project's rooms as a flat table and keeps each room's calculated result up to date.
// Beside project_.rooms runs slots_, in the same order, with a key and either a result or the
// ticket of a calculation under way. calculate sends a room's inputs to the RoomCalculator under a
// new ticket, rowOfTicket_ remembers the row, and takeResults files the answer there. pending_
// counts the slots without a result, so each change of rows has to keep all four in step. Edits in
// the table do not write to the project: setData hands a changed copy of the room to editHandler_.
const QString kPendingText = QStringLiteral("…");

static_assert(ProjectModel::Level90Column - ProjectModel::LengthColumn + 1 == kRoomFields.size(),
              "a column for each field of kRoomFields, in its order");

// The field columns lie side by side, so LengthColumn gives entry 0 of kRoomFields. Another column
// would index outside the array, which Q_ASSERT catches in debug builds only.
const RoomField& roomFieldOf(int column) {
    Q_ASSERT(ProjectModel::isField(column));
    return kRoomFields[static_cast<std::size_t>(column - ProjectModel::LengthColumn)];
}

struct ColumnTitle {
    int column;
    // Both texts are UTF-8 and are read up to their terminating zero by titleOf, which searches by
    // column, so the order of kTitles does not matter.
    const char* shown;
    const char* full;  // the header's tooltip
};

// The headers are short enough for the columns to fit a window's width; the
// full wording is in each header's tooltip. The fields' are those of
// kRoomFields; these are the other columns'.
constexpr ColumnTitle kTitles[] = {
    {ProjectModel::NumberColumn, "№", "Номер помещения"},
    {ProjectModel::NameColumn, "Помещение", "Название помещения"},
    {ProjectModel::MountingColumn, kMountingLabel.data(), "Размещение оповещателей"},
    {ProjectModel::CountColumn, "Оповещателей", "Количество оповещателей"},
    {ProjectModel::MarginColumn, "Запас, дБ",
     "Запас в самой слабой точке над требуемым уровнем, дБ"},
    {ProjectModel::EconomicalCountColumn, "Экономный вариант, шт.",
     "Количество оповещателей экономного варианта"},
    {ProjectModel::EconomicalMarginColumn, "Запас экономного варианта, дБ",
     "Запас экономного варианта в самой слабой точке над требуемым уровнем, дБ"},
    {ProjectModel::StatusColumn, "Статус", "Строка состояния расчёта или сообщение"},
};
// Adding a column without a title here or in kRoomFields stops the build.
static_assert(std::size(kTitles) + kRoomFields.size() == ProjectModel::ColumnCount);

// A column's header, or its tooltip when full.
QString titleOf(int column, bool full) {
    if (ProjectModel::isField(column)) {
        const RoomField& field = roomFieldOf(column);
        return qs(withUnit(full ? field.title : field.shortHeader, field));
    }
    for (const ColumnTitle& title : kTitles) {
        if (title.column == column) {
            return QString::fromUtf8(full ? title.full : title.shown);
        }
    }
    return {};
}

// The pink of a field that is no number, light enough for its text to read.
const QColor kNotANumber(0xF8, 0xD0, 0xD4);
// A margin below zero: the layout misses the required level somewhere.
const QColor kShortfall(0xF4, 0xB0, 0xA8);
// A shaped room's sides, which come from the plan: the grey of a field read
// only.
const QColor kFromPlan(0xE8, 0xE8, 0xE8);
// What marks a shaped room in the table.
const QString kShapedMark = QStringLiteral("Форма: по плану");

}  // namespace

ProjectModel::ProjectModel(NumberFormat format, RoomCalculator& calculator, QObject* parent)
    : QAbstractTableModel(parent), format_(std::move(format)), calculator_(calculator) {
    // With this as the context object, the connection ends when the model is destroyed. The
    // calculator is held by reference and has to outlive the model.
    connect(&calculator_, &RoomCalculator::finished, this,
            [this](const std::vector<RoomCalculator::Done>& batch) { takeResults(batch); });
}

// Gives a reference into inputs, so a caller can also write the field's text through it, as
// setData does.
std::string& ProjectModel::fieldOf(Inputs& inputs, int column) {
    return inputs.*roomFieldOf(column).text;
}

const std::string& ProjectModel::fieldOf(const Inputs& inputs, int column) {
    // The cast only shares the lookup above; nothing is written, and the caller gets a const
    // reference.
    return fieldOf(const_cast<Inputs&>(inputs), column);
}

// Empty while the room is being calculated. A row outside the table throws std::out_of_range.
const std::optional<RoomResult>& ProjectModel::result(int row) const {
    return slots_.at(static_cast<std::size_t>(row)).result;
}

std::optional<std::vector<RoomResult>> ProjectModel::allResults() const {
    // With pending_ at zero each slot has a result, which is what allows the unchecked dereference
    // below. A project without rooms gives an empty list, not nullopt.
    if (pending_ > 0) {
        return std::nullopt;
    }
    std::vector<RoomResult> results;
    results.reserve(slots_.size());
    for (const Slot& slot : slots_) {
        results.push_back(*slot.result);
    }
    return results;
}

// Work for the old project is dropped first, then rooms, slots, tickets and the count are rebuilt
// inside the model reset, so views read the new state only once it is complete. The signals follow
// the reset for the same reason.
void ProjectModel::setProject(Project project) {
    calculator_.dropAll();
    beginResetModel();
    project_ = std::move(project);
    slots_.assign(project_.rooms.size(), Slot{});
    for (Slot& slot : slots_) {
        // nextKey_ goes on counting across projects, so a key kept from the previous project finds
        // no room in this one.
        slot.key = nextKey_++;
    }
    // Tickets are not reused either: a late answer for the old project finds no entry here and is
    // skipped by takeResults.
    rowOfTicket_.clear();
    pending_ = 0;
    for (int row = 0; row < static_cast<int>(slots_.size()); ++row) {
        calculate(row);
    }
    endResetModel();
    Q_EMIT nameChanged();
    Q_EMIT resultsChanged();
}

void ProjectModel::setProjectName(const std::string& name) {
    project_.name = name;
    Q_EMIT nameChanged();
}

// No signal is sent, as no cell of the table shows the details.
void ProjectModel::setProjectDetails(const ProjectDetails& details) {
    project_.details = details;
}

ProjectModel::RoomKey ProjectModel::key(int row) const {
    return slots_.at(static_cast<std::size_t>(row)).key;
}

// The key travels with the slot when rows move, so it still finds the room where a row number
// would be out of date. A removed room gives nullopt until an undo brings its key back.
std::optional<int> ProjectModel::rowOf(RoomKey key) const {
    for (std::size_t row = 0; row < slots_.size(); ++row) {
        if (slots_[row].key == key) {
            return static_cast<int>(row);
        }
    }
    return std::nullopt;
}

// results and keys may be shorter than rooms or empty: a room without a key gets a new one, and a
// room without a usable result is calculated. The row may equal the row count, which appends.
void ProjectModel::insertRooms(int row, const std::vector<Room>& rooms,
                               const std::vector<std::optional<RoomResult>>& results,
                               const std::vector<RoomKey>& keys) {
    if (rooms.empty()) {
        return;
    }
    const int count = static_cast<int>(rooms.size());
    // Qt wants the last new row, not one past it: two rooms at row 3 are announced as 3 to 4.
    beginInsertRows({}, row, row + count - 1);
    project_.rooms.insert(project_.rooms.begin() + row, rooms.begin(), rooms.end());
    slots_.insert(slots_.begin() + row, rooms.size(), Slot{});
    // Only the rows pushed down are renumbered. The new slots have no ticket yet, and calculate
    // registers theirs with the right row.
    reindex(row + count);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        slots_[static_cast<std::size_t>(row + i)].key = at < keys.size() ? keys[at] : nextKey_++;
        // A result stored before the economical layout was switched on may lack it, and current
        // then turns it down in favour of a new calculation.
        if (at < results.size() && results[at] && current(*results[at])) {
            slots_[static_cast<std::size_t>(row + i)].result = results[at];
        } else {
            calculate(row + i);
        }
    }
    endInsertRows();
    Q_EMIT resultsChanged();
}

void ProjectModel::removeRooms(int row, int count) {
    if (count <= 0) {
        return;
    }
    beginRemoveRows({}, row, row + count - 1);
    for (int i = row; i < row + count; ++i) {
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        // A room removed while it is being calculated gives up its ticket and its place in
        // pending_. Otherwise allResults would wait for an answer that no longer has a row.
        if (!slot.result) {
            rowOfTicket_.remove(slot.ticket);
            --pending_;
        }
    }
    project_.rooms.erase(project_.rooms.begin() + row, project_.rooms.begin() + row + count);
    slots_.erase(slots_.begin() + row, slots_.begin() + row + count);
    // The rooms below have moved up by count, so the tickets still open among them need their new
    // rows.
    reindex(row);
    endRemoveRows();
    Q_EMIT resultsChanged();
}

// Here to is the row where the room ends up. In A B C D, moving 1 to 3 gives A C D B, with 4 as
// the destination told to Qt; moving 3 to 1 gives A D B C.
void ProjectModel::moveRoom(int from, int to) {
    if (from == to) {
        return;
    }
    // Qt counts the destination before the move: one past it when moving
    // down.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    auto rotate = [&](auto& items) {
        auto first = items.begin();
        if (from < to) {
            std::rotate(first + from, first + from + 1, first + to + 1);
        } else {
            std::rotate(first + to, first + from, first + from + 1);
        }
    };
    // Rooms and slots turn in the same way, so each room keeps its result, ticket and key, and
    // nothing is calculated again.
    rotate(project_.rooms);
    rotate(slots_);
    // Rows above the lower of the two numbers did not change place.
    reindex(std::min(from, to));
    endMoveRows();
}

// Replaces a room and calculates only if its inputs changed; a new name alone leaves the result
// and any running calculation as they are. An undo passes the earlier result as known, which
// spares the calculation if it is still current.
void ProjectModel::setRoom(int row, const Room& room, const std::optional<RoomResult>& known) {
    Room& now = project_.rooms.at(static_cast<std::size_t>(row));
    // Has to be compared before the assignment below overwrites the old inputs.
    const bool recalculate = now.inputs != room.inputs;
    now = room;
    if (recalculate) {
        Slot& slot = slots_[static_cast<std::size_t>(row)];
        // The running calculation is for the old inputs, so its ticket is retired. The count goes
        // down as well, because calculate counts the slot again and a known result needs no
        // waiting.
        if (!slot.result) {
            rowOfTicket_.remove(slot.ticket);
            --pending_;
        }
        if (known && current(*known)) {
            slot.result = known;
        } else {
            calculate(row);
        }
    }
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (recalculate) {
        Q_EMIT resultsChanged();
    }
}

// The slot must not be counted in pending_ when this is called, or it would be counted twice.
// Callers see to that by clearing the count or by taking the old ticket off first.
void ProjectModel::calculate(int row) {
    Slot& slot = slots_[static_cast<std::size_t>(row)];
    slot.result.reset();
    slot.ticket = nextTicket_++;
    rowOfTicket_.insert(slot.ticket, row);
    ++pending_;
    calculator_.calculate(slot.ticket, project_.rooms[static_cast<std::size_t>(row)].inputs,
                          economical_);
}

// While the economical layout is on, a result with a layout must also have the economical count.
// Results of another kind have no layout to economise and stay usable, and with the option off
// each result does.
bool ProjectModel::current(const RoomResult& result) const {
    return !economical_ || result.kind != RunOutcome::Kind::Layout ||
           result.economicalCount.has_value();
}

// Switching the option off only refreshes its two columns. Switching it on, or changing the
// margin, sends each room to be calculated again.
void ProjectModel::setEconomical(std::optional<double> safetyMargin) {
    if (safetyMargin == economical_) {
        return;
    }
    economical_ = safetyMargin;
    if (!economical_) {
        // The results that have the layout keep it; it is only not shown.
        Q_EMIT dataChanged(index(0, EconomicalCountColumn),
                           index(rowCount() - 1, EconomicalMarginColumn));
        return;
    }
    calculator_.dropAll();
    // The old tickets and the count go together, since calculate below gives each row a new ticket
    // and counts it from zero.
    rowOfTicket_.clear();
    pending_ = 0;
    for (int row = 0; row < rowCount(); ++row) {
        calculate(row);
    }
    Q_EMIT dataChanged(index(0, CountColumn), index(rowCount() - 1, StatusColumn));
    Q_EMIT resultsChanged();
}

// Needed after each change that shifts rows. Inserting an existing ticket replaces its row, and
// slots with a result are passed over because their tickets are already gone from the map.
void ProjectModel::reindex(int from) {
    for (int row = from; row < static_cast<int>(slots_.size()); ++row) {
        const Slot& slot = slots_[static_cast<std::size_t>(row)];
        if (!slot.result) {
            rowOfTicket_.insert(slot.ticket, row);
        }
    }
}

void ProjectModel::takeResults(const std::vector<RoomCalculator::Done>& batch) {
    // These starting values mean that no row was touched. Answers for rows 5, 2 and 9 end as one
    // dataChanged from 2 to 9, and a batch of outdated answers sends no signal.
    int first = rowCount();
    int last = -1;
    for (const RoomCalculator::Done& done : batch) {
        const auto found = rowOfTicket_.constFind(done.ticket);
        if (found == rowOfTicket_.cend()) {
            continue;  // the room changed or went since it was sent
        }
        // The row is copied out first, since erasing makes the iterator invalid.
        const int row = found.value();
        rowOfTicket_.erase(found);
        slots_[static_cast<std::size_t>(row)].result = done.result;
        --pending_;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (last >= 0) {
        Q_EMIT dataChanged(index(first, CountColumn), index(last, StatusColumn));
        Q_EMIT resultsChanged();
    }
}

int ProjectModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(project_.rooms.size());
}

int ProjectModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The checks go from special to general: sides taken from the plan, then the typed fields, then
// alignment, editing and the shortfall, and last the texts. An empty done means the room is still
// being calculated, and the result columns then show the pending mark.
QVariant ProjectModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int column = index.column();
    const Room& room = project_.rooms[static_cast<std::size_t>(index.row())];
    const std::optional<RoomResult>& done = slots_[static_cast<std::size_t>(index.row())].result;

    // A shaped room's length and width frame its outline from the plan:
    // they change only there.
    const bool fromPlan =
        !room.inputs.outline.empty() && (column == LengthColumn || column == WidthColumn);
    // Length and width are field columns as well, so this has to come before the field branch.
    // Only the tooltip and background differ; the text itself is still supplied below.
    if (fromPlan && role == Qt::ToolTipRole) {
        return QStringLiteral(
                   "%1: сторона прямоугольника вокруг контура помещения с плана "
                   "этажа; меняется только на плане")
            .arg(kShapedMark);
    }
    if (fromPlan && role == Qt::BackgroundRole) {
        return QBrush(kFromPlan);
    }
    // Each role returns inside this branch, so the code after it deals only with the other
    // columns.
    if (isField(column)) {
        const std::string& text = fieldOf(room.inputs, column);
        // An empty field is no conversion error: the run stops at it with a
        // message of its own, which the status column shows.
        const bool number = text.empty() || parseReal(text, format_).has_value();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return qs(text);
            case Qt::BackgroundRole:
                return number ? QVariant() : QVariant(QBrush(kNotANumber));
            case Qt::DecorationRole:
                return number ? QVariant()
                              : QVariant(QApplication::style()->standardIcon(
                                    QStyle::SP_MessageBoxWarning));
            case Qt::ToolTipRole:
                return number ? QVariant() : QVariant(qs(conversionErrorText(text)));
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const bool right = column == NumberColumn || column == CountColumn ||
                           column == MarginColumn || column == EconomicalCountColumn ||
                           column == EconomicalMarginColumn;
        return QVariant::fromValue(
            Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role == Qt::EditRole && column == MountingColumn) {
        // The editor gets the enum's number, which setData turns back into a mounting.
        return static_cast<int>(room.inputs.mounting);
    }
    // Editing gets the bare name. The displayed one may carry the mark of a shaped room, which
    // must not end up in the stored name.
    if (role == Qt::EditRole && column == NameColumn) {
        return qs(room.name);
    }
    // For a margin that falls short, the tooltip explains the shortfall and its remedy in place of
    // repeating the number. The displayed text still comes from the switch below.
    if (column == MarginColumn && done && done->margin && fallsShort(*done->margin)) {
        if (role == Qt::BackgroundRole) {
            return QBrush(kShortfall);
        }
        if (role == Qt::ToolTipRole) {
            return qs(shortfallNote(*done->margin, format_) + ". " + std::string(kShortfallRemedy));
        }
    }
    // Display and tooltip share the switch, so a text cut off by a narrow column can be read in
    // full in its tooltip.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (column) {
        case NumberColumn:
            return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
        case NameColumn:
            if (!room.inputs.outline.empty()) {
                return qs(room.name) + QStringLiteral(" · ") + kShapedMark;
            }
            return qs(room.name);
        case MountingColumn:
            return qs(mountingText(room.inputs.mounting));
        case CountColumn:
            if (!done) {
                return kPendingText;
            }
            // A finished room without a layout shows an empty cell rather than a number.
            return done->kind == RunOutcome::Kind::Layout ? QVariant(done->count) : QVariant();
        case MarginColumn:
            if (!done) {
                return kPendingText;
            }
            return done->margin ? qs(marginText(*done->margin, format_)) : QString();
        case EconomicalCountColumn:
            if (!done) {
                return kPendingText;
            }
            return done->economicalCount ? QVariant(*done->economicalCount) : QVariant();
        case EconomicalMarginColumn:
            if (!done) {
                return kPendingText;
            }
            return done->economicalMargin ? qs(marginText(*done->economicalMargin, format_))
                                          : QString();
        case StatusColumn:
            if (!done) {
                return kPendingText;
            }
            // Inputs that could not be converted have their message in error; other outcomes are
            // described by status.
            return qs(done->kind == RunOutcome::Kind::ConversionError ? done->error : done->status);
        default:
            return {};
    }
}

QVariant ProjectModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return titleOf(section, false);
        case Qt::ToolTipRole:
            return titleOf(section, true);
        default:
            return {};
    }
}

Qt::ItemFlags ProjectModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int column = index.column();
    // Bounds are checked before the room is read, because views may ask for the flags of an
    // invalid index. The condition matches the one in data, so the greyed sides are the ones that
    // cannot be edited.
    const bool fromPlan =
        index.isValid() && index.row() < rowCount() &&
        !project_.rooms[static_cast<std::size_t>(index.row())].inputs.outline.empty() &&
        (column == LengthColumn || column == WidthColumn);
    if ((column == NameColumn || isField(column) || column == MountingColumn) && !fromPlan) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// Works on a copy and leaves the project untouched, so the handler can compare the new room with
// the old one or make a step of the change. Without a handler each edit is refused. dataChanged is
// not sent here; setRoom sends it when the room is really replaced.
bool ProjectModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !editHandler_) {
        return false;
    }
    const int column = index.column();
    Room room = project_.rooms[static_cast<std::size_t>(index.row())];
    if (column == NameColumn) {
        room.name = value.toString().toStdString();
    } else if (isField(column)) {
        fieldOf(room.inputs, column) = value.toString().toStdString();
    } else if (column == MountingColumn) {
        // A value other than that of Wall counts as Ceiling, so an unreadable one, which toInt
        // turns into 0, still gives a valid mounting.
        room.inputs.mounting =
            value.toInt() == static_cast<int>(Mounting::Wall) ? Mounting::Wall : Mounting::Ceiling;
    } else {
        return false;
    }
    if (room == project_.rooms[static_cast<std::size_t>(index.row())]) {
        return false;  // an edit that changes nothing is no step to undo
    }
    editHandler_(index.row(), room);
    return true;
}

}  // namespace sp
