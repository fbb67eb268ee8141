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


def disc(name, size, fill, ring=None, mark=None):
    """A round button or dial: a filled disc, an optional ring and an optional mark drawn by
    mark(dx, dy) on coordinates from -1 to 1 about the centre."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - r) / r, (y + 0.5 - r) / r
        d = math.hypot(dx, dy)
        if d > 1:
            return (0, 0, 0, 0)
        if mark and mark(dx, dy):
            return (250, 250, 250, 255)
        if ring and d > 0.84:
            return ring
        return fill

    write_png(name, size, size, pixel)


def box(name, width, height, fill, mark=None):
    """A rounded panel (a pedal, a bar, a light) with an optional light mark(u, v), u and v
    from 0 to 1 across and down."""

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        if mark and mark(u, v):
            return (250, 250, 250, 255)
        return fill

    write_png(name, width, height, pixel)


def arrow(up):
    def mark(dx, dy):
        dy = -dy if up else dy
        return abs(dx) < 0.5 * (dy + 0.5) and -0.5 < dy < 0.45
    return mark


def ribs(u, v):
    return 0.15 < u < 0.85 and int(v * 8) % 2 == 1


def wheel_mark(dx, dy):
    """Rim, hub and three spokes of a steering wheel."""
    d = math.hypot(dx, dy)
    if 0.72 < d < 0.92 or d < 0.22:
        return True
    a = math.degrees(math.atan2(dy, dx)) % 360
    return d < 0.8 and any(abs(a - s) < 8 for s in (0, 180, 90))


def dial_mark(dx, dy):
    """Ticks round the rim of a gauge."""
    d = math.hypot(dx, dy)
    a = math.degrees(math.atan2(dy, dx)) % 360
    return 0.78 < d < 0.9 and int(a) % 30 < 3


def driving_controls():
    disc("SteeringWheel", 256, (0, 0, 0, 0), mark=wheel_mark)
    box("PedalGas", 96, 180, (60, 60, 60, 255), ribs)
    box("PedalBrake", 120, 120, (60, 60, 60, 255), ribs)
    disc("Handbrake_Off", 112, (110, 30, 30, 255), (200, 200, 200, 255), lambda dx, dy: abs(dx) < 0.12 and abs(dy) < 0.5)
    disc("Handbrake_On", 112, (230, 40, 40, 255), (255, 255, 255, 255), lambda dx, dy: abs(dx) < 0.12 and abs(dy) < 0.5)
    disc("GearUp", 96, (40, 90, 160, 255), (200, 200, 200, 255), arrow(True))
    disc("GearDown", 96, (40, 90, 160, 255), (200, 200, 200, 255), arrow(False))
    disc("Tachometer", 160, (20, 20, 25, 230), (180, 180, 180, 255), dial_mark)
    disc("Speedometer", 160, (20, 20, 25, 230), (180, 180, 180, 255), dial_mark)
    box("Needle", 8, 120, (0, 0, 0, 0), lambda u, v: v < 0.5)
    box("Light_TCS", 32, 32, (230, 150, 20, 255), lambda u, v: 0.3 < u < 0.7 and 0.3 < v < 0.7)
    box("Light_ABS", 32, 32, (230, 150, 20, 255), lambda u, v: abs(math.hypot(u - 0.5, v - 0.5) - 0.3) < 0.06)
    box("Light_ESP", 32, 32, (230, 150, 20, 255), lambda u, v: abs(u - v) < 0.1)
    box("BarThrottle", 10, 100, (60, 200, 60, 255))
    box("BarBrake", 10, 100, (220, 50, 50, 255))
    box("BarClutch", 10, 100, (80, 120, 230, 255))


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(4):
        stars(n)
    driving_controls()


if __name__ == "__main__":
    main()
