// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/dxf_plan.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/level_lines.h"
#include "drawing/wall_plan.h"
#include "drawing/wall_shapes.h"
#include "exchange/dxf_writing.h"

namespace sp {

namespace {

using dxf::addText;
using dxf::Box;
using dxf::dxfString;
using dxf::DxfText;
using dxf::LayerEntry;
using dxf::Point;
using dxf::Polyline;
using dxf::writeSpaceBlocks;
using dxf::writeTables;

constexpr int kByLayer = 256;

// The nearest of the colour index's greys, for readers that ignore true
// colour.
int nearestGreyIndex(Rgb grey) {
    struct IndexGrey {
        int index;
        int level;
    };
    constexpr IndexGrey kGreys[] = {{250, 51},  {251, 91}, {8, 128},  {252, 132},
                                    {253, 173}, {9, 192},  {254, 214}};
    int best = kGreys[0].index;
    int bestGap = 256;
    for (const IndexGrey& g : kGreys) {
        const int gap = std::abs(g.level - grey.r);
        if (gap < bestGap) {
            best = g.index;
            bestGap = gap;
        }
    }
    return best;
}

int trueColor(Rgb c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

DL_Attributes onLayer(const char* layer, int color = kByLayer, int color24 = -1) {
    return DL_Attributes(layer, color, color24, -1, "BYLAYER");
}

class PlanDrawing {
public:
    explicit PlanDrawing(const Calculation& calc) : calc_(calc), st_(calc.state()) {}

    std::string write();

private:
    void tables();
    void blocks();
    void entities();
    void room();
    void sounders();
    void ceilingZones();
    void wallZonesAndLevels();
    void title();
    void text(const char* layer, double x, double y, double height, std::string_view utf8);
    void line(const char* layer, Point from, Point to);
    void circle(const char* layer, Point centre, double radius);
    void polyline(const DL_Attributes& attributes, const Polyline& points, bool closed);
    // A length given in pixels of the window's plan, in metres.
    double px(double pixels) const { return pixels / st_.kof; }
    Point sounder(int row) const { return {calc_.cellValue(1, row), calc_.cellValue(2, row)}; }

    const Calculation& calc_;
    const CalcState& st_;
    DL_Dxf dxf_;
    DxfText dw_;
    Box drawn_;  // every entity of the model space
    // Whether a block's entities are being written, which the box leaves
    // out: an insert adds its own.
    bool inBlock_ = false;
};

std::string PlanDrawing::write() {
    return writeDrawing(
        dxf_, dw_,
        [this] {
            tables();
            blocks();
            entities();
        },
        6, true, drawn_);  // metres
}

constexpr LayerEntry kLayers[] = {
    {kRoomLayer, "Помещение: контур, оси координат, строка состояния"},
    {kSoundersLayer, "Оповещатели с номерами"},
    {kZonesLayer, "Зоны покрытия оповещателей"},
    {kLevelsLayer, "Линии равного уровня настенных оповещателей"},
};

void PlanDrawing::tables() {
    writeTables(dxf_, dw_, kLayers, kSounderBlock);
}

void PlanDrawing::blocks() {
    writeSpaceBlocks(dxf_, dw_);

    // The sounder's symbol, on layer 0 so that it takes the insert's layer,
    // with the number's attribute to its upper right.
    constexpr double r = kSounderSymbolRadius;
    dxf_.writeBlock(dw_, DL_BlockData(kSounderBlock, 2, 0.0, 0.0, 0.0));
    inBlock_ = true;
    circle("0", {0, 0}, r);
    line("0", {-r, 0}, {r, 0});
    line("0", {0, -r}, {0, r});
    inBlock_ = false;
    dw_.entity("ATTDEF");
    dw_.dxfString(100, "AcDbEntity");
    dw_.dxfString(8, "0");
    dw_.dxfString(100, "AcDbText");
    dw_.coord(10, r, r);
    dw_.dxfReal(40, r);
    dw_.dxfString(1, "");
    dw_.dxfString(100, "AcDbAttributeDefinition");
    dw_.dxfString(3, dxfString("Номер оповещателя"));
    dw_.dxfString(2, kSounderNumberTag);
    dw_.dxfInt(70, 0);
    dxf_.writeEndBlock(dw_, kSounderBlock);
    dw_.sectionEnd();
}

void PlanDrawing::entities() {
    dw_.sectionEntities();
    if (calc_.drawn()) {
        room();
        sounders();
        if (calc_.mounting() == Mounting::Ceiling) {
            ceilingZones();
        } else {
            wallZonesAndLevels();
        }
        title();
    } else {
        text(kRoomLayer, 0, 0, 0.25, calc_.status());
    }
    dw_.sectionEnd();
}

// The status line above the room and above everything drawn beyond it (a
// ceiling circle reaches past the wall, a number past its sounder), so that
// no line crosses it whatever the reader draws first; and written last, so
// that a reader that draws in order draws it on top.
void PlanDrawing::title() {
    text(kRoomLayer, 0, std::max(st_.b, drawn_.top) + px(8), px(12), calc_.status());
}

void PlanDrawing::room() {
    const double a = st_.a;
    const double b = st_.b;
    polyline(onLayer(kRoomLayer), {{0, 0}, {a, 0}, {a, b}, {0, b}}, true);

    // The axes where the window draws them, 20 px out from the room's
    // corner, their letters beside the tips: the window's pixels turned into
    // metres at its scale. The window's Y runs down the screen and CAD's up
    // it, so a letter's top edge in the window is its baseline here.
    const double o = px(-20);
    line(kRoomLayer, {o, o}, {px(40), o});
    line(kRoomLayer, {px(30), px(-23)}, {px(40), o});
    line(kRoomLayer, {px(40), o}, {px(30), px(-17)});
    text(kRoomLayer, px(30), px(-37), px(10), "X");
    line(kRoomLayer, {o, o}, {o, px(40)});
    line(kRoomLayer, {px(-23), px(30)}, {o, px(40)});
    line(kRoomLayer, {o, px(40)}, {px(-17), px(30)});
    text(kRoomLayer, px(-33), px(25), px(10), "Y");
}

void PlanDrawing::sounders() {
    const ResultTable& tab = calc_.table();
    const int rows = tab.rowCount() - 1;
    constexpr double r = kSounderSymbolRadius;
    for (int i = 1; i <= rows; ++i) {
        const Point p = sounder(i);
        dxf_.writeInsert(dw_, DL_InsertData(kSounderBlock, p.x, p.y, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                         onLayer(kSoundersLayer));
        dw_.dxfInt(66, 1);  // attributes follow
        dxf_.writeAttribute(
            dw_,
            DL_AttributeData(p.x + r, p.y + r, 0, 0, 0, 0, r, 1, 0, 0, 0, kSounderNumberTag,
                             dxfString(tab.cell(0, i)), "Standard", 0),
            onLayer(kSoundersLayer));
        drawn_.add(p, r);
        addText(drawn_, {p.x + r, p.y + r}, r, tab.cell(0, i));
        dw_.entity("SEQEND");
        dw_.dxfString(100, "AcDbEntity");
        dw_.dxfString(8, kSoundersLayer);
    }
}

void PlanDrawing::ceilingZones() {
    const int rows = calc_.table().rowCount() - 1;
    for (int i = 1; i <= rows; ++i) {
        const Point p = sounder(i);
        circle(kZonesLayer, p, st_.rP);
    }
}

void PlanDrawing::wallZonesAndLevels() {
    const std::vector<FramePoint> zone = zoneOutline(st_);
    const LevelLineTraces traces = levelLineTraces(st_);
    const int rows = calc_.table().rowCount() - 1;
    for (int i = 1; i <= rows; ++i) {
        const Point p = sounder(i);
        const SounderWalls walls = dxf::sounderWallsOfRow(calc_, i);
        if (walls.lines) {
            for (int r = 0; r < kLevelLines; ++r) {
                const Rgb grey = traces.greys[static_cast<std::size_t>(r)];
                const DL_Attributes attributes =
                    onLayer(kLevelsLayer, nearestGreyIndex(grey), trueColor(grey));
                for (const Polyline& part : dxf::placeOnWall(
                         st_, traces.lines[static_cast<std::size_t>(r)], *walls.lines, p)) {
                    polyline(attributes, part, false);
                }
            }
        }
        for (int w = 0; w < kWalls; ++w) {
            if ((walls.zones & (1 << w)) != 0) {
                for (const Polyline& part : dxf::placeOnWall(st_, zone, static_cast<Wall>(w), p)) {
                    polyline(onLayer(kZonesLayer), part, false);
                }
            }
        }
    }
}

void PlanDrawing::text(const char* layer, double x, double y, double height,
                       std::string_view utf8) {
    dxf_.writeText(
        dw_, DL_TextData(x, y, 0, x, y, 0, height, 1, 0, 0, 0, dxfString(utf8), "Standard", 0),
        onLayer(layer));
    addText(drawn_, {x, y}, height, utf8);
}

void PlanDrawing::line(const char* layer, Point from, Point to) {
    dxf_.writeLine(dw_, DL_LineData(from.x, from.y, 0, to.x, to.y, 0), onLayer(layer));
    if (!inBlock_) {
        drawn_.add(from);
        drawn_.add(to);
    }
}

void PlanDrawing::circle(const char* layer, Point centre, double radius) {
    dxf_.writeCircle(dw_, DL_CircleData(centre.x, centre.y, 0, radius), onLayer(layer));
    if (!inBlock_) {
        drawn_.add(centre, radius);
    }
}

void PlanDrawing::polyline(const DL_Attributes& attributes, const Polyline& points, bool closed) {
    for (const Point& p : points) {
        drawn_.add(p);
    }
    dxf_.writePolyline(dw_, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0),
                       attributes);
    // A light polyline's vertices have X and Y only.
    for (const Point& p : points) {
        dw_.dxfReal(10, p.x);
        dw_.dxfReal(20, p.y);
    }
}

}  // namespace

std::string planDxf(const Calculation& calc) {
    return PlanDrawing(calc).write();
}

}  // namespace sp
