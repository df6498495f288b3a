#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a building drawing with ezdxf and checks it against its project.

read_building.py DRAWING PROJECT ROWS [ECONOMICAL]

PROJECT is the project file (the rooms' names, placements and the plan's
units); ROWS a JSON list, per room of the project, of its table's rows
[number, x, y] in metres (null for a room without a placement) and its
mounting. Every sounder must be an insert of SOUNDER on layer SOUNDERS at
its row's position carried through its room's placement, to 1e-6 of the
plan's unit, inside the room's contour (the ROOM polyline through the same
placement), with the attributes N and ROOM; a ceiling room has a circle
per sounder on ZONES, a wall room its zone contours there, inside the room;
each room's status line lies inside it; the header names the units and
its extents hold every entity as ezdxf measures it. Prints what is wrong,
one line each, and exits with 1 if anything is.
"""
import json
import logging
import math
import sys

import ezdxf
from ezdxf import bbox

INSUNITS = {"mm": 4, "cm": 5, "m": 6, "in": 1, "ft": 2}
METRES = {"mm": 0.001, "cm": 0.01, "m": 1.0, "in": 0.0254, "ft": 0.3048}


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
        if rows["mounting"] == "ceiling":
            circle_count += len(rows["rows"])
        else:
            walls.append((local, length, width))
        if not any(t.dxf.text == rows["status"] and holds((t.dxf.insert.x, t.dxf.insert.y))
                   and abs((t.dxf.rotation - room["placement"]["angle"] + 180) % 360 - 180) < 1e-9
                   for t in texts):
            faults.append(f"{room['name']}: no status line {rows['status']!r} inside it")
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
