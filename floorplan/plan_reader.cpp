// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/plan_reader.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "floorplan/drawing_text.h"
#include "project/bounded_file.h"

namespace sp {

namespace {

// A group's value is at most this long: dxflib keeps some in buffers of
// DL_DXF_MAXLINE characters.
constexpr std::size_t kMaxValueLength = 1000;
static_assert(kMaxValueLength < DL_DXF_MAXLINE);
// Coordinates, scales and angles past this are no drawing's.
constexpr double kMaxMagnitude = 1e15;

std::string inQuotes(std::string_view name) {
    return "«" + std::string(name) + "»";
}

struct Fault {
    std::string message;
};

// What a group's value must be for dxflib.
enum class Kind { Text, Real, Integer };

// The groups of the objects that the rooms need, by code, and what each
// holds. Every other group is left out, and so is every other object.
struct ObjectRule {
    std::string_view type;
    std::initializer_list<std::pair<int, Kind>> groups;
};
const ObjectRule kObjects[] = {
    {"LAYER", {{2, Kind::Text}, {70, Kind::Integer}}},
    {"BLOCK",
     {{2, Kind::Text},
      {8, Kind::Text},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {70, Kind::Integer}}},
    {"ENDBLK", {}},
    {"LWPOLYLINE",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {90, Kind::Integer},
      {70, Kind::Integer},
      {10, Kind::Real},
      {20, Kind::Real},
      {42, Kind::Real},
      {38, Kind::Real},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
    {"POLYLINE",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {66, Kind::Integer},
      {70, Kind::Integer},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
    {"VERTEX",
     {{8, Kind::Text},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {42, Kind::Real},
      {70, Kind::Integer}}},
    {"SEQEND", {}},
    {"INSERT",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {2, Kind::Text},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {41, Kind::Real},
      {42, Kind::Real},
      {43, Kind::Real},
      {50, Kind::Real},
      {70, Kind::Integer},
      {71, Kind::Integer},
      {44, Kind::Real},
      {45, Kind::Real},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
    {"TEXT",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {1, Kind::Text},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {11, Kind::Real},
      {21, Kind::Real},
      {31, Kind::Real},
      {40, Kind::Real},
      {50, Kind::Real},
      {72, Kind::Integer},
      {73, Kind::Integer},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
    {"MTEXT",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {1, Kind::Text},
      {3, Kind::Text},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {40, Kind::Real},
      {41, Kind::Real},
      {71, Kind::Integer},
      {72, Kind::Integer},
      {50, Kind::Real},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
};
// The header's variables that the rooms need.
const std::set<std::string, std::less<>> kVariables = {"$ACADVER", "$DWGCODEPAGE", "$INSUNITS"};

const ObjectRule* ruleOf(std::string_view type) {
    for (const ObjectRule& rule : kObjects) {
        if (rule.type == type) {
            return &rule;
        }
    }
    return nullptr;
}

std::optional<Kind> kindOf(const ObjectRule& rule, int code) {
    for (const auto& [c, kind] : rule.groups) {
        if (c == code) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string realText(double value) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// A value as dxflib reads it best: a real or an integer in its shortest
// text, nothing when it is no such number.
std::optional<std::string> normalised(std::string_view value, Kind kind) {
    value = trimmed(value);
    if (kind == Kind::Text) {
        return std::string(value);
    }
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number) ||
        std::abs(number) > kMaxMagnitude) {
        return std::nullopt;
    }
    if (kind == Kind::Integer) {
        if (number != std::floor(number) || std::abs(number) > 2'000'000'000) {
            return std::nullopt;
        }
        return std::to_string(static_cast<long long>(number));
    }
    return realText(number);
}

// --- What dxflib hands over, kept as the file has it -------------------------

struct Transform {
    // x' = a x + b y + e, y' = c x + d y + f
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PlanPoint operator()(PlanPoint p) const {
        return {a * p.x + b * p.y + e, c * p.x + d * p.y + f};
    }
    // This after inner.
    Transform after(const Transform& inner) const {
        return {a * inner.a + b * inner.c,     a * inner.b + b * inner.d,
                c * inner.a + d * inner.c,     c * inner.b + d * inner.d,
                a * inner.e + b * inner.f + e, c * inner.e + d * inner.f + f};
    }
};

// A drawing's object coordinate system about -Z mirrors X.
const Transform kMirrorX{-1, 0, 0, 1, 0, 0};

struct RawContour {
    std::string layer;
    std::vector<PlanPoint> points;
    bool closed = false;
    bool arcs = false;
    bool mirrored = false;
};

struct RawText {
    std::string layer;
    PlanPoint at;
    std::string text;
    bool mtext = false;
    bool mirrored = false;
};

struct RawInsert {
    std::string layer;
    std::string block;
    PlanPoint at;
    double sx = 1, sy = 1, angle = 0;
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    bool mirrored = false;
};

struct Items {
    std::vector<RawContour> contours;
    std::vector<RawText> texts;
    std::vector<RawInsert> inserts;
};

struct Block {
    PlanPoint base;
    Items items;
};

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
            pending_->arcs = pending_->arcs || (data.bulge != 0 && std::isfinite(data.bulge));
            bulges_.push_back(data.bulge);
        }
    }
    void endSequence() override { flush(); }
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
        contour.arcs = std::any_of(bulges_.begin(), bulges_.end(),
                                   [](double b) { return b != 0 && std::isfinite(b); });
        bulges_.clear();
        if (contour.closed && contour.points.size() >= 3) {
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

// --- The scanner -----------------------------------------------------------

struct Group {
    int code;
    std::string value;
    std::size_t line;  // of the code, from 1
};

class Scanner {
public:
    Scanner(std::string_view bytes, std::string_view fileName, Collector& collector)
        : bytes_(bytes), name_(fileName), collector_(collector) {}

    std::optional<Fault> run();

private:
    std::optional<std::string_view> nextLine() {
        if (at_ >= bytes_.size()) {
            return std::nullopt;
        }
        const std::size_t end = bytes_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
        std::string_view line = bytes_.substr(at_, stop - at_);
        at_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        ++line_;
        return line;
    }
    Fault notDxf(const std::string& why) const {
        return {"Файл " + inQuotes(name_) + " не является чертежом DXF: " + why + "."};
    }
    Fault damaged(const std::string& why) const {
        return {"Чертёж " + inQuotes(name_) + " повреждён: " + why + "."};
    }
    Fault tooLarge(const std::string& why) const {
        return {"Чертёж " + inQuotes(name_) + " слишком велик: " + why + "."};
    }
    // Groups for dxflib, which reads them as a file's lines: it keeps the
    // group being read in members that its handlers of light polylines and
    // MTEXT chunks read, so it takes them through its reader of streams.
    void feed(int code, const std::string& value) {
        text_ += std::to_string(code);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    // dxflib reads the groups fed so far.
    void sync() {
        stream_.str(text_);
        stream_.clear();
        while (stream_.peek() != std::char_traits<char>::eof()) {
            dxf_.readDxfGroups(stream_, &collector_);
        }
        text_.clear();
    }
    std::optional<Fault> finishObject();
    std::optional<Fault> feedObject();

    std::string_view bytes_;
    std::string_view name_;
    Collector& collector_;
    DL_Dxf dxf_;
    std::string text_;
    std::istringstream stream_;
    std::size_t at_ = 0;
    std::size_t line_ = 0;

    // The object being gathered: its type, its groups and whether it lies
    // in paper space.
    std::string type_;
    std::vector<Group> groups_;
    std::size_t objectLine_ = 0;
    std::string section_;
    bool sectionNamed_ = false;
    std::size_t objects_ = 0;
    std::size_t sections_ = 0;
    // The vertices that follow the last POLYLINE.
    std::size_t vertices_ = 0;
    // The header's variable being gathered, if one that the rooms need.
    std::string variable_;
};

std::optional<Fault> Scanner::run() {
    // dxflib sets up its reading in its reader of whole streams.
    std::istringstream nothing;
    dxf_.in(nothing, &collector_);
    while (true) {
        const auto codeLine = nextLine();
        if (!codeLine) {
            break;
        }
        const std::size_t codeAt = line_;
        const std::string_view codeText = trimmed(*codeLine);
        int code = -1;
        const auto [end, ec] =
            std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (codeText.empty() || ec != std::errc() || end != codeText.data() + codeText.size() ||
            code < 0 || code > 1071) {
            if (codeText.empty() && at_ >= bytes_.size()) {
                break;  // a blank last line
            }
            return notDxf("в строке " + std::to_string(codeAt) +
                          " ожидается код группы — целое число от 0 до 1071");
        }
        const auto valueLine = nextLine();
        if (!valueLine) {
            return damaged("он обрывается после строки " + std::to_string(codeAt));
        }
        if (valueLine->size() > kMaxValueLength) {
            return notDxf("строка " + std::to_string(line_) + " длиннее " +
                          std::to_string(kMaxValueLength) + " знаков");
        }
        std::string value(trimmed(*valueLine));

        if (code == 0) {
            if (auto fault = finishObject()) {
                return fault;
            }
            if (++objects_ > kMaxPlanObjects) {
                return tooLarge("в нём больше " + std::to_string(kMaxPlanObjects) + " объектов");
            }
            type_ = value;
            groups_.clear();
            objectLine_ = codeAt;
            if (type_ == "EOF") {
                break;
            }
            continue;
        }
        if (type_ == "SECTION" && code == 2 && !sectionNamed_) {
            section_ = value;
            sectionNamed_ = true;
            ++sections_;
            continue;
        }
        if (section_ == "HEADER" && type_ == "SECTION") {
            // The header's variables: "9 $NAME" and their values.
            if (code == 9) {
                variable_ = kVariables.contains(value) ? value : std::string();
                if (!variable_.empty()) {
                    feed(9, value);
                    sync();
                }
            } else if (!variable_.empty()) {
                const Kind kind = code == 70 ? Kind::Integer : Kind::Text;
                const auto normal = normalised(value, kind);
                if (!normal) {
                    return damaged("в строке " + std::to_string(line_) + " " + inQuotes(value) +
                                   " не является целым числом");
                }
                feed(code, *normal);
                sync();
            }
            continue;
        }
        const ObjectRule* rule = ruleOf(type_);
        if (rule == nullptr) {
            continue;
        }
        const auto kind = kindOf(*rule, code);
        if (!kind) {
            continue;
        }
        auto normal = normalised(value, *kind);
        if (!normal) {
            return damaged("в строке " + std::to_string(line_) + " " + inQuotes(value) +
                           " не является числом");
        }
        groups_.push_back({code, std::move(*normal), line_});
    }
    if (auto fault = finishObject()) {
        return fault;
    }
    if (sections_ == 0) {
        return notDxf("в нём нет ни одного раздела (SECTION)");
    }
    // The last object is complete once another begins.
    feed(0, "EOF");
    sync();
    collector_.flush();
    return std::nullopt;
}

std::optional<Fault> Scanner::finishObject() {
    if (type_.empty()) {
        return std::nullopt;
    }
    if (type_ == "SECTION") {
        // The header's variables end with the section; the last one is
        // complete once another group 0 begins.
        sectionNamed_ = false;
        variable_.clear();
        feed(0, "SECTION");
        sync();
        return std::nullopt;
    }
    if (type_ == "ENDSEC") {
        section_.clear();
        feed(0, "ENDSEC");
        sync();
        return std::nullopt;
    }
    const ObjectRule* rule = ruleOf(type_);
    const bool drawn = section_ == "ENTITIES" || section_ == "BLOCKS";
    const bool table = section_ == "TABLES" && type_ == "LAYER";
    if (rule == nullptr || (!drawn && !table) || (table && type_ != "LAYER") ||
        (drawn && type_ == "LAYER")) {
        // dxflib completes the object before this one on any group 0; this
        // one it must not take.
        feed(0, "SKIPPED");
        sync();
        return std::nullopt;
    }
    return feedObject();
}

std::optional<Fault> Scanner::feedObject() {
    bool paper = false;
    for (const Group& g : groups_) {
        if (g.code == 67) {
            paper = g.value != "0";
        }
    }
    if (type_ == "POLYLINE") {
        vertices_ = 0;
    } else if (type_ == "VERTEX" && ++vertices_ > kMaxPolylineVertices) {
        return tooLarge("у полилинии перед строкой " + std::to_string(objectLine_) + " больше " +
                        std::to_string(kMaxPolylineVertices) + " вершин");
    }
    // The object before this one is completed by this group 0; this one by
    // the next, and in paper space or not as its own groups say.
    feed(0, type_);
    sync();
    collector_.setPaperSpace(paper);
    if (type_ != "LWPOLYLINE") {
        for (const Group& g : groups_) {
            if (g.code != 67) {
                feed(g.code, g.value);
            }
        }
        return std::nullopt;
    }
    // A light polyline's vertices, each as X, Y and bulge in that order and
    // counted in advance: dxflib keeps them in an array of the count it is
    // given, and writes a bulge that comes before the first X, or a vertex
    // past the count, outside it.
    struct Vertex {
        std::string x, y = "0", bulge = "0";
    };
    std::vector<Vertex> points;
    for (const Group& g : groups_) {
        if (g.code == 10) {
            if (points.size() == kMaxPolylineVertices) {
                return tooLarge("у полилинии в строке " + std::to_string(objectLine_) + " больше " +
                                std::to_string(kMaxPolylineVertices) + " вершин");
            }
            points.push_back({g.value});
        } else if ((g.code == 20 || g.code == 42) && !points.empty()) {
            (g.code == 20 ? points.back().y : points.back().bulge) = g.value;
        } else if (g.code != 20 && g.code != 42 && g.code != 90 && g.code != 67) {
            feed(g.code, g.value);
        }
    }
    feed(90, std::to_string(points.size()));
    for (const Vertex& v : points) {
        feed(10, v.x);
        feed(20, v.y);
        feed(42, v.bulge);
    }
    return std::nullopt;
}

// --- Drawing out the blocks ------------------------------------------------

class Expander {
public:
    Expander(const Collector& collector, std::string_view fileName, DrawingEncoding encoding)
        : collector_(collector), name_(fileName), encoding_(encoding) {}

    std::optional<Fault> expand(PlanDrawing& drawing) {
        return place(collector_.modelSpace, Transform{}, nullptr, 0, drawing);
    }

    std::string decoded(const std::string& raw) {
        auto [it, added] = decoded_.try_emplace(raw);
        if (added) {
            it->second = decodeDrawingString(raw, encoding_);
        }
        return it->second;
    }

private:
    std::optional<Fault> tooLarge(const std::string& why) const {
        return Fault{"Чертёж " + inQuotes(name_) + " слишком велик: " + why + "."};
    }

    // Items drawn through transform; layer is the outermost reference's, if
    // they lie in one.
    std::optional<Fault> place(const Items& items, const Transform& transform,
                               const std::string* layer, int depth, PlanDrawing& drawing) {
        for (const RawContour& raw : items.contours) {
            if (++itemCount_ > kMaxPlanItems ||
                (vertexCount_ += raw.points.size()) > kMaxPlanVertices) {
                return tooLarge("со вставками блоков в нём больше " +
                                std::to_string(kMaxPlanItems) + " контуров и текстов или " +
                                std::to_string(kMaxPlanVertices) + " вершин");
            }
            const Transform t = raw.mirrored ? transform.after(kMirrorX) : transform;
            PlanContour contour;
            contour.layer = decoded(layer != nullptr ? *layer : raw.layer);
            contour.arcs = raw.arcs;
            contour.points.reserve(raw.points.size());
            for (const PlanPoint& p : raw.points) {
                contour.points.push_back(t(p));
            }
            drawing.contours.push_back(std::move(contour));
        }
        for (const RawText& raw : items.texts) {
            if (++itemCount_ > kMaxPlanItems) {
                return tooLarge("со вставками блоков в нём больше " +
                                std::to_string(kMaxPlanItems) + " контуров и текстов");
            }
            const Transform t = raw.mirrored ? transform.after(kMirrorX) : transform;
            const std::string text = decoded(raw.text);
            drawing.texts.push_back({decoded(layer != nullptr ? *layer : raw.layer), t(raw.at),
                                     raw.mtext ? plainMText(text) : plainText(text)});
        }
        for (const RawInsert& insert : items.inserts) {
            const auto block = collector_.blocks.find(insert.block);
            if (block == collector_.blocks.end()) {
                continue;
            }
            if (depth == kMaxBlockDepth) {
                return Fault{"Чертёж " + inQuotes(name_) + " не прочитан: блоки вложены глубже " +
                             std::to_string(kMaxBlockDepth) +
                             " уровней (или блок вставлен сам в себя)."};
            }
            const double radians = insert.angle * std::acos(-1.0) / 180;
            const double cs = std::cos(radians);
            const double sn = std::sin(radians);
            for (int row = 0; row < insert.rows; ++row) {
                for (int column = 0; column < insert.columns; ++column) {
                    if (++itemCount_ > kMaxPlanItems) {
                        return tooLarge("со вставками блоков в нём больше " +
                                        std::to_string(kMaxPlanItems) + " контуров и текстов");
                    }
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

    const Collector& collector_;
    std::string_view name_;
    DrawingEncoding encoding_;
    std::unordered_map<std::string, std::string> decoded_;
    std::size_t itemCount_ = 0;
    std::size_t vertexCount_ = 0;
};

bool finite(PlanPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

std::optional<PlanUnits> unitsOfInsUnits(int code) {
    switch (code) {
        case 1:
            return PlanUnits::Inches;
        case 2:
            return PlanUnits::Feet;
        case 4:
            return PlanUnits::Millimetres;
        case 5:
            return PlanUnits::Centimetres;
        case 6:
            return PlanUnits::Metres;
        default:
            return std::nullopt;
    }
}

PlanRead readPlan(std::string_view bytes, std::string_view fileName) {
    if (bytes.size() > kMaxPlanFileBytes) {
        return {std::nullopt, fileTooLargeText(fileName, kMaxPlanFileBytes)};
    }
    if (bytes.starts_with("AutoCAD Binary DXF")) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " — двоичный DXF, а SounderPlan читает текстовый. Сохраните "
                                  "чертёж в программе САПР как DXF в текстовом виде (ASCII) и "
                                  "откройте его снова."};
    }
    if (bytes.size() >= 6 && bytes.starts_with("AC1") &&
        std::all_of(bytes.begin() + 3, bytes.begin() + 6,
                    [](char c) { return c >= '0' && c <= '9'; })) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " — чертёж DWG, а SounderPlan читает DXF. Сохраните его в "
                                  "программе САПР как DXF и откройте файл DXF."};
    }
    if (trimmed(bytes).find_first_not_of("\r\n \t") == std::string_view::npos) {
        return {std::nullopt, "Файл " + inQuotes(fileName) + " пуст."};
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " не является чертежом DXF: в нём есть двоичные данные."};
    }

    auto collector = std::make_unique<Collector>();
    Scanner scanner(bytes, fileName, *collector);
    if (auto fault = scanner.run()) {
        return {std::nullopt, std::move(fault->message)};
    }

    PlanDrawing drawing;
    if (collector->insUnits) {
        drawing.units = unitsOfInsUnits(*collector->insUnits);
    }
    Expander expander(*collector, fileName,
                      drawingEncoding(collector->acadVersion, collector->codePage));
    if (auto fault = expander.expand(drawing)) {
        return {std::nullopt, std::move(fault->message)};
    }
    // Points that no number gave (dxflib's default for a missing
    // alignment point) are dropped with their object.
    std::erase_if(drawing.contours, [](const PlanContour& c) {
        return !std::all_of(c.points.begin(), c.points.end(), finite);
    });
    std::erase_if(drawing.texts, [](const PlanText& t) { return !finite(t.at) || t.text.empty(); });

    std::map<std::string, std::size_t> counts;
    for (const PlanContour& c : drawing.contours) {
        ++counts[c.layer];
    }
    std::set<std::string> listed;
    for (const std::string& raw : collector->layers) {
        std::string name = expander.decoded(raw);
        if (listed.insert(name).second) {
            drawing.layers.push_back({name, counts[name]});
        }
    }
    for (const auto& [name, count] : counts) {
        if (listed.insert(name).second) {
            drawing.layers.push_back({name, count});
        }
    }
    return {std::move(drawing), {}};
}

PlanRead loadPlan(const std::filesystem::path& path) {
    FileBytes file = readBoundedFile(path, kMaxPlanFileBytes);
    if (!file.bytes) {
        return {std::nullopt, std::move(file.error)};
    }
    return readPlan(*file.bytes, displayName(path));
}

}  // namespace sp
