// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the drawings for CAD share: dxflib's writer collecting the text in
// memory, texts in the drawing's code page, the box that holds what is
// drawn, polylines clipped to the room and a wall sounder's zone contours.
// The users include dxflib's headers themselves and link it.

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"
#include "drawing/wall_shapes.h"

namespace sp::dxf {

// DXF text as dxflib's writer lays it out, collected in memory instead of a
// file, so that the caller writes it wherever and however it must. Reals are
// written in the shortest form that reads back as the same double, whatever
// the C library's locale.
class DxfText final : public DL_WriterA {
public:
    DxfText() : DL_WriterA("", DL_Codes::AC1015) {}

    void dxfReal(int gc, double value) const override {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        put(gc, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    void dxfInt(int gc, int value) const override { put(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override {
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(value), 16).ptr;
        std::string hex(buf, end);
        std::transform(hex.begin(), hex.end(), hex.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
        put(gc, hex);
    }
    void dxfString(int gc, const char* value) const override {
        put(gc, value == nullptr ? std::string_view() : std::string_view(value));
    }
    void dxfString(int gc, const std::string& value) const override { put(gc, value); }

    std::string take() { return std::move(out_); }

private:
    void put(int gc, std::string_view value) const {
        if (gc < 10) {
            out_ += "  ";
        } else if (gc < 100) {
            out_ += ' ';
        }
        out_ += std::to_string(gc);
        out_ += '\n';
        out_ += value;
        out_ += '\n';
    }

    mutable std::string out_;
};

// UTF-8 text as a DXF string in the drawing's code page (Windows-1251, the
// code page that the header names): a character beyond it becomes the
// \U+XXXX escape that CAD programs read, a line break a space (a DXF string
// is one line).
std::string dxfString(std::string_view utf8);

struct Point {
    double x;
    double y;
    friend bool operator==(const Point&, const Point&) = default;
};
using Polyline = std::vector<Point>;

// The box that holds what is drawn, grown by each entity.
struct Box {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    bool empty = true;

    void add(Point p) {
        if (empty) {
            left = right = p.x;
            bottom = top = p.y;
            empty = false;
            return;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    void add(Point centre, double radius) {
        add({centre.x - radius, centre.y - radius});
        add({centre.x + radius, centre.y + radius});
    }
};

// A text's box from above (exchange/text_extent.h), for the drawing's
// extents: height is the height of its capitals, at its insertion point,
// horizontal.
void addText(Box& box, Point at, double height, std::string_view utf8);

// The parts of a polyline inside the box [0, a] x [0, b], each a polyline of
// its own; a point on the box's edge is in. Points inside stay exactly as
// they are; where a segment crosses the edge, the new point lies on it
// exactly.
std::vector<Polyline> clipToRoom(const Polyline& line, double a, double b);

// The walls that the wall sounder of a table row (from 1) stands on, as the
// window takes them: by exact equality of its read-back position (a
// corner's level lines taking the end wall's), unless an alternative layout
// knows the way it points.
SounderWalls sounderWallsOfRow(const Calculation& calc, int row);

// A frame's points (a zone contour or a level line) of the sounder at (x,
// y) on a wall, in the room, clipped to it.
std::vector<Polyline> placeOnWall(const CalcState& st, const std::vector<FramePoint>& frame,
                                  Wall wall, Point at);

// A layer of a drawing and what it holds, as CAD shows the layer's
// description.
struct LayerEntry {
    const char* name;
    const char* description;
};

// The drawing's tables: the line types, layer 0 and the given layers (in
// CAD's foreground colour, each with its description), the text style in
// Arial (it has the Cyrillic letters that the texts need), the view, the
// applications and the block records of the spaces and of the drawing's one
// block.
void writeTables(DL_Dxf& dxf, DL_WriterA& dw, std::span<const LayerEntry> layers,
                 const char* block);

// The blocks of the model and paper spaces, empty, that open the blocks
// section.
void writeSpaceBlocks(DL_Dxf& dxf, DL_WriterA& dw);

// The header section: dxflib's variables, the texts' code page
// (Windows-1251), the drawing's units ($INSUNITS, AutoCAD's code) and
// whether they are metric, and the extents and limits around what is drawn.
// Readers that fit the drawing to its page take the extents and limits
// (LibreOffice Draw crops a drawing to what it guesses without them, and
// loads none of only a text).
void writeHeader(DL_Dxf& dxf, DL_WriterA& dw, int insUnits, bool metric, const Box& drawn);

// A whole drawing: what body writes (the tables, the blocks and the
// entities, which fill drawn), the objects and the end of file. The header
// names the extents of what was drawn, known only then: it is written last,
// to a text of its own that goes first. It takes no handles, so the other
// sections' handles stay as they are.
std::string writeDrawing(DL_Dxf& dxf, DxfText& dw, const std::function<void()>& body, int insUnits,
                         bool metric, const Box& drawn);

}  // namespace sp::dxf
