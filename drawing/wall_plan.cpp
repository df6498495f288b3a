// SPDX-License-Identifier: GPL-3.0-or-later
// The wall plan: every sounder's equal-level lines, then every sounder's dot
// and zone contour opening from its wall, then the status line and the frame.

#include "drawing/wall_plan.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "drawing/level_lines.h"
#include "drawing/wall_shapes.h"
#include "model/truncation.h"

namespace sp {

namespace {

constexpr int kWallAngle = 90;
constexpr int kDotRadius = 5;  // px

// What a sounder's drawing in one pass depends on besides the shared shapes:
// its pixel and the walls it is drawn from.
struct DrawKey {
    std::int64_t x;
    std::int64_t y;
    int walls;
    friend bool operator==(const DrawKey&, const DrawKey&) = default;
};

struct DrawKeyHash {
    std::size_t operator()(const DrawKey& k) const {
        const std::size_t h = std::hash<std::int64_t>{}(k.x);
        const std::size_t g = std::hash<std::int64_t>{}(k.y * 31 + k.walls);
        return h ^ (g + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

// Whether each sounder of a pass is drawn. A sounder that a later one repeats
// exactly (same pixel, same walls) is left out: the later drawing paints the
// same pixels in the same colours over whatever came between, so the earlier
// one cannot show. This keeps a huge layout's drawing within the few thousand
// distinct pixels along the walls, and leaves every picture as it was.
std::vector<bool> shownInOrder(const std::vector<DrawKey>& keys) {
    std::vector<bool> shown(keys.size());
    std::unordered_set<DrawKey, DrawKeyHash> later;
    for (std::size_t i = keys.size(); i-- > 0;) {
        shown[i] = later.insert(keys[i]).second;
    }
    return shown;
}

ZoneContours zoneContours(const CalcState& st);
// walls: bit w set for each wall w that the zone opens from.
void drawDotAndZone(PlanSurface& plan, const ZoneContours& zone, double x1, double y1, int walls);

}  // namespace

void OffsetPath::draw(Canvas& canvas, std::int64_t x0, std::int64_t y0) const {
    const std::vector<PixelOffset>& points = canvas.keepsEmptyLines() ? points_ : distinct_;
    if (points.empty()) {
        return;
    }
    canvas.moveTo(addSaturated(x0, points.front().dx), addSaturated(y0, points.front().dy));
    for (std::size_t i = 1; i < points.size(); ++i) {
        canvas.lineTo(addSaturated(x0, points[i].dx), addSaturated(y0, points[i].dy));
    }
}

namespace {

ZoneContours zoneContours(const CalcState& st) {
    ZoneContours zone;
    const int tip = st.ugol;
    if (tip < 0 || tip > kWallAngle) {
        return zone;
    }
    // Reach from the wall and distance from the axis in px, each truncated.
    auto A = [&](int i) -> std::int64_t { return truncToInt(st.EGG[i][0] * st.kof); };
    auto W = [&](int i) -> std::int64_t { return truncToInt(st.EGG[i][1] * st.kof); };
    // Per wall: the point of index i on the first side and on the second.
    // On the wall Y = b the contour sits one pixel further into the room.
    auto first = [&](Wall wall, int i) -> PixelOffset {
        switch (wall) {
            case Wall::Top:
                return {-W(i), A(i)};
            case Wall::Bottom:
                return {-W(i), -1 - A(i)};
            case Wall::Left:
                return {A(i), -W(i)};
            case Wall::Right:
                return {-A(i), -W(i)};
        }
        return {};
    };
    auto second = [&](Wall wall, int i) -> PixelOffset {
        switch (wall) {
            case Wall::Top:
                return {W(i), A(i)};
            case Wall::Bottom:
                return {W(i), -1 - A(i)};
            case Wall::Left:
                return {A(i), W(i)};
            case Wall::Right:
                return {-A(i), W(i)};
        }
        return {};
    };
    for (int w = 0; w < kWalls; ++w) {
        const Wall wall = static_cast<Wall>(w);
        OffsetPath& path = zone.byWall[w];
        path.add(first(wall, kWallAngle));
        for (int i = kWallAngle - 1; i >= tip; --i) {
            path.add(first(wall, i));
        }
        for (int i = tip; i <= kWallAngle; ++i) {
            path.add(second(wall, i));
        }
    }
    return zone;
}

void drawDotAndZone(PlanSurface& plan, const ZoneContours& zone, double x1, double y1, int walls) {
    const CalcState& st = plan.st;
    Canvas& canvas = plan.canvas;
    const std::int64_t X0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(x1 * st.kof);
    const std::int64_t Y0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(y1 * st.kof);
    canvas.setPenColor(kBlack);
    canvas.setBrushColor(kBlack);
    canvas.ellipse(addSaturated(X0, -kDotRadius), addSaturated(Y0, -kDotRadius),
                   addSaturated(X0, kDotRadius), addSaturated(Y0, kDotRadius));
    canvas.setBrushClear();
    // A position on no wall gets its dot only.
    for (int w = 0; w < kWalls; ++w) {
        if ((walls & (1 << w)) != 0) {
            zone.byWall[w].draw(canvas, X0, Y0);
        }
    }
}

}  // namespace

std::vector<FramePoint> zoneOutline(const CalcState& st) {
    std::vector<FramePoint> outline;
    const int tip = st.ugol;
    if (tip < 0 || tip > kWallAngle) {
        return outline;
    }
    for (int i = kWallAngle; i >= tip; --i) {
        outline.push_back({st.EGG[i][0], st.EGG[i][1]});
    }
    for (int i = tip; i <= kWallAngle; ++i) {
        outline.push_back({st.EGG[i][0], -st.EGG[i][1]});
    }
    return outline;
}

void DrowEllips(PlanSurface& plan, double x1, double y1, double /*fi*/) {
    drawDotAndZone(plan, zoneContours(plan.st), x1, y1,
                   sounderWalls(x1, y1, plan.st.a, plan.st.b).zones);
}

void DrowS(PlanSurface& plan) {
    CalcState& st = plan.st;
    std::vector<std::pair<double, double>> positions;
    positions.reserve(static_cast<std::size_t>(st.kolich > 0 ? st.kolich : 0));
    for (int i = 1; i <= st.kolich; ++i) {
        positions.emplace_back(plan.cellValue(1, i), plan.cellValue(2, i));
    }
    std::vector<DrawKey> lineKeys;
    std::vector<DrawKey> zoneKeys;
    lineKeys.reserve(positions.size());
    zoneKeys.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto [x, y] = positions[i];
        const std::int64_t X0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(x * st.kof);
        const std::int64_t Y0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(y * st.kof);
        const bool known = plan.facings != nullptr && i < plan.facings->size();
        const SounderWalls walls =
            sounderWalls(x, y, st.a, st.b, known ? &(*plan.facings)[i].facing : nullptr);
        lineKeys.push_back({X0, Y0, walls.lines ? static_cast<int>(*walls.lines) : -1});
        zoneKeys.push_back({X0, Y0, walls.zones});
    }

    unsigned walls = 0;
    for (const DrawKey& key : lineKeys) {
        walls |= key.walls < 0 ? 0u : 1u << key.walls;
    }
    const LevelLines lines = levelLines(st, walls);
    const std::vector<bool> linesShow = shownInOrder(lineKeys);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (linesShow[i] && lineKeys[i].walls >= 0) {
            drawLevelLines(plan, lines, positions[i].first, positions[i].second,
                           static_cast<Wall>(lineKeys[i].walls));
        }
    }
    const ZoneContours zone = zoneContours(st);
    const std::vector<bool> zoneShows = shownInOrder(zoneKeys);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (zoneShows[i]) {
            drawDotAndZone(plan, zone, positions[i].first, positions[i].second, zoneKeys[i].walls);
        }
    }
    DrowClear(plan);
}

}  // namespace sp
