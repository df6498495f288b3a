#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads DXF drawings with ezdxf and XLSX workbooks with openpyxl, both
independent of the writers under test, and prints what they hold one fact a
line, fields separated by tabs, reals in Python's shortest round-trip form:

  dxf FILE...   FILE path | HEADER name value | AUDIT errors | LAYER name
                description | BLOCK name entity... | INSERT layer block x y
                attribute-tag=value... | CIRCLE layer x y r | LINE layer x1
                y1 x2 y2 | POLY layer closed aci rgb x1 y1 x2 y2 ... | TEXT
                layer x y height text | EXTENTS name x y (the header's
                $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX)
  dxf-boxes FILE...  the same, and BOX kind xmin ymin xmax ymax: each
                entity's bounding box as ezdxf measures it, texts and inserts
                with their attributes included (some hundredths of a second
                an entity)
  xlsx FILE...  FILE path | SHEET name frozen | COLUMN sheet letter width |
                CELL sheet ref type value number-format bold (1 or 0) | NOTE
                sheet ref font-colour comment (for a cell with a comment)
"""
import sys


def fields(*values):
    return "\t".join(repr(v) if isinstance(v, float) else str(v) for v in values)


def dump_dxf(path, boxes=False):
    import logging

    import ezdxf
    from ezdxf import bbox

    # Without Arial, matplotlib measures texts in its default font, and says
    # so for every text.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    doc = ezdxf.readfile(path)
    print(fields("FILE", path))
    for name in ("$ACADVER", "$INSUNITS", "$DWGCODEPAGE", "$MEASUREMENT"):
        print(fields("HEADER", name, doc.header.get(name, "")))
    for name in ("$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"):
        if name in doc.header:
            corner = doc.header[name]
            print(fields("EXTENTS", name, float(corner[0]), float(corner[1])))
    cache = bbox.Cache()
    for e in doc.modelspace() if boxes else []:
        box = bbox.extents([e], cache=cache)
        if box.has_data:
            print(fields("BOX", e.dxftype(), box.extmin.x, box.extmin.y, box.extmax.x,
                         box.extmax.y))
    auditor = doc.audit()
    print(fields("AUDIT", len(auditor.errors)))
    for layer in doc.layers:
        print(fields("LAYER", layer.dxf.name, layer.description))
    block = doc.blocks.get("SOUNDER")
    if block is not None:
        parts = []
        for e in block:
            if e.dxftype() == "CIRCLE":
                parts.append(f"CIRCLE:{e.dxf.radius!r}")
            elif e.dxftype() == "ATTDEF":
                parts.append(f"ATTDEF:{e.dxf.tag}")
            else:
                parts.append(e.dxftype())
        print(fields("BLOCK", "SOUNDER", *parts))
    for e in doc.modelspace():
        kind = e.dxftype()
        layer = e.dxf.layer
        if kind == "INSERT":
            tags = [f"{a.dxf.tag}={a.dxf.text}" for a in e.attribs]
            print(fields("INSERT", layer, e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, *tags))
        elif kind == "CIRCLE":
            print(fields("CIRCLE", layer, e.dxf.center.x, e.dxf.center.y, e.dxf.radius))
        elif kind == "LINE":
            print(fields("LINE", layer, e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
        elif kind == "LWPOLYLINE":
            rgb = e.rgb
            colour = -1 if rgb is None else (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]
            points = [c for p in e.get_points("xy") for c in (float(p[0]), float(p[1]))]
            print(fields("POLY", layer, int(e.closed), e.dxf.color, colour, *points))
        elif kind == "TEXT":
            print(fields("TEXT", layer, e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.text))
        else:
            print(fields("OTHER", layer, kind))


def dump_xlsx(path):
    import openpyxl

    # From an open file: openpyxl judges a named file by its extension, and a
    # workbook saved under a name without one is a workbook all the same.
    with open(path, "rb") as stream:
        book = openpyxl.load_workbook(stream)
    print(fields("FILE", path))
    for sheet in book.worksheets:
        print(fields("SHEET", sheet.title, sheet.freeze_panes or ""))
        for letter, dim in sorted(sheet.column_dimensions.items()):
            print(fields("COLUMN", sheet.title, letter, float(dim.width or 0)))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, bool):
                    kind = "b"
                elif isinstance(value, (int, float)):
                    kind, value = "n", float(value)
                elif hasattr(value, "isoformat"):
                    kind, value = "d", value.date().isoformat()
                else:
                    kind = "s"
                bold = int(bool(cell.font is not None and cell.font.b))
                print(fields("CELL", sheet.title, cell.coordinate, kind, value, cell.number_format,
                             bold))
                if cell.comment is not None:
                    colour = cell.font.color.rgb if cell.font and cell.font.color else ""
                    print(fields("NOTE", sheet.title, cell.coordinate, colour,
                                 cell.comment.text.replace("\n", " ")))


def main():
    kind, paths = sys.argv[1], sys.argv[2:]
    dump = {
        "dxf": dump_dxf,
        "dxf-boxes": lambda path: dump_dxf(path, boxes=True),
        "xlsx": dump_xlsx,
    }[kind]
    for path in paths:
        dump(path)


if __name__ == "__main__":
    main()
