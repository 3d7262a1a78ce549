#!/usr/bin/env python3
"""Reads window dumps of xwd (true colour, 24 or 32 bits a pixel) and compares them.

  shot.py changed A B    how many pixels differ between two dumps of one size
  shot.py lines A B      how many pixel rows changed in a fifth of their
                         pixels or more: a selection bar that moves or a view
                         that is replaced changes many, a price that ticks in
                         a cell none
  shot.py region A B X Y W H
                         how many pixels of that rectangle differ
  shot.py png A OUT      writes a dump as a PNG file, to look at after a failure
  shot.py serve          reads such commands from standard input, one a line,
                         and answers each with a line
"""
import struct
import sys
import zlib
from array import array


def read(path):
    """Width, height and the rows, each an array of one number a pixel (red, green, blue, 0)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    size = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel")
    start = header_size + ncolors * 12
    first = (2, 1, 0) if byte_order == 0 else (size - 3, size - 2, size - 1)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
        if len(line) < width * size:
            raise SystemExit(f"{path}: cut short")
        rgbx = bytearray(width * 4)
        for channel in range(3):
            rgbx[channel::4] = line[first[channel]::size]
        rows.append(array("I", bytes(rgbx)))
    return width, height, rows


def differing(ra, rb):
    return sum(1 for p, q in zip(ra, rb) if p != q)


def changed(a, b):
    if a[:2] != b[:2]:
        return a[0] * a[1]
    return sum(differing(ra, rb) for ra, rb in zip(a[2], b[2]) if ra != rb)


def lines(a, b):
    if a[:2] != b[:2]:
        return a[1]
    # A fifth of the width: a selection bar across the list's columns, not a
    # price that ticks in a cell or a flashing cell.
    least = a[0] // 5
    return sum(1 for ra, rb in zip(a[2], b[2]) if ra != rb and differing(ra, rb) >= least)


def region(a, b, x, y, w, h):
    rows = range(y, min(y + h, a[1], b[1]))
    return sum(differing(a[2][r][x:x + w], b[2][r][x:x + w]) for r in rows)


def png(a, out):
    width, height, rows = a
    raw = bytearray()
    for row in rows:
        rgbx = row.tobytes()
        rgb = bytearray(width * 3)
        for channel in range(3):
            rgb[channel::3] = rgbx[channel::4]
        raw += b"\0" + rgb
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# Each command and how many words follow it.
COMMANDS = {"changed": 2, "lines": 2, "png": 2, "region": 6}


def answer(command, first, second, *rectangle):
    if command == "png":
        png(read(first), second)
        return "written"
    if command == "region":
        return str(region(read(first), read(second), *map(int, rectangle)))
    return str((changed if command == "changed" else lines)(read(first), read(second)))


def valid(words):
    return bool(words) and COMMANDS.get(words[0]) == len(words) - 1


def main():
    if sys.argv[1:] == ["serve"]:
        # One command a line on standard input, one answer a line on standard
        # output: the interpreter starts once for the many comparisons of a run.
        for line in sys.stdin:
            words = line.split()
            try:
                if not valid(words):
                    raise SystemExit("unknown command")
                reply = answer(*words)
            except (OSError, SystemExit, struct.error, ValueError) as e:
                reply = f"error {e}"
            print(reply, flush=True)
        return
    if not valid(sys.argv[1:]):
        raise SystemExit(__doc__)
    print(answer(*sys.argv[1:]))


if __name__ == "__main__":
    main()
