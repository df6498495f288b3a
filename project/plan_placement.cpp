// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/plan_placement.h"

#include <array>

namespace sp {

namespace {

struct UnitSpec {
    PlanUnits units;
    std::string_view key;
    double metres;
    const char* text;
};
constexpr std::array<UnitSpec, 5> kUnits{{
    {PlanUnits::Millimetres, "mm", 0.001, "миллиметры"},
    {PlanUnits::Centimetres, "cm", 0.01, "сантиметры"},
    {PlanUnits::Metres, "m", 1, "метры"},
    {PlanUnits::Inches, "in", 0.0254, "дюймы"},
    {PlanUnits::Feet, "ft", 0.3048, "футы"},
}};

const UnitSpec& specOf(PlanUnits units) {
    for (const UnitSpec& spec : kUnits) {
        if (spec.units == units) {
            return spec;
        }
    }
    return kUnits.front();
}

}  // namespace

double metresPerUnit(PlanUnits units) {
    return specOf(units).metres;
}

std::string_view planUnitsKey(PlanUnits units) {
    return specOf(units).key;
}

std::optional<PlanUnits> planUnitsOfKey(std::string_view key) {
    for (const UnitSpec& spec : kUnits) {
        if (spec.key == key) {
            return spec.units;
        }
    }
    return std::nullopt;
}

std::string planUnitsText(PlanUnits units) {
    return specOf(units).text;
}

}  // namespace sp
