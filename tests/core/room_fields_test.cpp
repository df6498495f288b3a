// SPDX-License-Identifier: GPL-3.0-or-later
// The table of a room's fields: each member once, in the calculator's order,
// with texts that tell the fields apart in every place, and the mounting's
// keys and names both ways.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/room_fields.h"

namespace sp {
namespace {

// Set through the table, the texts land where the members stand in Inputs:
// no member twice, none left out, the calculator's order.
TEST(RoomFields, NameEachMemberOnceInTheCalculatorsOrder) {
    Inputs viaTable;
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        viaTable.*kRoomFields[i].text = "поле " + std::to_string(i);
    }
    viaTable.mounting = Mounting::Wall;
    const Inputs inOrder{"поле 0", "поле 1", "поле 2",      "поле 3",
                         "поле 4", "поле 5", Mounting::Wall};
    EXPECT_EQ(viaTable, inOrder);
}

// A header, a key or a message names one field only.
TEST(RoomFields, EveryTextNamesOneField) {
    const struct {
        const char* what;
        std::string_view RoomField::*text;
    } columns[] = {
        {"key", &RoomField::key},       {"option", &RoomField::option},
        {"label", &RoomField::label},   {"title", &RoomField::title},
        {"column", &RoomField::column}, {"shortHeader", &RoomField::shortHeader},
    };
    for (const auto& column : columns) {
        std::set<std::string_view> texts;
        for (const RoomField& field : kRoomFields) {
            EXPECT_FALSE((field.*column.text).empty()) << column.what;
            texts.insert(field.*column.text);
        }
        EXPECT_EQ(texts.size(), kRoomFields.size()) << column.what;
    }
}

// The report lists what the user typed under the calculator's labels, the
// mounting last.
TEST(RoomFields, TheReportListsEachFieldUnderItsLabel) {
    Inputs in;
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        in.*kRoomFields[i].text = "текст " + std::to_string(i);
    }
    in.mounting = Mounting::Wall;
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    calc.Raschet(in);
    const ReportContent report = reportContent(in, calc);
    ASSERT_EQ(report.inputs.size(), kRoomFields.size() + 1);
    EXPECT_EQ(report.inputs[0].label, "Длина помещения, м");
    EXPECT_EQ(report.inputs[4].label, "Звуковое давление, дБ (1м, 0°)");
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        EXPECT_EQ(report.inputs[i].label, kRoomFields[i].label);
        EXPECT_EQ(report.inputs[i].value, "текст " + std::to_string(i));
    }
    EXPECT_EQ(report.inputs.back().label, "Размещение");
    EXPECT_EQ(report.inputs.back().value, "Настенное");
}

TEST(MountingNames, KeysAndNamesGoBothWays) {
    for (const Mounting mounting : {Mounting::Ceiling, Mounting::Wall}) {
        EXPECT_EQ(mountingOfKey(mountingKey(mounting)), mounting);
    }
    EXPECT_EQ(mountingKey(Mounting::Ceiling), "ceiling");
    EXPECT_EQ(mountingKey(Mounting::Wall), "wall");
    EXPECT_EQ(mountingText(Mounting::Ceiling), "Потолочное");
    EXPECT_EQ(mountingText(Mounting::Wall), "Настенное");
    // Keys are exact: no other case, no blanks, no Russian name.
    for (const char* other : {"", "Ceiling", "WALL", " wall", "wall ", "Настенное", "floor"}) {
        EXPECT_EQ(mountingOfKey(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace sp
