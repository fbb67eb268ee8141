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


def plate(name, width, height, top, bottom, border=(255, 255, 255, 255), radius=8):
    """A rounded plate shaded from `top` to `bottom`, with a thin border."""

    def pixel(x, y):
        # Distance outside the rounded rectangle's inner corner box.
        dx = max(radius - x - 0.5, x + 0.5 - (width - radius), 0)
        dy = max(radius - y - 0.5, y + 0.5 - (height - radius), 0)
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        if d > radius - 2 or x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return border
        t = y / max(1, height - 1)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    write_png(name, width, height, pixel)


def menu_images():
    """The menus' background, button plates, network panel, icon and truck."""
    write_png("MenuBackground", 64, 36,
              lambda x, y: (30 + y * 2, 60 + y * 3, 110 + y * 2, 255))
    plate("MenuButton", 120, 34, (250, 170, 40, 255), (200, 100, 20, 255))
    plate("ButtonDownload", 100, 30, (80, 200, 90, 255), (30, 140, 50, 255))
    plate("ButtonClose", 100, 30, (220, 70, 60, 255), (160, 30, 30, 255))
    plate("TopBar", 124, 20, (20, 20, 20, 220), (50, 50, 50, 220), radius=6)
    plate("PromoPanel", 128, 72, (240, 240, 240, 255), (170, 190, 210, 255), (40, 40, 40, 255))
    plate("GameIcon", 64, 64, (255, 210, 60, 255), (230, 120, 20, 255), radius=14)
    write_png("LoadingPicture", 64, 36, lambda x, y: (10, 10, 10, 255))

    def truck(x, y):
        if 8 <= y < 30 and 4 <= x < 44:
            return (200, 40, 40, 255)  # the box
        if 14 <= y < 30 and 44 <= x < 60:
            return (230, 230, 230, 255) if y < 20 and x >= 48 else (40, 90, 200, 255)  # the cab
        for cx in (14, 34, 52):
            if math.hypot(x + 0.5 - cx, y + 0.5 - 32) <= 5:
                return (20, 20, 20, 255)
        return (0, 0, 0, 0)

    write_png("Truck", 64, 40, truck)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(4):
        stars(n)
    menu_images()


if __name__ == "__main__":
    main()
