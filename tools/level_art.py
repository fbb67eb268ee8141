"""The look of the levels, laid over each scene that tools/make_levels.py builds: the models of
tools/make_models.py for the truck, its wheels, the trailer and the level's blocks, a road
with lane lines and kerbs along the autopilot's route, a painted parking bay, grass, a sky dome
and soft blob shadows. It changes meshes and materials and adds objects that only draw; no
collider, trigger, size or name that the game plays with changes.
"""
import math

from make_models import MATERIAL_SLOTS

HORIZON = [0.8, 0.87, 0.93, 1]
ZENITH = [0.27, 0.5, 0.82, 1]

MATERIALS = {
    "CabPaint": [0.78, 0.16, 0.1, 1], "Glass": [0.2, 0.27, 0.36, 1], "Dark": [0.11, 0.11, 0.12, 1],
    "Chrome": [0.78, 0.8, 0.83, 1], "BedPaint": [0.2, 0.36, 0.72, 1], "Tyre": [0.08, 0.08, 0.08, 1],
    "Hub": [0.72, 0.72, 0.74, 1], "TrailerPaint": [0.85, 0.85, 0.8, 1], "Steel": [0.6, 0.62, 0.65, 1],
    "ConeOrange": [0.98, 0.45, 0.1, 1], "Reflective": [0.95, 0.95, 0.92, 1],
    "Forbidden": [0.8, 0.12, 0.1, 1], "BuildingWall": [0.8, 0.74, 0.64, 1], "Roof": [0.32, 0.32, 0.34, 1],
    "Concrete": [0.62, 0.62, 0.58, 1], "KerbStone": [0.72, 0.72, 0.7, 1],
}
# Lamps glow whatever the light.
LAMPS = {"Headlight": [1, 0.96, 0.82, 1], "TailLight": [0.9, 0.08, 0.05, 1]}
CONTAINER_PAINTS = [[0.72, 0.2, 0.12, 1], [0.16, 0.38, 0.62, 1], [0.2, 0.52, 0.3, 1], [0.85, 0.6, 0.15, 1]]

ROAD_WIDTH = 8.0
# Heights above the ground (whose top is y 0) of what lies flat on it, apart enough that the
# depth buffer keeps them in order at the far end of a level.
ROAD_Y, ROAD_STEP, SHADOW_Y = 0.02, 0.004, 0.08


def material(name, colour=None):
    if name in LAMPS:
        return {"name": name, "shader": "Diffuse", "vectors": {"_Color": LAMPS[name]}, "keywords": ["UNLIT"]}
    return {"name": name, "shader": "Diffuse", "vectors": {"_Color": colour or MATERIALS[name]}}


def textured(name, image, scale, colour=(1, 1, 1, 1), lit=True):
    m = {"name": name, "shader": "Diffuse", "vectors": {"_Color": list(colour)},
         "textures": {"_MainTex": {"image": image, "scale": list(scale)}}}
    if not lit:
        m["keywords"] = ["UNLIT"]
    return m


def dress_with(o, mesh, materials=None):
    """Gives object `o` the model `mesh`, with the model's slots as materials unless given."""
    materials = materials or [material(slot) for slot in MATERIAL_SLOTS[mesh]]
    o["components"] = [c for c in o["components"] if c["type"] not in ("MeshFilter", "MeshRenderer")]
    o["components"] += [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": materials}]


def drawn(name, position, mesh, materials, scale=None, rotation=None):
    o = {"name": name, "position": [round(v, 3) for v in position]}
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    o["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": materials}]
    return o


def shadow(position, width, length):
    return drawn("Shadow", position, "Plane",
                 [textured("BlobShadow", "BlobShadow", (1, 1), (0, 0, 0, 0.6), lit=False)],
                 scale=(width / 10, 1, length / 10))


def children(o):
    return {c["name"]: c for c in o.get("children", [])}


def dress_truck(truck):
    parts = children(truck)
    for name, mesh in (("CabBody", "TruckCab"), ("Bed", "TruckChassis")):
        part = parts[name]
        part["position"] = [0, 0, 0]
        part.pop("scale", None)
        dress_with(part, mesh)
    # Under the rig's middle, on the ground when the truck rests on its springs.
    truck["children"].append(shadow((0, SHADOW_Y - 0.62, 0.1), 3.2, 9.2))


def dress_trailer(trailer):
    parts = children(trailer)
    dress_with(parts["DeckModel"], "TrailerDeck")
    dress_with(parts["LegsModel"], "TrailerLegs")
    trailer["children"].append(shadow((0, SHADOW_Y, -0.3), 3.0, 11))


def dress_block(block, index):
    """A solid or forbidden block drawn as what its size suggests."""
    w, h, l = block["components"][0]["size"]
    model = children(block)["Block"]
    footprint = max(w, l)
    if block["name"] == "yasak":
        if footprint <= 1.2:
            dress_with(model, "Cone" if h <= 1 else "Bollard")
        else:
            dress_with(model, "Container", [material("ContainerPaint", CONTAINER_PAINTS[index % 4]),
                                            material("Dark")])
    else:
        dress_with(model, "Building" if min(w, l) >= 4 and h >= 3 else "Barrier")
    block.setdefault("children", []).append(shadow((0, SHADOW_Y - h / 2, 0), w + 1, l + 1))


def road_points(desc):
    """The road's centre line: from behind the start along the route, forward moves only."""
    sx, sz = desc.get("start", (0, 0))
    yaw = math.radians(desc.get("yaw", 0))
    forward = (math.sin(yaw), math.cos(yaw))
    points = [(sx - forward[0] * 25, sz - forward[1] * 25), (sx, sz)]
    for x, z, speed, *_ in desc["route"]:
        if speed > 0 and math.dist(points[-1], (x, z)) > 2:
            points.append((x, z))
    # On past the last waypoint, which lies in the bay, in the same direction.
    (ax, az), (bx, bz) = points[-2], points[-1]
    d = math.dist((ax, az), (bx, bz))
    points.append((bx + (bx - ax) / d * 10, bz + (bz - az) / d * 10))
    return points


def roads(desc):
    """One strip of road per leg of the centre line, each reaching half a width past its ends so
    that the turns are covered, with a kerb along each side that stops short of a turn by as
    much as the turn needs for the kerbs of the two legs to meet rather than cross."""
    objects = []
    points = road_points(desc)
    legs = list(zip(points, points[1:]))
    headings = [math.atan2(bx - ax, bz - az) for (ax, az), (bx, bz) in legs]

    def trim(joint):  # at points[joint], between legs joint - 1 and joint
        if joint <= 0 or joint >= len(legs):
            return 0.0
        turn = (headings[joint] - headings[joint - 1] + math.pi) % (2 * math.pi) - math.pi
        return (ROAD_WIDTH / 2 + 0.3) * math.tan(abs(turn) / 2)

    for i, ((ax, az), (bx, bz)) in enumerate(legs):
        length = math.dist((ax, az), (bx, bz))
        yaw = math.degrees(headings[i])
        along = (math.sin(headings[i]), math.cos(headings[i]))
        mid = ((ax + bx) / 2, (az + bz) / 2)
        strip = length + ROAD_WIDTH
        objects.append(drawn(f"Road{i + 1}", (mid[0], ROAD_Y + ROAD_STEP * i, mid[1]), "Plane",
                             [textured(f"Road{i + 1}", "Road", (1, strip / ROAD_WIDTH))],
                             scale=(ROAD_WIDTH / 10, 1, strip / 10), rotation=(0, yaw, 0)))
        start, end = trim(i), trim(i + 1)
        kerb = length - start - end
        if kerb <= 1:
            continue
        centre = (ax + along[0] * (start + kerb / 2), az + along[1] * (start + kerb / 2))
        right = (along[1], -along[0])
        for side in (-1, 1):
            off = side * (ROAD_WIDTH / 2 + 0.15)
            objects.append(drawn("Kerb", (centre[0] + right[0] * off, 0.075, centre[1] + right[1] * off), "Cube",
                                 [material("KerbStone")], scale=(0.3, 0.15, kerb), rotation=(0, yaw, 0)))
    return objects


def sky(desc):
    # Centred on the level's middle, well inside the cameras' far plane.
    wx, wz = desc["win"][:2]
    return drawn("Sky", (wx / 2, 0, wz / 2), "SkyDome",
                 [{"name": "Sky", "shader": "Sky", "vectors": {"_HorizonColor": HORIZON, "_ZenithColor": ZENITH}}],
                 scale=(450, 300, 450))


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def dress(doc, desc):
    objects = doc["objects"]
    by_name = {o["name"]: o for o in objects}
    dress_truck(by_name["Truck"])
    if "Trailer" in by_name:
        dress_trailer(by_name["Trailer"])
    for o in walk(objects):
        if o["name"].startswith("Tyre") and "Rim" in children(o):
            dress_with(children(o)["Rim"], "Wheel")
    for i, o in enumerate(o for o in objects if o["name"] in ("yasak", "Wall")):
        dress_block(o, i)
    for o in walk(objects):
        if o["name"] == "Bar":
            o["components"][-1]["materials"] = [textured("BarStripes", "BarStripes", (6, 1))]
    crate = children(by_name["Cargo"])["Crate"]
    crate["components"][1]["materials"] = [textured("Crate", "Crate", (1, 1))]
    ground = children(by_name["Terrain"])["Ground"]
    ground["components"][1]["materials"] = [textured("Ground", "Grass", (100, 100))]
    zone = children(by_name["WinPoint"])["ParkingZone"]
    # Painted lines on the ground: drawn over the road and the shadows that fall in the bay.
    zone["components"][1]["materials"] = [textured("Zone", "ParkingBay", (1, 1), (1, 1, 1, 0.95))]
    for camera in (by_name["MainCamera"], children(by_name["Truck"])["CabCamera"]):
        for c in camera["components"]:
            if c["type"] == "Camera":
                c["backgroundColor"] = HORIZON
    # The road lies on the ground, before everything that stands or is laid on it.
    at = objects.index(by_name["Terrain"]) + 1
    objects[at:at] = roads(desc)
    # The sky last, where the depth test leaves it only the pixels that nothing else covers.
    objects.append(sky(desc))
