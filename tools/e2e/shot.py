#!/usr/bin/env python3
"""Reads window dumps of xwd (true colour, 24 or 32 bits a pixel) and compares them.

  shot.py changed A B    how many pixels differ between two dumps of one size
  shot.py lines A B      how many pixel rows changed their main colour: a
                         selection bar that moves or a view that is replaced
                         changes many, a price that ticks in a cell none
  shot.py png A OUT      writes a dump as a PNG file, to look at after a failure
"""
import struct
import sys
import zlib
from collections import Counter


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    size = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel")
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
        if len(line) < width * size:
            raise SystemExit(f"{path}: cut short")
        # Each row as red, green, blue bytes.
        rgb = bytearray(width * 3)
        first = (2, 1, 0) if byte_order == 0 else (size - 3, size - 2, size - 1)
        for channel in range(3):
            rgb[channel::3] = line[first[channel]::size]
        rows.append(bytes(rgb))
    return width, height, rows


def pixels(row):
    return [row[x:x + 3] for x in range(0, len(row), 3)]


def changed(a, b):
    if a[:2] != b[:2]:
        return a[0] * a[1]
    return sum(sum(1 for p, q in zip(pixels(ra), pixels(rb)) if p != q)
               for ra, rb in zip(a[2], b[2]) if ra != rb)


def lines(a, b):
    if a[:2] != b[:2]:
        return a[1]
    main = lambda row: Counter(pixels(row)).most_common(1)[0][0]
    return sum(1 for ra, rb in zip(a[2], b[2]) if ra != rb and main(ra) != main(rb))


def png(a, out):
    width, height, rows = a
    raw = b"".join(b"\0" + row for row in rows)
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("changed", "lines", "png"):
        raise SystemExit(__doc__)
    command, first, second = sys.argv[1:]
    if command == "png":
        png(read(first), second)
    else:
        print((changed if command == "changed" else lines)(read(first), read(second)))


if __name__ == "__main__":
    main()
