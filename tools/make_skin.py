#!/usr/bin/env python3
"""Draws the default skin's bitmaps (24-bit BMP) into install/bin/skin/default."""
import os
import struct
import sys

HEIGHT = 26
BUTTON = 16
TOOLBAR_HEIGHT = 27  # the frame's tool bar: 23-pixel buttons and 4 pixels


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def shade(y, top, bottom):
    t = y / (HEIGHT - 1)
    return tuple(int(a + t * (b - a)) for a, b in zip(top, bottom))


LIGHT = ((250, 252, 255), (214, 226, 242))
DEEP = ((226, 236, 250), (176, 198, 228))


def left_top(x, y):
    if 4 <= x < 14 and 8 <= y < 18:  # the program's mark in the icon area
        return (38, 98, 170) if (x - 4) + (17 - y) < 12 else (226, 122, 40)
    return shade(y, *LIGHT)


def right_top(x, y):
    t = x / 119
    top = tuple(int(a + t * (b - a)) for a, b in zip(LIGHT[0], DEEP[0]))
    bottom = tuple(int(a + t * (b - a)) for a, b in zip(LIGHT[1], DEEP[1]))
    return shade(y, top, bottom)


def toolbar_shade(y, top, bottom):
    t = y / (TOOLBAR_HEIGHT - 1)
    return tuple(int(a + t * (b - a)) for a, b in zip(top, bottom))


TOOLBAR_LIGHT = ((252, 253, 255), (222, 232, 246))
TOOLBAR_DEEP = ((214, 228, 248), (168, 192, 226))


def tool_left(x, y):
    # A highlight down the left edge, then the light end of the bar.
    if x == 0:
        return (255, 255, 255)
    return toolbar_shade(y, *TOOLBAR_LIGHT)


def tool_right(x, y):
    # The deep end of the bar, darkening a little toward the right edge.
    t = x / 47
    top = tuple(int(a + t * (b - a)) for a, b in zip(TOOLBAR_DEEP[0], (196, 214, 240)))
    bottom = tuple(int(a + t * (b - a)) for a, b in zip(TOOLBAR_DEEP[1], (150, 176, 214)))
    return toolbar_shade(y, top, bottom)


def button(mark):
    def pixel(x, y):
        if x in (0, BUTTON - 1) or y in (0, BUTTON - 1):
            return (120, 140, 170)
        if mark(x, y):
            return (30, 40, 60)
        return (236, 242, 250)
    return pixel


MARKS = {
    "minnormal.bmp": lambda x, y: 4 <= x <= 11 and y in (10, 11),
    "maxnormal.bmp": lambda x, y: 4 <= x <= 11 and 4 <= y <= 11 and (y in (4, 5, 11) or x in (4, 11)),
    "restorenormal.bmp": lambda x, y: (6 <= x <= 11 and 3 <= y <= 8 and (y in (3, 4) or x == 11))
    or (3 <= x <= 8 and 6 <= y <= 11 and (y in (6, 7, 11) or x in (3, 8))),
    "closenormal.bmp": lambda x, y: 4 <= x <= 11 and 4 <= y <= 11 and (x == y or x + y == 15 or x == y + 1 or x + y == 16),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "install", "bin", "skin", "default")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "lefttop.bmp"), 60, HEIGHT, left_top)
    write_bmp(os.path.join(out, "righttop.bmp"), 120, HEIGHT, right_top)
    write_bmp(os.path.join(out, "tbleft.bmp"), 12, TOOLBAR_HEIGHT, tool_left)
    write_bmp(os.path.join(out, "tbright.bmp"), 48, TOOLBAR_HEIGHT, tool_right)
    for name, mark in MARKS.items():
        write_bmp(os.path.join(out, name), BUTTON, BUTTON, button(mark))


if __name__ == "__main__":
    main()
