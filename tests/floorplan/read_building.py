#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a building drawing with ezdxf and checks it against its project.

read_building.py DRAWING PROJECT ROWS [ECONOMICAL]

PROJECT is the project file (the rooms' names, placements and the plan's
units); ROWS a JSON list, per room of the project, of its table's rows
[number, x, y] in metres (null for a room without a placement), its
mounting, its status line, the count of its sounders as the drawing writes
it (empty after a message) and, where the drawing must wrap the status, its
"status_lines". Every sounder must be an insert of SOUNDER on layer SOUNDERS
at its row's position carried through its room's placement, to 1e-6 of the
plan's unit, inside the room's contour (the ROOM polyline through the same
placement), with the attributes N and ROOM; a ceiling room has a circle per
sounder on ZONES, a wall room its zone contours there, inside the room.

The texts of ROOM: each room has, top down, its name, its count and its
status line (on one line or two), turned with the room, at one height,
every text's box wholly inside the room. The rooms share one height: more
than half of them at the drawing's largest; a room below it is one whose
texts, grown to it, would not fit with a margin of that height at each
side; and unless the largest is the most a text takes, 0,3 m, no more than
half of the rooms would fit their texts grown by half (else the height
could be larger). The texts' boxes are as the drawing estimates them for
its extents and its fitting: from half a height below the baseline to one
and a half above, as wide as each character's widest advance. The header
names the units and its extents hold every entity as ezdxf measures it.
Prints what is wrong, one line each, and exits with 1 if anything is.
"""
import json
import logging
import math
import sys

import ezdxf
import numpy as np
from ezdxf import bbox
from matplotlib.path import Path

INSUNITS = {"mm": 4, "cm": 5, "m": 6, "in": 1, "ft": 2}
METRES = {"mm": 0.001, "cm": 0.01, "m": 1.0, "in": 0.0254, "ft": 0.3048}
MOST_HEIGHT = 0.3  # m


def estimated_width(text, height):
    """The text's width as the drawing estimates it (exchange/text_extent.cpp):
    each character's widest advance in Arial and DejaVu Sans, in ems, the
    height being the capitals' of 0,716 em."""
    ems = 0
    for c in text:
        if c in " .,:;'!|iljIftr":
            ems += 0.42
        elif c in "MWЖМШЩЫЮФД":
            ems += 1.15
        elif c in "mwжмшщыюф" or "A" <= c <= "Z" or "А" <= c <= "Я" or c == "Ё":
            ems += 1
        elif ("0" <= c <= "9" or "a" <= c <= "z" or "а" <= c <= "я" or c in "ё-()°«»"):
            ems += 0.72
        else:
            ems += 1.15
    return ems * height / 0.716


def ceiling_level(room, distances):
    """The level a ceiling sounder of the room gives on the listening plane
    at the horizontal distances (numpy), dB: its level at 1 m, less the
    loss off its axis (the 0°-to-90° difference in proportion to the angle)
    and 20 lg of the slant distance beyond 1 m."""
    number = lambda key: float(room[key].replace(",", "."))
    p0, p90, h0 = number("level0"), number("level90"), number("height") - 1.5
    angle = np.degrees(np.arctan2(distances, h0))
    slant = np.hypot(distances, h0)
    return p0 - angle * (p0 - p90) / 90 - np.where(slant >= 1, 20 * np.log10(slant), 0)


def coverage_faults(room, outline, sounders):
    """Where the room's outline (its vertices in its metres) falls short of
    the noise plus 15 dB under the sounders (in its metres): sampled every
    0,1 m inside it and along its sides, each point's level that of its
    loudest sounder. The sounders' positions are the table's, to the
    centimetre, which may cost a hundredth of a decibel at the cover's edge."""
    required = float(room["noise"].replace(",", ".")) + 15
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    grid = np.mgrid[min(xs):max(xs):0.1, min(ys):max(ys):0.1].reshape(2, -1).T
    inside = grid[Path(outline).contains_points(grid)]
    sides = []
    for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
        steps = max(1, int(math.hypot(bx - ax, by - ay) / 0.1))
        t = np.linspace(0, 1, steps + 1)
        sides.append(np.column_stack([ax + t * (bx - ax), ay + t * (by - ay)]))
    points = np.vstack([inside] + sides)
    loudest = np.full(len(points), -np.inf)
    for sx, sy in sounders:
        loudest = np.maximum(loudest, ceiling_level(room, np.hypot(points[:, 0] - sx,
                                                                   points[:, 1] - sy)))
    weakest = int(np.argmin(loudest))
    if loudest[weakest] < required - 0.05:
        return [f"{room['name']}: {loudest[weakest]:.3f} dB at {points[weakest]} "
                f"below {required} dB"]
    return []


def on_outline(outline, point, slack=1e-3):
    """Whether the point lies inside the outline or within slack of it."""
    if Path(outline).contains_point(point):
        return True
    for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0, min(1, ((point[0] - ax) * dx + (point[1] - ay) * dy)
                                            / length))
        if math.hypot(point[0] - ax - t * dx, point[1] - ay - t * dy) <= slack:
            return True
    return False


def label_faults(labels):
    """What is wrong with the rooms' texts: labels holds, per placed room,
    the room, its rows, its plan-to-room transform, its sides, the plan's
    units per metre and its texts."""
    faults = []
    blocks = []  # per room: its height and its texts' block in metres
    for room, rows, local, length, width, per_metre, mine in labels:
        name = room["name"]
        angle = room["placement"]["angle"]
        # Top down in the room.
        mine.sort(key=lambda t: -local((t.dxf.insert.x, t.dxf.insert.y))[1])
        said = [t.dxf.text for t in mine]
        want = [name] + ([rows["count"]] if rows["count"] else [])
        status = said[len(want):]
        if (said[:len(want)] != want or not 1 <= len(status) <= 2
                or " ".join(status) != rows["status"]):
            faults.append(f"{name}: texts {said} for {want} and {rows['status']!r}")
        if "status_lines" in rows and len(status) != rows["status_lines"]:
            faults.append(f"{name}: status on {len(status)} lines for {rows['status_lines']}")
        heights = {round(t.dxf.height / per_metre, 9) for t in mine}
        if len(heights) != 1:
            faults.append(f"{name}: texts of heights {sorted(heights)}")
            continue
        left = bottom = math.inf
        right = top = -math.inf
        for t in mine:
            if abs((t.dxf.rotation - angle + 180) % 360 - 180) > 1e-9:
                faults.append(f"{name}: {t.dxf.text!r} turned by {t.dxf.rotation}")
            # Its box as the drawing estimates it, which holds it as ezdxf
            # measures it (the extents below show that).
            h = t.dxf.height / per_metre
            x0, y0 = local((t.dxf.insert.x, t.dxf.insert.y))
            x1, y1 = x0 + estimated_width(t.dxf.text, h), y0 + 1.5 * h
            y0 -= 0.5 * h
            slack = 1e-6
            if x0 < -slack or y0 < -slack or x1 > length + slack or y1 > width + slack:
                faults.append(f"{name}: {t.dxf.text!r} from ({x0:.3f}, {y0:.3f}) to "
                              f"({x1:.3f}, {y1:.3f}) leaves the room {length:.3f} x {width:.3f}")
            # A shaped room's texts lie within its outline too.
            outline = [tuple(v) for v in room.get("outline", [])]
            if outline and not all(on_outline(outline, corner, 1e-6) for corner in
                                   ((x0, y0), (x1, y0), (x1, y1), (x0, y1))):
                faults.append(f"{name}: {t.dxf.text!r} from ({x0:.3f}, {y0:.3f}) to "
                              f"({x1:.3f}, {y1:.3f}) leaves the room's outline")
            left, bottom = min(left, x0), min(bottom, y0)
            right, top = max(right, x1), max(top, y1)
        # The block as the drawing estimates it, which is what it fits: its
        # widest line, and the lines' boxes from half a height below their
        # baselines to one and a half above, one on another.
        h = heights.pop()
        blocks.append((name, h, max(estimated_width(s, h) for s in said), 2 * h * len(said),
                       length, width, "outline" in room))
    if not blocks:
        return faults
    common = max(h for _, h, *_ in blocks)
    shared = sum(1 for _, h, *_ in blocks if h == common)
    if not shared > len(blocks) / 2:
        faults.append(f"{shared} of {len(blocks)} rooms at the largest height {common}")
    larger = 0
    for name, h, w, t, length, width, shaped in blocks:
        grow = common / h
        # Whether a block fits a shaped room is its outline's to say, not
        # its frame's: only a rectangle's is checked here.
        if (not shaped and h < common and w * grow + 2 * common <= length
                and t * grow + 2 * common <= width):
            faults.append(f"{name}: at {h} though it fits {common}")
        larger += 1 if 1.5 * w <= length and 1.5 * t <= width else 0
    if common < MOST_HEIGHT - 1e-9 and larger > len(blocks) / 2:
        faults.append(f"{larger} of {len(blocks)} rooms would fit 1,5 times {common}")
    return faults


def main():
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    drawing, project_path, rows_path = sys.argv[1:4]
    project = json.load(open(project_path, encoding="utf-8"))
    rooms_rows = json.load(open(rows_path, encoding="utf-8"))
    units = project["plan"]["units"]
    per_metre = 1 / METRES[units]
    faults = []
    doc = ezdxf.readfile(drawing)
    if doc.audit().errors:
        faults.append(f"audit: {len(doc.audit().errors)} errors")
    if doc.header.get("$INSUNITS") != INSUNITS[units]:
        faults.append(f"$INSUNITS {doc.header.get('$INSUNITS')}")
    for layer in ("ROOM", "SOUNDERS", "ZONES"):
        if layer not in doc.layers:
            faults.append(f"no layer {layer}")
    msp = doc.modelspace()
    inserts = {}
    for e in msp.query("INSERT"):
        attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
        if e.dxf.layer != "SOUNDERS" or e.dxf.name != "SOUNDER":
            faults.append(f"insert on {e.dxf.layer} of {e.dxf.name}")
        inserts.setdefault(attribs.get("ROOM"), []).append((attribs.get("N"), e))
    polylines = [p for p in msp.query("LWPOLYLINE") if p.dxf.layer == "ROOM"]
    texts = [t for t in msp.query("TEXT") if t.dxf.layer == "ROOM"]
    circles = list(msp.query("CIRCLE"))
    zones = [p for p in msp.query("LWPOLYLINE") if p.dxf.layer == "ZONES"]
    placed = 0
    circle_count = 0
    walls = []
    labels = []
    claimed = set()
    for room, rows in zip(project["rooms"], rooms_rows):
        if "placement" not in room:
            if room["name"] in inserts:
                faults.append(f"{room['name']}: unplaced but drawn")
            continue
        ox, oy = room["placement"]["origin"]
        angle = math.radians(room["placement"]["angle"])
        ux, uy = math.cos(angle), math.sin(angle)

        def plan(x, y, ox=ox, oy=oy, ux=ux, uy=uy):
            return (ox + (x * ux - y * uy) * per_metre, oy + (x * uy + y * ux) * per_metre)

        def local(p, ox=ox, oy=oy, ux=ux, uy=uy):
            dx, dy = (p[0] - ox) / per_metre, (p[1] - oy) / per_metre
            return dx * ux + dy * uy, -dx * uy + dy * ux

        contour = polylines[placed]
        placed += 1
        corners = [local(p) for p in contour.get_points("xy")]
        length = max(c[0] for c in corners)
        width = max(c[1] for c in corners)
        slack = 1e-6

        def holds(p, local=local, length=length, width=width):
            x, y = local(p)
            return -slack <= x <= length + slack and -slack <= y <= width + slack

        def inside(p, what):
            if not holds(p):
                faults.append(f"{room['name']}: {what} at {p} outside the room")

        got = sorted(inserts.get(room["name"], []), key=lambda t: int(t[0]))
        if len(got) != len(rows["rows"]):
            faults.append(f"{room['name']}: {len(got)} inserts for {len(rows['rows'])} rows")
        for (n, insert), (number, x, y) in zip(got, rows["rows"]):
            want = plan(x, y)
            at = insert.dxf.insert
            if n != str(number) or abs(at.x - want[0]) > 1e-6 or abs(at.y - want[1]) > 1e-6:
                faults.append(f"{room['name']}: sounder {n} at {at} for {number} at {want}")
            inside((at.x, at.y), f"sounder {n}")
            turns = [insert.dxf.rotation] + [a.dxf.rotation for a in insert.attribs]
            if any(abs((t - room["placement"]["angle"] + 180) % 360 - 180) > 1e-9 for t in turns):
                faults.append(f"{room['name']}: sounder {n} turned by {turns}")
        # Every sounder on the room's ceiling, within its outline, and every
        # point of it at the required level, sampled apart from the program.
        at_local = [local((insert.dxf.insert.x, insert.dxf.insert.y)) for _, insert in got]
        for (n, _), point in zip(got, at_local):
            if not on_outline(corners, point):
                faults.append(f"{room['name']}: sounder {n} at {point} outside its outline")
        if rows["mounting"] == "ceiling" and rows["rows"]:
            faults += coverage_faults(room, corners, at_local)
        if rows["mounting"] == "ceiling":
            circle_count += len(rows["rows"])
        else:
            walls.append((local, length, width))
        mine = [t for t in texts if holds((t.dxf.insert.x, t.dxf.insert.y))]
        for t in mine:
            claimed.add(id(t))
        labels.append((room, rows, local, length, width, per_metre, mine))
    for t in texts:
        if id(t) not in claimed:
            faults.append(f"text {t.dxf.text!r} at {t.dxf.insert} in no room")
    faults += label_faults(labels)
    for zone in zones:
        points = list(zone.get_points("xy"))
        if not any(all(-1e-6 <= x <= length + 1e-6 and -1e-6 <= y <= width + 1e-6
                       for x, y in map(local, points)) for local, length, width in walls):
            faults.append(f"zone contour at {points[0]} in no wall room")
    if len(circles) != circle_count:
        faults.append(f"{len(circles)} circles for {circle_count} ceiling sounders")
    if placed != len(polylines):
        faults.append(f"{len(polylines)} contours for {placed} placed rooms")
    # The extents hold everything as ezdxf measures it.
    box = bbox.extents(msp)
    low, high = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    tolerance = 1e-9 * max(abs(v) for v in (*low[:2], *high[:2], 1.0))
    if (box.extmin.x < low[0] - tolerance or box.extmin.y < low[1] - tolerance
            or box.extmax.x > high[0] + tolerance or box.extmax.y > high[1] + tolerance):
        faults.append(f"extents {low} {high} do not hold {box.extmin} {box.extmax}")
    for fault in faults:
        print(fault)
    print(f"checked {placed} rooms, {sum(len(v) for v in inserts.values())} sounders")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
