"""The look of the levels, laid over each scene that tools/make_levels.py builds: the models of
tools/make_models.py for the truck, its wheels, the trailer and the level's blocks, a road
with lane lines and kerbs along the autopilot's route, a painted parking bay, a sky round the
horizon and soft blob shadows. It changes meshes and materials and adds objects that only
draw; no collider, trigger, size or name that the game plays with changes.
"""
import json
import math
import os

from make_models import COLOURS, CONTAINER_PAINTS, Model, cell_uv, page_offset

MODELS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content", "models")

HORIZON = [0.8, 0.87, 0.93, 1]
ZENITH = [0.27, 0.5, 0.82, 1]
# The renderer's ambient light, which the ground's colour below includes.
AMBIENT = (0.42, 0.44, 0.5)

ROAD_WIDTH = 8.0
# Heights above the ground (whose top is y 0) of what lies flat on it, apart enough that the
# depth buffer keeps them in order at the far end of a level.
ROAD_Y, ROAD_STEP, SHADOW_Y = 0.02, 0.004, 0.08


def textured(name, image, scale, colour=(1, 1, 1, 1), lit=True):
    m = {"name": name, "shader": "Diffuse", "vectors": {"_Color": list(colour)},
         "textures": {"_MainTex": {"image": image, "scale": list(scale)}}}
    if not lit:
        m["keywords"] = ["UNLIT"]
    return m


def palette(page=0, lit=True):
    m = textured("Palette" if lit else "PaletteLamps", "Palette", (1, 1), lit=lit)
    m["keywords"] = m.get("keywords", []) + ["PALETTE"]
    if page:
        m["name"] += str(page)
        m["textures"]["_MainTex"]["offset"] = page_offset(page)
    return m


def dress_with(o, mesh, page=0):
    """Gives object `o` the model `mesh`, coloured from palette page `page`."""
    with open(os.path.join(MODELS, mesh + ".json")) as f:
        lamps = len(json.load(f)["subMeshes"]) > 1
    materials = [palette(page)] + ([palette(page, lit=False)] if lamps else [])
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
    # Lit as the models are (black stays black), so that it draws with their shader.
    soft = palette()
    soft["name"] = "BlobShadow"
    soft["vectors"]["_Color"] = [1, 1, 1, 0.6]
    return drawn("Shadow", position, "BlobShadow", [soft], scale=(width, 1, length))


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
    model = children(block).get("Block")
    if model is None:  # drawn by a model of its own already (a cone)
        return
    w, h, l = next(c["size"] for c in block["components"] if c["type"] == "BoxCollider")
    footprint = max(w, l)
    if block["name"] == "yasak":
        if footprint <= 1.2:
            dress_with(model, "Cone" if h <= 1 else "Bollard")
        else:
            dress_with(model, "Container", index % len(CONTAINER_PAINTS))
    else:
        dress_with(model, "Building" if min(w, l) >= 4 and h >= 3 else "Barrier")
    # Small things get a soft shadow at their foot; on large ones it would cost many pixels and
    # hardly show beside their walls.
    if footprint <= 1.2:
        block.setdefault("children", []).append(shadow((0, SHADOW_Y - h / 2, 0), w + 0.8, l + 0.8))


def straightened(points, weave):
    """The points that the road needs: a run of waypoints that weaves from side to side within
    `weave` of a straight line (a slalom) keeps to that line; elsewhere the road follows the
    waypoints within a metre."""
    if len(points) < 3:
        return points
    (ax, az), (bx, bz) = points[0], points[-1]
    length = math.dist(points[0], points[-1]) or 1.0
    off = [((bx - ax) * (az - z) - (ax - x) * (bz - az)) / length for x, z in points[1:-1]]
    sides = [o > 0 for o in off if abs(o) > 0.5]
    weaving = all(p != q for p, q in zip(sides, sides[1:]))
    worst = max(range(len(off)), key=lambda i: abs(off[i]))
    if abs(off[worst]) <= (weave if weaving else 1.0):
        return [points[0], points[-1]]
    cut = worst + 1
    return straightened(points[:cut + 1], weave)[:-1] + straightened(points[cut:], weave)


def road_points(desc):
    """The road's centre line: from behind the start along the route, forward moves only."""
    sx, sz = desc.get("start", (0, 0))
    yaw = math.radians(desc.get("yaw", 0))
    forward = (math.sin(yaw), math.cos(yaw))
    points = [(sx - forward[0] * 25, sz - forward[1] * 25), (sx, sz)]
    for x, z, speed, *_ in desc["route"]:
        if speed > 0 and math.dist(points[-1], (x, z)) > 2:
            points.append((x, z))
    points = straightened(points, ROAD_WIDTH / 2 + 0.5)
    # On past the last waypoint, which lies in the bay, in the same direction.
    (ax, az), (bx, bz) = points[-2], points[-1]
    d = math.dist((ax, az), (bx, bz))
    points.append((bx + (bx - ax) / d * 10, bz + (bz - az) / d * 10))
    return points


def on_road(legs, x, z):
    """Whether (x, z) lies on the road's asphalt."""
    for (ax, az), (bx, bz) in legs:
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz or 1.0)))
        if math.dist((x, z), (ax + dx * t, az + dz * t)) <= ROAD_WIDTH / 2:
            return True
    return False


# How far from its lines a bay beside the road is paved, and how far it may lie from the road
# for its apron to reach out to it.
APRON_MARGIN, APRON_REACH = 1.0, 15.0


def apron(road, desc, legs):
    """Paving under the parking bay, a metre past its lines, reaching out to the road on the side
    that faces it (the nearest), so that a bay beside the road (a dock, a slot at the kerb) does
    not stand on the grass. Under the road's own asphalt, which covers it where they meet."""
    x, z, width, length, *yaw = desc["win"]
    a = math.radians(yaw[0] if yaw else 0)
    along, across = (math.sin(a), math.cos(a)), (math.cos(a), -math.sin(a))
    half = {"along": length / 2 + APRON_MARGIN, "across": width / 2 + APRON_MARGIN}
    reach = {(key, side): half[key] for key in half for side in (-1, 1)}
    nearest = None
    for axis, key in ((along, "along"), (across, "across")):
        for side in (-1, 1):
            d = half[key]
            while d <= half[key] + APRON_REACH:
                if on_road(legs, x + axis[0] * d * side, z + axis[1] * d * side):
                    if nearest is None or d - half[key] < nearest[1]:
                        nearest = ((key, side), d - half[key])
                    break
                d += 0.5
    if nearest:
        reach[nearest[0]] += nearest[1]

    def at(u, v):
        return (x + along[0] * u + across[0] * v, ROAD_Y - ROAD_STEP, z + along[1] * u + across[1] * v)

    u0, u1 = -reach["along", -1], reach["along", 1]
    v0, v1 = -reach["across", -1], reach["across", 1]
    road.quad("Asphalt", [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)], (0, 1, 0))


def roads(desc, name):
    """The road as one model `name` in palette colours, one draw: a strip of asphalt per leg of the
    centre line, each reaching past a turn as far as the outer edges of two legs need to meet,
    painted lines, and a kerb along each side that stops short of a turn by as much as the turn
    needs for the kerbs of two legs to meet rather than cross."""
    road = Model(name)
    up = (0, 1, 0)
    points = road_points(desc)
    legs = list(zip(points, points[1:]))
    headings = [math.atan2(bx - ax, bz - az) for (ax, az), (bx, bz) in legs]

    def trim(joint, half_width):  # at points[joint], between legs joint - 1 and joint
        if joint <= 0 or joint >= len(legs):
            return 0.0
        turn = (headings[joint] - headings[joint - 1] + math.pi) % (2 * math.pi) - math.pi
        return half_width * math.tan(abs(turn) / 2)

    for i, ((ax, az), (bx, bz)) in enumerate(legs):
        length = math.dist((ax, az), (bx, bz))
        along = (math.sin(headings[i]), math.cos(headings[i]))
        right = (along[1], -along[0])
        y = ROAD_Y + ROAD_STEP * i

        def at(distance, offset, height):
            return (ax + along[0] * distance + right[0] * offset, height,
                    az + along[1] * distance + right[1] * offset)

        def flat(colour, d0, d1, o0, o1, height):
            road.quad(colour, [at(d0, o0, height), at(d1, o0, height), at(d1, o1, height), at(d0, o1, height)], up)

        half = ROAD_WIDTH / 2
        flat("Asphalt", -trim(i, half), length + trim(i + 1, half), -half, half, y)
        start, end = trim(i, half + 0.3), trim(i + 1, half + 0.3)
        if length - start - end <= 1:
            continue
        d0, d1 = start, length - end
        for side in (-1, 1):
            inner, outer = side * half, side * (half + 0.3)
            flat("KerbStone", d0, d1, inner, outer, 0.15)
            facing = (right[0] * side, 0, right[1] * side)
            for o, n in ((inner, (-facing[0], 0, -facing[2])), (outer, facing)):
                road.quad("KerbStone", [at(d0, o, 0), at(d1, o, 0), at(d1, o, 0.15), at(d0, o, 0.15)], n)
            for d, n in ((d0, (-along[0], 0, -along[1])), (d1, (along[0], 0, along[1]))):
                road.quad("KerbStone", [at(d, inner, 0), at(d, outer, 0), at(d, outer, 0.15), at(d, inner, 0.15)], n)
            flat("LineWhite", d0, d1, side * (half - 0.675), side * (half - 0.525), y + 0.01)
        # Dashes of 3 m with 5 m between them down the middle.
        d = start + 1
        while d + 3 <= length - end:
            flat("LineYellow", d, d + 3, -0.075, 0.075, y + 0.01)
            d += 8
    apron(road, desc, legs)
    # Its own model file keeps the level's file short; centimetres are fine enough for a road.
    road.write(digits=2)
    return {"name": "Road", "position": [0, 0, 0], "components": [
        {"type": "MeshFilter", "mesh": name}, {"type": "MeshRenderer", "materials": [palette()]}]}


# The sky dome's radius, well inside the cameras' far plane.
SKY_RADIUS = 450
# Background: the sky draws before the world, which then covers it.
SKY_QUEUE = 1000


def sky_centre(desc):
    """The level's middle, where the sky dome and the ground are centred."""
    wx, wz = desc["win"][:2]
    return wx / 2, wz / 2


def lit_ground_colour(doc, paint):
    """The colour that a flat, upward face painted `paint` takes in the sun of `doc`, as the
    renderer lights it: the paint times the ambient light plus the sun's share on the face."""
    sun = next(o for o in doc["objects"] if o["name"] == "Sun")
    light = next(c for c in sun["components"] if c["type"] == "Light")
    colour = light.get("color", [1, 0.96, 0.9, 1])
    intensity = light.get("intensity", 1)
    # Turned by its x angle first, the sun's light meets an upward face at the sine of it.
    on_top = max(math.sin(math.radians(sun.get("rotation", [0, 0, 0])[0])), 0.0)
    return [round(min(1.0, p / 255 * (a + c * intensity * on_top)), 4)
            for p, a, c in zip(paint, AMBIENT, colour[:3])] + [1]


def sky(desc):
    x, z = sky_centre(desc)
    return drawn("Sky", (x, 0, z), "SkyDome",
                 [{"name": "Sky", "shader": "Sky", "renderQueue": SKY_QUEUE,
                   "vectors": {"_HorizonColor": HORIZON, "_ZenithColor": ZENITH}}],
                 scale=(SKY_RADIUS, 300, SKY_RADIUS))


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def dress_vehicles(truck, trailer=None):
    """The truck's and the trailer's models, before the parking bay is measured from them."""
    dress_truck(truck)
    if trailer is not None:
        dress_trailer(trailer)
    for o in walk([truck] + ([trailer] if trailer is not None else [])):
        if o["name"].startswith("Tyre") and "Rim" in children(o):
            dress_with(children(o)["Rim"], "Wheel")


def model_corners(mesh):
    """The corners of model `mesh` seen from above: (x, z) of its least and greatest vertex."""
    with open(os.path.join(MODELS, mesh + ".json")) as f:
        vertices = json.load(f)["vertices"]
    xs, zs = [v[0] for v in vertices], [v[2] for v in vertices]
    return (min(xs), min(zs)), (max(xs), max(zs))


def dress(doc, desc, level):
    objects = doc["objects"]
    by_name = {o["name"]: o for o in objects}
    for i, o in enumerate(o for o in objects if o["name"] in ("yasak", "Wall")):
        dress_block(o, i)
    for o in walk(objects):
        if o["name"] == "Bar":
            o["components"][-1]["materials"] = [textured("BarStripes", "BarStripes", (6, 1))]
    crate = children(by_name["Cargo"])["Crate"]
    crate["components"][1]["materials"] = [textured("Crate", "Crate", (1, 1))]
    terrain = by_name["Terrain"]
    ground = children(terrain)["Ground"]
    # One palette colour all over, with the models' shader: no texture scale, the offset its cell.
    grass = palette()
    grass["name"] = "Ground"
    grass["textures"]["_MainTex"].update(scale=[0, 0], offset=list(cell_uv("Grass")))
    ground["components"][1]["materials"] = [grass]
    # The ground is level and one colour all over, lit the same everywhere: the cameras' background
    # below the sky shows it as it would look, so its renderer is left off and its pixels, most
    # of the screen, are never drawn. It stays in the scene, saying what the ground is.
    ground["components"][1]["enabled"] = False
    below_sky = lit_ground_colour(doc, COLOURS["Grass"])
    pad = children(by_name["ParkingBay"])["Pad"]
    # A see-through fill between the bay's lines, hatched at its far end: drawn over the road
    # and the shadows that fall in the bay.
    pad["components"][1]["materials"] = [textured("Zone", "ParkingBay", (1, 1), (1, 1, 1, 0.95))]
    for camera in (by_name["MainCamera"], children(by_name["Truck"])["CabCamera"]):
        for c in camera["components"]:
            if c["type"] == "Camera":
                c["backgroundColor"] = below_sky
    objects.insert(objects.index(by_name["Terrain"]), roads(desc, f"Road_{level}"))
    objects.append(sky(desc))
