// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results of a project's rooms: each room run by the same core as the
// window runs it, and the totals.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "project/project.h"

namespace sp {

struct RoomResult {
    RunOutcome::Kind kind = RunOutcome::Kind::Message;
    int count = 0;  // the sounders of a layout (the table's rows); 0 otherwise
    // The weakest point's level less the required level, dB; for a layout
    // only.
    std::optional<double> margin;
    // The status line as the window shows it after the run: for a conversion
    // error that is still the waiting text, and error says what went wrong.
    std::string status;
    std::string error;  // the conversion error's text
    // The economical layout's count and its margin (the weakest level less
    // the required one, dB), where it was asked for and there is a layout.
    std::optional<int> economicalCount = std::nullopt;
    std::optional<double> economicalMargin = std::nullopt;
    friend bool operator==(const RoomResult&, const RoomResult&) = default;
};

// One room run on a fresh calculation whose plan is drawn nowhere, and the
// survey of its layout; with a safety margin, its economical layout too.
RoomResult calculateRoom(const Inputs& inputs, const NumberFormat& format,
                         std::optional<double> economicalSafetyMargin = std::nullopt);

// Every room, as calculateRoom, in the rooms' order, on all of the machine's
// hardware threads. The core keeps no state outside a Calculation, so runs on
// separate calculations are independent; the results are those of running the
// rooms one after another.
std::vector<RoomResult> calculateRooms(const std::vector<Room>& rooms, const NumberFormat& format);

// A room's run as calculateRooms makes it, while its calculation is alive.
struct RoomCalculation {
    const Calculation& calc;
    const RunOutcome& outcome;
    const std::optional<CoverageSurvey>& survey;  // of a layout; nothing otherwise
    // Where a safety margin was given and the run has a layout.
    const std::optional<EconomicalLayout>& economical;
};

// Takes what it needs of room number room (from 0) before its calculation
// goes. Called on the threads that run the rooms, each room once, in no
// particular order: what it writes must be the room's own.
using RoomVisitor = std::function<void(std::size_t room, const RoomCalculation& run)>;

// As calculateRooms, handing each room's run to visit on the way: for what
// the results leave out (the table's rows, the survey's figures) without
// running the rooms again, and without holding every calculation at once.
// With a safety margin, every room's economical layout too.
std::vector<RoomResult> calculateRooms(const std::vector<Room>& rooms, const NumberFormat& format,
                                       const RoomVisitor& visit,
                                       std::optional<double> economicalSafetyMargin = std::nullopt);

struct ProjectTotals {
    long long sounders = 0;  // over the rooms laid out
    int rooms = 0;
    // The rooms without a layout: a message ended the run, or a field is not
    // a number. Both need the user to look at the room.
    int withMessage = 0;
    // The economical layouts' counts add up; of their margins, the weakest
    // room's is the building's. Nothing where no room has one.
    long long economicalSounders = 0;
    std::optional<double> weakestEconomicalMargin = std::nullopt;
    friend bool operator==(const ProjectTotals&, const ProjectTotals&) = default;
};

ProjectTotals projectTotals(const std::vector<RoomResult>& results);

}  // namespace sp
