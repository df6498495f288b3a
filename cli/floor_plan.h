// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command-line tool's floor plans: rooms imported from a plan's DXF
// into a project, and a project's sounders drawn on its plan.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "project/project.h"

namespace sp::cli {

struct PlanImportRequest {
    QString plan;
    std::vector<std::string> layers;      // none: the busiest
    std::vector<std::string> nameLayers;  // none: every layer
    std::optional<PlanUnits> units;       // none: the drawing's
    Inputs defaults;                      // every room's fields but its sides
    bool json = false;
    std::optional<QString> saveProject;
};

// Reads the plan and prints its rooms and problems; writes the project when
// asked. Exit codes: 0 when a room was imported, 3 when the project cannot
// be written, 4 when the plan cannot be read or holds no room, 64 when a
// unitless plan was given no units.
int importPlan(const PlanImportRequest& request, const NumberFormat& format);

// The building drawing of the project's placed rooms, with the rooms left
// out named on stderr; false when it could not be written (the reason on
// stderr).
bool writeBuildingDxf(const QString& path, const Project& project, const NumberFormat& format,
                      std::optional<double> economicalMargin);

// The picture of the project's placed rooms as the project window's floor
// view shows them, as PNG; false when it could not be written.
bool writeBuildingPlan(const QString& path, const Project& project, const NumberFormat& format,
                       std::optional<double> economicalMargin);

}  // namespace sp::cli
