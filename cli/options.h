// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line: the options the tool takes and the rules between them.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "project/plan_placement.h"

namespace sp::cli {

// What the tool does for a command line, decided once from the options
// that choose it: --import-plan, then --project, then --batch; one room
// otherwise.
enum class Mode { Room, Batch, Project, ImportPlan };

// What a command line asks for.
struct Options {
    Mode mode = Mode::Room;
    sp::Inputs inputs;
    bool fieldsGiven = false;  // a field's text or the mounting
    bool help = false;
    bool version = false;
    bool json = false;
    bool batch = false;
    bool check = false;
    bool economical = false;
    bool planDimensions = false;                   // on the vector plans
    double safetyMargin = sp::kLeastSafetyMargin;  // dB, of the economical layout
    // The batch's threads: every core unless --jobs says otherwise.
    unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
    bool jobsGiven = false;
    std::optional<QString> plan;
    std::optional<QString> economicalPlan;
    std::optional<QString> report;
    std::optional<QString> table;
    std::optional<QString> project;
    std::optional<QString> summary;
    // Floor plans: a plan's rooms into a project, a project's sounders on
    // its plan.
    std::optional<QString> importPlan;
    std::optional<QString> saveProject;
    std::optional<QString> buildingDxf;
    std::optional<QString> buildingPlan;
    std::vector<std::string> layers;
    std::vector<std::string> nameLayers;      // none: every layer
    std::optional<std::string> planUnitsKey;  // as typed
    std::optional<sp::PlanUnits> planUnits;

    bool writesFiles() const {
        return plan || economicalPlan || report || table || summary || buildingDxf || buildingPlan;
    }
    // The economical layout's safety margin, where the layout is asked for.
    std::optional<double> economicalMargin() const {
        return economical ? std::optional(safetyMargin) : std::nullopt;
    }
    // Whether a plan is drawn, and fonts are needed.
    bool drawsPlans() const { return plan || economicalPlan || report || buildingPlan; }
};

// What is wrong with a command line, for the user.
struct UsageError {
    std::string what;
};

// Reads the command line, the program's name first. --help and --version
// answer whatever the values beside them, once the line can be read at all.
// Otherwise the values and how the options go together are checked in one
// order, and the first fault is told.
std::variant<Options, UsageError> parseOptions(const QStringList& args);

}  // namespace sp::cli
