#!/usr/bin/env python3
"""Draws the game's images from code and writes them to content/images/.

Run by hand after changing a drawing; the PNG files it writes are committed.
Needs only Python's standard library.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "images")


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), with y = 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def inside_star(px, py, cx, cy, outer, inner):
    """Whether a point lies in a five-pointed star centred at (cx, cy), pointing up."""
    angle = math.atan2(px - cx, cy - py)
    dist = math.hypot(px - cx, py - cy)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    # Radius of the star's edge at this angle: from outer at a tip to inner between tips.
    edge = inner + (outer - inner) * abs(1 - 2 * sector)
    return dist <= edge


def stars(filled):
    """A strip of three stars, `filled` of them gold and the rest grey."""
    width, height = 192, 64

    def pixel(x, y):
        for i in range(3):
            cx = 32 + i * 64
            if inside_star(x + 0.5, y + 0.5, cx, 34, 30, 12):
                return (250, 200, 40, 255) if i < filled else (90, 90, 90, 200)
        return (0, 0, 0, 0)

    write_png("Stars_%d" % filled, width, height, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(4):
        stars(n)


if __name__ == "__main__":
    main()
