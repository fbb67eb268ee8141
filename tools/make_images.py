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


def house_ad(name, width, height, top, bottom):
    """A house-ad creative: a vertical gradient with a truck silhouette on a road."""

    def pixel(x, y):
        t = y / (height - 1)
        road = height * 0.78
        if y >= road:
            return (60, 60, 64, 255) if (x // (width // 8)) % 2 or abs(y - road - height * 0.1) > 2 else (240, 240, 240, 255)
        # Cab and box of a truck, sitting on the road.
        box = (width * 0.30 <= x < width * 0.62 and height * 0.45 <= y < road - height * 0.06)
        cab = (width * 0.62 <= x < width * 0.72 and height * 0.56 <= y < road - height * 0.06)
        wheel = any(math.hypot(x - cx, y - (road - height * 0.05)) < height * 0.06
                    for cx in (width * 0.38, width * 0.55, width * 0.67))
        if wheel:
            return (20, 20, 20, 255)
        if box or cab:
            return (250, 200, 40, 255) if box else (220, 60, 40, 255)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)

    write_png(name, width, height, pixel)


def close_button(size=64):
    """A round close button with a white cross."""

    def pixel(x, y):
        cx = cy = (size - 1) / 2
        if math.hypot(x - cx, y - cy) > size / 2 - 1:
            return (0, 0, 0, 0)
        u, v = x - cx, y - cy
        if abs(abs(u) - abs(v)) < size * 0.07 and abs(u) < size * 0.25:
            return (255, 255, 255, 255)
        return (30, 30, 30, 220)

    write_png("AdClose", size, size, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(4):
        stars(n)
    house_ad("HouseAd", 640, 360, (60, 140, 230), (170, 220, 250))
    house_ad("HouseBanner", 640, 50, (40, 90, 160), (80, 150, 220))
    close_button()


if __name__ == "__main__":
    main()
