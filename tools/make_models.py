#!/usr/bin/env python3
"""Builds the game's models from code and writes them to content/models/ as mesh files that the
scene loader reads by name ("mesh": "Truck"): the truck's cab and chassis, its wheels, the
trailer and its landing legs, cones, bollards, containers, buildings, concrete barriers, a soft
shadow and the sky dome.

A model is coloured from the palette image that this script also writes
(content/images/Palette.png): its first sub-mesh is lit, a second one (lamps) glows unlit.
The truck's parts are in the truck's own metres; the others fill a 1 x 1 x 1 box round the origin and take their size from
their object's scale, as the box they replace did. The world is left-handed (x right, y up,
z forward) and front faces wind clockwise.

Run by hand after changing a model: python3 tools/make_models.py (standard library only).
"""
import json
import math
import os

from make_images import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")

# Every model colours its parts from one palette image, so that it draws in one call (two
# with lamps): a part's texture coordinates point at the middle of its colour's cell, 16 pixels
# square, which keeps its colour through the mipmaps that a distant model samples. The palette
# has one page per container paint; a container's material moves to its page by its offset.
COLOURS = {
    "CabPaint": (200, 41, 26), "BedPaint": (51, 92, 184), "Glass": (51, 69, 92), "Dark": (28, 28, 31),
    "Chrome": (199, 204, 212), "Tyre": (20, 20, 20), "Hub": (184, 184, 189), "TrailerPaint": (217, 217, 204),
    "Steel": (153, 158, 166), "ConeOrange": (250, 115, 26), "Reflective": (242, 242, 235),
    "Forbidden": (204, 31, 26), "ContainerPaint": (184, 51, 31), "BuildingWall": (204, 189, 163),
    "Roof": (82, 82, 87), "Concrete": (158, 158, 148), "Headlight": (255, 245, 209), "TailLight": (230, 20, 13),
    "Asphalt": (64, 66, 71), "LineWhite": (235, 235, 230), "LineYellow": (242, 199, 51), "KerbStone": (184, 184, 179),
    "ShadowCore": (0, 0, 0, 255), "ShadowEdge": (0, 0, 0, 0), "Grass": (94, 133, 74),
}
CONTAINER_PAINTS = [(184, 51, 31), (41, 97, 158), (51, 133, 77), (217, 153, 38)]
# Colours that glow whatever the light: drawn as a second sub-mesh whose material is unlit.
LAMPS = {"Headlight", "TailLight"}
COLUMNS, CELL = 8, 16
ROWS = (len(COLOURS) + COLUMNS - 1) // COLUMNS
PAGES = len(CONTAINER_PAINTS)


def cell_uv(colour):
    i = list(COLOURS).index(colour)
    return ((i % COLUMNS + 0.5) / COLUMNS, (i // COLUMNS + 0.5) / (ROWS * PAGES))


def page_offset(page):
    """The texture offset that moves a model's colours to palette page `page`."""
    return [0, page / PAGES]


def palette_pixel(x, y):
    page, row = divmod(y // CELL, ROWS)
    i = row * COLUMNS + x // CELL
    if i >= len(COLOURS):
        return (0, 0, 0, 255)
    name = list(COLOURS)[i]
    colour = CONTAINER_PAINTS[page] if name == "ContainerPaint" else COLOURS[name]
    return colour + (255,) * (4 - len(colour))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(a):
    n = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


class Model:
    def __init__(self, name):
        self.name = name
        self.vertices, self.normals, self.uv = [], [], []
        self.lit, self.lamps = [], []

    def vertex(self, p, n, t):
        self.vertices.append(p)
        self.normals.append(n)
        self.uv.append(t)
        return len(self.vertices) - 1

    def triangle(self, colour, a, b, c, facing):
        """Indices a, b, c as one triangle in `colour` (None: the vertices' own texture
        coordinates) whose front looks along `facing`."""
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        # Clockwise seen from the front: the right-handed cross product points to the viewer.
        if dot(cross(sub(pb, pa), sub(pc, pa)), facing) < 0:
            b, c = c, b
        if colour:
            for i in (a, b, c):
                self.uv[i] = cell_uv(colour)
        (self.lamps if colour in LAMPS else self.lit).extend((a, b, c))

    def quad(self, slot, corners, normal, uvs=((0, 1), (1, 1), (1, 0), (0, 0))):
        """Four corners in order round the face, one flat normal."""
        i = [self.vertex(p, normal, t) for p, t in zip(corners, uvs)]
        self.triangle(slot, i[0], i[1], i[2], normal)
        self.triangle(slot, i[0], i[2], i[3], normal)

    def box(self, slot, lo, hi, skip=()):
        """An axis-aligned box from corner lo to corner hi; `skip` names faces left out
        ("-y" for a bottom that never shows)."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        faces = {
            "+x": ([(x1, y0, z0), (x1, y0, z1), (x1, y1, z1), (x1, y1, z0)], (1, 0, 0)),
            "-x": ([(x0, y0, z1), (x0, y0, z0), (x0, y1, z0), (x0, y1, z1)], (-1, 0, 0)),
            "+y": ([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], (0, 1, 0)),
            "-y": ([(x0, y0, z1), (x1, y0, z1), (x1, y0, z0), (x0, y0, z0)], (0, -1, 0)),
            "+z": ([(x1, y0, z1), (x0, y0, z1), (x0, y1, z1), (x1, y1, z1)], (0, 0, 1)),
            "-z": ([(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)], (0, 0, -1)),
        }
        for key, (corners, normal) in faces.items():
            if key not in skip:
                self.quad(slot, corners, normal)

    def cylinder(self, slot, axis, centre, radius, half_length, segments, cap_slot=None,
                 top_radius=None, caps=True):
        """A cylinder (a cone's frustum when top_radius differs) along axis "x" or "y"."""
        top_radius = radius if top_radius is None else top_radius

        def at(angle, along, r):
            c, s = math.cos(angle) * r, math.sin(angle) * r
            if axis == "x":
                return (centre[0] + along, centre[1] + c, centre[2] + s)
            return (centre[0] + c, centre[1] + along, centre[2] + s)

        ends = (-half_length, half_length)
        slope = (radius - top_radius) / (2 * half_length)
        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            ids = []
            for a, along, r, u in ((a0, ends[0], radius, k), (a1, ends[0], radius, k + 1),
                                   (a1, ends[1], top_radius, k + 1), (a0, ends[1], top_radius, k)):
                radial = unit(sub(at(a, 0, 1), at(a, 0, 0)))
                n = unit((radial[0], radial[1] + slope, radial[2])) if axis == "y" else radial
                ids.append(self.vertex(at(a, along, r), n, (u / segments, 0 if along < 0 else 1)))
            outward = unit(sub(at((a0 + a1) / 2, 0, 1), at(0, 0, 0)))
            self.triangle(slot, ids[0], ids[1], ids[2], outward)
            self.triangle(slot, ids[0], ids[2], ids[3], outward)
        if not caps:
            return
        for along, r, sign in ((ends[0], radius, -1), (ends[1], top_radius, 1)):
            normal = (sign, 0, 0) if axis == "x" else (0, sign, 0)
            middle = self.vertex(at(0, along, 0), normal, (0.5, 0.5))
            ring = [self.vertex(at(2 * math.pi * k / segments, along, r), normal,
                                (0.5 + 0.5 * math.cos(2 * math.pi * k / segments),
                                 0.5 + 0.5 * math.sin(2 * math.pi * k / segments)))
                    for k in range(segments)]
            for k in range(segments):
                self.triangle(cap_slot or slot, middle, ring[k], ring[(k + 1) % segments], normal)

    def definition(self, digits=3):
        """The mesh as a scene or a model file writes it."""
        r = lambda v: [round(c, digits) + 0.0 for c in v]
        return {"name": self.name, "vertices": [r(v) for v in self.vertices],
                "normals": [r(n) for n in self.normals], "uv": [r(t) for t in self.uv],
                "subMeshes": [self.lit, self.lamps] if self.lamps else [self.lit]}

    def write(self, digits=3):
        with open(os.path.join(OUT, self.name + ".json"), "w") as f:
            json.dump(self.definition(digits), f, separators=(",", ":"))
            f.write("\n")


def truck_cab():
    # In the truck's metres: the cab stands over the front axle (z 2.8), its face at z 4.1;
    # the cab camera looks out just in front of the windscreen.
    m = Model("TruckCab")
    m.box("CabPaint", (-1.2, 0.75, 2.0), (1.2, 2.85, 4.1), skip=("-y",))
    m.box("CabPaint", (-1.0, 2.85, 2.3), (1.0, 3.15, 3.7), skip=("-y",))  # roof fairing
    m.quad("Glass", [(1.05, 1.95, 4.111), (-1.05, 1.95, 4.111), (-1.0, 2.7, 4.111), (1.0, 2.7, 4.111)],
           (0, 0, 1))
    for side in (-1, 1):
        x = side * 1.201
        m.quad("Glass", [(x, 1.95, 3.0), (x, 1.95, 3.95), (x, 2.65, 3.95), (x, 2.65, 3.0)], (side, 0, 0))
        m.box("Dark", (side * 1.22 - 0.07, 2.0, 3.85), (side * 1.22 + 0.07 + side * 0.08, 2.5, 3.95))  # mirror
        m.box("Chrome", (side * 1.21 - 0.02, 0.8, 2.2), (side * 1.21 + 0.02, 1.8, 2.26))  # grab rail
        m.box("Dark", (side * 1.3 - 0.1, 0.35, 2.3), (side * 1.3 + 0.1, 0.55, 3.3))  # front fender
        m.box("Headlight", (side * 0.72 - 0.25, 0.62, 4.28), (side * 0.72 + 0.25, 0.78, 4.32), skip=("-z",))
    m.box("Chrome", (-0.65, 1.0, 4.1), (0.65, 1.75, 4.14), skip=("-z",))  # grille
    for k in range(4):
        y = 1.08 + k * 0.18
        m.box("Dark", (-0.6, y, 4.14), (0.6, y + 0.07, 4.16), skip=("-z",))
    m.box("Dark", (-1.25, 0.3, 4.0), (1.25, 0.8, 4.28), skip=("-y",))  # bumper
    return m


def truck_chassis():
    # The flat bed's top at y 1.4 is where the truck's collider carries the cargo.
    m = Model("TruckChassis")
    m.box("BedPaint", (-1.2, 1.15, -4.0), (1.2, 1.4, 1.9), skip=("-y",))
    m.box("BedPaint", (-1.2, 1.4, 1.8), (1.2, 2.7, 1.95))  # headboard behind the cab
    for side in (-1, 1):
        m.box("Dark", (side * 0.5 - 0.12, 0.55, -4.0), (side * 0.5 + 0.12, 1.15, 4.05), skip=("-y",))  # rail
        m.box("BedPaint", (side * 1.2 - 0.04, 1.25, -4.0), (side * 1.2 + 0.04, 1.55, 1.9))  # side board
        for z in (-1.5, -2.8):
            m.box("Dark", (side * 1.3 - 0.12, 0.6, z - 0.65), (side * 1.3 + 0.12, 0.72, z + 0.65))  # mudguard
        m.box("TailLight", (side * 0.95 - 0.2, 0.85, -4.04), (side * 0.95 + 0.2, 1.05, -4.0), skip=("+z",))
    m.cylinder("Chrome", "y", (-1.0, 0.75, 0.8), 0.28, 0.35, 10)  # fuel tank, upright drum
    m.box("Dark", (-1.25, 0.45, -4.15), (1.25, 0.6, -4.0))  # rear bumper
    return m


def wheel():
    # Fills the unit box: a tyre along x with a hub and five wheel nuts on each side, so that
    # its roll shows.
    m = Model("Wheel")
    m.cylinder("Tyre", "x", (0, 0, 0), 0.5, 0.5, 16, cap_slot="Tyre")
    for side in (-1, 1):
        x = side * 0.501
        m.cylinder("Hub", "x", (x + side * 0.005, 0, 0), 0.3, 0.005, 12, caps=True)
        x += side * 0.011
        for k in range(5):
            a = 2 * math.pi * k / 5
            cy, cz = 0.17 * math.cos(a), 0.17 * math.sin(a)
            m.quad("Tyre", [(x, cy - 0.035, cz - 0.035), (x, cy + 0.035, cz - 0.035),
                            (x, cy + 0.035, cz + 0.035), (x, cy - 0.035, cz + 0.035)], (side, 0, 0))
    return m


def trailer_deck():
    m = Model("TrailerDeck")
    m.box("TrailerPaint", (-0.5, 0.1, -0.5), (0.5, 0.5, 0.5))
    m.box("Dark", (-0.25, -0.5, -0.48), (0.25, 0.1, 0.45), skip=("+y",))  # main beams
    for side in (-1, 1):
        m.box("Dark", (side * 0.5 - 0.02, 0.1, -0.5), (side * 0.5 + 0.02, 0.22, 0.5))  # rub rail
        m.box("TailLight", (side * 0.35 - 0.08, 0.15, -0.505), (side * 0.35 + 0.08, 0.35, -0.5), skip=("+z",))
    return m


def trailer_legs():
    m = Model("TrailerLegs")
    for side in (-1, 1):
        m.box("Steel", (side * 0.4 - 0.06, -0.45, -0.3), (side * 0.4 + 0.06, 0.5, 0.3))
        m.box("Dark", (side * 0.4 - 0.12, -0.5, -0.5), (side * 0.4 + 0.12, -0.45, 0.5))  # foot
    m.box("Steel", (-0.4, 0.0, -0.15), (0.4, 0.08, 0.15))  # cross brace
    return m


def cone():
    m = Model("Cone")
    m.box("Dark", (-0.5, -0.5, -0.5), (0.5, -0.42, 0.5), skip=("-y",))
    m.cylinder("ConeOrange", "y", (0, -0.21, 0), 0.38, 0.21, 10, top_radius=0.26, caps=False)
    m.cylinder("Reflective", "y", (0, 0.05, 0), 0.26, 0.05, 10, top_radius=0.2, caps=False)
    m.cylinder("ConeOrange", "y", (0, 0.3, 0), 0.2, 0.2, 10, top_radius=0.06)
    return m


def bollard():
    m = Model("Bollard")
    bands = 5
    for k in range(bands):
        y0 = -0.5 + k / bands
        m.cylinder("Forbidden" if k % 2 == 0 else "Reflective", "y", (0, y0 + 0.5 / bands, 0), 0.45,
                   0.5 / bands, 10, caps=(k == bands - 1))
    return m


def container():
    # A shipping container: corrugated long sides, doors at the back, dark corner posts.
    m = Model("Container")
    m.box("ContainerPaint", (-0.47, -0.47, -0.49), (0.47, 0.47, 0.49), skip=("-y",))
    ribs = 6
    for side in (-1, 1):
        for k in range(ribs):
            z = -0.45 + 0.9 * (k + 0.5) / ribs
            m.box("ContainerPaint", (side * 0.47 - 0.015, -0.45, z - 0.02), (side * 0.47 + 0.015, 0.45, z + 0.02),
                  skip=("-y", "+y"))
        for z in (-0.5, 0.5):
            m.box("Dark", (side * 0.5 - 0.04, -0.5, z - 0.015), (side * 0.5, 0.5, z + 0.015), skip=("-y",))
    m.box("Dark", (-0.5, 0.47, -0.5), (0.5, 0.5, 0.5), skip=("-y",))
    m.box("Dark", (-0.5, -0.5, -0.5), (0.5, -0.47, 0.5), skip=("-y",))
    for x in (-0.2, 0.2):
        m.box("Dark", (x - 0.01, -0.4, -0.5), (x + 0.01, 0.4, -0.49), skip=("+z",))  # door bars
    return m


def building():
    # Two floors of windows on every side, a dark roof with a parapet.
    m = Model("Building")
    m.box("BuildingWall", (-0.5, -0.5, -0.5), (0.5, 0.45, 0.5), skip=("-y",))
    m.box("Roof", (-0.49, 0.45, -0.49), (0.49, 0.47, 0.49), skip=("-y",))
    for side in (-1, 1):
        m.box("BuildingWall", (side * 0.5 - 0.02, 0.45, -0.5), (side * 0.5 + 0.0, 0.5, 0.5), skip=("-y",))
        m.box("BuildingWall", (-0.5, 0.45, side * 0.5 - 0.02), (0.5, 0.5, side * 0.5), skip=("-y",))
    columns, floors = 4, 2
    for f in range(floors):
        y0 = -0.35 + f * 0.42
        y1 = y0 + 0.22
        for c in range(columns):
            a0 = -0.5 + (c + 0.2) / columns
            a1 = -0.5 + (c + 0.8) / columns
            for side in (-1, 1):
                x = side * 0.502
                m.quad("Glass", [(x, y0, a0), (x, y0, a1), (x, y1, a1), (x, y1, a0)], (side, 0, 0))
                m.quad("Glass", [(a0, y0, x), (a1, y0, x), (a1, y1, x), (a0, y1, x)], (0, 0, side))
    return m


def concrete_barrier():
    # A safety barrier's profile: wide foot, sloping faces, narrow top; a reflective strip.
    m = Model("Barrier")
    profile = [(-0.5, -0.5), (-0.45, -0.2), (-0.2, 0.5), (0.2, 0.5), (0.45, -0.2), (0.5, -0.5)]
    for (x0, y0), (x1, y1) in zip(profile, profile[1:]):
        n = unit((y1 - y0, -(x1 - x0), 0))
        n = (-n[0], -n[1], 0) if dot(n, ((x0 + x1) / 2, (y0 + y1) / 2 + 0.3, 0)) < 0 else n
        m.quad("Concrete", [(x0, y0, -0.5), (x1, y1, -0.5), (x1, y1, 0.5), (x0, y0, 0.5)], n)
    for z, normal in ((-0.5, (0, 0, -1)), (0.5, (0, 0, 1))):
        poly = [m.vertex((x, y, z), normal, (x + 0.5, y + 0.5)) for x, y in profile]
        for k in range(1, len(poly) - 1):
            m.triangle("Concrete", poly[0], poly[k], poly[k + 1], normal)
    for side in (-1, 1):
        x = side * 0.3345
        n = unit((side * 0.7 / 0.25, 1, 0))
        m.quad("Reflective", [(x - side * 0.01, 0.2, -0.5), (x - side * 0.01, 0.2, 0.5),
                              (x - side * 0.04, 0.28, 0.5), (x - side * 0.04, 0.28, -0.5)], n)
    return m


def blob_shadow():
    # A soft shadow to lay on the ground: a dark rounded middle whose edge fades out, the fade
    # made by the palette's alpha from vertex to vertex. Fills the unit square, facing up.
    m = Model("BlobShadow")
    up = (0, 1, 0)
    segments = 16

    def ring(half, colour):
        ids = []
        for k in range(segments):
            a = 2 * math.pi * (k + 0.5) / segments
            c, s = math.cos(a), math.sin(a)
            # A superellipse: round corners on a nearly square footprint.
            x = half * math.copysign(abs(c) ** 0.5, c)
            z = half * math.copysign(abs(s) ** 0.5, s)
            ids.append(m.vertex((x, 0, z), up, cell_uv(colour)))
        return ids

    middle = m.vertex((0, 0, 0), up, cell_uv("ShadowCore"))
    inner, outer = ring(0.3, "ShadowCore"), ring(0.5, "ShadowEdge")
    for k in range(segments):
        k1 = (k + 1) % segments
        m.triangle(None, middle, inner[k], inner[k1], up)
        m.triangle(None, inner[k], outer[k], outer[k1], up)
        m.triangle(None, inner[k], outer[k1], inner[k1], up)
    return m


def sky_dome():
    # A hemisphere seen from inside, from the horizon up; the Sky shader colours it by height, so
    # the rings crowd near the horizon where the colour changes fastest. Below its rim the
    # cameras' background shows the ground.
    m = Model("SkyDome")
    segments = 24
    rings = [0.0, 0.04, 0.1, 0.2, 0.35, 0.55, 0.75, 0.9, 1.0]
    points = []
    for y in rings:
        r = math.sqrt(max(0.0, 1 - min(1.0, max(y, 0.0)) ** 2))
        row = []
        for k in range(segments):
            p = (r * math.cos(2 * math.pi * k / segments), y, r * math.sin(2 * math.pi * k / segments))
            row.append(m.vertex(p, unit((-p[0], -max(p[1], 0.0), -p[2])), (k / segments, max(y, 0.0))))
        points.append(row)
    for a, b in zip(points, points[1:]):
        for k in range(segments):
            k1 = (k + 1) % segments
            inward = m.normals[a[k]]
            m.triangle(None, a[k], a[k1], b[k1], inward)
            if m.vertices[b[k]] != m.vertices[b[k1]]:
                m.triangle(None, a[k], b[k1], b[k], inward)
    return m


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("Palette", COLUMNS * CELL, ROWS * PAGES * CELL, palette_pixel, smooth=False)
    for make in (truck_cab, truck_chassis, wheel, trailer_deck, trailer_legs, cone, bollard, container,
                 building, concrete_barrier, blob_shadow, sky_dome):
        make().write()


if __name__ == "__main__":
    main()
