// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/block_expander.h"

#include <cmath>
#include <numbers>

namespace sp::plan_reading {

// Walks a list of contours, texts and block inserts, appends the contours and texts to drawing in
// the plan's coordinates, and calls itself for each cell of an insert with the transforms
// composed. The two counters are members and are not reset between calls, so the limits hold for
// the whole expansion and not for one block. A fault passes straight up through the recursion and
// leaves in drawing what was already appended.
std::optional<Fault> Expander::place(const Items& items, const Transform& transform,
                                     const std::string* layer, int depth, PlanDrawing& drawing) {
    for (const RawContour& raw : items.contours) {
        // Checked before anything is decoded or copied, so an oversized plan stops early; a count
        // of exactly kMaxPlanItems still passes.
        if (++itemCount_ > kMaxPlanItems ||
            (vertexCount_ += raw.points.size()) > kMaxPlanVertices) {
            return tooLarge("со вставками блоков в нём больше " + std::to_string(kMaxPlanItems) +
                            " контуров и текстов или " + std::to_string(kMaxPlanVertices) +
                            " вершин");
        }
        const Transform t = raw.mirrored ? transform.after(kMirrorX) : transform;
        PlanContour contour;
        contour.layer = decoded(layer != nullptr ? *layer : raw.layer);
        contour.bulges = raw.bulges;
        // A mirroring turns the arcs the other way.
        if (t.a * t.d - t.b * t.c < 0) {
            for (double& b : contour.bulges) {
                b = -b;
            }
        }
        contour.points.reserve(raw.points.size());
        for (const PlanPoint& p : raw.points) {
            contour.points.push_back(t(p));
        }
        drawing.contours.push_back(std::move(contour));
    }
    for (const RawText& raw : items.texts) {
        if (++itemCount_ > kMaxPlanItems) {
            return tooLarge("со вставками блоков в нём больше " + std::to_string(kMaxPlanItems) +
                            " контуров и текстов");
        }
        const Transform t = raw.mirrored ? transform.after(kMirrorX) : transform;
        const std::string text = decoded(raw.text);
        drawing.texts.push_back({decoded(layer != nullptr ? *layer : raw.layer), t(raw.at),
                                 raw.mtext ? plainMText(text) : plainText(text)});
    }
    for (const RawInsert& insert : items.inserts) {
        // An insert of an unknown block draws nothing and does not fail the plan.
        const auto block = collector_.blocks.find(insert.block);
        if (block == collector_.blocks.end()) {
            continue;
        }
        // This is what ends the recursion of a block that contains itself.
        if (depth == kMaxBlockDepth) {
            return Fault{"Чертёж " + inQuotes(name_) + " не прочитан: блоки вложены глубже " +
                         std::to_string(kMaxBlockDepth) +
                         " уровней (или блок вставлен сам в себя)."};
        }
        const double radians = insert.angle * std::numbers::pi / 180;
        const double cs = std::cos(radians);
        const double sn = std::sin(radians);
        for (int row = 0; row < insert.rows; ++row) {
            for (int column = 0; column < insert.columns; ++column) {
                // The cell itself counts as an item, so a huge array of an empty block also runs
                // into the limit.
                if (++itemCount_ > kMaxPlanItems) {
                    return tooLarge("со вставками блоков в нём больше " +
                                    std::to_string(kMaxPlanItems) + " контуров и текстов");
                }
                // The spacing is turned with the insert but not scaled by it: column 2 at a
                // spacing of 10 and an angle of 90 degrees lands 20 above the insertion point.
                const double ox = column * insert.columnSpacing;
                const double oy = row * insert.rowSpacing;
                // Rotated and scaled about the block's base point, then
                // moved to the insertion point and the array's cell.
                Transform local{cs * insert.sx,
                                -sn * insert.sy,
                                sn * insert.sx,
                                cs * insert.sy,
                                insert.at.x + cs * ox - sn * oy,
                                insert.at.y + sn * ox + cs * oy};
                // The base point goes to the origin first. With base (5, 0), sx = 2, no rotation
                // and insertion at (100, 0), the block's point (6, 0) lands at 102.
                local = local.after(
                    Transform{1, 0, 0, 1, -block->second.base.x, -block->second.base.y});
                if (insert.mirrored) {
                    local = kMirrorX.after(local);
                }
                if (auto fault =
                        place(block->second.items, transform.after(local),
                              layer != nullptr ? layer : &insert.layer, depth + 1, drawing)) {
                    return fault;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace sp::plan_reading
