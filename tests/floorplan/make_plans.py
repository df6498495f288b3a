# SPDX-License-Identifier: GPL-3.0-or-later
"""Floor plans for the tests, drawn with ezdxf, and what each one holds.

make_plans.py FOLDER writes into FOLDER, for each plan, NAME.dxf and
NAME.json: the rooms that the plan's room layer holds (name, length and
width in metres as the user's texts with a comma, the origin in the plan's
units and the angle of X), the problems (name and the reason's first words)
and the count of closed contours on each layer. The rooms are drawn from
their frames here, independently of the reader: a room's corners are its
origin, origin + L·x, origin + L·x + W·y and origin + W·y with y = x turned
a quarter counterclockwise, written starting at another corner or clockwise
so that the reader must find the frame itself.

make_plans.py FOLDER large N writes large.dxf, N rooms of 6 × 4 m in a grid.
"""

import json
import math
import sys

import ezdxf

ROOMS = "Помещения"


def direction(deg):
    r = math.radians(deg)
    return math.cos(r), math.sin(r)


def corners(origin, length, width, angle):
    ux, uy = direction(angle)
    vx, vy = -uy, ux
    ox, oy = origin
    return [(ox, oy), (ox + length * ux, oy + length * uy),
            (ox + length * ux + width * vx, oy + length * uy + width * vy),
            (ox + width * vx, oy + width * vy)]


def metres_text(value):
    text = ("%.3f" % value).rstrip("0").rstrip(".")
    return text.replace(".", ",")


class Plan:
    def __init__(self, version, units_code, unit_metres, encoding=None):
        self.doc = ezdxf.new(version)
        if encoding:
            self.doc.encoding = encoding
        if units_code is not None:
            self.doc.header["$INSUNITS"] = units_code
        self.msp = self.doc.modelspace()
        self.unit = unit_metres
        self.rooms = []
        self.problems = []
        for layer in (ROOMS, "Стены", "Мебель"):
            self.doc.layers.add(layer)

    def polyline(self, points, layer=ROOMS, closed=True, old_style=False, space=None):
        space = space if space is not None else self.msp
        if old_style:
            space.add_polyline2d(points, close=closed, dxfattribs={"layer": layer})
        else:
            space.add_lwpolyline(points, close=closed, dxfattribs={"layer": layer})

    def text(self, text, at, layer=ROOMS, space=None):
        space = space if space is not None else self.msp
        space.add_text(text, dxfattribs={"layer": layer, "insert": at, "height": 0.2 / self.unit})

    def mtext(self, text, at, layer=ROOMS):
        self.msp.add_mtext(text, dxfattribs={"layer": layer, "insert": at,
                                             "char_height": 0.2 / self.unit})

    def room(self, name, origin, length_m, width_m, angle, start=0, clockwise=False,
             old_style=False, texts=None, mtext=None):
        """A room of length_m × width_m metres with its frame at origin and
        angle (-90 < angle <= 90), named by texts (drawn inside) or not."""
        pts = corners(origin, length_m / self.unit, width_m / self.unit, angle)
        pts = pts[start:] + pts[:start]
        if clockwise:
            pts = list(reversed(pts))
        self.polyline(pts, old_style=old_style)
        self.expect(name, origin, length_m, width_m, angle)
        centre = self.inside(origin, length_m, width_m, angle, 0.5, 0.5)
        for i, t in enumerate(texts or []):
            self.text(t, self.inside(origin, length_m, width_m, angle, 0.3, 0.7 - 0.2 * i))
        if mtext:
            self.mtext(mtext, centre)

    def inside(self, origin, length_m, width_m, angle, fx, fy):
        ux, uy = direction(angle)
        x, y = fx * length_m / self.unit, fy * width_m / self.unit
        return origin[0] + x * ux - y * uy, origin[1] + x * uy + y * ux

    def expect(self, name, origin, length_m, width_m, angle, area=None):
        """A room; a shaped one with the area of its outline, m²."""
        room = {"name": name, "length": metres_text(length_m), "width": metres_text(width_m),
                "origin": list(origin), "angle": angle}
        if area is not None:
            room["area"] = area
        self.rooms.append(room)

    def problem(self, name, reason):
        self.problems.append({"name": name, "reason": reason})

    def save(self, folder, name):
        self.doc.saveas(f"{folder}/{name}.dxf")
        def closed(e):
            return e.closed if e.dxftype() == "LWPOLYLINE" else e.is_closed

        counts = {}
        for e in self.msp.query("LWPOLYLINE POLYLINE"):
            if closed(e):
                counts[e.dxf.layer] = counts.get(e.dxf.layer, 0) + 1
        for ref in self.msp.query("INSERT"):
            block = self.doc.blocks[ref.dxf.name]
            n = sum(1 for e in block.query("LWPOLYLINE POLYLINE") if closed(e))
            counts[ref.dxf.layer] = counts.get(ref.dxf.layer, 0) + n
        with open(f"{folder}/{name}.json", "w", encoding="utf-8") as f:
            json.dump({"rooms": self.rooms, "problems": self.problems, "layers": counts},
                      f, ensure_ascii=False, indent=1)


def russian_r2000(folder):
    """Millimetres, R2000 in Windows-1251: every kind of room and problem."""
    p = Plan("R2000", 4, 0.001, encoding="cp1251")
    p.room("Кабинет 101", (0, 0), 6, 4, 0, texts=["Кабинет 101"])
    p.room("Зал заседаний", (20000, 0), 5, 3, 30, start=2,
           mtext="{\\fArial|b1|i0|c204;Зал}\\Pзаседаний")
    p.room("Коридор", (13000, 0), 7, 3, 90, clockwise=True, old_style=True, texts=["Коридор"])
    # A room turned by 137°: its X runs the other way along the long side.
    p.room("Архив", (40000, 10000), 8, 5, -43, start=1, texts=["Архив"])
    p.room("Кабинет 102", (0, 10000), 4.5, 3.25, 0, texts=["Кабинет", "102"])
    p.room("Помещение 1", (0, 20000), 3, 2.5, 0)
    p.room("А Б", (10000, 20000), 3, 3, 0)
    p.text("Б", (10000 + 2000, 20000 + 1500))
    p.text("А", (10000 + 500, 20000 + 1500))
    # Shaped rooms.
    p.polyline([(0, 30000), (6000, 30000), (6000, 33000), (3000, 33000), (3000, 36000),
                (0, 36000)])
    p.text("Холл", (1000, 31000))
    # An L: its frame is its box, 6 × 6 m, X along the drawing's X.
    p.expect("Холл", (0, 30000), 6, 6, 0, area=27)
    p.msp.add_lwpolyline([(10000, 30000, 0, 0, 0), (14000, 30000, 0, 0, 0.4),
                          (14000, 33000, 0, 0, 0), (10000, 33000, 0, 0, 0)],
                         format="xyseb", close=True, dxfattribs={"layer": ROOMS})
    p.text("Лестница", (11000, 31000))
    # The arc bulges 0,6 m out of its 3 m chord: a frame of 4,6 × 3 m, the
    # rectangle and the circle's segment.
    radius, turn = (1.5 ** 2 + 0.6 ** 2) / (2 * 0.6), 4 * math.atan(0.4)
    p.expect("Лестница", (10000, 30000), 4.6, 3, 0,
             area=12 + radius * radius / 2 * (turn - math.sin(turn)))
    # Block references are drawn out after the model space's own contours.
    # A block of one room and its name, inserted turned, and mirrored.
    block = p.doc.blocks.new("КОМНАТА")
    p.polyline([(0, 0), (4000, 0), (4000, 2500), (0, 2500)], layer="0", space=block)
    p.text("Склад", (1000, 1000), layer="0", space=block)
    p.msp.add_blockref("КОМНАТА", (60000, 0), dxfattribs={"layer": ROOMS, "rotation": 30})
    p.expect("Склад", (60000, 0), 4, 2.5, 30)
    p.msp.add_blockref("КОМНАТА", (70000, 0), dxfattribs={"layer": ROOMS, "xscale": -1})
    # Mirrored, the block's corner (0, 0) is its right end: X starts from its
    # corner at (66000, 0).
    p.expect("Склад", (66000, 0), 4, 2.5, 0)
    # Problems.
    p.polyline([(20000, 30000), (20500, 30000), (20500, 30500), (20000, 30500)])
    p.problem("без названия, у точки (20000; 30000)", "площадь 0,25 м² меньше 0,5 м²")
    p.polyline([(500, 500), (1500, 500), (1500, 1500), (500, 1500)])
    p.problem("без названия, у точки (500; 500)", "контур лежит внутри контура помещения «Кабинет 101»")
    # Ignored: an open polyline, walls, furniture and its name, paper space.
    p.polyline([(30000, 30000), (36000, 30000), (36000, 34000), (30000, 34000)], closed=False)
    p.polyline([(-200, -200), (6200, -200), (6200, 4200), (-200, 4200)], layer="Стены")
    p.polyline([(1000, 2000), (2000, 2000), (2000, 2600), (1000, 2600)], layer="Мебель")
    p.text("Стол", (1200, 2200), layer="Мебель")
    p.polyline([(0, 0), (9000, 0), (9000, 9000), (0, 9000)], space=p.doc.layout("Layout1"))
    p.save(folder, "russian_r2000")


def metres_r2018(folder):
    """Metres, R2018 in UTF-8: names with \\U+ escapes and formatting codes."""
    p = Plan("R2018", 6, 1)
    p.room("Зал № 1", (0, 0), 12.5, 8, 0, mtext="{\\H0.3;\\LЗал} \\U+2116\\~1")
    p.room("Кухня", (20, 5), 5.125, 4, 30, start=3, clockwise=True, texts=["Кухня"])
    p.room("Лаборатория", (40.5, 0), 9, 6.4, 90, start=1, texts=["Лаборатория"])
    p.save(folder, "metres_r2018")


def unitless_r12(folder):
    """R12, which names no units: old-style polylines only."""
    p = Plan("R12", None, 0.001)
    p.room("Тамбур", (0, 0), 3, 2, 0, old_style=True, texts=["Tambur"])
    p.rooms[-1]["name"] = "Tambur"
    p.save(folder, "unitless_r12")


def school_floor(folder):
    """A floor as architects draw it, in millimetres: classrooms on both
    sides of a corridor, wall to wall, a hall in a wing turned by 30° and an
    L-shaped recreation room beyond the classrooms, with walls and furniture
    on layers of their own."""
    p = Plan("R2018", 4, 0.001)
    p.room("Коридор", (0, 6000), 36, 3, 0, texts=["Коридор"])
    for i in range(4):
        p.room(f"Класс 10{i + 1}", (i * 9000, 0), 9, 6, 0, start=i % 4,
               texts=[f"Класс 10{i + 1}"])
        p.room(f"Класс 20{i + 1}", (i * 9000, 9000), 9, 6, 0, clockwise=True,
               texts=[f"Класс 20{i + 1}"])
    p.room("Актовый зал", (46000, 0), 18, 12, 30, mtext="{\\LАктовый} зал")
    # An L of 18 × 15 m less its 9 × 9 m upper right: its frame is its box.
    p.polyline([(0, 18000), (18000, 18000), (18000, 24000), (9000, 24000), (9000, 33000),
                (0, 33000)])
    p.text("Рекреация", (1000, 19000))
    p.expect("Рекреация", (0, 18000), 18, 15, 0, area=18 * 15 - 9 * 9)
    p.polyline([(-250, -250), (36250, -250), (36250, 15250), (-250, 15250)], layer="Стены")
    for i in range(4):
        p.polyline([(i * 9000 + 1000, 1000), (i * 9000 + 2200, 1000), (i * 9000 + 2200, 1600),
                    (i * 9000 + 1000, 1600)], layer="Мебель")
    p.save(folder, "school_floor")


def shaped_room(p, x, y, length, width, kind):
    """A room of the kind in the box of length × width at (x, y): an L, a T,
    a U, a pentagon or a room whose far side is an arc."""
    l, w = length, width
    if kind == 0:
        points = [(0, 0), (l, 0), (l, w / 2), (l / 2, w / 2), (l / 2, w), (0, w)]
    elif kind == 1:
        points = [(l / 3, 0), (2 * l / 3, 0), (2 * l / 3, w / 2), (l, w / 2), (l, w), (0, w),
                  (0, w / 2), (l / 3, w / 2)]
    elif kind == 2:
        points = [(0, 0), (l, 0), (l, w), (2 * l / 3, w), (2 * l / 3, w / 3), (l / 3, w / 3),
                  (l / 3, w), (0, w)]
    elif kind == 3:
        points = [(l / 2, 0), (l, w / 3), (4 * l / 5, w), (l / 5, w), (0, w / 3)]
    else:
        p.msp.add_lwpolyline([(x, y, 0, 0, 0), (x + l * 0.8, y, 0, 0, 0.5),
                              (x + l * 0.8, y + w, 0, 0, 0), (x, y + w, 0, 0, 0)],
                             format="xyseb", close=True, dxfattribs={"layer": ROOMS})
        return
    p.polyline([(x + px, y + py) for px, py in points])


def shapes_r2018(folder):
    """Metres, R2018: shaped rooms turned on the plan. An L, a T and a U
    whose smallest frame is their own box, and a pentagon, a skewed
    parallelogram and a room with an arc side, whose frames the test leaves
    to the program (their areas it checks)."""
    p = Plan("R2018", 6, 1)

    def placed(origin, angle, points):
        ux, uy = direction(angle)
        return [(origin[0] + x * ux - y * uy, origin[1] + x * uy + y * ux) for x, y in points]

    def shaped(name, origin, angle, points, inner, frame=None):
        p.polyline(placed(origin, angle, points))
        p.text(name, placed(origin, angle, [inner])[0])
        area = 0.5 * abs(sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1)
                             in zip(points, points[1:] + points[:1])))
        if frame:
            p.expect(name, origin, frame[0], frame[1], angle, area=area)
        else:
            p.rooms.append({"name": name, "area": area})

    shaped("Холл", (0, 0), 25, [(0, 0), (12, 0), (12, 4), (5, 4), (5, 9), (0, 9)], (1, 1),
           (12, 9))
    shaped("Вестибюль", (30, 0), -60,
           [(4, 0), (8, 0), (8, 6), (12, 6), (12, 9), (0, 9), (0, 6), (4, 6)], (5, 1), (12, 9))
    shaped("Лаборатория", (60, 0), 40,
           [(0, 0), (14, 0), (14, 8), (10, 8), (10, 3), (4, 3), (4, 8), (0, 8)], (1, 1), (14, 8))
    shaped("Пятиугольная", (0, 30), 10, [(0, 3.633), (5, 0), (10, 3.633), (8.09, 9.511),
                                          (1.91, 9.511)], (5, 4))
    shaped("Скошенная", (30, 30), 35, [(0, 0), (10, 0), (14, 5), (4, 5)], (7, 2))
    # An apse: a 10 × 6 m room whose short side is a half circle, turned 15°.
    ux, uy = direction(15)
    o = (60, 30)
    at = lambda x, y: (o[0] + x * ux - y * uy, o[1] + x * uy + y * ux)
    p.msp.add_lwpolyline([(*at(0, 0), 0, 0, 0), (*at(10, 0), 0, 0, 1), (*at(10, 6), 0, 0, 0),
                          (*at(0, 6), 0, 0, 0)], format="xyseb", close=True,
                         dxfattribs={"layer": ROOMS})
    p.text("Абсида", at(4, 3))
    p.rooms.append({"name": "Абсида", "area": 60 + math.pi * 9 / 2})
    p.save(folder, "shapes_r2018")


def large(folder, count, shaped=False):
    """count rooms of 3 to 24 by 3 to 12 m (seeded), every third one drawn
    upright (or, shaped, every third one an L, a T, a U, a pentagon or a
    room with an arc side), in a grid of 26 m cells, each with its number
    inside; walls around each on a layer of their own."""
    import random

    rng = random.Random(20261215)
    p = Plan("R2018", 4, 0.001)
    columns = int(math.ceil(math.sqrt(count)))
    for i in range(count):
        x, y = (i % columns) * 26000, (i // columns) * 26000
        length = rng.randint(3000, 24000)
        width = rng.randint(3000, min(length, 12000))
        if shaped and i % 3 == 2:
            shaped_room(p, x, y, length, width, (i // 3) % 5)
            p.text(f"Кабинет {i + 1}", (x + length * 0.3, y + width * 0.8))
            continue
        if i % 3 == 2:
            length, width = width, length
        p.polyline([(x, y), (x + length, y), (x + length, y + width), (x, y + width)])
        p.polyline([(x - 200, y - 200), (x + length + 200, y - 200),
                    (x + length + 200, y + width + 200), (x - 200, y + width + 200)],
                   layer="Стены", closed=False)
        p.text(f"Кабинет {i + 1}", (x + 1000, y + 1000))
    p.doc.saveas(f"{folder}/large.dxf")


if __name__ == "__main__":
    out = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] in ("large", "large-shaped"):
        large(out, int(sys.argv[3]), sys.argv[2] == "large-shaped")
    else:
        russian_r2000(out)
        metres_r2018(out)
        unitless_r12(out)
        school_floor(out)
        shapes_r2018(out)
