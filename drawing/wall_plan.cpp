// The wall plan: every sounder's equal-level lines, then every sounder's dot
// and zone contour opening from its wall, then the status line and the frame.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/calculation.h"
#include "drawing/canvas.h"
#include "drawing/wall_shapes.h"
#include "model/truncation.h"

namespace sp {

namespace {

constexpr int kWallAngle = 90;
constexpr int kDotRadius = 5;  // px

}  // namespace

void OffsetPath::draw(Canvas& canvas, std::int64_t x0, std::int64_t y0) const {
    if (points_.empty()) {
        return;
    }
    int x = addSaturated(x0, points_.front().dx);
    int y = addSaturated(y0, points_.front().dy);
    canvas.moveTo(x, y);
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const int nx = addSaturated(x0, points_[i].dx);
        const int ny = addSaturated(y0, points_[i].dy);
        // Far off the picture two points can saturate to one.
        if (nx != x || ny != y) {
            canvas.lineTo(nx, ny);
            x = nx;
            y = ny;
        }
    }
}

Calculation::ZoneContours Calculation::zoneContours() const {
    ZoneContours zone;
    const int tip = st_.ugol;
    if (tip < 0 || tip > kWallAngle) {
        return zone;
    }
    // Reach from the wall and distance from the axis in px, each truncated.
    auto A = [&](int i) -> std::int64_t { return truncToInt(st_.EGG[i][0] * st_.kof); };
    auto W = [&](int i) -> std::int64_t { return truncToInt(st_.EGG[i][1] * st_.kof); };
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

void Calculation::drawDotAndZone(const ZoneContours& zone, double x1, double y1) {
    const std::int64_t X0 = static_cast<std::int64_t>(st_.otstup2) + truncToInt(x1 * st_.kof);
    const std::int64_t Y0 = static_cast<std::int64_t>(st_.otstup2) + truncToInt(y1 * st_.kof);
    canvas_.setPenColor(kBlack);
    canvas_.setBrushColor(kBlack);
    canvas_.ellipse(addSaturated(X0, -kDotRadius), addSaturated(Y0, -kDotRadius),
                    addSaturated(X0, kDotRadius), addSaturated(Y0, kDotRadius));
    canvas_.setBrushClear();
    // Exact equality with the wall's coordinate, as read back from the
    // table: a position on no wall gets its dot only, a corner two contours.
    const bool onWall[kWalls] = {y1 == 0, y1 == st_.b, x1 == 0, x1 == st_.a};
    for (int w = 0; w < kWalls; ++w) {
        if (onWall[w]) {
            zone.byWall[w].draw(canvas_, X0, Y0);
        }
    }
}

void Calculation::DrowEllips(double x1, double y1, double /*fi*/) {
    drawDotAndZone(zoneContours(), x1, y1);
}

void Calculation::DrowS() {
    std::vector<std::pair<double, double>> positions;
    positions.reserve(static_cast<std::size_t>(st_.kolich > 0 ? st_.kolich : 0));
    for (int i = 1; i <= st_.kolich; ++i) {
        positions.emplace_back(cellValue(1, i), cellValue(2, i));
    }
    const LevelLines lines = levelLines();
    for (const auto& [x, y] : positions) {
        drawLevelLines(lines, x, y);
    }
    const ZoneContours zone = zoneContours();
    for (const auto& [x, y] : positions) {
        drawDotAndZone(zone, x, y);
    }
    status_ = "Количество оповещателей - " + std::to_string(st_.kolich) +
              ". Радиус зоны у основания - " + numberText(roundCents(st_.rs)) + "м." +
              " Удаление по центру - " + numberText(roundCents(st_.ds)) + "м.";
    DrowClear();
}

}  // namespace sp
