#!/usr/bin/env python3
"""Draws a small top view of every level from its description in make_levels.py to
docs/levels/level_N.png, for the README's table of levels: the road, the truck where it starts
(blue), the trailer (white, its king pin orange), the bay (yellow in white lines), walls (light grey),
forbidden blocks and parked vans, and cones (red, orange), barrier gates, humps (brown) and the autopilot's route
(dots; light blue where it reverses). All at one scale, +z up.

Run it from the repository root after changing a level: python3 tools/level_maps.py
"""
import json
import math
import os

import level_art
import make_levels
from picture import Canvas

OUT = os.path.join(make_levels.ROOT, "docs/levels")
WIDTH, HEIGHT, MARGIN = 180, 240, 6  # pixels, and metres of ground round what a level holds
COLOURS = {"ground": (150, 178, 120, 255), "road": (95, 97, 102, 255), "bay": (250, 205, 40, 255),
           "line": (250, 250, 245, 255), "wall": (215, 215, 205, 255), "yasak": (205, 35, 30, 255),
           "cone": (255, 120, 20, 255), "hump": (130, 85, 45, 255), "truck": (40, 110, 200, 255),
           "trailer": (235, 235, 228, 255), "pin": (255, 110, 15, 255), "route": (20, 40, 90, 255),
           "reverse": (120, 220, 255, 255), "ink": (255, 255, 255, 255)}


def boxes(desc, truck, trailer_box):
    """Every rectangle the map draws, as (kind, x, z, width, length), in drawing order."""
    out = []
    for x, z, w, l, _ in desc.get("ramps", []):
        out.append(("hump", x, z, w, 2 * l + 0.2))
    bx, bz, bw, bl, *yaw = desc["win"]
    across = yaw and yaw[0] % 180 == 90
    out.append(("line", bx, bz, (bl if across else bw) + 0.3, (bw if across else bl) + 0.3))
    out.append(("bay", bx, bz, bl if across else bw, bw if across else bl))
    out += [("wall", x, z, w, l) for x, z, w, l, _ in desc.get("walls", [])]
    out += [("yasak", x, z, w, l) for x, z, w, l, _ in desc.get("yasak", []) + desc.get("parked", [])]
    out += [("cone", x, z, w, l) for x, z, w, l, *_ in desc.get("light", [])]
    out += [("yasak", x, z, 6, 0.6) for x, z, *_ in desc.get("barriers", [])]
    if trailer_box:
        out.append(trailer_box)
    sx, sz = desc.get("start", (0, 0))
    cx, cz, hw, hl = truck
    out.append(("truck", sx + cx, sz + cz, 2 * hw, 2 * hl))
    return out


def bounds(desc, rects):
    xs = [x + k * w / 2 for _, x, _, w, _ in rects for k in (-1, 1)] + [w[0] for w in desc["route"]]
    zs = [z + k * l / 2 for _, _, z, _, l in rects for k in (-1, 1)] + [w[1] for w in desc["route"]]
    return min(xs) - MARGIN, max(xs) + MARGIN, min(zs) - MARGIN, max(zs) + MARGIN


def draw(n, desc, rects, scale, path):
    x0, x1, z0, z1 = bounds(desc, rects)
    c = Canvas(WIDTH, HEIGHT, COLOURS["ground"])
    ox, oz = WIDTH / 2 - (x0 + x1) / 2 * scale, HEIGHT / 2 + (z0 + z1) / 2 * scale

    def at(x, z):
        return ox + x * scale, oz - z * scale

    road = level_art.road_points(desc)
    for a, b in zip(road, road[1:]):
        c.line(*at(*a), *at(*b), COLOURS["road"], width=level_art.ROAD_WIDTH * scale)
    for kind, x, z, w, l in rects:
        left, top = at(x - w / 2, z + l / 2)
        right, bottom = at(x + w / 2, z - l / 2)
        c.rect(left, top, max(right, left + 1), max(bottom, top + 1), COLOURS[kind])
    for x, z in desc.get("cones", []):
        c.disc(*at(x, z), 1.5, COLOURS["cone"])
    if "trailer" in desc:
        c.disc(*at(*desc["trailer"]), 1.5, COLOURS["pin"])
    here = desc.get("start", (0, 0))
    for x, z, speed, *_ in desc["route"]:
        steps = max(1, int(math.dist(here, (x, z)) / 2.5))
        for i in range(1, steps + 1):
            t = i / steps
            c.disc(*at(here[0] + (x - here[0]) * t, here[1] + (z - here[1]) * t), 1,
                   COLOURS["reverse" if speed < 0 else "route"])
        here = (x, z)
    c.text(str(n), 6, 6, COLOURS["ink"], cell=3)
    c.save(path)


def main():
    with open(os.path.join(make_levels.ROOT, "tools/levels/base.json")) as f:
        base = json.load(f)
    truck = make_levels.footprint(next(o for o in base["objects"] if o["name"] == "Truck"))[:4]
    levels = []
    for desc in make_levels.LEVELS:
        trailer_box = None
        if "trailer" in desc:
            tx, tz = desc["trailer"]
            cx, cz, hw, hl = make_levels.footprint(make_levels.trailer(tx, tz))[:4]
            trailer_box = ("trailer", tx + cx, tz - 3.8 + cz, 2 * hw, 2 * hl)
        levels.append((desc, boxes(desc, truck, trailer_box)))
    # One scale for all, the largest at which every level fits its picture.
    scale = min(min(WIDTH / (x1 - x0), HEIGHT / (z1 - z0))
                for x0, x1, z0, z1 in (bounds(d, r) for d, r in levels))
    os.makedirs(OUT, exist_ok=True)
    for n, (desc, rects) in enumerate(levels, 1):
        draw(n, desc, rects, scale, os.path.join(OUT, f"level_{n}.png"))


if __name__ == "__main__":
    main()
