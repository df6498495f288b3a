// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/plan_placement.h"

#include <array>

namespace sp {

namespace {

// Keeps the plan units in one table and answers every lookup from it. The calls that start from
// the enum go through entryOf, while planUnitsOfKey searches the keys and compares them exactly,
// so "mm" is found and "MM" gives nothing.
struct UnitEntry {
    PlanUnits units;
    std::string_view key;
    double metres;
    const char* text;
};
constexpr std::array<UnitEntry, 5> kUnits{{
    {PlanUnits::Millimetres, "mm", 0.001, "миллиметры"},
    {PlanUnits::Centimetres, "cm", 0.01, "сантиметры"},
    {PlanUnits::Metres, "m", 1, "метры"},
    {PlanUnits::Inches, "in", 0.0254, "дюймы"},
    {PlanUnits::Feet, "ft", 0.3048, "футы"},
}};

const UnitEntry& entryOf(PlanUnits units) {
    for (const UnitEntry& entry : kUnits) {
        if (entry.units == units) {
            return entry;
        }
    }
    // A value outside the enum is taken as the first entry, millimetres.
    return kUnits.front();
}

}  // namespace

double metresPerUnit(PlanUnits units) {
    return entryOf(units).metres;
}

std::string_view planUnitsKey(PlanUnits units) {
    return entryOf(units).key;
}

std::optional<PlanUnits> planUnitsOfKey(std::string_view key) {
    for (const UnitEntry& entry : kUnits) {
        if (entry.key == key) {
            return entry.units;
        }
    }
    return std::nullopt;
}

std::string planUnitsText(PlanUnits units) {
    return entryOf(units).text;
}

}  // namespace sp
