// SPDX-License-Identifier: GPL-3.0-or-later
#include "economy/economical_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "economy/ceiling_economy.h"
#include "economy/search_control.h"
#include "economy/wall_economy.h"
#include "model/text_counting.h"
#include "model/vector_state.h"

namespace sp {

namespace {

// Finds a layout with fewer sounders than the specified one and prepares it for display. A
// calculation is first copied into a task; the mounting then picks the ceiling or the wall search,
// which gets the raised target level and the specified count as its upper bound. If that search
// proves nothing, the specified layout is surveyed and returned instead. One SearchControl serves
// the search and the fallback survey, so cancelling ends either with an empty result. The margin
// and the status text are read from the survey kept in the result.
double heldMargin(double margin) {
    if (std::isnan(margin)) {
        // std::clamp would pass NaN through, since every comparison with it is false, and the
        // target level would become NaN too.
        return kLeastSafetyMargin;
    }
    return std::clamp(margin, kLeastSafetyMargin, kMostSafetyMargin);
}

// Row after row: by Y, then by X; the wall that a corner sounder faces from
// decides between two at the same place.
void sortIntoRows(std::vector<Placement>& sounders) {
    std::sort(sounders.begin(), sounders.end(), [](const Placement& p, const Placement& q) {
        if (p.y != q.y) {
            return p.y < q.y;
        }
        if (p.x != q.x) {
            return p.x < q.x;
        }
        return p.facing < q.facing;
    });
}

}  // namespace

std::optional<EconomicalLayout> economicalLayout(const EconomyTask& task,
                                                 const EconomySearch& search) {
    // The specified layout is both the bound of the search and its fallback, so an empty one
    // leaves nothing to work from.
    if (task.specified.empty() || (task.mounting == Mounting::Wall && !task.outline.empty())) {
        return std::nullopt;
    }
    // A worker thread of the window may come from Qt's vector code.
    clearUpperVectorState();
    // The precision setting belongs to the thread, so it is made on each call, before any level is
    // computed.
    useFullX87Precision();
    const SearchControl control(search);
    const double margin = heldMargin(search.safetyMargin);
    const double target = task.required + margin;
    const auto fewer = static_cast<std::int64_t>(task.specified.size());
    std::optional<ProvenLayout> found = task.mounting == Mounting::Ceiling
                                            ? economicalCeiling(task, target, fewer, control)
                                            : economicalWall(task, target, fewer, control);
    // This must come before found is read: an empty result also means that nothing was proven, and
    // a cancelled search would otherwise pass for that.
    if (control.cancelled()) {
        return std::nullopt;
    }
    EconomicalLayout out;
    out.safetyMargin = margin;
    if (found) {
        out.sounders = std::move(found->sounders);
        out.survey = found->survey;
        sortIntoRows(out.sounders);
    } else {
        out.sounders = task.specified;
        // The field takes the plain required level, not the target, so the margin is later
        // measured from the same base.
        const std::optional<CoverageSurvey> survey = control.survey(SoundField(
            task.acoustics, task.a, task.b, task.required, task.specified, task.outline));
        if (!survey) {
            return std::nullopt;  // cancelled
        }
        out.survey = *survey;
        out.isSpecified = true;
    }
    control.report(1);
    return out;
}

std::optional<EconomyTask> economyTask(const Calculation& calc) {
    if (!calc.drawn() || calc.placements().empty()) {
        return std::nullopt;
    }
    const CalcState& st = calc.state();
    EconomyTask task;
    task.mounting = calc.mounting();
    task.a = st.a;
    task.b = st.b;
    task.acoustics = Acoustics{st.P0, st.Delta, st.h0};
    // The safety margin is left out here and added by the search: noise of 60 dB gives 75, and a
    // margin of 3 makes the target 78.
    task.required = st.N + kRequiredMargin;
    task.specified = calc.placements();
    task.outline = calc.outline();
    return task;
}

std::optional<EconomicalLayout> economicalLayout(const Calculation& calc,
                                                 const EconomySearch& search) {
    const std::optional<EconomyTask> task = economyTask(calc);
    if (!task) {
        return std::nullopt;
    }
    return economicalLayout(*task, search);
}

std::optional<EconomicalLayout> economicalLayout(const Calculation& calc, double safetyMargin) {
    EconomySearch search;
    search.safetyMargin = safetyMargin;
    return economicalLayout(calc, search);
}

double economicalMargin(const EconomicalLayout& layout) {
    // Negative when the specified layout was kept and its weakest level is below the required one.
    return layout.survey.weakest.level - layout.survey.required;
}

std::string soundersText(std::size_t count) {
    return countedNoun(count, "оповещатель", "оповещателя", "оповещателей");
}

std::string economicalStatus(const EconomicalLayout& layout, std::size_t specifiedCount,
                             const NumberFormat& format) {
    std::string status = "Экономный вариант: " + soundersText(layout.sounders.size()) +
                         " (по расчёту " + std::to_string(specifiedCount) + "), запас " +
                         formatReal(shownMargin(economicalMargin(layout)), format) + " дБ";
    if (layout.isSpecified) {
        status += "; меньшее количество не доказано";
    }
    return status;
}

void showEconomical(Calculation& shown, const Calculation& run, const EconomicalLayout& layout) {
    const CalcState& st = run.state();
    // Uses the held margin, so the circles match the level searched for. The room's diagonal caps
    // the radius, as no two points of the room lie farther apart: 50 m for 30 by 40. Wall mounting
    // passes 0.
    const double radius =
        run.mounting() == Mounting::Ceiling
            ? coverageRadius(Acoustics{st.P0, st.Delta, st.h0},
                             st.N + kRequiredMargin + layout.safetyMargin, std::hypot(st.a, st.b))
            : 0;
    shown.showAlternative(run, layout.sounders, radius,
                          economicalStatus(layout, run.placements().size(), run.numberFormat()));
}

}  // namespace sp
