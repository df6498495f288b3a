// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A room's inputs as every place names them: the six fields and the
// mounting, each with its texts for the project file, the command line, the
// calculator and its report, the project's table and summary, and the
// import of rooms from spreadsheets. Each place iterates these tables, so
// that a field is added or renamed here once.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/calculation.h"

namespace sp {

struct RoomField {
    std::string Inputs::*text;  // where the field's text is kept
    std::string_view key;       // the project file's key
    std::string_view option;    // the command line's option, without its dashes
    // The calculator's label beside the field, with its unit, as the report
    // lists the inputs.
    std::string_view label;
    // The field in full words, without the unit: the project table's tooltip.
    std::string_view title;
    // The column as a spreadsheet names it, without the unit: the summary's
    // header, and the import's messages in lower case.
    std::string_view column;
    // Short enough for the project table's header, without the unit.
    std::string_view shortHeader;
    std::string_view unit;
};

// In the order of the calculator's fields, which the run checks in turn.
inline constexpr std::array<RoomField, 6> kRoomFields{{
    {.text = &Inputs::length,
     .key = "length",
     .option = "length",
     .label = "Длина помещения, м",
     .title = "Длина помещения",
     .column = "Длина",
     .shortHeader = "Длина",
     .unit = "м"},
    {.text = &Inputs::width,
     .key = "width",
     .option = "width",
     .label = "Ширина помещения, м",
     .title = "Ширина помещения",
     .column = "Ширина",
     .shortHeader = "Ширина",
     .unit = "м"},
    {.text = &Inputs::height,
     .key = "height",
     .option = "height",
     .label = "Высота подвеса оповещателя, м",
     .title = "Высота подвеса оповещателя",
     .column = "Высота подвеса",
     .shortHeader = "Высота",
     .unit = "м"},
    {.text = &Inputs::noise,
     .key = "noise",
     .option = "noise",
     .label = "Уровень шума в помещении, дБ",
     .title = "Уровень шума в помещении",
     .column = "Уровень шума",
     .shortHeader = "Шум",
     .unit = "дБ"},
    {.text = &Inputs::level0,
     .key = "level0",
     .option = "level0",
     .label = "Звуковое давление, дБ (1м, 0°)",
     .title = "Звуковое давление оповещателя на оси (0°)",
     .column = "Звуковое давление 0°",
     .shortHeader = "P 0°",
     .unit = "дБ"},
    {.text = &Inputs::level90,
     .key = "level90",
     .option = "level90",
     .label = "Звуковое давление, дБ (1м, 90°)",
     .title = "Звуковое давление оповещателя под углом 90°",
     .column = "Звуковое давление 90°",
     .shortHeader = "P 90°",
     .unit = "дБ"},
}};

// A text of a field followed by its unit: "Длина, м".
std::string withUnit(std::string_view text, const RoomField& field);

// The mounting: its key in the project file, on the command line and in
// --batch lines, and its name as the calculator's choice shows it.
struct MountingName {
    Mounting mounting;
    std::string_view key;
    std::string_view text;
};
inline constexpr std::array<MountingName, 2> kMountingNames{{
    {Mounting::Ceiling, "ceiling", "Потолочное"},
    {Mounting::Wall, "wall", "Настенное"},
}};

// The mounting choice's own key in the project file and its option on the
// command line, and its label in the calculator, the report and the summary.
inline constexpr std::string_view kMountingKey = "mounting";
inline constexpr std::string_view kMountingLabel = "Размещение";

std::string_view mountingKey(Mounting mounting);
// The mounting of a key; nothing for another text.
std::optional<Mounting> mountingOfKey(std::string_view key);
// "Потолочное" or "Настенное".
std::string mountingText(Mounting mounting);

}  // namespace sp
