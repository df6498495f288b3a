// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/dxf_writing.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "exchange/text_extent.h"
#include "project/text_encoding.h"

namespace sp::dxf {

// Builds the parts of a DXF file that drawings share: encoded text, outlines clipped to the room,
// tables, space blocks and header. An outline goes from a sounder's frame to the room in
// placeOnWall and is cut there by clipToRoom. writeDrawing runs the caller's body first, while the
// box of drawn things grows, and only then writes the header that states its extents. The body has
// to write tables, blocks and entities in that order.
std::string dxfString(std::string_view utf8) {
    std::string line(utf8);
    // A DXF value takes one line, so a break inside the text would be read as the next group code.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return encodeCp1251(line, [](char32_t c) {
        char hex[8];
        // Eight digits hold any 32-bit code. The digits are raised to capitals and padded to four:
        // 0xB2 gives b2, then B2, then \U+00B2.
        const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c), 16).ptr;
        std::string digits(hex, end);
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char d) { return d >= 'a' ? static_cast<char>(d - 32) : d; });
        return "\\U+" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
    });
}

// A text's box from above, as the drawings' texts are estimated.
void addText(Box& box, Point at, double height, std::string_view utf8) {
    // The point is the left end of the baseline, so two opposite corners, one below it and one
    // above, widen the box enough.
    box.add({at.x, at.y - kTextBelow * height});
    box.add({at.x + textWidth(utf8, height), at.y + kTextAbove * height});
}

// The parts of a polyline inside the box [0, a] x [0, b], each a polyline of
// its own; a point on the box's edge is in. Points inside stay exactly as
// they are; where a segment crosses the edge, the new point lies on it
// exactly.
std::vector<Polyline> clipToRoom(const Polyline& line, double a, double b) {
    std::vector<Polyline> parts;
    Polyline part;
    const auto inside = [&](Point p) { return p.x >= 0 && p.x <= a && p.y >= 0 && p.y <= b; };
    const auto flush = [&] {
        // A lone point, left where the line only touches the room, draws nothing and is dropped.
        if (part.size() >= 2) {
            parts.push_back(std::move(part));
        }
        part.clear();
    };
    const auto add = [&](Point p) {
        // Neighbouring segments share an end, which must enter the part once.
        if (part.empty() || !(part.back() == p)) {
            part.push_back(p);
        }
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Point q = line[i];
        if (i == 0) {
            if (inside(q)) {
                add(q);
            }
            continue;
        }
        const Point p = line[i - 1];
        // Liang and Barsky: the parameters t0 <= t1 of the segment p + t (q - p)
        // that lie inside.
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        // The edges are numbered X = 0, X = a, Y = 0, Y = b; -1 for none.
        double t0 = 0;
        double t1 = 1;
        int edge0 = -1;
        int edge1 = -1;
        bool visible = true;
        const auto edge = [&](int which, double denominator, double numerator) {
            // The segment runs parallel to this edge: it never crosses it, and a negative
            // numerator means it lies wholly outside.
            if (denominator == 0) {
                visible = visible && numerator >= 0;
                return;
            }
            const double t = numerator / denominator;
            // A negative denominator means the segment comes in over this edge, a positive one
            // that it goes out. The latest entry and the earliest exit count; strict comparisons
            // leave an end already on the edge uncut.
            if (denominator < 0 && t > t0) {
                t0 = t;
                edge0 = which;
            } else if (denominator > 0 && t < t1) {
                t1 = t;
                edge1 = which;
            }
        };
        // With a = 4, the segment from (-1, 1) to (3, 1) has dx = 4: X = 0 gives t = -1 / -4 =
        // 0.25, an entry, and X = a gives 5 / 4, past the end. The part then starts at (0, 1).
        edge(0, -dx, p.x);
        edge(1, dx, a - p.x);
        edge(2, -dy, p.y);
        edge(3, dy, b - p.y);
        if (!visible || t0 > t1) {
            flush();
            continue;
        }
        // A point where the segment crosses an edge lies on it exactly.
        const auto at = [&](double t, int which) {
            // The clamp keeps rounding from putting the other coordinate just outside the room.
            Point cut{std::clamp(p.x + t * dx, 0.0, a), std::clamp(p.y + t * dy, 0.0, b)};
            const double edges[] = {0, a, 0, b};
            (which < 2 ? cut.x : cut.y) = edges[which];
            return cut;
        };
        if (edge0 >= 0) {
            flush();
            add(at(t0, edge0));
        } else if (part.empty()) {
            add(p);
        }
        add(edge1 >= 0 ? at(t1, edge1) : q);
        // The line has left the room; coming back must start a new part, or a chord would join the
        // two.
        if (edge1 >= 0) {
            flush();
        }
    }
    flush();
    return parts;
}

SounderWalls sounderWallsOfRow(const Calculation& calc, int row) {
    const CalcState& st = calc.state();
    const Point p{calc.cellValue(1, row), calc.cellValue(2, row)};
    // An alternative layout knows the way each of its sounders points.
    const std::vector<Placement>* facings = calc.alternative() ? &calc.placements() : nullptr;
    // Table rows count sounders from 1, placements from 0. A row with no placement passes a null
    // facing.
    const auto index = static_cast<std::size_t>(row - 1);
    const bool known = facings != nullptr && index < facings->size();
    return sounderWalls(p.x, p.y, st.a, st.b, known ? &(*facings)[index].facing : nullptr);
}

std::vector<Polyline> placeOnWall(const CalcState& st, const std::vector<FramePoint>& frame,
                                  Wall wall, Point at) {
    // The whole outline is moved before clipping, so one outline may give several parts, or none.
    Polyline points;
    points.reserve(frame.size());
    for (const FramePoint& f : frame) {
        const RoomPoint q = roomPointOf(wall, at.x, at.y, f);
        points.push_back({q.x, q.y});
    }
    return clipToRoom(points, st.a, st.b);
}

void writeTables(DL_Dxf& dxf, DL_WriterA& dw, std::span<const LayerEntry> layers,
                 const char* block) {
    constexpr int kWhiteOrBlack = 7;  // CAD's foreground colour
    // The application whose extended data holds a layer's description.
    constexpr const char* kLayerDescriptionApp = "AcAecLayerStandard";
    const auto foreground = [&](const char* layer) {
        return DL_Attributes(layer, kWhiteOrBlack, -1, -1, "BYLAYER");
    };
    dw.sectionTables();
    dxf.writeVPort(dw);

    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "", 0, 0, 0.0));
    dw.tableEnd();

    // The count includes layer 0, which the caller's list leaves out.
    dw.tableLayers(1 + static_cast<int>(layers.size()));
    dxf.writeLayer(dw, DL_LayerData("0", 0), foreground("0"));
    for (const LayerEntry& layer : layers) {
        dxf.writeLayer(dw, DL_LayerData(layer.name, 0), foreground(layer.name));
        // Extended data belongs to the record just written, so it must follow its layer at once;
        // its application is registered in the APPID table below.
        dw.dxfString(1001, kLayerDescriptionApp);
        dw.dxfString(1000, "");
        dw.dxfString(1000, dxfString(layer.description));
    }
    dw.tableEnd();

    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "arial.ttf", ""));
    dw.tableEnd();

    dxf.writeView(dw);
    dxf.writeUcs(dw);

    dw.tableAppid(2);
    dxf.writeAppid(dw, "ACAD");
    dxf.writeAppid(dw, kLayerDescriptionApp);
    dw.tableEnd();

    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);

    // The first call opens the block record table and leaves it open for the caller's block.
    dxf.writeBlockRecord(dw);
    dxf.writeBlockRecord(dw, block);
    dw.tableEnd();
    dw.sectionEnd();
}

void writeSpaceBlocks(DL_Dxf& dxf, DL_WriterA& dw) {
    // The section stays open: the caller adds its own block and then ends it.
    dw.sectionBlocks();
    for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, space);
    }
}

void writeHeader(DL_Dxf& dxf, DL_WriterA& dw, int insUnits, bool metric, const Box& drawn) {
    dxf.writeHeader(dw);
    // Must name the encoding dxfString produces, or readers would show the Cyrillic texts wrongly.
    dw.dxfString(9, "$DWGCODEPAGE");
    dw.dxfString(3, "ANSI_1251");
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, insUnits);
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, metric ? 1 : 0);
    for (const auto& [name, corner, z] :
         {std::tuple{"$EXTMIN", Point{drawn.left, drawn.bottom}, true},
          std::tuple{"$EXTMAX", Point{drawn.right, drawn.top}, true},
          std::tuple{"$LIMMIN", Point{drawn.left, drawn.bottom}, false},
          std::tuple{"$LIMMAX", Point{drawn.right, drawn.top}, false}}) {
        dw.dxfString(9, name);
        dw.dxfReal(10, corner.x);
        dw.dxfReal(20, corner.y);
        // Extents are points in space, limits lie in the plane and have no Z.
        if (z) {
            dw.dxfReal(30, 0);
        }
    }
    dw.sectionEnd();
}

std::string writeDrawing(DL_Dxf& dxf, DxfText& dw, const std::function<void()>& body, int insUnits,
                         bool metric, const Box& drawn) {
    body();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
    // Taking the body out leaves the writer empty for the header, which comes first in the file.
    // The box is held by reference, so it is read here as the body left it.
    std::string rest = dw.take();
    writeHeader(dxf, dw, insUnits, metric, drawn);
    return dw.take() + rest;
}

}  // namespace sp::dxf
