// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/building_dxf.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/wall_plan.h"
#include "economy/economical_layout.h"
#include "economy/room_alternative.h"
#include "exchange/dxf_writing.h"
#include "floorplan/placement_transform.h"
#include "floorplan/room_labels.h"
#include "project/every_room.h"

namespace sp {

namespace {

using dxf::Point;
using dxf::Polyline;

// Draws the placed rooms of a project as one DXF drawing, and gives the same rooms as plain shapes
// in the plan's coordinates. Both ways start in placedShapes, which sets the unplaced rooms apart
// and calculates the others on several threads, each in its own metres. Only afterwards does a
// RoomFrame carry the points into the plan's units and position. The DXF is then written in
// sequence, tables, blocks and entities, while the extents of what is drawn gather in the writer.
constexpr int kByLayer = 256;
constexpr double kSymbolRadius = kSounderSymbolRadius;  // m, as in a room's own drawing

// Colour and line type are both left to the layer, so changing a layer in the reader changes what
// is drawn on it.
DL_Attributes onLayer(const char* layer, int color = kByLayer) {
    return DL_Attributes(layer, color, -1, -1, "BYLAYER");
}

// A room as it is drawn, in its own coordinates (metres).
struct RoomShapes {
    double a = 0;  // along X
    double b = 0;
    // False where there is neither a layout nor usable sides; the room then gets no contour, and
    // its label gets no size to fit into.
    bool outline = false;
    Polygon shape;  // a shaped room's outline; empty for the rectangle
    // Parallel to numbers: entry i of both describes the same sounder.
    std::vector<Point> sounders;
    std::vector<std::string> numbers;
    double circle = 0;  // the ceiling sounders' coverage radius
    // Open lines in the room's metres, filled only when the mounting is not on the ceiling; circle
    // stays 0 in that case.
    std::vector<Polyline> zones;
    // The count of its sounders; empty where the run ended in a message.
    std::string count;
    std::string status;
};

// Runs the room's calculation and copies out what is drawn, because run and everything shown
// points to end with this call. It is called from several threads at once, so it must not write to
// anything shared.
RoomShapes shapesOf(const Room& room, const NumberFormat& format,
                    std::optional<double> economicalMargin) {
    const RoomAlternative run(room.inputs, format, economicalMargin);
    const Calculation* shown = &run.shown();
    RoomShapes shapes;
    // Set before the early return below, so that a room whose run ended in a message still carries
    // that message into the drawing.
    shapes.status = shown->status();
    shapes.shape = room.inputs.outline;
    if (!shown->drawn()) {
        // A room without a layout is drawn by its sides, where they are
        // numbers.
        const auto length = parseReal(room.inputs.length, format);
        const auto width = parseReal(room.inputs.width, format);
        // The longer side goes along X: a length of 3 and a width of 5 give a = 5 and b = 3. A
        // side that is not a number, or is zero or negative, leaves the room without an outline.
        if (length && width && *length > 0 && *width > 0) {
            shapes.a = std::max(*length, *width);
            shapes.b = std::min(*length, *width);
            shapes.outline = true;
        }
        return shapes;
    }
    const CalcState& st = shown->state();
    shapes.a = st.a;
    shapes.b = st.b;
    shapes.outline = true;
    // Row 0 of the table is its heading, so the sounders are rows 1 to rows, with the number in
    // column 0 and X and Y in columns 1 and 2.
    const int rows = shown->table().rowCount() - 1;
    shapes.sounders.reserve(static_cast<std::size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        shapes.sounders.push_back({shown->cellValue(1, i), shown->cellValue(2, i)});
        shapes.numbers.push_back(shown->table().cell(0, i));
    }
    shapes.count = soundersText(shapes.sounders.size());
    if (shown->mounting() == Mounting::Ceiling) {
        // Ceiling sounders are covered by circles of one radius, so the wall zones below are not
        // built for them.
        shapes.circle = st.rP;
        return shapes;
    }
    // One zone outline serves all the sounders; placeOnWall sets it at each sounder on each of its
    // walls.
    const std::vector<FramePoint> zone = zoneOutline(st);
    for (int i = 1; i <= rows; ++i) {
        const SounderWalls walls = dxf::sounderWallsOfRow(*shown, i);
        for (int w = 0; w < kWalls; ++w) {
            // Bit w stands for wall w: a value of 5 means walls 0 and 2. One sounder can therefore
            // add zones on several walls.
            if ((walls.zones & (1 << w)) != 0) {
                for (Polyline& part :
                     dxf::placeOnWall(st, zone, static_cast<Wall>(w),
                                      shapes.sounders[static_cast<std::size_t>(i - 1)])) {
                    shapes.zones.push_back(std::move(part));
                }
            }
        }
    }
    return shapes;
}

// The room's contour in its own metres: its outline, or its rectangle.
std::vector<Point> contourOf(const RoomShapes& shapes) {
    // The first corner is not repeated at the end; whoever draws the contour has to close it.
    if (shapes.shape.empty()) {
        return {{0, 0}, {shapes.a, 0}, {shapes.a, shapes.b}, {0, shapes.b}};
    }
    std::vector<Point> contour;
    contour.reserve(shapes.shape.size());
    for (const Vertex& v : shapes.shape) {
        contour.push_back({v.x, v.y});
    }
    return contour;
}

// Every room's name, count and status line fitted inside its contour, at
// one height where the rooms allow it.
std::vector<RoomLabel> labelsOf(const std::vector<const Room*>& rooms,
                                const std::vector<RoomShapes>& shapes) {
    // All rooms go to roomLabels in one call, since the common text height depends on every one of
    // them. The result is read by position, label i for room i, so rooms without an outline keep
    // their place here too.
    std::vector<LabelRoom> labelled(rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const RoomShapes& s = shapes[i];
        LabelRoom& room = labelled[i];
        if (s.outline) {
            room.a = s.a;
            room.b = s.b;
            room.outline = s.shape;
        }
        room.sounders.reserve(s.sounders.size());
        for (const Point& p : s.sounders) {
            room.sounders.push_back({p.x, p.y});
        }
        room.texts = {rooms[i]->name, s.count, s.status};
    }
    return roomLabels(labelled);
}

// Writes one drawing and is then done with: drawn_ only grows and is not reset, so a second
// drawing needs a new writer.
class BuildingWriter {
public:
    // Plan units in a metre, the inverse of metresPerUnit: 1000 for a plan in millimetres.
    explicit BuildingWriter(PlanUnits units) : units_(units), perMetre_(1 / metresPerUnit(units)) {}

    std::string write(const std::vector<const Room*>& rooms, const std::vector<RoomShapes>& shapes);

private:
    void tables();
    void blocks();
    void room(const Room& room, const RoomShapes& shapes, const RoomLabel& label);
    void polyline(const char* layer, const Polyline& points, bool closed);
    void text(const RoomFrame& frame, Point at, double height, const std::string& utf8);

    PlanUnits units_;
    double perMetre_;
    DL_Dxf dxf_;
    dxf::DxfText dw_;
    // The extents of what has been drawn so far, in the plan's units; whatever adds an entity that
    // can be seen must add it here as well.
    dxf::Box drawn_;
};

std::string BuildingWriter::write(const std::vector<const Room*>& rooms,
                                  const std::vector<RoomShapes>& shapes) {
    // drawn_ is empty when the call is made and is filled by the entities step, so the extents
    // mean something only once the lambda has run. The flag before it is true for the metric
    // units.
    return dxf::writeDrawing(
        dxf_, dw_,
        [&] {
            tables();
            blocks();
            dw_.sectionEntities();
            const std::vector<RoomLabel> labels = labelsOf(rooms, shapes);
            for (std::size_t i = 0; i < rooms.size(); ++i) {
                room(*rooms[i], shapes[i], labels[i]);
            }
            dw_.sectionEnd();
        },
        insUnitsOf(units_), units_ != PlanUnits::Inches && units_ != PlanUnits::Feet, drawn_);
}

void BuildingWriter::tables() {
    // Every layer that room() draws on has to be listed here.
    constexpr dxf::LayerEntry kLayers[] = {
        {kBuildingRoomLayer,
         "Помещения: контуры, названия, количество оповещателей, строки состояния"},
        {kBuildingSoundersLayer, "Оповещатели с номерами и помещениями"},
        {kBuildingZonesLayer, "Зоны покрытия оповещателей"},
    };
    dxf::writeTables(dxf_, dw_, kLayers, kBuildingSounderBlock);
}

void BuildingWriter::blocks() {
    dxf::writeSpaceBlocks(dxf_, dw_);
    // The symbol in the plan's units, on layer 0 so that it takes the
    // insert's layer; the number to its upper right, the room's name kept
    // unseen.
    const double r = kSymbolRadius * perMetre_;
    // The base point is the centre of the circle, so an insert's point is the sounder's own
    // position.
    dxf_.writeBlock(dw_, DL_BlockData(kBuildingSounderBlock, 2, 0.0, 0.0, 0.0));
    dxf_.writeCircle(dw_, DL_CircleData(0, 0, 0, r), onLayer("0"));
    dxf_.writeLine(dw_, DL_LineData(-r, 0, 0, r, 0, 0), onLayer("0"));
    dxf_.writeLine(dw_, DL_LineData(0, -r, 0, 0, r, 0), onLayer("0"));
    // Written group by group, so the order matters: each 100 marker opens a part of the entity,
    // and the groups after it belong to that part. Both texts start at x = r and are r high, in
    // the plan's units.
    const auto attdef = [&](const char* tag, const char* prompt, double y, int flags) {
        dw_.entity("ATTDEF");
        dw_.dxfString(100, "AcDbEntity");
        dw_.dxfString(8, "0");
        dw_.dxfString(100, "AcDbText");
        dw_.coord(10, r, y);
        dw_.dxfReal(40, r);
        dw_.dxfString(1, "");
        dw_.dxfString(100, "AcDbAttributeDefinition");
        dw_.dxfString(3, dxf::dxfString(prompt));
        dw_.dxfString(2, tag);
        dw_.dxfInt(70, flags);
    };
    attdef("N", "Номер оповещателя", r, 0);
    // Text of height r with its baseline at -2r reaches up to -r, just below the circle. room()
    // repeats this offset and the number's for the attributes of each insert, so the two places
    // must change together.
    attdef(kSounderRoomTag, "Помещение", -2 * r, 1);  // invisible
    dxf_.writeEndBlock(dw_, kBuildingSounderBlock);
    // The blocks section has to end before write opens the entities section.
    dw_.sectionEnd();
}

// Requires a placed room, as the placement is read unchecked; placedShapes lets only such rooms
// through. Positions are worked out in the room's metres and converted last, so offsets turn with
// the room.
void BuildingWriter::room(const Room& room, const RoomShapes& shapes, const RoomLabel& label) {
    const RoomFrame frame(*room.placement, units_);
    const auto at = [&](Point p) {
        const PlanPoint q = frame(p.x, p.y);
        return Point{q.x, q.y};
    };
    // dxflib takes an insert's angle in degrees, a text's in radians.
    const double angle = room.placement->angle;
    const double radians = angle * (std::numbers::pi / 180);
    if (shapes.outline) {
        Polyline contour;
        for (const Point& p : contourOf(shapes)) {
            contour.push_back(at(p));
        }
        polyline(kBuildingRoomLayer, contour, true);
    }
    // In metres here, unlike r in blocks(), which is already in the plan's units; hence the factor
    // perMetre_ wherever a size is written.
    const double r = kSymbolRadius;
    const std::string name = dxf::dxfString(room.name);
    for (std::size_t i = 0; i < shapes.sounders.size(); ++i) {
        const Point p = at(shapes.sounders[i]);
        // The scale is 1 because the block is already drawn in the plan's units. The insert, its
        // flag 66, the attributes and the SEQEND form one sequence. A group written straight to
        // dw_ belongs to the entity written last, so no other entity may come in between.
        dxf_.writeInsert(
            dw_, DL_InsertData(kBuildingSounderBlock, p.x, p.y, 0, 1, 1, 1, angle, 1, 1, 0, 0),
            onLayer(kBuildingSoundersLayer));
        dw_.dxfInt(66, 1);  // attributes follow
        // The same offsets as in the block's attribute definitions, taken in the room's frame
        // before the conversion.
        const Point number = at({shapes.sounders[i].x + r, shapes.sounders[i].y + r});
        const Point roomTag = at({shapes.sounders[i].x + r, shapes.sounders[i].y - 2 * r});
        dxf_.writeAttribute(
            dw_,
            DL_AttributeData(number.x, number.y, 0, 0, 0, 0, r * perMetre_, 1, 0, 0, 0, "N",
                             dxf::dxfString(shapes.numbers[i]), "Standard", radians),
            onLayer(kBuildingSoundersLayer));
        dxf_.writeAttribute(dw_,
                            DL_AttributeData(roomTag.x, roomTag.y, 0, 0, 0, 0, r * perMetre_, 1, 0,
                                             0, 0, kSounderRoomTag, name, "Standard", radians),
                            onLayer(kBuildingSoundersLayer));
        // The room's name is there for programs, not to be seen.
        dw_.dxfInt(70, 1);
        // The symbol counts with its radius, not just its centre.
        drawn_.add(p, r * perMetre_);
        dw_.entity("SEQEND");
        dw_.dxfString(100, "AcDbEntity");
        dw_.dxfString(8, kBuildingSoundersLayer);
        // Only the number's box widens the extents; the invisible room name does not.
        text(frame, {shapes.sounders[i].x + r, shapes.sounders[i].y + r}, r, shapes.numbers[i]);
    }
    // Zero for rooms with wall sounders and for rooms without a layout, which get no circles.
    if (shapes.circle > 0) {
        for (const Point& s : shapes.sounders) {
            const Point c = at(s);
            dxf_.writeCircle(dw_, DL_CircleData(c.x, c.y, 0, frame.length(shapes.circle)),
                             onLayer(kBuildingZonesLayer));
            drawn_.add(c, frame.length(shapes.circle));
        }
    }
    // Left open, unlike the room's contour.
    for (const Polyline& zone : shapes.zones) {
        Polyline placed;
        placed.reserve(zone.size());
        for (const Point& p : zone) {
            placed.push_back(at(p));
        }
        polyline(kBuildingZonesLayer, placed, false);
    }
    // The name, the count and the status line inside the room, along X.
    for (const LabelLine& line : label.lines) {
        const Point where{line.at.x, line.at.y};
        const Point p = at(where);
        dxf_.writeText(dw_,
                       DL_TextData(p.x, p.y, 0, p.x, p.y, 0, line.height * perMetre_, 1, 0, 0, 0,
                                   dxf::dxfString(line.text), "Standard", radians),
                       onLayer(kBuildingRoomLayer));
        text(frame, where, line.height, line.text);
    }
}

// The entity's head states the number of vertices, so exactly that many coordinate pairs must
// follow it directly, with nothing else written between. The points are already in the plan's
// units, and the segments are straight.
void BuildingWriter::polyline(const char* layer, const Polyline& points, bool closed) {
    for (const Point& p : points) {
        drawn_.add(p);
    }
    dxf_.writePolyline(dw_, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0),
                       onLayer(layer));
    for (const Point& p : points) {
        dw_.dxfReal(10, p.x);
        dw_.dxfReal(20, p.y);
    }
}

// A text's box, from above, in the room's frame, into the drawing's
// extents.
void BuildingWriter::text(const RoomFrame& frame, Point at, double height,
                          const std::string& utf8) {
    dxf::Box box;
    dxf::addText(box, at, height, utf8);
    // All four corners are needed because the room may be turned. For a 1 by 1 box at 45 degrees,
    // two opposite corners alone can give a width of 0, while the box is about 1.41 wide.
    for (const Point& corner : {Point{box.left, box.bottom}, Point{box.right, box.bottom},
                                Point{box.right, box.top}, Point{box.left, box.top}}) {
        const PlanPoint q = frame(corner.x, corner.y);
        drawn_.add({q.x, q.y});
    }
}

}  // namespace

// The unit codes of the DXF header variable $INSUNITS. A value outside the enum falls through to
// millimetres, the same unit that buildingDxf takes when there is no plan.
int insUnitsOf(PlanUnits units) {
    switch (units) {
        case PlanUnits::Inches:
            return 1;
        case PlanUnits::Feet:
            return 2;
        case PlanUnits::Millimetres:
            return 4;
        case PlanUnits::Centimetres:
            return 5;
        case PlanUnits::Metres:
            return 6;
    }
    return 4;
}

// No names give an empty string, so there is no message to show; two rooms A and B end the
// sentence with «A», «B» and a full stop.
std::string unplacedRoomsText(const std::vector<std::string>& names) {
    if (names.empty()) {
        return {};
    }
    std::string text = "Не размещены на плане (введены вручную), в чертёж не вошли: ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "«" : ", «") + names[i] + "»";
    }
    return text + ".";
}

namespace {

// The placed rooms and their shapes, calculated on all hardware threads;
// nothing when cancelled.
struct PlacedShapes {
    // Pointers into project.rooms: the project must outlive this struct and its rooms must not be
    // added to or removed meanwhile. rooms, indices and shapes run in parallel; unplaced stands
    // apart.
    std::vector<const Room*> rooms;
    // Positions in project.rooms, needed because unplaced rooms are skipped: with only rooms 0 and
    // 2 placed this is {0, 2}.
    std::vector<std::size_t> indices;
    std::vector<RoomShapes> shapes;
    std::vector<std::string> unplaced;
};

std::optional<PlacedShapes> placedShapes(const Project& project, const NumberFormat& format,
                                         std::optional<double> economicalMargin,
                                         const WorkControl& control) {
    PlacedShapes placed;
    for (std::size_t i = 0; i < project.rooms.size(); ++i) {
        const Room& room = project.rooms[i];
        // Without a plan every room counts as unplaced, even one that has a placement. Later code
        // relies on this when it reads project.plan for a placed room without checking.
        if (room.placement && project.plan) {
            placed.rooms.push_back(&room);
            placed.indices.push_back(i);
        } else {
            placed.unplaced.push_back(room.name);
        }
    }
    // Sized before the threads start: each call writes its own element alone, so no lock is needed
    // and the vector does not move under them.
    placed.shapes.resize(placed.rooms.size());
    // An atomic: the rooms done, counted by every thread.
    std::atomic<std::size_t> done{0};
    const auto count = static_cast<double>(placed.rooms.size());
    forEveryRoom(
        placed.rooms.size(),
        [&](std::size_t i) {
            placed.shapes[i] = shapesOf(*placed.rooms[i], format, economicalMargin);
            // The incremented value is taken in the same atomic step, so no two threads report the
            // same share: four rooms give 0.25, 0.5, 0.75 and 1. The reports themselves may arrive
            // out of order.
            control.report(static_cast<double>(++done) / count);
        },
        control.cancel);
    // After a cancel some shapes may still be empty, so the whole result is dropped instead of
    // passing for finished rooms.
    if (control.cancelled()) {
        return std::nullopt;
    }
    return placed;
}

}  // namespace

// A cancelled run returns with no bytes and only the flag set. Cancelling acts on the calculation
// alone; once the shapes are there, the writing runs to its end.
BuildingDrawing buildingDxf(const Project& project, const NumberFormat& format,
                            std::optional<double> economicalMargin, const WorkControl& control) {
    BuildingDrawing drawing;
    std::optional<PlacedShapes> placed = placedShapes(project, format, economicalMargin, control);
    if (!placed) {
        drawing.cancelled = true;
        return drawing;
    }
    // Without a plan no room is placed, so the unit then only labels a drawing without rooms.
    const PlanUnits units = project.plan ? project.plan->units : PlanUnits::Millimetres;
    drawing.bytes = BuildingWriter(units).write(placed->rooms, placed->shapes);
    drawing.placedRooms = placed->rooms.size();
    drawing.unplaced = std::move(placed->unplaced);
    return drawing;
}

// Nothing means cancelled, while an empty list means that no room is placed; callers must tell the
// two apart.
std::optional<std::vector<FloorRoom>> floorRooms(const Project& project, const NumberFormat& format,
                                                 std::optional<double> economicalMargin,
                                                 const WorkControl& control) {
    std::optional<PlacedShapes> placed = placedShapes(project, format, economicalMargin, control);
    if (!placed) {
        return std::nullopt;
    }
    std::vector<FloorRoom> rooms;
    rooms.reserve(placed->rooms.size());
    for (std::size_t i = 0; i < placed->rooms.size(); ++i) {
        const Room& room = *placed->rooms[i];
        const RoomShapes& shapes = placed->shapes[i];
        const RoomFrame frame(*room.placement, project.plan->units);
        FloorRoom floor;
        floor.index = placed->indices[i];
        if (shapes.outline) {
            // The contour is made only for a room with known sides, so its absence says that there
            // is nothing to outline.
            floor.contour.emplace();
            for (const Point& p : contourOf(shapes)) {
                floor.contour->push_back(frame(p.x, p.y));
            }
        }
        floor.sounders.reserve(shapes.sounders.size());
        for (const Point& p : shapes.sounders) {
            floor.sounders.push_back(frame(p.x, p.y));
        }
        // In the plan's units like the points, not in metres.
        floor.circleRadius = frame.length(shapes.circle);
        floor.name = room.name;
        floor.status = shapes.status;
        rooms.push_back(std::move(floor));
    }
    return rooms;
}

}  // namespace sp
