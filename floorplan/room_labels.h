// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts that the building drawing writes inside each room, fitted to it:
// the room's name, the count of its sounders and its status line, one under
// another, each along the room's X, at one height for the whole drawing
// where the rooms allow it. A long status line goes onto two lines where
// that lets it be larger. The block of texts keeps clear of the room's
// outline and, where the room leaves space, of its sounders' symbols and
// numbers. Texts are measured as the drawings' extents measure them
// (exchange/text_extent.h). Everything is in the room's own metres, X along
// its length; nothing here knows DXF.

#include <span>
#include <string>
#include <vector>

#include "model/polygon.h"

namespace sp {

// The heights a label may take, metres: the largest, the smallest (below it
// a text is written all the same and may overflow its room), and the step
// between them, so that the drawing's heights are round.
inline constexpr double kLabelMostHeight = 0.3;
inline constexpr double kLabelLeastHeight = 0.05;
inline constexpr double kLabelHeightStep = 0.005;

// The radius of a sounder's symbol in the drawings, metres; its number
// stands to its upper right at that height.
inline constexpr double kSounderSymbolRadius = 0.15;

// What a room's label says; an empty text is left out (a room whose run
// ended in a message has no count).
struct RoomTexts {
    std::string name;
    std::string count;
    std::string status;
};

// A room to label: its length a along X and width b along Y, its outline
// within [0, a] x [0, b] (empty for the rectangle itself) and its sounders.
// A room without sides (a and b not positive) has nothing to fit into.
struct LabelRoom {
    double a = 0;
    double b = 0;
    Polygon outline;
    std::vector<Vertex> sounders;
    RoomTexts texts;
};

// A line of a label: the left end of its baseline and the height of its
// capitals.
struct LabelLine {
    std::string text;
    Vertex at;
    double height = 0;
    friend bool operator==(const LabelLine&, const LabelLine&) = default;
};

struct RoomLabel {
    std::vector<LabelLine> lines;
    // Whether the lines lie inside the room; not where even the smallest
    // height overflows it, nor for a room without sides.
    bool fits = true;
};

// The room's label at the largest height, in steps from the least, up to
// most (at least the least) at which it fits: where fewest sounders are
// under it, then on fewest lines, then nearest the room's top left. One
// that fits at no height is written at the least at the top left of the
// room; a room without sides has it at most, above its origin.
RoomLabel roomLabel(const LabelRoom& room, double most = kLabelMostHeight);

// Every room's label at the drawing's one height: the largest at which most
// of the rooms with sides fit theirs; a room too small for it takes the
// largest height of its own.
std::vector<RoomLabel> roomLabels(std::span<const LabelRoom> rooms);

}  // namespace sp
