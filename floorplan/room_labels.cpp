// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/room_labels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>

#include "exchange/text_extent.h"
#include "model/text_counting.h"
#include "model/truncation.h"

namespace sp {

namespace {

// A line's box runs from kTextBelow heights under its baseline to kTextAbove
// over it; the lines stack box on box.
constexpr double kLinePitch = kTextBelow + kTextAbove;  // heights
// The clearance kept from the room's outline, in heights.
constexpr double kMargin = 0.5;
// The outline is checked a hair inside the clearance, so that a block set
// exactly against a wall still counts as inside.
constexpr double kMarginChecked = 0.999 * kMargin;
// The positions tried along each axis besides those the outline's vertices
// and the sounders suggest.
constexpr int kGridPositions = 16;
// At most so many positions along an axis; a room of hundreds of sounders
// scattered about needs no finer search for a place of its label.
constexpr std::size_t kMostPositions = 96;

struct Box {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// What a line may not begin with, what it best ends with, and how much
// wider a break elsewhere counts.
constexpr std::string_view kDashes[] = {"-", "–", "—"};
constexpr std::string_view kStops = ".,;:";
constexpr double kPlainBreak = 1.2;

// The label's lines in one arrangement, with their widths at a height of 1.
struct Arrangement {
    std::vector<std::string> lines;
    double width = 0;  // the widest line's
};

// The status line as one line, then split at the space that leaves the
// wider of its halves narrowest where a line may break: not before a dash,
// which must not open a line, nor after a word of one letter («у», «в»),
// which must not end one, and rather after a stop or a comma, if that
// leaves the wider half no more than a fifth wider.
std::vector<Arrangement> arrangementsOf(const RoomTexts& texts) {
    std::vector<std::string> head;
    for (const std::string* text : {&texts.name, &texts.count}) {
        if (!text->empty()) {
            head.push_back(*text);
        }
    }
    const auto arrangement = [&](std::vector<std::string> tail) {
        Arrangement a{head, 0};
        a.lines.insert(a.lines.end(), tail.begin(), tail.end());
        for (const std::string& line : a.lines) {
            a.width = std::max(a.width, textWidth(line, 1));
        }
        return a;
    };
    if (texts.status.empty()) {
        return {arrangement({})};
    }
    std::vector<Arrangement> all{arrangement({texts.status})};
    const std::string_view status = texts.status;
    std::string_view first;
    std::string_view second;
    double narrowest = std::numeric_limits<double>::infinity();
    for (std::size_t space = status.find(' '); space != std::string_view::npos;
         space = status.find(' ', space + 1)) {
        const std::size_t last = status.find_last_not_of(' ', space);
        const std::size_t next = status.find_first_not_of(' ', space);
        if (last == std::string_view::npos || next == std::string_view::npos) {
            continue;
        }
        const std::string_view before = status.substr(0, last + 1);
        const std::string_view after = status.substr(next);
        const std::size_t word = before.find_last_of(' ');
        const std::string_view lastWord =
            word == std::string_view::npos ? before : before.substr(word + 1);
        if (std::any_of(std::begin(kDashes), std::end(kDashes),
                        [&](std::string_view dash) { return after.starts_with(dash); }) ||
            utf8Characters(lastWord) == 1) {
            continue;
        }
        const bool stop = kStops.find(before.back()) != std::string_view::npos;
        const double wider =
            std::max(textWidth(before, 1), textWidth(after, 1)) * (stop ? 1 : kPlainBreak);
        if (wider < narrowest) {
            narrowest = wider;
            first = before;
            second = after;
        }
    }
    if (!first.empty()) {
        all.push_back(arrangement({std::string(first), std::string(second)}));
    }
    return all;
}

// The positions along an axis from low to high that are worth trying for a
// block of the size: against the outline's vertices and beside what it
// should keep clear of, and evenly between.
std::vector<double> positions(double low, double high, double size, double margin,
                              const std::vector<double>& walls, const std::vector<double>& fronts,
                              const std::vector<double>& backs) {
    std::vector<double> all;
    if (high < low) {
        return all;
    }
    for (int i = 0; i <= kGridPositions; ++i) {
        all.push_back(low + (high - low) * i / kGridPositions);
    }
    for (const double wall : walls) {
        all.push_back(wall + margin);
        all.push_back(wall - margin - size);
    }
    std::vector<double> beside;
    for (const double front : fronts) {
        beside.push_back(front + margin);
    }
    for (const double back : backs) {
        beside.push_back(back - margin - size);
    }
    // Of many sounders' positions, an even selection.
    const std::size_t room = kMostPositions - std::min(kMostPositions, all.size());
    if (beside.size() > room) {
        std::sort(beside.begin(), beside.end());
        std::vector<double> chosen;
        for (std::size_t i = 0; i < room; ++i) {
            chosen.push_back(beside[i * beside.size() / room]);
        }
        beside = std::move(chosen);
    }
    all.insert(all.end(), beside.begin(), beside.end());
    std::erase_if(all, [&](double p) { return p < low || p > high; });
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// A room as the search takes it: its outline (the rectangle where it has
// none), the vertices' coordinates and the boxes to keep clear of.
class Fitting {
public:
    explicit Fitting(const LabelRoom& room)
        : room_(room),
          outline_(room.outline.empty()
                       ? Polygon{{0, 0}, {room.a, 0}, {room.a, room.b}, {0, room.b}}
                       : room.outline),
          arrangements_(arrangementsOf(room.texts)) {
        for (const Vertex& v : outline_) {
            wallsX_.push_back(v.x);
            wallsY_.push_back(v.y);
        }
        const double r = kSounderSymbolRadius;
        for (std::size_t i = 0; i < room.sounders.size(); ++i) {
            const Vertex s = room.sounders[i];
            // The symbol, and its number to the upper right.
            clear_.push_back({s.x - r, s.y - r,
                              s.x + r + std::max(r, textWidth(std::to_string(i + 1), r)),
                              s.y + r + kTextAbove * r});
        }
    }

    // A place for the label at the height, if it has one. Keeping clear, the
    // best of every arrangement: the fewest sounders under it, then the
    // fewest lines, then nearest the room's top left; else the first found.
    std::optional<RoomLabel> placed(double height, bool keepClear) const {
        std::optional<RoomLabel> best;
        std::tuple<std::size_t, std::size_t, double> bestCost{};
        for (std::size_t n = 0; n < arrangements_.size(); ++n) {
            const Arrangement& arrangement = arrangements_[n];
            const double width = arrangement.width * height;
            const double tall = static_cast<double>(arrangement.lines.size()) * kLinePitch * height;
            const double margin = kMargin * height;
            std::vector<double> frontsX;
            std::vector<double> backsX;
            std::vector<double> frontsY;
            std::vector<double> backsY;
            if (keepClear) {
                for (const Box& c : clear_) {
                    frontsX.push_back(c.right);
                    backsX.push_back(c.left);
                    frontsY.push_back(c.top);
                    backsY.push_back(c.bottom);
                }
            }
            const std::vector<double> xs = positions(margin, room_.a - margin - width, width,
                                                     margin, wallsX_, frontsX, backsX);
            const std::vector<double> ys =
                positions(margin, room_.b - margin - tall, tall, margin, wallsY_, frontsY, backsY);
            // The bottoms and tops of what a block at x lies across, sorted:
            // a block from y to y + tall overlaps those that begin below its
            // top less those that end at or below its bottom.
            std::vector<double> bottoms;
            std::vector<double> tops;
            for (const double x : xs) {
                bottoms.clear();
                tops.clear();
                for (const Box& c : clear_) {
                    if (keepClear && x < c.right && c.left < x + width) {
                        bottoms.push_back(c.bottom);
                        tops.push_back(c.top);
                    }
                }
                std::sort(bottoms.begin(), bottoms.end());
                std::sort(tops.begin(), tops.end());
                for (const double y : ys) {
                    const Box block{x, y, x + width, y + tall};
                    const auto under = static_cast<std::size_t>(
                        (std::lower_bound(bottoms.begin(), bottoms.end(), block.top) -
                         bottoms.begin()) -
                        (std::upper_bound(tops.begin(), tops.end(), block.bottom) - tops.begin()));
                    const std::tuple<std::size_t, std::size_t, double> cost{
                        under, n, std::hypot(x, room_.b - block.top)};
                    if (best && !(cost < bestCost)) {
                        continue;
                    }
                    if (!inside(block, height)) {
                        continue;
                    }
                    bestCost = cost;
                    best = lines(arrangement, {x, y}, height);
                    if (!keepClear) {
                        return best;
                    }
                }
            }
            if (best && !keepClear) {
                return best;
            }
        }
        return best;
    }

    // The arrangement narrowest against the room, at the top left however
    // far it reaches.
    RoomLabel overflowing(double height) const {
        const auto narrowest = std::min_element(
            arrangements_.begin(), arrangements_.end(),
            [](const Arrangement& p, const Arrangement& q) { return p.width < q.width; });
        const double margin = kMargin * height;
        const double tall = static_cast<double>(narrowest->lines.size()) * kLinePitch * height;
        RoomLabel label = lines(*narrowest, {margin, room_.b - margin - tall}, height);
        label.fits = false;
        return label;
    }

private:
    bool inside(const Box& block, double height) const {
        const double margin = kMarginChecked * height;
        return containsBox(outline_, {block.left - margin, block.bottom - margin},
                           {block.right + margin, block.top + margin});
    }

    static RoomLabel lines(const Arrangement& arrangement, Vertex lowerLeft, double height) {
        RoomLabel label;
        const std::size_t count = arrangement.lines.size();
        for (std::size_t i = 0; i < count; ++i) {
            const double below = static_cast<double>(count - 1 - i) * kLinePitch * height;
            label.lines.push_back({arrangement.lines[i],
                                   {lowerLeft.x, lowerLeft.y + below + kTextBelow * height},
                                   height});
        }
        return label;
    }

    const LabelRoom& room_;
    Polygon outline_;
    std::vector<Arrangement> arrangements_;
    std::vector<double> wallsX_;
    std::vector<double> wallsY_;
    std::vector<Box> clear_;
};

bool hasSides(const LabelRoom& room) {
    return room.a > 0 && room.b > 0;
}

// The heights are counted in steps from the least.
double heightOf(int step) {
    return kLabelLeastHeight + step * kLabelHeightStep;
}

int stepsUpTo(double most) {
    // A hair over, so that a height typed as a whole number of steps keeps
    // its last one.
    return std::max(0, truncToInt((most - kLabelLeastHeight) / kLabelHeightStep + 1e-6));
}

// The largest step up to the most at which the label fits; a smaller label
// fits wherever a larger one does, so the steps are halved.
std::optional<int> largestStep(const Fitting& fitting, int most) {
    if (!fitting.placed(heightOf(0), false)) {
        return std::nullopt;
    }
    int fits = 0;
    int fails = most + 1;
    while (fails - fits > 1) {
        const int middle = fits + (fails - fits) / 2;
        (fitting.placed(heightOf(middle), false) ? fits : fails) = middle;
    }
    return fits;
}

// Without sides, at the height above the room's origin.
RoomLabel unfitted(const RoomTexts& texts, double height) {
    RoomLabel label;
    const Arrangement one = arrangementsOf(texts).front();
    const std::size_t count = one.lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double above = static_cast<double>(count - 1 - i) * kLinePitch * height;
        label.lines.push_back({one.lines[i], {0, above + kTextBelow * height}, height});
    }
    label.fits = false;
    return label;
}

// The label at the step where it fits, at the least height where it fits at
// none.
RoomLabel labelAt(const Fitting& fitting, std::optional<int> step) {
    if (!step) {
        return fitting.overflowing(heightOf(0));
    }
    // It fits at that step: a place exists.
    return *fitting.placed(heightOf(*step), true);
}

}  // namespace

RoomLabel roomLabel(const LabelRoom& room, double most) {
    const int mostStep = stepsUpTo(most);
    if (!hasSides(room)) {
        return unfitted(room.texts, heightOf(mostStep));
    }
    const Fitting fitting(room);
    return labelAt(fitting, largestStep(fitting, mostStep));
}

std::vector<RoomLabel> roomLabels(std::span<const LabelRoom> rooms) {
    const int mostStep = stepsUpTo(kLabelMostHeight);
    std::vector<std::optional<Fitting>> fittings(rooms.size());
    std::vector<std::optional<int>> largest(rooms.size());
    // The largest steps of the rooms with sides, the largest first: the
    // middle one is the largest at which more than half of them fit.
    std::vector<int> ranked;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (hasSides(rooms[i])) {
            fittings[i].emplace(rooms[i]);
            largest[i] = largestStep(*fittings[i], mostStep);
            ranked.push_back(largest[i].value_or(0));
        }
    }
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    const int common = ranked.empty() ? mostStep : ranked[ranked.size() / 2];
    std::vector<RoomLabel> labels;
    labels.reserve(rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (!fittings[i]) {
            labels.push_back(unfitted(rooms[i].texts, heightOf(common)));
        } else {
            labels.push_back(
                labelAt(*fittings[i], largest[i] ? std::optional<int>(std::min(*largest[i], common))
                                                 : std::nullopt));
        }
    }
    return labels;
}

}  // namespace sp
