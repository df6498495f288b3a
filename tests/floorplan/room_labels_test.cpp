// SPDX-License-Identifier: GPL-3.0-or-later
// A room's name, count and status line fitted inside it: every line's box,
// as the drawings estimate it, inside the room's outline, as large as the
// room allows up to the drawing's height, a long status line on two lines,
// the sounders left clear where there is room; one height for the rooms
// that allow it.

#include "floorplan/room_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "exchange/text_extent.h"

namespace sp {
namespace {

const std::string kCeilingStatus = "Количество оповещателей - 6. Радиус зоны - 5,66м.";
const std::string kMessage =
    "Значение звукового давления в 90 гр. должно быть не больше звукового давления в 0 гр.";

struct Extent {
    double left;
    double bottom;
    double right;
    double top;
};

Extent boxOf(const LabelLine& line) {
    return {line.at.x, line.at.y - kTextBelow * line.height,
            line.at.x + textWidth(line.text, line.height), line.at.y + kTextAbove * line.height};
}

// The lines' boxes together.
Extent blockOf(const RoomLabel& label) {
    Extent block = boxOf(label.lines.front());
    for (const LabelLine& line : label.lines) {
        const Extent e = boxOf(line);
        block = {std::min(block.left, e.left), std::min(block.bottom, e.bottom),
                 std::max(block.right, e.right), std::max(block.top, e.top)};
    }
    return block;
}

Polygon outlineOf(const LabelRoom& room) {
    return room.outline.empty() ? Polygon{{0, 0}, {room.a, 0}, {room.a, room.b}, {0, room.b}}
                                : room.outline;
}

enum class Height { Most, Between, Least };

struct LabelCase {
    const char* name;
    LabelRoom room;
    Height height;
    std::size_t statusLines;
    bool fits;
    // Whether the room leaves space for the label clear of its sounders.
    bool clear;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class RoomLabelOf : public testing::TestWithParam<LabelCase> {};

TEST_P(RoomLabelOf, FitsItsTextsInsideTheRoom) {
    const LabelCase& c = GetParam();
    const RoomLabel label = roomLabel(c.room);
    EXPECT_EQ(label.fits, c.fits);
    ASSERT_FALSE(label.lines.empty());

    // Name, count, then the status on its lines, split at a space.
    std::vector<std::string> expected{c.room.texts.name};
    if (!c.room.texts.count.empty()) {
        expected.push_back(c.room.texts.count);
    }
    ASSERT_EQ(label.lines.size(), expected.size() + c.statusLines);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(label.lines[i].text, expected[i]);
    }
    std::string status;
    for (std::size_t i = expected.size(); i < label.lines.size(); ++i) {
        status += (status.empty() ? "" : " ") + label.lines[i].text;
    }
    EXPECT_EQ(status, c.room.texts.status);
    // No line of it opens with a dash.
    EXPECT_NE(label.lines.back().text.front(), '-') << label.lines.back().text;

    // One height, each line under the one before it, at one left end.
    const double height = label.lines.front().height;
    for (std::size_t i = 1; i < label.lines.size(); ++i) {
        EXPECT_EQ(label.lines[i].height, height);
        EXPECT_EQ(label.lines[i].at.x, label.lines[0].at.x);
        EXPECT_LE(boxOf(label.lines[i]).top, boxOf(label.lines[i - 1]).bottom + 1e-12);
    }
    switch (c.height) {
        case Height::Most:
            EXPECT_DOUBLE_EQ(height, kLabelMostHeight);
            break;
        case Height::Between: {
            EXPECT_LT(height, kLabelMostHeight);
            EXPECT_GT(height, kLabelLeastHeight);
            // As large as the room allows: the block takes most of its
            // length or width.
            const Extent block = blockOf(label);
            EXPECT_TRUE(block.right - block.left > 0.75 * c.room.a ||
                        block.top - block.bottom > 0.75 * c.room.b)
                << block.right - block.left << " x " << block.top - block.bottom;
            break;
        }
        case Height::Least:
            EXPECT_DOUBLE_EQ(height, kLabelLeastHeight);
            break;
    }

    const Polygon outline = outlineOf(c.room);
    std::size_t inside = 0;
    for (const LabelLine& line : label.lines) {
        const Extent e = boxOf(line);
        inside += containsBox(outline, {e.left, e.bottom}, {e.right, e.top}) ? 1 : 0;
    }
    EXPECT_EQ(inside == label.lines.size(), c.fits);
    // The sounders' symbols stay clear of the texts.
    if (c.clear) {
        const double r = kSounderSymbolRadius;
        for (const Vertex& s : c.room.sounders) {
            for (const LabelLine& line : label.lines) {
                const Extent e = boxOf(line);
                EXPECT_FALSE(e.left < s.x + r && s.x - r < e.right && e.bottom < s.y + r &&
                             s.y - r < e.top)
                    << line.text << " over the sounder at " << s.x << ", " << s.y;
            }
        }
    }
}

// Three sounders in each of two rows near the long walls of a room of a x
// b: 1/6 of b from the lower, 1/8 from the upper.
std::vector<Vertex> rows(double a, double b) {
    std::vector<Vertex> sounders;
    for (const double y : {b / 6, b - b / 8}) {
        for (int i = 0; i < 3; ++i) {
            sounders.push_back({a * (2 * i + 1) / 6, y});
        }
    }
    return sounders;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomLabelOf,
    testing::Values(
        // The band above the upper row is too narrow for the label: it
        // goes between the rows.
        LabelCase{"wideRoom",
                  {20, 12, {}, rows(20, 12), {"Зал", "6 оповещателей", kCeilingStatus}},
                  Height::Most,
                  1,
                  true,
                  true},
        // Its width sets the height; the sounders along its middle cannot
        // all be left clear.
        LabelCase{"narrowCorridor",
                  {15,
                   1.2,
                   {},
                   {{2, 0.6}, {7, 0.6}, {12, 0.6}},
                   {"Коридор", "3 оповещателя", kCeilingStatus}},
                  Height::Between,
                  1,
                  true,
                  false},
        // The status line at the largest height only on two lines.
        LabelCase{"officeWithTheStatusOnTwoLines",
                  {10, 6, {}, {{0.6, 5.4}, {5, 3}}, {"Класс", "2 оповещателя", kCeilingStatus}},
                  Height::Most,
                  2,
                  true,
                  true},
        // A long message fills a small room only on two lines.
        LabelCase{"smallRoomWithAMessage",
                  {4, 3, {}, {}, {"Кладовая", "", kMessage}},
                  Height::Between,
                  2,
                  true,
                  true},
        // Its top left is missing: the label must keep out of that corner.
        LabelCase{"lShapeWithoutItsTopLeft",
                  {12,
                   7,
                   {{0, 0}, {12, 0}, {12, 7}, {5, 7}, {5, 3}, {0, 3}},
                   {{8.5, 5}, {10.5, 5}},
                   {"Холл", "2 оповещателя", kMessage}},
                  Height::Between,
                  2,
                  true,
                  true},
        // Too small even at the least height: written at it all the same,
        // over its walls.
        LabelCase{"tinyRoomOverflows",
                  {0.5, 0.4, {}, {}, {"Шахта", "1 оповещатель", kCeilingStatus}},
                  Height::Least,
                  2,
                  false,
                  false}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// Rooms that allow the height share it, the largest at which most of them
// fit; a hall that would allow a larger one takes it too, and the rooms too
// small for it take their own.
TEST(RoomLabels, ShareOneHeightWhereTheRoomsAllowIt) {
    const RoomTexts texts{"Кабинет", "2 оповещателя", kCeilingStatus};
    const std::vector<LabelRoom> rooms{
        {30, 18, {}, {}, texts},                                                     // the hall
        {7, 4, {}, {}, texts},                                                       // offices
        {6, 4, {}, {}, texts},   {5.5, 4, {}, {}, texts}, {15, 1.2, {}, {}, texts},  // the corridor
    };
    const std::vector<RoomLabel> labels = roomLabels(rooms);
    ASSERT_EQ(labels.size(), rooms.size());
    const double common = labels[0].lines.front().height;
    std::size_t atCommon = 0;
    std::size_t above = 0;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(labels[i].fits);
        const double own = roomLabel(rooms[i]).lines.front().height;
        for (const LabelLine& line : labels[i].lines) {
            EXPECT_DOUBLE_EQ(line.height, std::min(own, common));
        }
        atCommon += labels[i].lines.front().height == common ? 1 : 0;
        above += own > common ? 1 : 0;
    }
    EXPECT_GT(atCommon, rooms.size() / 2);
    // Any larger, and not most of them would fit.
    EXPECT_LE(above, rooms.size() / 2);
    EXPECT_LT(common, roomLabel(rooms[0]).lines.front().height);
    EXPECT_LT(labels[4].lines.front().height, common);
    EXPECT_LT(labels[3].lines.front().height, common);
}

}  // namespace
}  // namespace sp
