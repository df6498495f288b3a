// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/room_recognition.h"

#include "floorplan/placement_transform.h"
#include "model/polygon.h"
#include "model/text_counting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace sp {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kMostNamedVertices = 1000;

double degrees(double radians) {
    return radians * 180 / kPi;
}

PlanPoint minus(PlanPoint a, PlanPoint b) {
    return {a.x - b.x, a.y - b.y};
}
double cross(PlanPoint a, PlanPoint b) {
    return a.x * b.y - a.y * b.x;
}
double dot(PlanPoint a, PlanPoint b) {
    return a.x * b.x + a.y * b.y;
}
double norm(PlanPoint a) {
    return std::hypot(a.x, a.y);
}

// Twice the signed area, positive counterclockwise.
double signedArea(const std::vector<PlanPoint>& points) {
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanPoint& p = points[i];
        const PlanPoint& q = points[(i + 1) % points.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

// The turn from direction u to direction v, degrees, counterclockwise
// positive.
double turn(PlanPoint u, PlanPoint v) {
    return degrees(std::atan2(cross(u, v), dot(u, v)));
}

// An angle to a billionth of a degree, which moves a point 100 m away by
// less than 2 nm: the trace that a drawing's rounded coordinates leave in a
// round angle goes.
double snapped(double angle) {
    return std::round(angle * 1e9) / 1e9 + 0.0;
}

struct Rectangle {
    PlanPoint origin;
    double angle = 0;   // of X, degrees
    double length = 0;  // along X, plan units
    double width = 0;
    std::vector<PlanPoint> corners;  // counterclockwise
};

std::optional<Rectangle> rectangleOf(std::vector<PlanPoint> points) {
    double scale = 0;
    for (const PlanPoint& p : points) {
        scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
    }
    const double same = scale * 1e-12;
    // Repeated vertices count once, vertices on a straight side not at all:
    // one pass keeps the corners so far on a stack, in time linear in the
    // vertices however many a contour has.
    const auto straight = [&](PlanPoint a, PlanPoint b, PlanPoint c) {
        const PlanPoint in = minus(b, a);
        const PlanPoint out = minus(c, b);
        return norm(in) <= same || norm(out) <= same ||
               std::abs(turn(in, out)) < kStraightTolerance;
    };
    std::vector<PlanPoint> corners;
    corners.reserve(std::min<std::size_t>(points.size(), 16));
    for (const PlanPoint& p : points) {
        if (!corners.empty() && norm(minus(p, corners.back())) <= same) {
            continue;
        }
        while (corners.size() >= 2 && straight(corners[corners.size() - 2], corners.back(), p)) {
            corners.pop_back();
        }
        corners.push_back(p);
        if (corners.size() > 64) {
            return std::nullopt;  // no rectangle has that many corners
        }
    }
    // Where the contour closes.
    for (bool changed = true; changed && corners.size() >= 3;) {
        const std::size_t n = corners.size();
        changed = true;
        if (straight(corners[n - 2], corners[n - 1], corners[0])) {
            corners.pop_back();
        } else if (straight(corners[n - 1], corners[0], corners[1])) {
            corners.erase(corners.begin());
        } else {
            changed = false;
        }
    }
    points = std::move(corners);
    if (points.size() != 4) {
        return std::nullopt;
    }
    if (signedArea(points) < 0) {
        std::reverse(points.begin(), points.end());
    }
    PlanPoint edges[4];
    double lengths[4];
    for (std::size_t i = 0; i < 4; ++i) {
        edges[i] = minus(points[(i + 1) % 4], points[i]);
        lengths[i] = norm(edges[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(turn(edges[i], edges[(i + 1) % 4]) - 90) > kAngleTolerance) {
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const double sine = cross(edges[i], edges[i + 2]) / (lengths[i] * lengths[i + 2]);
        if (std::abs(sine) > kParallelTolerance) {
            return std::nullopt;
        }
    }
    // X along the longer pair, from the corner that has the room on its left.
    const std::size_t pair = lengths[1] + lengths[3] > lengths[0] + lengths[2] ? 1 : 0;
    std::size_t along = pair;
    double angle = snapped(degrees(std::atan2(edges[pair].y, edges[pair].x)));
    if (angle <= -90 || angle > 90) {
        along = pair + 2;
        angle = snapped(degrees(std::atan2(edges[along].y, edges[along].x)));
        if (angle <= -90 || angle > 90) {
            // Sides nearly but not quite parallel, on either side of the
            // vertical: X runs back along the first.
            angle = snapped(degrees(std::atan2(-edges[pair].y, -edges[pair].x)));
        }
    }
    Rectangle r;
    r.origin = points[along];
    r.angle = angle;
    r.length = (lengths[pair] + lengths[pair + 2]) / 2;
    r.width = (lengths[1 - pair] + lengths[3 - pair]) / 2;
    r.corners = std::move(points);
    return r;
}

bool inside(const std::vector<PlanPoint>& polygon, PlanPoint p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PlanPoint& a = polygon[i];
        const PlanPoint& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

struct Box {
    double left = std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();
    void add(PlanPoint p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    bool holds(PlanPoint p) const {
        return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
    }
};

// The contours that may hold a point, found by a grid over their boxes.
class ContourGrid {
public:
    ContourGrid(const std::vector<const PlanContour*>& contours, const std::vector<Box>& boxes)
        : boxes_(boxes) {
        for (const Box& b : boxes) {
            all_.left = std::min(all_.left, b.left);
            all_.right = std::max(all_.right, b.right);
            all_.bottom = std::min(all_.bottom, b.bottom);
            all_.top = std::max(all_.top, b.top);
        }
        side_ = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::sqrt(static_cast<double>(contours.size()))), 1, 512);
        cells_.resize(side_ * side_);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto [c0, r0] = cellOf({boxes[i].left, boxes[i].bottom});
            const auto [c1, r1] = cellOf({boxes[i].right, boxes[i].top});
            if ((c1 - c0 + 1) * (r1 - r0 + 1) > cells_.size() / 4 + 1) {
                large_.push_back(i);
                continue;
            }
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    cells_[r * side_ + c].push_back(i);
                }
            }
        }
    }

    template <typename Visit>
    void near(PlanPoint p, Visit visit) const {
        for (const std::size_t i : large_) {
            if (boxes_[i].holds(p)) {
                visit(i);
            }
        }
        if (!all_.holds(p)) {
            return;
        }
        const auto [c, r] = cellOf(p);
        for (const std::size_t i : cells_[r * side_ + c]) {
            if (boxes_[i].holds(p)) {
                visit(i);
            }
        }
    }

private:
    std::pair<std::size_t, std::size_t> cellOf(PlanPoint p) const {
        const auto index = [&](double v, double low, double high) {
            if (!(high > low)) {
                return std::size_t{0};
            }
            const double t = (v - low) / (high - low) * static_cast<double>(side_);
            return static_cast<std::size_t>(std::clamp(t, 0.0, static_cast<double>(side_ - 1)));
        };
        return {index(p.x, all_.left, all_.right), index(p.y, all_.bottom, all_.top)};
    }

    const std::vector<Box>& boxes_;
    Box all_;
    std::size_t side_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
    std::vector<std::size_t> large_;
};

// A shaped room: the smallest rectangle around its contour, in the plan's
// units, and its outline in that rectangle's metres.
struct Shape {
    Frame frame;
    Polygon outline;
};

// Why a contour that is no rectangle is no room either; nothing when it is
// a shaped room.
enum class Unshaped { TooManyVertices, Crossing, NoArea };

std::string unshapedReason(Unshaped why) {
    switch (why) {
        case Unshaped::TooManyVertices:
            return "контур из более чем " + std::to_string(kMostOutlineVertices) +
                   " вершин (с дугами, разбитыми на хорды)";
        case Unshaped::Crossing:
            return "стороны контура пересекаются";
        case Unshaped::NoArea:
            break;
    }
    return "контур не образует многоугольника";
}

// A length or area as the user reads it, to 0,01 at most.
std::string shown(double value, const NumberFormat& format) {
    return formatReal(std::round(value * 100) / 100, format);
}

}  // namespace

std::vector<std::string> busiestLayers(const PlanDrawing& drawing) {
    std::size_t most = 0;
    for (const PlanLayer& layer : drawing.layers) {
        most = std::max(most, layer.closedContours);
    }
    std::vector<std::string> layers;
    for (const PlanLayer& layer : drawing.layers) {
        if (most > 0 && layer.closedContours == most) {
            layers.push_back(layer.name);
        }
    }
    return layers;
}

namespace {

// What makes a room of this size unlikely, the drawing's units perhaps
// wrong; nothing for a likely one.
std::optional<std::string> unlikelySize(double longest, double area, const NumberFormat& format) {
    std::string what;
    if (longest > kLongestLikelySide) {
        what = "сторона " + shown(longest, format) + " м длиннее " +
               formatReal(kLongestLikelySide, format) + " м";
    } else if (area > kLargestLikelyArea) {
        what = "площадь " + shown(area, format) + " м² больше " +
               formatReal(kLargestLikelyArea, format) + " м²";
    } else {
        return std::nullopt;
    }
    return what + ": проверьте единицы чертежа";
}

std::set<std::string> foldedLayers(const std::vector<std::string>& layers) {
    std::set<std::string> folded;
    for (const std::string& layer : layers) {
        folded.insert(lowerCase(layer));
    }
    return folded;
}

// The rooms of the contours on the chosen layers, found in phases: the
// contours chosen with their boxes and areas, their names from the texts
// inside them, their rectangles, the rectangles nested in others, and then
// each contour as a room or as a problem with its reason.
class Recognition {
public:
    Recognition(const PlanDrawing& drawing, const PlanImportSettings& settings)
        : drawing_(drawing),
          settings_(settings),
          chosen_(foldedLayers(settings.layers)),
          nameLayers_(foldedLayers(settings.nameLayers)),
          metres_(metresPerUnit(settings.units)) {
        chooseContours();
        grid_.emplace(contours_, boxes_);
        nameContours();
        findRectangles();
        findShapes();
        findNested();
        findOutlines();
    }

    PlanImport result() const;

private:
    void chooseContours();
    std::vector<PlanPoint> chorded(const PlanContour& c) const;
    void nameContours();
    void findRectangles();
    void findShapes();
    void findNested();
    void findOutlines();
    // Whether the text is on a layer that may name rooms besides the room
    // layers.
    bool namesRooms(const PlanText& text) const;
    // Whether contour i may be a room: a room's area, three vertices or more.
    bool roomSized(std::size_t i) const {
        return areas_[i] >= kLeastRoomArea && contours_[i]->points.size() >= 3;
    }
    // Whether contour i is a room's unless it lies in another's.
    bool roomShaped(std::size_t i) const { return rectangles_[i] || shapes_[i]; }
    // The problem of contour i: its name (or where it is) and the reason.
    PlanProblem problem(std::size_t i, const std::string& reason) const;

    const PlanDrawing& drawing_;
    const PlanImportSettings& settings_;
    const std::set<std::string> chosen_;      // in lower case: CAD's layers ignore it
    const std::set<std::string> nameLayers_;  // in lower case; empty for every layer
    const double metres_;
    std::vector<const PlanContour*> contours_;
    // Each contour's vertices, its arcs as chords.
    std::vector<std::vector<PlanPoint>> points_;
    std::vector<Box> boxes_;
    std::vector<double> areas_;  // m²
    std::optional<ContourGrid> grid_;
    std::vector<std::string> names_;
    std::vector<std::optional<Rectangle>> rectangles_;
    std::vector<std::optional<Shape>> shapes_;
    std::vector<Unshaped> unshaped_;
    std::vector<std::optional<std::size_t>> nestedIn_;
    // The contours that hold other rooms, as a building's outline does.
    std::vector<bool> holdsRooms_;
    // The contours too small for a room that hold a text: frames of tags.
    std::vector<bool> tagFrame_;
};

void Recognition::chooseContours() {
    for (const PlanContour& c : drawing_.contours) {
        if (chosen_.contains(lowerCase(c.layer))) {
            contours_.push_back(&c);
            points_.push_back(chorded(c));
            const std::vector<PlanPoint>& points = points_.back();
            Box box;
            for (const PlanPoint& p : points) {
                box.add(p);
            }
            boxes_.push_back(box);
            areas_.push_back(std::abs(signedArea(points)) * metres_ * metres_);
        }
    }
}

// The contour's vertices with each arc replaced by chords within kArcChordTolerance of
// it; past kMostOutlineVertices in all, the arcs stay chords of one side each
// and the contour too large a shape.
std::vector<PlanPoint> Recognition::chorded(const PlanContour& c) const {
    if (c.bulges.empty()) {
        return c.points;
    }
    std::vector<PlanPoint> points;
    const std::size_t n = c.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanPoint a = c.points[i];
        const PlanPoint b = c.points[(i + 1) % n];
        points.push_back(a);
        if (points.size() > kMostOutlineVertices) {
            return c.points;
        }
        const std::vector<Vertex> chords =
            arcChords({a.x, a.y}, {b.x, b.y}, c.bulges[i], kArcChordTolerance / metres_);
        for (std::size_t k = 0; k + 1 < chords.size(); ++k) {
            points.push_back({chords[k].x, chords[k].y});
        }
    }
    return points;
}

bool Recognition::namesRooms(const PlanText& text) const {
    const std::string layer = lowerCase(text.layer);
    return chosen_.contains(layer) || nameLayers_.empty() || nameLayers_.contains(layer);
}

// Each text names the smallest contour of a room's size it lies in: a
// frame drawn round a tag hands the tag on to the room around it. Texts on
// the room layers name a room; where a room has none, the texts on the
// other layers that may name rooms do (architects keep the names on a
// layer of their own). A contour's texts in reading order: top to bottom,
// then left to right.
void Recognition::nameContours() {
    std::vector<std::vector<const PlanText*>> own(contours_.size());
    std::vector<std::vector<const PlanText*>> other(contours_.size());
    tagFrame_.assign(contours_.size(), false);
    for (const PlanText& text : drawing_.texts) {
        if (!namesRooms(text)) {
            continue;
        }
        std::optional<std::size_t> smallest;
        std::optional<std::size_t> frame;
        grid_->near(text.at, [&](std::size_t i) {
            // A contour of thousands of vertices is no room, and would make
            // every text's test as long: it gets no name.
            if (points_[i].size() > kMostNamedVertices || !inside(points_[i], text.at)) {
                return;
            }
            std::optional<std::size_t>& which = roomSized(i) ? smallest : frame;
            if (!which || areas_[i] < areas_[*which]) {
                which = i;
            }
        });
        if (frame && contours_[*frame]->points.size() >= 3) {
            tagFrame_[*frame] = true;
        }
        if (smallest) {
            (chosen_.contains(lowerCase(text.layer)) ? own : other)[*smallest].push_back(&text);
        }
    }
    names_.resize(contours_.size());
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        std::vector<const PlanText*>& texts = own[i].empty() ? other[i] : own[i];
        std::stable_sort(texts.begin(), texts.end(), [](const PlanText* a, const PlanText* b) {
            return a->at.y != b->at.y ? a->at.y > b->at.y : a->at.x < b->at.x;
        });
        for (const PlanText* t : texts) {
            names_[i] += (names_[i].empty() ? "" : " ") + t->text;
        }
    }
}

void Recognition::findRectangles() {
    rectangles_.resize(contours_.size());
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (contours_[i]->bulges.empty() && roomSized(i)) {
            rectangles_[i] = rectangleOf(contours_[i]->points);
        }
    }
}

// Every other contour of a room's area whose sides do not cross is a
// shaped room. Its sides are checked pair by pair, so the drawing's shaped
// contours share a budget of such checks; past it, they are too complex.
void Recognition::findShapes() {
    shapes_.resize(contours_.size());
    unshaped_.resize(contours_.size(), Unshaped::NoArea);
    // Vertices within 2 mm are one: no two that stay apart are then one
    // millimetre of the outline, to which it is kept.
    const double same = 0.002 / metres_;
    std::uint64_t checks = 0;
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (rectangles_[i] || !roomSized(i)) {
            continue;
        }
        Polygon polygon;
        polygon.reserve(points_[i].size());
        for (const PlanPoint& p : points_[i]) {
            polygon.push_back({p.x, p.y});
        }
        polygon = cleaned(polygon, same, kStraightTolerance);
        if (polygon.size() > kMostOutlineVertices ||
            (checks += sidePairs(polygon.size())) > kMostSidePairs) {
            unshaped_[i] = Unshaped::TooManyVertices;
            continue;
        }
        const std::optional<Frame> frame = smallestFrame(polygon);
        if (!frame) {
            continue;
        }
        if (signedArea(polygon) < 0) {
            std::reverse(polygon.begin(), polygon.end());
        }
        Shape shape{*frame, {}};
        shape.frame.angle = snapped(shape.frame.angle);
        shape.outline.reserve(polygon.size());
        // Kept to the millimetre, as the room's sides are.
        const auto mm = [&](double units) {
            return std::round(units * metres_ * 1000) / 1000 + 0.0;
        };
        for (const Vertex& v : polygon) {
            const Vertex p = inFrame(shape.frame, v);
            shape.outline.push_back({mm(p.x), mm(p.y)});
        }
        // Checked as it is kept, so that what the project file holds reads
        // back.
        if (!isSimple(shape.outline)) {
            unshaped_[i] = Unshaped::Crossing;
            continue;
        }
        shapes_[i] = std::move(shape);
    }
}

// A rectangle inside another, larger one (or an equal one drawn before it),
// corners included to the millimetre, is no room of its own.
void Recognition::findNested() {
    const double tolerance = 0.001 / metres_;
    nestedIn_.resize(contours_.size());
    // Whether the point lies in room j, to the tolerance.
    const auto within = [&](std::size_t j, PlanPoint p) {
        if (const auto& outer = rectangles_[j]) {
            const PlanPoint ux = directionOf(outer->angle);
            const PlanPoint d = minus(p, outer->origin);
            const double u = dot(d, ux);
            const double v = cross(ux, d);
            return u >= -tolerance && u <= outer->length + tolerance && v >= -tolerance &&
                   v <= outer->width + tolerance;
        }
        const Shape& outer = *shapes_[j];
        const Vertex q = inFrame(outer.frame, {p.x, p.y});
        return distanceTo(outer.outline, {q.x * metres_, q.y * metres_}) <= 0.001;
    };
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (!roomShaped(i)) {
            continue;
        }
        const std::vector<PlanPoint>& vertices =
            rectangles_[i] ? rectangles_[i]->corners : points_[i];
        PlanPoint centre{0, 0};
        if (rectangles_[i]) {
            for (const PlanPoint& p : vertices) {
                centre = {centre.x + p.x / 4, centre.y + p.y / 4};
            }
        } else {
            centre = {(boxes_[i].left + boxes_[i].right) / 2,
                      (boxes_[i].bottom + boxes_[i].top) / 2};
        }
        // The smallest room around it.
        grid_->near(centre, [&](std::size_t j) {
            if (j == i || !roomShaped(j) ||
                !(areas_[j] > areas_[i] || (areas_[j] == areas_[i] && j < i)) ||
                (nestedIn_[i] && !(areas_[j] < areas_[*nestedIn_[i]]))) {
                return;
            }
            if (std::all_of(vertices.begin(), vertices.end(),
                            [&](PlanPoint p) { return within(j, p); })) {
                nestedIn_[i] = j;
            }
        });
    }
}

// A contour that holds two rooms or more is an outline round rooms (a
// building's, a wing's) and no room: the rooms in it are rooms. A room that
// holds a single contour (a column, a shaft, the same room drawn twice)
// stays a room, and the contour in it is none.
void Recognition::findOutlines() {
    std::vector<std::size_t> held(contours_.size());
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (nestedIn_[i]) {
            ++held[*nestedIn_[i]];
        }
    }
    holdsRooms_.assign(contours_.size(), false);
    for (std::size_t j = 0; j < contours_.size(); ++j) {
        holdsRooms_[j] = held[j] >= 2;
    }
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (nestedIn_[i] && holdsRooms_[*nestedIn_[i]]) {
            nestedIn_[i].reset();
        }
    }
}

PlanProblem Recognition::problem(std::size_t i, const std::string& reason) const {
    std::string name = names_[i];
    if (name.empty()) {
        const PlanPoint p = contours_[i]->points.front();
        const NumberFormat& format = settings_.format;
        name = "без названия, у точки (" + shown(p.x, format) + "; " + shown(p.y, format) + ")";
    }
    return {std::move(name), reason};
}

PlanImport Recognition::result() const {
    const NumberFormat& format = settings_.format;
    // The rooms without a name of their own get new ones, apart from the
    // names the project and the plan hold.
    std::vector<Room> named = settings_.existing;
    std::size_t unnamed = 0;
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        if (!names_[i].empty()) {
            named.push_back(Room{names_[i], {}});
        } else if (roomShaped(i) && !nestedIn_[i] && !holdsRooms_[i]) {
            ++unnamed;
        }
    }
    const std::vector<std::string> newNames = newRoomNames(named, unnamed);
    std::size_t nextName = 0;

    PlanImport result;
    for (std::size_t i = 0; i < contours_.size(); ++i) {
        const std::string area = shown(areas_[i], format) + " м²";
        if (contours_[i]->points.size() < 3) {
            result.problems.push_back(problem(i, "окружность, площадь " + area));
        } else if (tagFrame_[i]) {
            result.problems.push_back(
                problem(i, "рамка надписи: надпись отдана помещению вокруг, площадь " + area));
        } else if (!(areas_[i] >= kLeastRoomArea)) {
            result.problems.push_back(problem(
                i, "площадь " + area + " меньше " + formatReal(kLeastRoomArea, format) + " м²"));
        } else if (!roomShaped(i)) {
            result.problems.push_back(
                problem(i, unshapedReason(unshaped_[i]) + ", площадь " + area));
        } else if (holdsRooms_[i]) {
            result.problems.push_back(
                problem(i, "контур содержит другие помещения, площадь " + area));
        } else if (nestedIn_[i]) {
            const std::string& outer = names_[*nestedIn_[i]];
            result.problems.push_back(problem(
                i, "контур лежит внутри контура помещения" +
                       (outer.empty() ? std::string() : " «" + outer + "»") + ", площадь " + area));
        } else {
            Room room;
            room.name = names_[i].empty() ? newNames[nextName++] : names_[i];
            room.inputs = settings_.defaults;
            double length = 0;
            if (const auto& r = rectangles_[i]) {
                length = r->length;
                room.inputs.length =
                    formatReal(std::round(r->length * metres_ * 1000) / 1000, format);
                room.inputs.width =
                    formatReal(std::round(r->width * metres_ * 1000) / 1000, format);
                room.placement = RoomPlacement{r->origin.x, r->origin.y, r->angle};
            } else {
                const Shape& s = *shapes_[i];
                length = s.frame.length;
                room.inputs.length =
                    formatReal(std::round(s.frame.length * metres_ * 1000) / 1000, format);
                room.inputs.width =
                    formatReal(std::round(s.frame.width * metres_ * 1000) / 1000, format);
                room.inputs.outline = s.outline;
                room.placement = RoomPlacement{s.frame.origin.x, s.frame.origin.y, s.frame.angle};
            }
            if (auto unlikely = unlikelySize(length * metres_, areas_[i], format)) {
                result.warnings.emplace_back(result.rooms.size(), *std::move(unlikely));
            }
            result.rooms.push_back(std::move(room));
        }
    }
    return result;
}

}  // namespace

PlanImport recognizeRooms(const PlanDrawing& drawing, const PlanImportSettings& settings) {
    return Recognition(drawing, settings).result();
}

}  // namespace sp
