// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/dxf_scanner.h"

#include <charconv>
#include <cmath>
#include <set>
#include <variant>

namespace sp::plan_reading {

namespace {

// A group's value is at most this long: dxflib keeps some in buffers of
// DL_DXF_MAXLINE characters.
constexpr std::size_t kMaxValueLength = 1000;
static_assert(kMaxValueLength < DL_DXF_MAXLINE);
// Coordinates, scales and angles past this are no drawing's.
constexpr double kMaxMagnitude = 1e15;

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
    {"CIRCLE",
     {{8, Kind::Text},
      {67, Kind::Integer},
      {10, Kind::Real},
      {20, Kind::Real},
      {30, Kind::Real},
      {40, Kind::Real},
      {210, Kind::Real},
      {220, Kind::Real},
      {230, Kind::Real}}},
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

}  // namespace

std::optional<Fault> Scanner::run() {
    // dxflib sets up its reading in its reader of whole streams.
    std::istringstream nothing;
    dxf_.in(nothing, &collector_);
    while (true) {
        std::variant<Group, Fault, std::monostate> next = nextGroup();
        if (auto* fault = std::get_if<Fault>(&next)) {
            return std::move(*fault);
        }
        auto* group = std::get_if<Group>(&next);
        if (group == nullptr) {
            break;
        }
        if (group->code == 0) {
            if (auto fault = beginObject(*group)) {
                return fault;
            }
            if (type_ == "EOF") {
                break;
            }
        } else if (auto fault = take(*group)) {
            return fault;
        }
    }
    return finish();
}

std::variant<Group, Fault, std::monostate> Scanner::nextGroup() {
    const auto codeLine = nextLine();
    if (!codeLine) {
        return std::monostate{};
    }
    const std::size_t codeAt = line_;
    const std::string_view codeText = trimmed(*codeLine);
    int code = -1;
    const auto [end, ec] =
        std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (codeText.empty() || ec != std::errc() || end != codeText.data() + codeText.size() ||
        code < 0 || code > 1071) {
        if (codeText.empty() && at_ >= bytes_.size()) {
            return std::monostate{};  // a blank last line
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
    return Group{code, std::string(trimmed(*valueLine)), codeAt};
}

std::optional<Fault> Scanner::beginObject(const Group& group) {
    if (auto fault = finishObject()) {
        return fault;
    }
    if (++objects_ > kMaxPlanObjects) {
        return tooLarge("в нём больше " + std::to_string(kMaxPlanObjects) + " объектов");
    }
    type_ = group.value;
    groups_.clear();
    objectLine_ = group.line;
    return std::nullopt;
}

std::optional<Fault> Scanner::take(Group group) {
    const std::size_t valueLine = group.line + 1;
    if (type_ == "SECTION" && group.code == 2 && !sectionNamed_) {
        section_ = group.value;
        sectionNamed_ = true;
        ++sections_;
        return std::nullopt;
    }
    if (section_ == "HEADER" && type_ == "SECTION") {
        // The header's variables: "9 $NAME" and their values.
        if (group.code == 9) {
            variable_ = kVariables.contains(group.value) ? group.value : std::string();
            if (!variable_.empty()) {
                feed(9, group.value);
                sync();
            }
        } else if (!variable_.empty()) {
            const Kind kind = group.code == 70 ? Kind::Integer : Kind::Text;
            const auto normal = normalised(group.value, kind);
            if (!normal) {
                return damaged("в строке " + std::to_string(valueLine) + " " +
                               inQuotes(group.value) + " не является целым числом");
            }
            feed(group.code, *normal);
            sync();
        }
        return std::nullopt;
    }
    const ObjectRule* rule = ruleOf(type_);
    if (rule == nullptr) {
        return std::nullopt;
    }
    const auto kind = kindOf(*rule, group.code);
    if (!kind) {
        return std::nullopt;
    }
    auto normal = normalised(group.value, *kind);
    if (!normal) {
        return damaged("в строке " + std::to_string(valueLine) + " " + inQuotes(group.value) +
                       " не является числом");
    }
    group.value = std::move(*normal);
    groups_.push_back(std::move(group));
    return std::nullopt;
}

std::optional<Fault> Scanner::finish() {
    if (auto fault = finishObject()) {
        return fault;
    }
    if (sections_ == 0) {
        return notDxf("в нём нет ни одного раздела (SECTION)");
    }
    // A drawing ends with its last section closed and then EOF: one cut
    // short anywhere would give some of its rooms as if they were all.
    if (type_ != "EOF" || !section_.empty()) {
        return damaged("он обрывается после строки " + std::to_string(line_));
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

}  // namespace sp::plan_reading
