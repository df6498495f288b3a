// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dl_creationadapter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "floorplan/plan_items.h"

namespace sp::plan_reading {

// What dxflib reads, kept as the file has it: the header's variables that
// the rooms need, the layers, the blocks and the model space's contours,
// texts and block references. A polyline is complete once the next object
// begins.
class Collector final : public DL_CreationAdapter {
public:
    // Whether the object that dxflib completes next lies in paper space.
    void setPaperSpace(bool paper) { paper_ = paper; }

    void setVariableString(const std::string& key, const std::string& value, int) override {
        if (key == "$ACADVER") {
            acadVersion = value;
        } else if (key == "$DWGCODEPAGE") {
            codePage = value;
        }
    }
    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$INSUNITS") {
            insUnits = value;
        }
    }
    void addLayer(const DL_LayerData& data) override {
        flush();
        layers.push_back(data.name);
    }
    void addBlock(const DL_BlockData& data) override {
        flush();
        // The blocks of model and paper space hold nothing of the rooms.
        std::string upper = data.name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (upper.starts_with("*MODEL_SPACE") || upper.starts_with("*PAPER_SPACE")) {
            block_ = &ignored_;
        } else {
            block_ = &blocks[data.name];
            block_->base = {data.bpx, data.bpy};
        }
        block_->items = {};
    }
    void endBlock() override {
        flush();
        block_ = nullptr;
    }
    void addPolyline(const DL_PolylineData& data) override {
        flush();
        // Meshes and polyface meshes are no contours.
        if ((data.flags & (16 | 64)) != 0 || paper_) {
            return;
        }
        pending_.emplace();
        pending_->layer = getAttributes().getLayer();
        pending_->closed = (data.flags & 1) != 0;
        pending_->mirrored = mirrored();
    }
    void addVertex(const DL_VertexData& data) override {
        if (pending_) {
            pending_->points.push_back({data.x, data.y});
            bulges_.push_back(data.bulge);
        }
    }
    void endSequence() override { flush(); }
    // A circle: a closed contour of two half circles, as a polyline draws
    // one.
    void addCircle(const DL_CircleData& data) override {
        flush();
        if (paper_ || !(data.radius > 0)) {
            return;
        }
        RawContour circle;
        circle.layer = getAttributes().getLayer();
        circle.points = {{data.cx - data.radius, data.cy}, {data.cx + data.radius, data.cy}};
        circle.bulges = {1, 1};
        circle.closed = true;
        circle.mirrored = mirrored();
        items().contours.push_back(std::move(circle));
    }
    void addInsert(const DL_InsertData& data) override {
        flush();
        if (paper_) {
            return;
        }
        RawInsert insert;
        insert.layer = getAttributes().getLayer();
        insert.block = data.name;
        insert.at = {data.ipx, data.ipy};
        insert.sx = data.sx;
        insert.sy = data.sy;
        insert.angle = data.angle;
        insert.columns = std::max(1, data.cols);
        insert.rows = std::max(1, data.rows);
        insert.columnSpacing = data.colSp;
        insert.rowSpacing = data.rowSp;
        insert.mirrored = mirrored();
        items().inserts.push_back(std::move(insert));
    }
    void addText(const DL_TextData& data) override {
        flush();
        if (paper_) {
            return;
        }
        const bool justified = data.hJustification != 0 || data.vJustification != 0;
        const bool aligned = std::isfinite(data.apx) && std::isfinite(data.apy);
        const PlanPoint at =
            justified && aligned ? PlanPoint{data.apx, data.apy} : PlanPoint{data.ipx, data.ipy};
        items().texts.push_back({getAttributes().getLayer(), at, data.text, false, mirrored()});
    }
    void addMTextChunk(const std::string& text) override { chunks_ += text; }
    void addMText(const DL_MTextData& data) override {
        flush();
        std::string text = std::move(chunks_) + data.text;
        chunks_.clear();
        if (paper_) {
            return;
        }
        // An MTEXT's insertion point is in the drawing's own coordinates.
        items().texts.push_back(
            {getAttributes().getLayer(), {data.ipx, data.ipy}, std::move(text), true, false});
    }

    void flush() {
        if (!pending_) {
            return;
        }
        RawContour contour = std::move(*pending_);
        pending_.reset();
        // A polyline whose last vertex is its first is closed all the same;
        // the last vertex's bulge then belongs to no segment.
        if (contour.points.size() > 2 && contour.points.front() == contour.points.back()) {
            contour.points.pop_back();
            bulges_.pop_back();
            contour.closed = true;
        }
        if (std::any_of(bulges_.begin(), bulges_.end(),
                        [](double b) { return b != 0 && std::isfinite(b); })) {
            // A bulge that is no number is a straight side.
            for (double& b : bulges_) {
                b = std::isfinite(b) ? b : 0;
            }
            bulges_.resize(contour.points.size());
            contour.bulges = std::move(bulges_);
        }
        bulges_.clear();
        // Two vertices close a contour only through an arc.
        if (contour.closed && (contour.points.size() >= 3 ||
                               (contour.points.size() == 2 && !contour.bulges.empty()))) {
            items().contours.push_back(std::move(contour));
        }
    }

    std::string acadVersion;
    std::string codePage;
    std::optional<int> insUnits;
    std::vector<std::string> layers;
    std::map<std::string, Block, std::less<>> blocks;
    Items modelSpace;

private:
    Items& items() { return block_ != nullptr ? block_->items : modelSpace; }
    // Whether the object's coordinate system is the plan's seen from below.
    bool mirrored() {
        const DL_Extrusion* extrusion = getExtrusion();
        return extrusion != nullptr && extrusion->getDirection() != nullptr &&
               extrusion->getDirection()[2] < 0;
    }

    bool paper_ = false;
    Block* block_ = nullptr;
    Block ignored_;
    std::optional<RawContour> pending_;
    std::vector<double> bulges_;
    std::string chunks_;
};

}  // namespace sp::plan_reading
