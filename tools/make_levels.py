#!/usr/bin/env python3
"""Writes content/scenes/level_1.json to level_16.json, the autopilot routes beside the level
tests (tests/levels/routes.json) and the scripts that play the whole game from the entry page
(tests/e2e/all_levels_from_entry_page.json, and the same on a 2340 x 1080 phone).

Every level shares the scene in tools/levels/base.json (managers, driving controls, panel,
timer, pause and camera buttons, the truck with its cargo, the follow camera and the barrier
gate's parts); what differs is one description per level in LEVELS below. Run it from the
repository root after changing a level: python3 tools/make_levels.py
"""
import copy
import json
import math
import os

import level_art

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# One entry per level, in order. Positions are world x, z in metres; the truck starts at
# `start` facing +z unless `yaw` says otherwise.
#   time, stars    the clock in seconds and the least seconds left for three and two stars
#   win            the parking bay, the area inside its lines: x, z, width, length, and the yaw
#                  of its axis (0 along +z, 90 along +x); "WinPoint" is its inner part
#   walls          solid blocks: x, z, width, length, height
#   yasak          forbidden blocks (the cargo must not touch them): x, z, width, length, height
#   barriers       barrier gates across a 6 m lane: lane centre x, z, seconds up, seconds down
#   ramps          humps to drive over: x, z, width, length of each slope, height
#   cones          traffic cones (forbidden to the cargo, knocked aside by the truck): x, z
#   light          light forbidden blocks the truck pushes aside: x, z, width, length, height, kg
#   parked         parked vans, forbidden to the cargo like yasak: x, z, width, length, height; a
#                  van points along the longer of its sides (+z, or +x)
#   trailer        the trailer's king pin stands at this x, z (the truck must reverse onto it)
#   route          the autopilot's waypoints: x, z, speed in m/s (negative reverses)
def s_curve(a, b, speed, legs=6):
    """Waypoints from `a` to `b` (x, z) along a smooth S that leaves and meets the z axis's
    direction, as a driver backs into a slot beside the road: the sideways step follows half a
    cosine wave."""
    return [(round(a[0] + (b[0] - a[0]) * (1 - math.cos(math.pi * k / legs)) / 2, 2),
             round(a[1] + (b[1] - a[1]) * k / legs, 2), speed) for k in range(1, legs + 1)]


LEVELS = [
    # 1: straight ahead into a wide zone.
    dict(time=30, stars=(14, 13), win=(0, 60, 6, 14), light=[(12, 30, 1, 1, 1, 40)],
         barriers=[(9, 30, 5, 5)], scenery=True,
         route=[(0, 30, 6), (0, 62, 4)]),
    # 2: further, into a narrower zone between cones.
    dict(time=41, stars=(20, 18), win=(0, 85, 5, 14),
         cones=[(-3, 40), (3, 40), (-3, 60), (3, 60)],
         walls=[(-4, 85, 1, 14, 2), (4, 85, 1, 14, 2)],
         route=[(0, 45, 6), (0, 87, 4)]),
    # 3: a turn to the right round a building.
    dict(time=34, stars=(13, 11), win=(25, 65, 6, 13), walls=[(14, 20, 8, 8, 4)],
         route=[(0, 22, 6), (8, 33, 4), (20, 38, 4), (25, 45, 4), (25, 67, 4)]),
    # 4: couple the trailer behind, then haul it ahead.
    dict(time=50, stars=(23, 20), trailer=(0, -5), win=(0, 55, 4.5, 13.5),
         route=[(0, -2.6, -1, 0.25), (0, 25, 5), (0, 63, 3)]),
    # 5: through a barrier gate, then left into a bay between containers.
    dict(time=39, stars=(14, 12), barriers=[(0, 25, 12, 6)], win=(-25, 75, 5, 13.5),
         yasak=[(-28.5, 75, 2, 13.5, 4), (-21.5, 75, 2, 13.5, 4)],
         route=[(0, 30, 5), (-5, 40, 4), (-15, 47, 4), (-25, 56, 4), (-25, 77, 3)]),
    # 6: over a hump (the cargo shifts if it is taken fast), then through a narrow gate.
    dict(time=38, stars=(18, 15), ramps=[(0, 35, 6, 2, 0.5)], win=(0, 75, 5, 12),
         walls=[(-3.5, 75, 1, 12, 2), (3.5, 75, 1, 12, 2), (-3.3, 55, 3, 1, 2.5), (3.3, 55, 3, 1, 2.5)],
         route=[(0, 20, 7), (0, 50, 4), (0, 77, 4)]),
    # 7: a chicane between two blocks.
    dict(time=41, stars=(18, 15), walls=[(-1, 37.5, 6, 10, 3), (7, 62, 6, 10, 3)], win=(0, 85, 4.5, 11.5),
         route=[(0, 15, 6), (6, 30, 4.5), (6, 45, 4.5), (0, 58, 4.5), (0, 87, 4)]),
    # 8: couple the trailer, then a long right turn into a bay across the road.
    dict(time=65, stars=(35, 31), trailer=(0, -5), win=(43, 52, 4.2, 15, 90),
         route=[(0, -2.6, -1, 0.25), (0, 20, 5), (4, 33, 4), (12, 43, 4), (24, 50, 4), (36, 52, 4), (53, 52, 3)]),
    # 9: swung out past a bay at the side of the road, then backed round into it.
    dict(time=50, stars=(9, 6), win=(12, 50, 4.2, 10, 90),
         walls=[(12, 47.225, 10, 1, 2), (12, 52.775, 10, 1, 2), (17.65, 50, 1, 6.55, 2)],
         route=[(0, 20, 6), (0, 48, 4.5), (-14, 62, 3), (-2, 50, -1.5), (12, 50, -1.5)]),
    # 10: left round a block into a tight bay between containers.
    dict(time=33, stars=(11, 9), walls=[(-15, 25, 10, 10, 4)], win=(-30, 60, 4.2, 12),
         yasak=[(-33.1, 60, 2, 12, 4), (-26.9, 60, 2, 12, 4), (-30, 67.5, 6, 1, 4)],
         route=[(0, 20, 6), (-3, 30, 4), (-10, 34, 4), (-20, 34, 4), (-27, 37, 4), (-30, 44, 4), (-30, 62, 4, 1.5)]),
    # 11: two barrier gates in a row.
    dict(time=23, stars=(5, 4), barriers=[(0, 20, 12, 6), (0, 50, 14, 6)], win=(0, 80, 4.2, 10.5),
         yasak=[(-3.1, 80, 1, 10.5, 3), (3.1, 80, 1, 10.5, 3)],
         route=[(0, 25, 8), (0, 55, 7), (0, 82, 4)]),
    # 12: couple the trailer, pass a barrier gate and park it.
    dict(time=58, stars=(27, 24), trailer=(0, -5), barriers=[(0, 30, 40, 6)], win=(0, 70, 4.35, 12.5),
         yasak=[(-3.175, 70, 1, 16, 3), (3.175, 70, 1, 16, 3)],
         route=[(0, -2.6, -1, 0.25), (0, 25, 5), (0, 78, 3)]),
    # 13: parallel parking: past a gap between two parked vans, then back into it.
    dict(time=52, stars=(14, 11), win=(6.2, 50, 4.6, 15),
         parked=[(6.2, 39.5, 2.2, 5.2, 2.4), (6.2, 60.5, 2.2, 5.2, 2.4)],
         route=[(2.2, 30, 6), (2.2, 70, 4)] + s_curve((2.2, 70), (6.2, 53), -1.5) + [(6.2, 50, -1.5)]),
    # 14: a slalom between posts, then a bay.
    dict(time=40, stars=(13, 11),
         yasak=[(0, 20, 1, 1, 3), (0, 45, 1, 1, 3), (0, 70, 1, 1, 3)], win=(0, 95, 4.5, 10),
         walls=[(-3.25, 95, 1, 10, 2), (3.25, 95, 1, 10, 2)],
         route=[(0, 8, 5), (4, 20, 5), (0, 32, 5), (-4, 45, 5), (0, 58, 5), (4, 70, 5), (0, 82, 4), (0, 97, 3)]),
    # 15: everything at once: a gate, a hump, a turn and a tight bay.
    dict(time=46, stars=(15, 11), barriers=[(0, 20, 14, 6)], ramps=[(0, 45, 6, 2, 0.5)],
         walls=[(-14, 62, 8, 8, 4)], win=(-30, 95, 4.2, 10),
         yasak=[(-33.1, 95, 2, 10, 4), (-26.9, 95, 2, 10, 4)],
         route=[(0, 25, 7), (0, 61, 5), (-2.3, 66.7, 4), (-8, 69, 4), (-22, 69, 4), (-27.7, 71.3, 4), (-30, 77, 4),
                (-30, 97, 3)]),
    # 16: couple the trailer, set it up on a slant past a loading dock, then back it in.
    dict(time=82, stars=(22, 16), trailer=(0, -5), win=(14.5, 60, 5.6, 13.5, 90),
         walls=[(15, 56.6, 14.5, 1, 2.5), (15, 63.4, 14.5, 1, 2.5), (22, 60, 1, 7.8, 2.5)],
         route=[(0, -2.6, -1, 0.25), (0, 20, 5), (0, 54, 4), (-20, 74, 3), (-6, 60, -1.2), (14.5, 60, -1.2)]),
]


def obj(name, position, components=(), children=(), rotation=None, scale=None, active=None):
    o = {"name": name, "position": list(position)}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if active is not None:
        o["active"] = active
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


COLOURS = {"Steel": [0.6, 0.62, 0.65, 1], "BarStripes": [0.9, 0.15, 0.1, 1], "Concrete": [0.55, 0.55, 0.5, 1],
           "Forbidden": [0.8, 0.12, 0.1, 1], "Tyre": [0.08, 0.08, 0.08, 1], "TrailerPaint": [0.85, 0.85, 0.8, 1],
           "Zone": [1, 0.82, 0.1, 1], "BayLine": [0.97, 0.97, 0.95, 1], "PinMark": [1, 0.42, 0.05, 1],
           "GuideMark": [0.15, 0.85, 1, 1], "VanPaint": [0.92, 0.93, 0.95, 1], "VanBlue": [0.2, 0.38, 0.7, 1],
           "Glass": [0.12, 0.16, 0.2, 1]}

# Parked means inside the bay's lines and pointing along the bay within this many degrees.
MAX_ANGLE = 6
SENSOR = 0.1  # m, the goal sensor's cube at the vehicle's centre
LINE = 0.15  # m, the width of a bay's painted lines
BRAKE_TORQUE = 3300  # N m on each of the truck's six wheels at full brake


def cube(material):
    return [{"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "materials": [{"name": material, "shader": "Diffuse",
                                                    "vectors": {"_Color": COLOURS[material]}}]}]


def model(name, centre, size, material, mesh="Cube"):
    # A visible shape without a collider, sized by its scale.
    parts = cube(material)
    parts[0]["mesh"] = mesh
    return obj(name, centre, parts, scale=size)


def block(name, x, z, w, l, h, material, y=0.0):
    return obj(name, (x, y + h / 2, z), [{"type": "BoxCollider", "size": [w, h, l]}],
               [model("Block", (0, 0, 0), (w, h, l), material)])


def light_block(x, z, w, l, h, kg):
    # Loose enough to be shoved aside; still forbidden ground for the cargo.
    b = block("yasak", x, z, w, l, h, "Forbidden")
    b["components"].insert(0, {"type": "Rigidbody", "mass": kg, "angularDrag": 0.5})
    return b


def parked_van(i, x, z, w, l, h):
    """A van at the kerb, one solid box drawn as a box body with a lower cab, its windscreen and
    four wheels, pointing along its longer side; forbidden to the cargo, like a yasak block."""
    along_x = w > l
    width, length = (l, w) if along_x else (w, l)
    paint = ("VanPaint", "VanBlue")[i % 2]
    cab = min(1.6, length * 0.3)
    parts = [model("Body", (0, 0.15, -cab / 2), (width, h - 0.3, length - cab), paint),
             model("Cab", (0, -0.15 - h * 0.05, length / 2 - cab / 2), (width, h * 0.9 - 0.3, cab), paint),
             model("Windscreen", (0, h * 0.12, length / 2 + 0.01), (width - 0.3, h * 0.3, 0.04), "Glass")]
    for k, (wx, wz) in enumerate((a, b) for a in (-1, 1) for b in (-1, 1)):
        parts.append(model(f"Wheel{k + 1}", (wx * (width / 2 - 0.2), 0.35 - h / 2, wz * (length / 2 - 0.9)),
                           (0.3, 0.7, 0.7), "Tyre"))
    body = obj("Van", (0, 0, 0), [], parts, rotation=(0, 90, 0) if along_x else None)
    van = obj("yasak", (x, h / 2, z), [{"type": "BoxCollider", "size": [w, h, l]}],
              [body, level_art.shadow((0, level_art.SHADOW_Y - h / 2, 0), w + 0.6, l + 0.6)])
    return van


def cone(x, z, height=0.8, base=0.5):
    # A stubby cone as a convex hull, the same shape it collides with; 6 kg of rubber.
    ring = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        ring.append((math.cos(a), math.sin(a)))
    top = 0.12
    verts = [[base / 2 * c, 0, base / 2 * s] for c, s in ring] + [[top / 2 * c, height, top / 2 * s] for c, s in ring]
    tris = []
    for k in range(12):
        n = (k + 1) % 12
        tris += [k, 12 + k, n, n, 12 + k, 12 + n]
    for k in range(1, 11):
        tris += [0, k + 1, k, 12, 12 + k, 12 + k + 1]
    mesh = {"name": "Cone", "vertices": verts, "subMeshes": [tris]}
    return obj("yasak", (x, 0, z), [
        {"type": "Rigidbody", "mass": 6, "angularDrag": 0.3, "centerOfMass": [0, height / 3, 0]},
        {"type": "MeshCollider", "vertices": verts, "triangles": tris, "convex": True, "friction": 0.8},
        {"type": "MeshFilter", "mesh": mesh},
        {"type": "MeshRenderer", "materials": [{"name": "ConeOrange", "shader": "Diffuse",
                                                "vectors": {"_Color": [1, 0.45, 0.05, 1]}}]}])


def barrier(i, x, z, up, down):
    # The post stands at the lane's left edge (-x); the bar reaches across and lifts upward.
    return obj(f"Barrier{i}" if i else "Barrier", (x - 3, 0, z),
               [{"type": "Barrier", "barrierTube": f"#{'Barrier' + str(i) if i else 'Barrier'}/Tube",
                 "timeUp": up, "timeDown": down}],
               [obj("Post", (0, 0.6, 0), cube("Steel"), scale=(0.3, 1.2, 0.3)),
                obj("Tube", (0, 1.1, 0), [{
                    "type": "Animation", "playAutomatically": False, "clips": [
                        {"name": "BarrierUp", "tracks": [{"property": "localEulerAngles",
                                                          "keys": [[0, 0, 0, 0], [2, 0, 0, 80]]}]},
                        {"name": "BarrierDown", "tracks": [{"property": "localEulerAngles",
                                                            "keys": [[0, 0, 0, 80], [2, 0, 0, 0]]}]}]}],
                    [obj("Bar", (3, 0, 0), [{"type": "BoxCollider"}] + cube("BarStripes"),
                         scale=(6, 0.15, 0.15))])])


def ramp(i, x, z, w, l, h):
    # Up one slope, across a flat top as long as a slope, and down the other.
    pitch = math.degrees(math.atan2(h, l))
    slope = math.hypot(l, h)
    t = 0.4
    parts = []
    # Driven over, so the parking sensors look past it as they do past the ground.
    for k, (dz, angle) in enumerate(((-l, -pitch), (l, pitch))):
        parts.append(obj(f"Slope{k + 1}", (0, h / 2 - t / 2, dz),
                         [{"type": "BoxCollider", "role": "Drivable", "size": [w, t, slope]}],
                         [model("Model", (0, 0, 0), (w, t, slope), "Concrete")], rotation=(angle, 0, 0)))
    parts.append(obj("Top", (0, h - t / 2, 0), [{"type": "BoxCollider", "role": "Drivable", "size": [w, t, l + 0.2]}],
                     [model("Model", (0, 0, 0), (w, t, l + 0.2), "Concrete")]))
    return obj(f"Ramp{i + 1}", (x, 0, z), [], parts)


def wheel(name, x, y, z):
    return obj(name, (x, y, z), [{
        "type": "WheelCollider", "radius": 0.5, "suspensionDistance": 0.3, "mass": 80,
        "suspensionSpring": {"spring": 90000, "damper": 9000, "targetPosition": 1},
        "forwardFriction": {"extremumValue": 1, "asymptoteValue": 0.8, "stiffness": 1},
        "sidewaysFriction": {"extremumValue": 1, "asymptoteValue": 0.8, "stiffness": 1}}])


def trailer(x, z):
    # The root stands 3.8 m behind the king pin; its deck clears the truck's frame.
    wheels, tyres = [], []
    for side, wx in (("L", -1.1), ("R", 1.1)):
        for axle, wz in (("1", -3.0), ("2", -4.3)):
            n = f"Wheel{axle}{side}"
            wheels.append(wheel(n, wx, 0.7, wz))
            tyres.append(obj(f"Tyre{axle}{side}", (wx, 0.7, wz), [
                {"type": "wheelnew", "CorrespondingCollider": f"#Trailer/{n}", "SlipPrefab": "SlipMark",
                 "acoplado": True}], [model("Rim", (0, 0, 0), (0.45, 1, 1), "Tyre")]))
    body = obj("Trailer", (x, 0, z - 3.8), [
        {"type": "Rigidbody", "mass": 5000, "angularDrag": 0.5, "centerOfMass": [0, 1.2, 0]},
        {"type": "BoxCollider", "center": [0, 2.8, 0], "size": [2.4, 0.8, 10]}],
        [model("DeckModel", (0, 2.8, 0), (2.4, 0.8, 10), "TrailerPaint"),
         model("LegsModel", (0, 1.25, 1.2), (2.0, 2.3, 0.3), "Steel"),
         obj("Legs", (0, 1.25, 1.2), [{"type": "BoxCollider", "size": [2.0, 2.3, 0.3], "friction": 0}])]
        + wheels + tyres)
    # The king pin hides under the deck: a post above the deck and a plate on it show where it
    # is from the follow camera, and a square on the ground below it where the coupling must go.
    marks = obj("Marks", (0, 0, 0), [], [
        flat("Post", (0, 1.9, 0), (0.25, 2.0, 0.25), "PinMark"),
        flat("PostTop", (0, 3.0, 0), (0.7, 0.4, 0.7), "PinMark"),
        flat("DeckPlate", (0, 0.905, 0), (0.9, 0.01, 0.9), "PinMark"),
        flat("GroundPlate", (0, -2.28, 0), (0.9, 0.01, 0.9), "PinMark")])
    body["children"][2:2] = [
        obj("KingPin", (0, 2.3, 3.8), [{"type": "pernorey", "acople": "#Truck/Coupling",
                                       "meta": "#Trailer/GoalSensor"}], [marks]),
        goal_sensor(body, 1.2)]
    return body


def footprint(vehicle):
    """The vehicle seen from above in its own space, from its solid boxes and what it draws (its
    soft shadow aside): (x, z) of its centre and its half-width and half-length, and the x and z
    of its every corner."""
    xs, zs = [], []

    def walk(o, at):
        if o["name"] == "Shadow":
            return
        here = [a + b for a, b in zip(at, o.get("position", (0, 0, 0)))]
        for c in o.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("isTrigger"):
                centre, size = c.get("center", (0, 0, 0)), c.get("size", (1, 1, 1))
            elif c["type"] == "MeshFilter" and c["mesh"] == "Cube":
                centre, size = (0, 0, 0), o.get("scale", (1, 1, 1))
            elif c["type"] == "MeshFilter" and isinstance(c["mesh"], str):
                scale = o.get("scale", (1, 1, 1))
                (x0, z0), (x1, z1) = level_art.model_corners(c["mesh"])
                xs.extend(here[0] + x * scale[0] for x in (x0, x1))
                zs.extend(here[2] + z * scale[2] for z in (z0, z1))
                continue
            else:
                continue
            xs.extend(here[0] + centre[0] + k * size[0] / 2 for k in (-1, 1))
            zs.extend(here[2] + centre[2] + k * size[2] / 2 for k in (-1, 1))
        for child in o.get("children", []):
            walk(child, here)

    walk(dict(vehicle, position=(0, 0, 0)), (0, 0, 0))
    return ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2,
            (max(xs) - min(xs)) / 2, (max(zs) - min(zs)) / 2, xs, zs)


def flat(name, centre, size, material, yaw=0):
    return obj(name, centre, cube(material), rotation=(0, yaw, 0) if yaw else None, scale=size)


def parking_bay(n, win, vehicle):
    """The bay's painted lines, its arrow, and "WinPoint": the part of the bay where the centre
    of `vehicle` may stand with the whole vehicle inside the lines while it points along the bay
    within MAX_ANGLE (the goal sensor keeps to that angle)."""
    x, z, width, length = win[:4]
    yaw = win[4] if len(win) > 4 else 0
    # Measured from the goal sensor, which need not sit at the middle of what the vehicle draws.
    _, _, _, _, xs, zs = footprint(vehicle)
    sensor_at = next(c for c in vehicle["children"] if c["name"] == "GoalSensor")["position"]
    half_width = max(abs(x - sensor_at[0]) for x in xs)
    half_length = max(abs(z - sensor_at[2]) for z in zs)
    t = math.radians(MAX_ANGLE)
    # The sensor's cube, turned with the vehicle, touches from this far beyond its centre.
    sensor = SENSOR / 2 * (math.cos(t) + math.sin(t))
    inner_x = width / 2 - (half_width * math.cos(t) + half_length * math.sin(t)) - sensor
    inner_z = length / 2 - (half_length * math.cos(t) + half_width * math.sin(t)) - sensor
    if min(inner_x, inner_z) < 0.1:
        raise SystemExit(f"level {n}: a {width} x {length} m bay is too small for its vehicle")
    line = 0.065
    w, l = width / 2 + LINE / 2, length / 2 + LINE / 2
    arrow = min(length * 0.4, 4)
    tip, arm, spread = arrow / 2 + 0.4, 1.8, 45
    head = [flat(f"ArrowHead{side}", (round(k * arm / 2 * math.sin(math.radians(spread)), 3), line + 0.003,
                                       round(tip - arm / 2 * math.cos(math.radians(spread)), 3)),
                 (0.35, 0.012, arm), "BayLine", yaw=-k * spread) for side, k in (("L", -1), ("R", 1))]
    return obj("ParkingBay", (x, 0, z), [], [
        flat("Pad", (0, 0.03, 0), (width, 0.06, length), "Zone"),
        flat("LineLeft", (-w, line, 0), (LINE, 0.01, length + 2 * LINE), "BayLine"),
        flat("LineRight", (w, line, 0), (LINE, 0.01, length + 2 * LINE), "BayLine"),
        flat("LineFar", (0, line, l), (width, 0.01, LINE), "BayLine"),
        flat("LineNear", (0, line, -l), (width, 0.01, LINE), "BayLine"),
        flat("ArrowShaft", (0, line + 0.003, -0.2), (0.35, 0.012, arrow), "BayLine")] + head + [
        obj("WinPoint", (0, 1.5, 0), [{"type": "BoxCollider", "isTrigger": True,
                                       "size": [round(2 * inner_x, 3), 3, round(2 * inner_z, 3)]}])],
        rotation=(0, yaw, 0) if yaw else None)


def goal_sensor(vehicle, height):
    """The vehicle's goal trigger: a small cube at its centre that counts only along the bay."""
    cx, cz = footprint(vehicle)[:2]
    return obj("GoalSensor", (cx, height, cz), [
        {"type": "BoxCollider", "isTrigger": True, "size": [SENSOR] * 3},
        {"type": "ParkingSensor", "bay": "#ParkingBay", "zone": "#ParkingBay/WinPoint", "maxAngle": MAX_ANGLE},
        {"type": "arabacarpma", "levelManager": "#LevelManager"}])


def reversing_guide(at):
    """Marks on the ground along the way `at` (a point of the truck) goes while reversing."""
    marks = [flat(f"Mark{i + 1}", (0, 0, 0), (0.8, 0.02, 0.8), "GuideMark") for i in range(10)]
    return obj("ReversingGuide", at, [{
        "type": "ReversingGuide", "drivetrain": "#Truck", "spacing": 1,
        "steeredWheels": ["#Truck/WheelFL", "#Truck/WheelFR"],
        "fixedWheels": ["#Truck/WheelML", "#Truck/WheelMR", "#Truck/WheelRL", "#Truck/WheelRR"]}],
        marks)


def add_parking_meter(doc, parked):
    """The bar that fills while the vehicle to park stands in the bay, drawn over the controls."""
    at = next(i for i, o in enumerate(doc["objects"]) if o["name"] == "TimerBox")
    doc["objects"].insert(at, obj("ParkingMeter", (0, 0, 0), [
        {"type": "ParkingMeter", "sensor": f"#{parked['name']}/GoalSensor"}]))


def add_lessons(doc, n, desc):
    """The first level teaches driving and parking, the first trailer level reversing under the
    king pin: one hint at a time across the upper screen, each gone once done."""
    first_trailer = next(i for i, d in enumerate(LEVELS, 1) if "trailer" in d)
    if n not in (1, first_trailer):
        return
    by_name = {o["name"]: o for o in doc["objects"]}
    lessons = {"type": "DrivingLessons", "controller": "#Truck",
               "sensor": "#Trailer/GoalSensor" if "trailer" in desc else "#Truck/GoalSensor",
               "message": "#GUIGameControls/Hint"}
    if "trailer" in desc:
        lessons["coupling"] = "#Truck/Coupling"
        lessons["yieldTo"] = "#GUIGameControls/Message"
    by_name["Truck"]["components"].append(lessons)
    by_name["GUIGameControls"]["children"].append(obj("Hint", (0.5, 0.8, 1), [
        {"type": "ScreenText", "fontSize": 32, "anchor": "UpperCenter", "color": [1, 1, 1, 1]},
        {"type": "ScreenPlacement", "anchor": "UpperCenter", "pivot": "UpperCenter", "offset": [0, -0.3],
         "fontSize": 0.05},
        {"type": "HideWhilePaused"}]))


def add_panel_line(doc, field, name, after, text, placement):
    """A line of the end-of-level panel, placed by the stars, that the controller's `field` writes;
    it comes after the panel's child `after`."""
    by_name = {o["name"]: o for o in doc["objects"]}
    by_name["LevelManager"]["components"][0][field] = f"#GUIResults/{name}"
    results = by_name["GUIResults"]["children"]
    at = next(i for i, o in enumerate(results) if o["name"] == after) + 1
    results.insert(at, obj(name, (0.5, 0.5, 0), [
        {"type": "ScreenText", **text},
        {"type": "ScreenPlacement", "relativeTo": "#GUIResults/Stars", **placement}]))


def add_loss_cause(doc):
    """The panel's second line after a loss: why, in the stars' place (a loss shows none). It
    stands on the stars' middle rather than centred in them, so that it is not sized as a label
    of the stars, whose width would shrink it below reading size, but spans the panel."""
    add_panel_line(doc, "causeLabel", "Cause", "Result",
                   {"fontSize": 28, "anchor": "LowerCenter", "color": [1, 0.85, 0.2, 1]},
                   {"anchor": "MiddleCenter", "pivot": "LowerCenter", "fontSize": 0.045})


def add_unsaved_stars(doc):
    """Beside a won level's stars while the disk has not taken them: that they are not saved, on
    two lines, which the panel has room for beside the stars on every screen from 4:3 on."""
    add_panel_line(doc, "unsavedLabel", "Unsaved", "Cause",
                   {"fontSize": 24, "anchor": "MiddleLeft", "color": [1, 0.85, 0.3, 1]},
                   {"anchor": "MiddleRight", "pivot": "MiddleLeft", "offset": [0.015, 0],
                    "fontSize": 0.034})


def add_sounds(doc):
    """The truck's engine, gears, handbrake, tyres, reversing beeper and knocks; the sound
    settings beside the pause menu."""
    by_name = {o["name"]: o for o in doc["objects"]}
    by_name["Truck"]["components"].append({"type": "TruckSounds"})
    by_name["PauseButton"]["components"].append(
        {"type": "SoundControls", "whilePaused": True, "anchor": "UpperLeft",
         "offset": [0.015, -0.2], "size": [0.36, 0.1]})


def add_trailer_hints(doc):
    """The truck's coupling point, marked on its bed, the hints on the way, and where they show."""
    by_name = {o["name"]: o for o in doc["objects"]}
    truck = by_name["Truck"]
    truck["children"].append(obj("Coupling", (0, 1.6, -2.5), [{"type": "enganche"}],
                                 [flat("Plate", (0, -0.15, 0), (1.0, 0.1, 1.0), "PinMark")]))
    truck["components"].append({"type": "TrailerHints", "levelManager": "#LevelManager",
                                "coupling": "#Truck/Coupling", "message": "#GUIGameControls/Message",
                                "kingPinMarks": "#Trailer/KingPin/Marks"})
    by_name["GUIGameControls"]["children"].append(obj("Message", (0.5, 0.8, 1), [
        {"type": "ScreenText", "fontSize": 32, "anchor": "UpperCenter", "color": [1, 0.85, 0.2, 1]},
        {"type": "ScreenPlacement", "anchor": "UpperCenter", "pivot": "UpperCenter", "offset": [0, -0.27],
         "fontSize": 0.05},
        {"type": "HideWhilePaused"}]))


def add_cargo_and_impacts(doc, desc):
    """Hits are felt: the truck measures them, the cameras shake and the screen's edge flashes.
    The cargo rides loose on its bed, as unsecured crates do: it slides in a hard turn, bucks
    over a hump taken fast and runs forward in a panic stop; once one move has slid it 0.9 m
    from its place (or tipped it), or the truck has crashed into something, it counts as
    dropped. Bumpers low on the truck's face and tail meet the cones and crates that the
    frame, a metre up, would pass over."""
    by_name = {o["name"]: o for o in doc["objects"]}
    truck = by_name["Truck"]
    truck["components"].append({"type": "ImpactMeter"})
    for name, z in (("FrontBumper", 4.15), ("RearBumper", -4.05)):
        truck["children"].append(obj(name, (0, 0, z), [{"type": "BoxCollider", "center": [0, 0.35, 0],
                                                        "size": [2.4, 0.5, 0.3]}]))
    # Parking sensors in the bumpers, beeping within 2 m.
    truck["components"].append({"type": "ParkingAid", "front": "#Truck/FrontBumper", "rear": "#Truck/RearBumper"})
    cargo = by_name["Cargo"]
    box = next(c for c in cargo["components"] if c["type"] == "BoxCollider")
    box["friction"] = 0.65
    cargo["components"].append({"type": "CargoLoad", "bed": "#Trailer" if "trailer" in desc else "#Truck",
                                "maxShift": 0.9, "maxTilt": 25, "impacts": "#Truck", "maxImpact": 4})
    # Full brakes slow the laden truck by about 3 m/s^2, less than the crate's grip on the bed
    # (0.39 g) holds: a stop on the pedal keeps the cargo, the handbrake's lock does not.
    for c in truck["components"]:
        if c["type"] in ("MobileCarController", "AxisCarController"):
            c["brakeTorque"] = BRAKE_TORQUE
    shake = {"type": "CameraShake", "impacts": "#Truck"}
    by_name["MainCamera"]["components"].append(dict(shake))
    cab = next(c for c in truck["children"] if c["name"] == "CabCamera")
    cab["components"].append(dict(shake, amplitude=0.12))
    at = next(i for i, o in enumerate(doc["objects"]) if o["name"] == "TimerBox")
    doc["objects"].insert(at, obj("ImpactFlash", (0, 0, -1), [
        {"type": "ScreenTexture", "texture": "EdgeFlash", "enabled": False},
        {"type": "ScreenPlacement", "anchor": "LowerLeft", "pivot": "LowerLeft", "screenShare": [1, 1]},
        {"type": "EdgeFlash", "impacts": "#Truck"},
        {"type": "HideWhilePaused"}]))


def set_up_cameras(doc, desc):
    """The main camera stands high and looks ahead of the truck so that the parking zone stays in
    view, and swings round while reversing; the camera button's first view looks straight down
    on the rig; the cab camera sits in front of the cab's face so that it sees the road."""
    by_name = {o["name"]: o for o in doc["objects"]}
    hauling = "trailer" in desc
    camera = by_name["MainCamera"]
    # Far enough back and high enough to see the whole rig over the trailer.
    distance, height, ahead = (24, 13, 12) if hauling else (16, 9, 10)
    camera["components"] = [c for c in camera["components"] if c["type"] != "SmoothFollow3"]
    camera["components"].append({"type": "GoalCamera", "target": "#Truck", "distance": distance,
                                 "height": height, "lookAhead": ahead})
    truck = by_name["Truck"]
    # Above the middle of the rig, a trailer's length higher when one is coupled behind.
    truck["children"].append(obj("TopView", (0, 0, -5 if hauling else 0), [
        {"type": "CameraFraming", "distance": 0.5, "height": 42 if hauling else 30,
         "lookAhead": 4, "followTravel": False}]))
    cab = next(c for c in truck["children"] if c["name"] == "CabCamera")
    cab["position"] = [0, 2.4, 4.15]
    button = next(c for c in by_name["CameraButton"]["components"] if c["type"] == "camerakontrolondis")
    button["target2"] = "#Truck/TopView"


def slip_mark():
    # A dark patch of rubber just above the road, 0.3 m across; wheelnew takes old marks away.
    return obj("SlipMark", (0, 0, 0), [], [model("Patch", (0, 0.02, 0), (0.03, 1, 0.03), "Tyre", mesh="Plane")])


def level(n, desc, base, scenery):
    doc = copy.deepcopy(base)
    doc["templates"] = {"SlipMark": slip_mark()}
    objects = doc["objects"]
    by_name = {o["name"]: o for o in objects}
    lm = by_name["LevelManager"]["components"][0]
    lm["time"] = desc["time"]
    lm["timeFor3Stars"], lm["timeFor2Stars"] = desc["stars"]
    truck = by_name["Truck"]
    sx, sz = desc.get("start", (0, 0))
    truck["position"] = [sx, 0.7, sz]
    if desc.get("yaw"):
        truck["rotation"] = [0, desc["yaw"], 0]
    cargo = by_name["Cargo"]
    objects.remove(by_name["Barrier"])
    extra = []
    # The goal trigger rides on a sensor at the centre of what must be parked.
    truck["components"] = [c for c in truck["components"] if c["type"] != "arabacarpma"]
    parked = truck
    if "trailer" in desc:
        lm["romorkgereklimi"] = True
        # The tractor carries no goal trigger and no cargo of its own: both ride on the trailer.
        tx, tz = desc["trailer"]
        parked = trailer(tx, tz)
        extra.append(parked)
        # Over the front of the deck, 2 m behind the king pin, where the trailer swings with
        # the truck: a hard turn throws it as it does on the truck's own bed.
        cargo["position"] = [tx, 3.85, tz - 2.0]
    else:
        cargo["position"] = [sx, 2.7, sz - 1.2]
    if "trailer" not in desc:
        truck["children"].append(goal_sensor(truck, 0.5))
    level_art.dress_vehicles(truck, parked if parked is not truck else None)
    extra.append(parking_bay(n, desc["win"], parked))
    if "trailer" in desc:
        add_trailer_hints(doc)
    add_parking_meter(doc, parked)
    add_loss_cause(doc)
    add_unsaved_stars(doc)
    add_lessons(doc, n, desc)
    for (x, z, w, l, h) in desc.get("yasak", []):
        extra.append(block("yasak", x, z, w, l, h, "Forbidden"))
    for i, v in enumerate(desc.get("parked", [])):
        extra.append(parked_van(i, *v))
    for (x, z) in desc.get("cones", []):
        extra.append(cone(x, z))
    for b in desc.get("light", []):
        extra.append(light_block(*b))
    for (x, z, w, l, h) in desc.get("walls", []):
        extra.append(block("Wall", x, z, w, l, h, "Concrete"))
    for i, b in enumerate(desc.get("barriers", [])):
        extra.append(barrier(i, *b))
    for i, r in enumerate(desc.get("ramps", [])):
        extra.append(ramp(i, *r))
    if desc.get("scenery"):
        extra += copy.deepcopy(scenery)
    # The level's own objects go where the base kept the barrier, before the scenery.
    at = next(i for i, o in enumerate(objects) if o["name"] == "MainCamera") + 1
    objects[at:at] = extra
    return doc


def stand_point(doc, desc):
    """The route's last waypoint, moved to where the truck stands with the vehicle to park at the
    bay's centre, lined up along the bay's axis (the last leg must come in along it, nose first
    or backing): parking is standing there."""
    x, z, _, _, *yaw = desc["win"]
    a = math.radians(yaw[0] if yaw else 0)
    by_name = {o["name"]: o for o in doc["objects"]}
    parked = by_name["Trailer" if "trailer" in desc else "Truck"]
    sx, _, sz = next(c for c in parked["children"] if c["name"] == "GoalSensor")["position"]
    if "trailer" in desc:
        # The trailer's root is 3.8 m behind its king pin, which the truck holds 2.5 m behind its own.
        sz -= 3.8 + 2.5
    route = desc["route"]
    last = route[-1]
    before = route[-2][:2] if len(route) > 1 else desc.get("start", (0, 0))
    # Backing in, the vehicle points against the way the last leg goes.
    heading = [(last[0] - before[0]) * math.copysign(1, last[2]), (last[1] - before[1]) * math.copysign(1, last[2])]
    if heading[0] * math.sin(a) + heading[1] * math.cos(a) < 0:
        a += math.pi
    # The sensor's place in the vehicle's frame, turned by its heading, taken off the centre.
    at = (x - (sx * math.cos(a) + sz * math.sin(a)), z - (-sx * math.sin(a) + sz * math.cos(a)))
    return [round(at[0], 3), round(at[1], 3)] + list(last[2:])


def touch(path):
    return [{"touch_begin": {"at": path}}, {"frames": 1}, {"touch_end": {}}, {"frames": 3}]


def whole_game(routes):
    """The game from an empty store: the network check (no network headless) and the offline
    home, the entry page (Turkish, as no language is stored), the level select, and every level
    won by the autopilot in turn through the end-of-level panel's next-level button."""
    steps = [{"frames": 2}, {"expect": {"scene": True, "equals": "anasayfaa"}}]
    steps += touch("EntryPage")
    steps += [{"expect": {"scene": True, "equals": "girissayfasitr"}}]
    steps += touch("Menu/Oyna")
    steps += [{"expect": {"scene": True, "equals": "main_menu"}},
              {"expect": {"object": "Level2", "component": "ScreenTexture", "field": "texture",
                          "equals": "BotonLevelCandado"}}]
    steps += touch("Level1")
    for n in range(1, len(LEVELS) + 1):
        steps += [{"expect": {"scene": True, "equals": f"level_{n}"}},
                  {"autopilot": {"route": routes[f"level_{n}"], "seconds": LEVELS[n - 1]["time"] + 2,
                                 "until": {"shared": "LevelManager.gameEnded", "equals": True}}},
                  {"expect": {"shared": "LevelManager.nextLevel", "equals": n + 1}}]
        if n < len(LEVELS):
            steps += [{"expect": {"pref": f"level{n + 1}", "equals": "unlocked"}}]
            steps += touch("GUIResults/NextButton")
    steps += [{"expect": {"object": "GUIResults/Result", "component": "ScreenText", "field": "text",
                          "equals": "Congratulations! You've unlocked all levels"}},
              {"expect": {"object": "GUIResults/NextButton", "field": "active", "equals": False}},
              {"expect": {"shared": "GameManager.totalLevels", "equals": len(LEVELS)}},
              {"expect": {"pref": "level17", "equals": None}}]
    steps += touch("GUIResults/MenuButton")
    steps += [{"expect": {"scene": True, "equals": "main_menu"}},
              {"expect": {"object": "Level16", "component": "ScreenTexture", "field": "texture",
                          "equals": "BotonLevel16"}},
              {"expect": {"object": "Soon17", "component": "ScreenTexture", "field": "texture",
                          "equals": "BotonYakinda"}}]
    return {"comment": "Written by tools/make_levels.py: from an empty store, the network check, the "
                       "offline home, the entry page, the level "
                       "select, and all sixteen levels won in turn by the autopilot through the touch "
                       "controls, to the congratulations after the last.",
            "steps": steps}


def main():
    with open(os.path.join(ROOT, "tools/levels/base.json")) as f:
        base = json.load(f)
    with open(os.path.join(ROOT, "tools/levels/scenery.json")) as f:
        scenery = json.load(f)
    routes = {}
    for n, desc in enumerate(LEVELS, 1):
        doc = level(n, desc, base, scenery)
        add_sounds(doc)
        add_cargo_and_impacts(doc, desc)
        set_up_cameras(doc, desc)
        guide_at = (0, 1.6, -2.5) if "trailer" in desc else (0, 0, -4)
        next(o for o in doc["objects"] if o["name"] == "Truck")["children"].append(reversing_guide(guide_at))
        level_art.dress(doc, desc, f"level_{n}")
        with open(os.path.join(ROOT, f"content/scenes/level_{n}.json"), "w") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")
        routes[f"level_{n}"] = [list(w) for w in desc["route"][:-1]] + [stand_point(doc, desc)]
    os.makedirs(os.path.join(ROOT, "tests/levels"), exist_ok=True)
    with open(os.path.join(ROOT, "tests/levels/routes.json"), "w") as f:
        f.write("{\n" + ",\n".join(f'  "{k}": {json.dumps(v)}' for k, v in routes.items()) + "\n}\n")
    # The whole game on the default screen, and again on a wide phone.
    for name, screen in (("all_levels_from_entry_page", None),
                         ("all_levels_from_entry_page_2340x1080", [2340, 1080])):
        game = whole_game(routes)
        with open(os.path.join(ROOT, f"tests/e2e/{name}.json"), "w") as f:
            f.write("{\n" + f' "comment": {json.dumps(game["comment"])},\n')
            if screen:
                f.write(f' "screen": {json.dumps(screen)},\n')
            f.write(' "steps": [\n  ' + ",\n  ".join(json.dumps(step) for step in game["steps"]))
            f.write("\n ]\n}\n")


if __name__ == "__main__":
    main()
