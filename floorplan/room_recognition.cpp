// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/room_recognition.h"

#include "floorplan/placement_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace sp {

namespace {

const double kPi = std::acos(-1.0);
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

PlanImport recognizeRooms(const PlanDrawing& drawing, const PlanImportSettings& settings) {
    const std::set<std::string> chosen(settings.layers.begin(), settings.layers.end());
    const double metres = metresPerUnit(settings.units);
    const NumberFormat& format = settings.format;

    std::vector<const PlanContour*> contours;
    std::vector<Box> boxes;
    for (const PlanContour& c : drawing.contours) {
        if (chosen.contains(c.layer)) {
            contours.push_back(&c);
            Box box;
            for (const PlanPoint& p : c.points) {
                box.add(p);
            }
            boxes.push_back(box);
        }
    }
    const ContourGrid grid(contours, boxes);
    std::vector<double> areas(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        areas[i] = std::abs(signedArea(contours[i]->points)) * metres * metres;
    }

    // Each text names the smallest contour it lies in.
    std::vector<std::vector<const PlanText*>> texts(contours.size());
    for (const PlanText& text : drawing.texts) {
        if (!chosen.contains(text.layer)) {
            continue;
        }
        std::optional<std::size_t> smallest;
        grid.near(text.at, [&](std::size_t i) {
            // A contour of thousands of vertices is no room, and would make
            // every text's test as long: it gets no name.
            if (contours[i]->points.size() <= kMostNamedVertices &&
                inside(contours[i]->points, text.at) &&
                (!smallest || areas[i] < areas[*smallest])) {
                smallest = i;
            }
        });
        if (smallest) {
            texts[*smallest].push_back(&text);
        }
    }
    std::vector<std::string> names(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // In reading order: top to bottom, then left to right.
        std::stable_sort(texts[i].begin(), texts[i].end(),
                         [](const PlanText* a, const PlanText* b) {
                             return a->at.y != b->at.y ? a->at.y > b->at.y : a->at.x < b->at.x;
                         });
        for (const PlanText* t : texts[i]) {
            names[i] += (names[i].empty() ? "" : " ") + t->text;
        }
    }

    std::vector<std::optional<Rectangle>> rectangles(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!contours[i]->arcs && areas[i] >= kLeastRoomArea) {
            rectangles[i] = rectangleOf(contours[i]->points);
        }
    }
    // A rectangle inside another, larger one (or an equal one drawn before
    // it), corners included to the millimetre, is no room of its own.
    const double tolerance = 0.001 / metres;
    std::vector<std::optional<std::size_t>> nestedIn(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!rectangles[i]) {
            continue;
        }
        const Rectangle& r = *rectangles[i];
        PlanPoint centre{0, 0};
        for (const PlanPoint& p : r.corners) {
            centre = {centre.x + p.x / 4, centre.y + p.y / 4};
        }
        grid.near(centre, [&](std::size_t j) {
            if (j == i || nestedIn[i] || !rectangles[j] ||
                !(areas[j] > areas[i] || (areas[j] == areas[i] && j < i))) {
                return;
            }
            const Rectangle& outer = *rectangles[j];
            const PlanPoint ux = directionOf(outer.angle);
            const bool holds = std::all_of(r.corners.begin(), r.corners.end(), [&](PlanPoint p) {
                const PlanPoint d = minus(p, outer.origin);
                const double u = dot(d, ux);
                const double v = cross(ux, d);
                return u >= -tolerance && u <= outer.length + tolerance && v >= -tolerance &&
                       v <= outer.width + tolerance;
            });
            if (holds) {
                nestedIn[i] = j;
            }
        });
    }

    PlanImport result;
    std::vector<Room> named = settings.existing;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!names[i].empty()) {
            named.push_back(Room{names[i], {}});
        }
    }
    std::size_t unnamed = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (rectangles[i] && !nestedIn[i] && names[i].empty()) {
            ++unnamed;
        }
    }
    const std::vector<std::string> newNames = newRoomNames(named, unnamed);
    std::size_t nextName = 0;

    for (std::size_t i = 0; i < contours.size(); ++i) {
        const std::string area = shown(areas[i], format) + " м²";
        const auto problem = [&](const std::string& reason) {
            std::string name = names[i];
            if (name.empty()) {
                const PlanPoint p = contours[i]->points.front();
                name = "без названия, у точки (" + shown(p.x, format) + "; " + shown(p.y, format) +
                       ")";
            }
            result.problems.push_back({std::move(name), reason});
        };
        if (contours[i]->arcs) {
            problem("контур с дугами, площадь " + area);
        } else if (areas[i] < kLeastRoomArea) {
            problem("площадь " + area + " меньше " + formatReal(kLeastRoomArea, format) + " м²");
        } else if (!rectangles[i]) {
            problem("контур не прямоугольный, площадь " + area);
        } else if (nestedIn[i]) {
            const std::size_t j = *nestedIn[i];
            problem("контур лежит внутри контура помещения" +
                    (names[j].empty() ? std::string() : " «" + names[j] + "»") + ", площадь " +
                    area);
        } else {
            const Rectangle& r = *rectangles[i];
            Room room;
            room.name = names[i].empty() ? newNames[nextName++] : names[i];
            room.inputs = settings.defaults;
            room.inputs.length = formatReal(std::round(r.length * metres * 1000) / 1000, format);
            room.inputs.width = formatReal(std::round(r.width * metres * 1000) / 1000, format);
            room.placement = RoomPlacement{r.origin.x, r.origin.y, r.angle};
            result.rooms.push_back(std::move(room));
        }
    }
    return result;
}

}  // namespace sp
