// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The economical layout: as few sounders as can be proven to cover the room,
// beside the layout that the calculation specifies. The rule and the level
// model are the coverage check's: every point of the listening plane must get
// the required level (the noise plus 15 dB), plus a safety margin, from some
// single sounder. Ceiling sounders are searched as rectangular grids and
// staggered rows at the exact coverage radius, wall sounders as the planner's
// arrangements (facing pairs, a staggered row, one long wall, end walls) with
// free spacings; each kept candidate is proven by the coverage survey, and
// the smallest proven one wins. Nothing smaller proven: the specified layout.
//
// A shaped room (its outline a polygon) is searched on its frame, the
// smallest rectangle around it: each ceiling candidate of the frame loses
// the sounders whose coverage circle does not reach the outline, and what is
// left is proven by the survey of the polygon. Shaped rooms are not searched
// for wall mounting.
//
// The search runs only when asked for; it takes up to some ten milliseconds
// for ordinary rooms and longer for thousands of sounders.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "coverage/coverage_survey.h"
#include "model/number_text.h"
#include "model/polygon.h"
#include "model/sound_level.h"
#include "model/task.h"

namespace sp {

class Calculation;

// The safety margin is held within these bounds, dB.
inline constexpr double kLeastSafetyMargin = 0;
inline constexpr double kMostSafetyMargin = 10;

struct EconomicalLayout {
    // Exact positions (m) and facings, row after row: by Y, then by X.
    std::vector<Placement> sounders;
    // The survey of these sounders. Unless isSpecified, its weakest level is
    // at least the required level plus the safety margin.
    CoverageSurvey survey;
    // Nothing smaller was proven: these are the specified layout's sounders,
    // in its order, and the survey is theirs as it is (it may fall short of
    // the margin).
    bool isSpecified = false;
    double safetyMargin = 0;  // dB, as searched for
};

struct EconomySearch {
    // dB above the required level; held within [0, 10], NaN taken as 0.
    double safetyMargin = 0;
    // Looked at between candidates: once it reads true, the search ends and
    // gives nothing. An atomic, as another thread sets it.
    const std::atomic<bool>* cancel = nullptr;
    // Called between candidates, on the search's thread, with the share done, 0 to 1.
    std::function<void(double)> progress;
};

// The room, the sounder and the specified layout, as a search takes them.
struct EconomyTask {
    Mounting mounting = Mounting::Ceiling;
    double a = 0;  // the room's length, m
    double b = 0;  // its width, m
    Acoustics acoustics;
    double required = 0;               // the noise plus 15 dB
    std::vector<Placement> specified;  // the calculation's layout
    // A shaped room's outline within [0, a] x [0, b], as SoundField takes
    // it; empty for a rectangular room. With an outline, `specified` holds
    // only the sounders that reach it.
    Polygon outline;
};

// For a run that drew a layout; nothing otherwise, or when cancelled.
std::optional<EconomicalLayout> economicalLayout(const Calculation& calc,
                                                 const EconomySearch& search);
std::optional<EconomicalLayout> economicalLayout(const Calculation& calc, double safetyMargin = 0);

// The same search for a task given directly; nothing without specified
// sounders, or when cancelled, or for wall mounting in a shaped room (its
// callers refuse walls there).
std::optional<EconomicalLayout> economicalLayout(const EconomyTask& task,
                                                 const EconomySearch& search);

// The run's room, sounder and layout as a search takes them, to be searched
// apart from the run (on another thread); nothing unless it drew a layout.
std::optional<EconomyTask> economyTask(const Calculation& calc);

// The layout's weakest level above the required one, dB.
double economicalMargin(const EconomicalLayout& layout);

// "5 оповещателей", "21 оповещатель", "3 оповещателя".
std::string soundersText(std::size_t count);

// The status line of the layout beside the specified count: "Экономный
// вариант: N оповещателей (по расчёту M), запас X дБ", with "; меньшее
// количество не доказано" when nothing smaller was proven.
std::string economicalStatus(const EconomicalLayout& layout, std::size_t specifiedCount,
                             const NumberFormat& format);

// Makes shown show the layout in place of run's own, which it was searched
// for: its table, its status line and its plan in the style of the mounting,
// ceiling sounders with circles of the radius that reaches the level
// searched for (the required level plus the safety margin).
void showEconomical(Calculation& shown, const Calculation& run, const EconomicalLayout& layout);

}  // namespace sp
