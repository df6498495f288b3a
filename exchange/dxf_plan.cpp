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
#include <tuple>
#include <utility>
#include <vector>

#include "drawing/level_lines.h"
#include "drawing/wall_plan.h"
#include "drawing/wall_shapes.h"
#include "project/text_encoding.h"

namespace sp {

namespace {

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

// UTF-8 text as a DXF string in the drawing's code page: a character beyond
// it becomes the \U+XXXX escape that CAD programs read, a line break a space
// (a DXF string is one line).
std::string dxfString(std::string_view utf8) {
    std::string line(utf8);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return encodeCp1251(line, [](char32_t c) {
        char hex[8];
        const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c), 16).ptr;
        std::string digits(hex, end);
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char d) { return d >= 'a' ? static_cast<char>(d - 32) : d; });
        return "\\U+" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
    });
}

constexpr int kByLayer = 256;
constexpr int kWhiteOrBlack = 7;  // CAD's foreground colour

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

// A character's advance in ems, from above: the widest letter of its class
// in Arial, the drawing's text style, and in DejaVu Sans, which readers
// without Arial draw with.
double advance(char32_t c) {
    constexpr std::u32string_view kNarrow = U" .,:;'!|iljIftr";
    constexpr std::u32string_view kWide = U"mwжмшщыюф";
    constexpr std::u32string_view kWidest = U"MWЖМШЩЫЮФД";
    if (kNarrow.find(c) != std::u32string_view::npos) {
        return 0.42;
    }
    if (kWidest.find(c) != std::u32string_view::npos) {
        return 1.15;
    }
    if (kWide.find(c) != std::u32string_view::npos || (c >= U'A' && c <= U'Z') ||
        (c >= U'А' && c <= U'Я') || c == U'Ё') {
        return 1;
    }
    if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я') ||
        c == U'ё' || c == U'-' || c == U'(' || c == U')' || c == U'°' || c == U'«' || c == U'»') {
        return 0.72;
    }
    return 1.15;
}

// A text's box from above. CAD programs make a text's height the height of
// its capitals (0,716 em in Arial), LibreOffice Draw the em, which gives a
// narrower text. Accents and descenders reach half the height above the
// capitals and below the baseline.
void addText(Box& box, Point at, double height, std::string_view utf8) {
    constexpr double kCapitalHeight = 0.716;  // em
    double ems = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        ems += advance(nextCharacter(utf8, i));
    }
    box.add({at.x, at.y - height / 2});
    box.add({at.x + ems * height / kCapitalHeight, at.y + height * 3 / 2});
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
        if (part.size() >= 2) {
            parts.push_back(std::move(part));
        }
        part.clear();
    };
    const auto add = [&](Point p) {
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
            if (denominator == 0) {
                visible = visible && numerator >= 0;
                return;
            }
            const double t = numerator / denominator;
            if (denominator < 0 && t > t0) {
                t0 = t;
                edge0 = which;
            } else if (denominator > 0 && t < t1) {
                t1 = t;
                edge1 = which;
            }
        };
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
        if (edge1 >= 0) {
            flush();
        }
    }
    flush();
    return parts;
}

class PlanDrawing {
public:
    explicit PlanDrawing(const Calculation& calc) : calc_(calc), st_(calc.state()) {}

    std::string write();

private:
    void header();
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
    // The header names the drawing's extents, known once every entity is
    // written: it is written last, to a text of its own that goes first. It
    // takes no handles, so the other sections' handles stay as they are.
    tables();
    blocks();
    entities();
    dxf_.writeObjects(dw_);
    dxf_.writeObjectsEnd(dw_);
    dw_.dxfEOF();
    std::string rest = dw_.take();
    header();
    return dw_.take() + rest;
}

void PlanDrawing::header() {
    dxf_.writeHeader(dw_);
    dw_.dxfString(9, "$DWGCODEPAGE");
    dw_.dxfString(3, "ANSI_1251");
    dw_.dxfString(9, "$INSUNITS");
    dw_.dxfInt(70, 6);  // metres
    dw_.dxfString(9, "$MEASUREMENT");
    dw_.dxfInt(70, 1);  // metric
    // The extents and limits enclose every entity: readers that fit the
    // drawing to its page take them (LibreOffice Draw crops a drawing to
    // what it guesses without them, and loads none of only a text).
    for (const auto& [name, corner, z] :
         {std::tuple{"$EXTMIN", Point{drawn_.left, drawn_.bottom}, true},
          std::tuple{"$EXTMAX", Point{drawn_.right, drawn_.top}, true},
          std::tuple{"$LIMMIN", Point{drawn_.left, drawn_.bottom}, false},
          std::tuple{"$LIMMAX", Point{drawn_.right, drawn_.top}, false}}) {
        dw_.dxfString(9, name);
        dw_.dxfReal(10, corner.x);
        dw_.dxfReal(20, corner.y);
        if (z) {
            dw_.dxfReal(30, 0);
        }
    }
    dw_.sectionEnd();
}

struct LayerSpec {
    const char* name;
    const char* description;
};
constexpr LayerSpec kLayers[] = {
    {kRoomLayer, "Помещение: контур, оси координат, строка состояния"},
    {kSoundersLayer, "Оповещатели с номерами"},
    {kZonesLayer, "Зоны покрытия оповещателей"},
    {kLevelsLayer, "Линии равного уровня настенных оповещателей"},
};
// The application whose extended data holds a layer's description.
constexpr const char* kLayerDescriptionApp = "AcAecLayerStandard";

void PlanDrawing::tables() {
    dw_.sectionTables();
    dxf_.writeVPort(dw_);

    dw_.tableLinetypes(3);
    dxf_.writeLinetype(dw_, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf_.writeLinetype(dw_, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf_.writeLinetype(dw_, DL_LinetypeData("CONTINUOUS", "", 0, 0, 0.0));
    dw_.tableEnd();

    dw_.tableLayers(1 + static_cast<int>(std::size(kLayers)));
    dxf_.writeLayer(dw_, DL_LayerData("0", 0), onLayer("0", kWhiteOrBlack));
    for (const LayerSpec& layer : kLayers) {
        dxf_.writeLayer(dw_, DL_LayerData(layer.name, 0), onLayer(layer.name, kWhiteOrBlack));
        dw_.dxfString(1001, kLayerDescriptionApp);
        dw_.dxfString(1000, "");
        dw_.dxfString(1000, dxfString(layer.description));
    }
    dw_.tableEnd();

    // Arial has the Cyrillic letters that the texts need.
    dw_.tableStyle(1);
    dxf_.writeStyle(dw_, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "arial.ttf", ""));
    dw_.tableEnd();

    dxf_.writeView(dw_);
    dxf_.writeUcs(dw_);

    dw_.tableAppid(2);
    dxf_.writeAppid(dw_, "ACAD");
    dxf_.writeAppid(dw_, kLayerDescriptionApp);
    dw_.tableEnd();

    dxf_.writeDimStyle(dw_, 1, 1, 1, 1, 1);

    dxf_.writeBlockRecord(dw_);
    dxf_.writeBlockRecord(dw_, kSounderBlock);
    dw_.tableEnd();
    dw_.sectionEnd();
}

void PlanDrawing::blocks() {
    dw_.sectionBlocks();
    for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf_.writeBlock(dw_, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
        dxf_.writeEndBlock(dw_, space);
    }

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
    const auto place = [&](const std::vector<FramePoint>& frame, Wall wall, Point at) {
        Polyline points;
        points.reserve(frame.size());
        for (const FramePoint& f : frame) {
            const RoomPoint q = roomPointOf(wall, at.x, at.y, f);
            points.push_back({q.x, q.y});
        }
        return clipToRoom(points, st_.a, st_.b);
    };
    // An alternative layout knows the way each of its sounders points.
    const std::vector<Placement>* facings = calc_.alternative() ? &calc_.placements() : nullptr;
    for (int i = 1; i <= rows; ++i) {
        const Point p = sounder(i);
        const auto row = static_cast<std::size_t>(i - 1);
        const bool known = facings != nullptr && row < facings->size();
        // The walls are the window's: by exact equality of the read-back
        // position (a corner's lines taking the end wall's), unless known.
        const SounderWalls walls =
            sounderWalls(p.x, p.y, st_.a, st_.b, known ? &(*facings)[row].facing : nullptr);
        if (walls.lines) {
            for (int r = 0; r < kLevelLines; ++r) {
                const Rgb grey = traces.greys[static_cast<std::size_t>(r)];
                const DL_Attributes attributes =
                    onLayer(kLevelsLayer, nearestGreyIndex(grey), trueColor(grey));
                for (const Polyline& part :
                     place(traces.lines[static_cast<std::size_t>(r)], *walls.lines, p)) {
                    polyline(attributes, part, false);
                }
            }
        }
        for (int w = 0; w < kWalls; ++w) {
            if ((walls.zones & (1 << w)) != 0) {
                for (const Polyline& part : place(zone, static_cast<Wall>(w), p)) {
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
