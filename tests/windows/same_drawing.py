#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whether two DXF files hold the same drawing to a nanometre: the same lines,
but where both are numbers, values within 1e-9 of each other. The C
libraries of Linux and Windows differ in the last bits of a sine or a cosine,
which shows in a coordinate that should be 0 as 3.0142992869334723e-16 on
one and 3.014199736341155e-16 on the other.

  same_drawing.py LINUX.dxf WINDOWS.dxf    exit 0 when the same, else 1
"""
import sys


def main(first, second):
    with open(first, encoding="utf-8", errors="surrogateescape") as f:
        a = f.read().split("\n")
    with open(second, encoding="utf-8", errors="surrogateescape") as f:
        b = f.read().split("\n")
    if len(a) != len(b):
        print(f"{len(a)} lines against {len(b)}")
        return 1
    for number, (x, y) in enumerate(zip(a, b), start=1):
        if x == y:
            continue
        try:
            if abs(float(x) - float(y)) <= 1e-9:
                continue
        except ValueError:
            pass
        print(f"line {number}: {x!r} against {y!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
