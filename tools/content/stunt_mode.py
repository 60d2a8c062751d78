#!/usr/bin/env python3
"""Writes the stunt mode scene (assets/scenes/stunt_mode.json), its vehicle prefab
(assets/prefabs/stunt_vehicle.json) and their materials and meshes.

    python3 tools/content/stunt_mode.py            write the files
    python3 tools/content/stunt_mode.py --plan     print each level's pieces, length and jumps

Ten courses of elevated road over a wooded valley: kicker ramps over gaps, narrow bridges,
crates to smash through, coins and, on the later ones, banked curves. Each level object
carries its own cameras (follow, intro, three side views), its countdown pictures, a
"startingpoint" checkpoint at the start and before every gap, a "GameOver" catch trigger spread
under the whole course (so under every gap, edge and curve) and the finish trigger on the last
stretch of road, well above it.
Same input, same bytes: edit this script and run it rather than editing the JSON."""
import argparse, json, math, os, random, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_menu as mm  # noqa: E402  (the UI helpers: rect, image, labels, buttons)
import passenger_train as pt  # noqa: E402  (the eight locomotive liveries)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

VEHICLE = "Vehicle"
CONTROLLER = "StuntController"
LISTENER = "Analytics"
CANVAS = "Canvas"
DRIVE = "DriveCanvas"
HUD = "HudCanvas"
LEVEL_SPACING = 300.0     # levels side by side along x, each running along +z
ROAD_W = 9.0              # a normal stretch of road
BRIDGE_W = 3.6            # a narrow bridge: twice the vehicle's width
DECK = 1.2                # road slab thickness
RAMP_LEN = 12.0           # along the slope
RAMP_DEG = 10.0
FALL_DEPTH = 7.0          # the catch trigger's top below the road
VALLEY = -28.0            # the valley floor
PLAZA_W, PLAZA_LEN = 16.0, 70.0
BANK_DEG = 12.0           # a banked turn's full bank, inward
BANK_STEP = 3.0           # degrees of turn per road segment
RAIL_H = 1.0
RAIL_T = 0.6              # thick enough that a vehicle meeting it at speed in one step cannot pass it  # the walled arrival area after the finish line
INTRO = 2.0               # s of intro before the countdown (mainCamActiveDelay)

MATS = {
    "stunt_road": {"color": "#3B3F45", "floats": {"_Glossiness": 0.2}},
    "stunt_kerb": {"color": "#C8453C", "floats": {"_Glossiness": 0.2}},
    "stunt_line": {"color": "#F2F2EC", "emissionColor": "#303030"},
    "stunt_ramp": {"mainTexture": "chevrons", "mainTextureScale": [2, 4], "floats": {"_Glossiness": 0.3}},
    "stunt_bridge": {"color": "#8A5A32", "floats": {"_Glossiness": 0.15}},
    "stunt_pillar": {"color": "#9A9EA3", "floats": {"_Glossiness": 0.1}},
    "stunt_crate": {"mainTexture": "stunt_crate", "floats": {"_Glossiness": 0.1}},
    "stunt_coin": {"color": "#F5C542", "emissionColor": "#6A4A00", "floats": {"_Glossiness": 0.8, "_Metallic": 0.7}},
    "stunt_finish": {"mainTexture": "checker", "mainTextureScale": [6, 2]},
    "stunt_flag": {"color": "#D23A2F", "emissionColor": "#3A0A08"},
    "stunt_tyre": {"mainTexture": "train_wheel", "floats": {"_Glossiness": 0.3}},
    "stunt_tyre_wall": {"mainTexture": "hazard_stripes", "mainTextureScale": [8, 2]},
    "stunt_valley": {"mainTexture": "scenery_meadow", "mainTextureScale": [60, 60]},
    "stunt_water": {"color": "#2F6E8F", "floats": {"_Glossiness": 0.9}},
}
TEXTURES = {
    "stunt_crate": {"width": 16, "height": 16, "pattern": "stripes",
                    "colors": ["#6B4423", "#A8743F", "#A8743F", "#A8743F", "#A8743F", "#A8743F", "#6B4423"]},
}
MESHES = {"stunt_tyre": {"primitive": "cylinder", "radius": 0.45, "height": 0.36, "segments": 20}}

# ---------------------------------------------------------------- the levels
# Pieces in order along +z: ("road", length[, width]), ("ramp",) a kicker at the end of the
# road before it, ("gap", length), ("bridge", length), ("crates", count) on the road that
# follows, ("coins", count) along the road that follows, ("turn", degrees, radius) a banked
# curve (positive turns right), railed on both sides.
LEVELS = [
    [("road", 70), ("coins", 4), ("ramp",), ("gap", 8), ("road", 70)],
    [("road", 60), ("coins", 3), ("ramp",), ("gap", 10), ("road", 40), ("crates", 4), ("road", 50)],
    [("road", 55), ("ramp",), ("gap", 9), ("road", 40), ("coins", 4), ("bridge", 40), ("road", 60)],
    [("road", 55), ("ramp",), ("gap", 10), ("road", 50), ("crates", 6), ("ramp",), ("gap", 9), ("road", 60)],
    [("road", 55), ("coins", 4), ("ramp",), ("gap", 11), ("road", 45), ("bridge", 50), ("road", 35), ("ramp",),
     ("gap", 10), ("road", 60)],
    [("road", 55), ("ramp",), ("gap", 11), ("road", 40), ("crates", 6), ("road", 30), ("ramp",), ("gap", 10),
     ("road", 40), ("coins", 5), ("bridge", 45), ("road", 60)],
    [("road", 55), ("ramp",), ("gap", 11), ("road", 45), ("ramp",), ("gap", 11), ("road", 40), ("crates", 8),
     ("road", 35), ("bridge", 50), ("road", 40), ("ramp",), ("gap", 10), ("road", 40), ("turn", 30, 70), ("road", 40)],
    [("road", 55), ("coins", 4), ("ramp",), ("gap", 12), ("road", 45), ("bridge", 55), ("road", 40), ("ramp",),
     ("gap", 11), ("road", 40), ("crates", 8), ("road", 40), ("ramp",), ("gap", 11), ("road", 30), ("turn", 25, 70),
     ("road", 20), ("turn", -25, 70), ("road", 30)],
    [("road", 55), ("ramp",), ("gap", 12), ("road", 45), ("crates", 6), ("road", 35), ("ramp",), ("gap", 12),
     ("road", 45), ("coins", 5), ("bridge", 60), ("road", 40), ("ramp",), ("gap", 11), ("road", 45), ("ramp",),
     ("gap", 11), ("road", 30), ("turn", -25, 70), ("road", 20), ("turn", 25, 70), ("road", 30)],
    [("road", 55), ("coins", 4), ("ramp",), ("gap", 12), ("road", 45), ("crates", 8), ("road", 35), ("ramp",),
     ("gap", 12), ("road", 45), ("bridge", 60), ("road", 40), ("ramp",), ("gap", 12), ("road", 40), ("coins", 5),
     ("bridge", 45), ("road", 40), ("ramp",), ("gap", 11), ("road", 45), ("ramp",), ("gap", 11), ("road", 30),
     ("turn", 25, 70), ("road", 20), ("turn", -25, 70), ("road", 30)],
]


def r4(v):
    return [round(x, 4) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["localPosition"] = r4(pos)
    if rot is not None:
        t["localEulerAngles"] = r4(rot)
    if scale is not None:
        t["localScale"] = r4(scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mr(mat, mesh="box", shadows=True):
    f = {"mesh": mesh, "materials": [mat]}
    if not shadows:
        f["castShadows"] = False
    return {"type": "MeshRenderer", "fields": f}


def solid(name, pos, size, mat, rot=None, layer="Ground", shadows=True):
    """A static slab: a box drawn at its size with a collider of the same size."""
    return obj(name, pos, rot, size, [mr(mat, shadows=shadows), {"type": "BoxCollider", "fields": {"layer": layer}}])


def look_angles(pos, target):
    dx, dy, dz = (target[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def camera(name, pos, target, depth, active=True, fov=55, comps=()):
    return obj(name, pos, look_angles(pos, target), active=active, comps=[
        {"type": "Camera", "fields": {"depth": depth, "fieldOfView": fov, "farClipPlane": 900, "clearFlags": "Skybox"}}]
        + list(comps))


# ---------------------------------------------------------------- course layout
def layout(pieces):
    """Walks the pieces: returns the parts with their z ranges (level frame, road top at y 0)."""
    z = 0.0
    parts = []
    pending = []
    for p in pieces:
        kind = p[0]
        if kind in ("road", "bridge"):
            width = BRIDGE_W if kind == "bridge" else (p[2] if len(p) > 2 else ROAD_W)
            parts.append({"kind": kind, "z0": z, "z1": z + p[1], "w": width, "extras": pending})
            pending = []
            z += p[1]
        elif kind == "ramp":
            parts[-1]["ramp"] = True
        elif kind == "gap":
            parts.append({"kind": "gap", "z0": z, "z1": z + p[1]})
            z += p[1]
        elif kind == "turn":
            arc = math.radians(abs(p[1])) * p[2]
            parts.append({"kind": "turn", "z0": z, "z1": z + arc, "deg": p[1], "r": p[2]})
            z += arc
        else:
            pending.append(p)
    return parts, z


class Path:
    """Maps the course's straight coordinates (x across, s along) to the level frame: straight
    runs keep the heading of the turn before them, turns are circular arcs."""

    def __init__(self, parts):
        self.spans = []  # (s0, s1, x, z, heading, turn part or None) at s0
        x = z = h = 0.0
        s = 0.0
        for p in parts:
            if p["kind"] != "turn":
                continue
            self.spans.append((s, p["z0"], x, z, h, None))
            x, z = x + math.sin(h) * (p["z0"] - s), z + math.cos(h) * (p["z0"] - s)
            self.spans.append((p["z0"], p["z1"], x, z, h, p))
            x, z, h = self._arc(x, z, h, p, p["z1"] - p["z0"], 0.0)
            s = p["z1"]
        self.spans.append((s, 1e9, x, z, h, None))

    @staticmethod
    def _arc(x, z, h, p, d, lat):
        # the circle's centre lies to the turn's side of the start; lat is across the road
        sign = 1 if p["deg"] > 0 else -1
        r = p["r"]
        cx, cz = x + math.cos(h) * r * sign, z - math.sin(h) * r * sign
        a = d / r * sign
        h1 = h + a
        rr = r - lat * sign
        return cx - math.cos(h1) * rr * sign, cz + math.sin(h1) * rr * sign, h1

    def pose(self, lat, s):
        """Level-frame x, z and heading (radians) of a point lat across, s along."""
        for s0, s1, x, z, h, turn in self.spans:
            if s < s1 or s1 == 1e9:
                if turn:
                    return self._arc(x, z, h, turn, s - s0, lat)
                d = s - s0
                return (x + math.sin(h) * d + math.cos(h) * lat, z + math.cos(h) * d - math.sin(h) * lat, h)

    def place(self, o):
        t = o.get("transform", {})
        if "localPosition" not in t:
            return o
        px, py, pz = t["localPosition"]
        x, z, h = self.pose(px, pz)
        t["localPosition"] = r4((x, py, z))
        if abs(h) < 1e-9:  # straight on again after an S: the position moved, the heading did not
            return o
        rot = list(t.get("localEulerAngles", (0, 0, 0)))
        rot[1] += math.degrees(h)
        t["localEulerAngles"] = r4(rot)
        return o


def banked_turn(k, p, path):
    """A curve of short road slabs, each yawed to the arc and rolled inward, the bank eased in
    and out over the first and last few so that no slab's edge steps up more than a few
    centimetres from the last. Rails on both sides carry round a vehicle that runs wide."""
    sign = 1 if p["deg"] > 0 else -1
    n = max(2, int(math.ceil(abs(p["deg"]) / BANK_STEP)))
    ease = max(1, n // 3)
    arc = p["z1"] - p["z0"]
    r = p["r"]
    w = ROAD_W
    pieces, pillars = [], []
    for i in range(n):
        s = p["z0"] + (i + 0.5) * arc / n
        x, z, h = path.pose(0, s)
        bank = BANK_DEG * min(1.0, (i + 0.5) / ease, (n - i - 0.5) / ease)
        roll = -sign * math.radians(bank)  # the inside of the curve goes down
        up = (-math.sin(roll) * math.cos(h), math.cos(roll), math.sin(roll) * math.sin(h))
        across = (math.cos(roll) * math.cos(h), math.sin(roll), -math.cos(roll) * math.sin(h))
        dang = math.radians(abs(p["deg"])) / n
        rot = (0, math.degrees(h), math.degrees(roll))
        # cut to the outer edge's chord, so the slabs overlap on the inside and leave no notch
        ln = 2 * (r + w / 2) * math.sin(dang / 2) + 0.2
        c = (x - up[0] * DECK / 2, -up[1] * DECK / 2, z - up[2] * DECK / 2)
        pieces.append(solid("Bank%d_%d" % (k, i), c, (w, DECK, ln), "stunt_road", rot=rot))
        for side in (-1, 1):
            lat = side * (w / 2 + RAIL_T / 2)
            rl = 2 * (r - side * sign * lat) * math.sin(dang / 2) + 0.3
            rc = [(x, 0, z)[j] + across[j] * lat + up[j] * RAIL_H / 2 for j in range(3)]
            pieces.append(solid("BankRail%d_%d%s" % (k, i, "L" if side < 0 else "R"), rc, (RAIL_T, RAIL_H, rl),
                                "stunt_kerb", rot=rot))
        if i % 3 == 1:
            hgt = -DECK - VALLEY
            pillars.append(obj("BankPillar%d_%d" % (k, i), (x, -DECK - hgt / 2, z), (0, math.degrees(h), 0),
                               (2.1, hgt, 1.6), comps=[mr("stunt_pillar")]))
    return pieces, pillars


def ramp_piece(name, z_end, width):
    """A kicker whose top edge is at z_end: a slab pitched up RAMP_DEG, its foot on the road."""
    a = math.radians(RAMP_DEG)
    t = 0.6
    run = RAMP_LEN * math.cos(a)
    rise = RAMP_LEN * math.sin(a)
    top_mid = (0, rise / 2, z_end - run / 2)
    up = (0, math.cos(a), -math.sin(a))
    c = [top_mid[i] - up[i] * t / 2 for i in range(3)]
    return solid(name, c, (width, t, RAMP_LEN), "stunt_ramp", rot=(-RAMP_DEG, 0, 0)), rise


def course(n, pieces, rng):
    parts, length = layout(pieces)
    path = Path(parts)
    road, checks, crates, coins, pillars = [], [], [], [], []
    turns, turn_pillars = [], []  # already in the level frame
    k = 0
    for i, p in enumerate(parts):
        if p["kind"] == "gap":
            continue
        k += 1
        if p["kind"] == "turn":
            tr, tp = banked_turn(k, p, path)
            turns += tr
            turn_pillars += tp
            continue
        z0, z1, w = p["z0"], p["z1"], p["w"]
        zc, ln = (z0 + z1) / 2, z1 - z0
        mat = "stunt_bridge" if p["kind"] == "bridge" else "stunt_road"
        road.append(solid("Deck%d" % k, (0, -DECK / 2, zc), (w, DECK, ln), mat))
        if p["kind"] == "road":
            road.append(obj("Line%d" % k, (0, 0.01, zc), scale=(0.18, 0.02, ln - 2), comps=[mr("stunt_line", shadows=False)]))
            for side in (-1, 1):
                road.append(obj("Kerb%d%s" % (k, "L" if side < 0 else "R"), (side * (w / 2 - 0.25), 0.06, zc),
                                scale=(0.5, 0.12, ln), comps=[mr("stunt_kerb", shadows=False)]))
        near_turn = any(0 <= j < len(parts) and parts[j]["kind"] == "turn" for j in (i - 1, i + 1))
        if p["kind"] == "bridge" or near_turn:
            # Guard rails taller than the vehicle's floor: a bridge is narrow, not a trap
            # that a drift of a few centimetres a second turns into a fall; and a vehicle
            # that leaves a curve against its outer rail still points off the road.
            for side in (-1, 1):
                t = RAIL_T if near_turn else 0.2
                road.append(solid("Rail%d%s" % (k, "L" if side < 0 else "R"), (side * (w / 2 + t / 2), 0.5, zc),
                                  (t, 1.0, ln), "stunt_kerb" if near_turn else "stunt_pillar"))
        # pillars down to the valley floor, every 20 units
        nz = max(1, int(ln // 20))
        for j in range(nz):
            pz = z0 + (j + 0.5) * ln / nz
            h = -DECK - VALLEY
            pillars.append(obj("Pillar%d_%d" % (k, j), (0, -DECK - h / 2, pz), scale=(min(w, 3.0) * 0.7, h, 1.6),
                               comps=[mr("stunt_pillar")]))
        if p.get("ramp"):
            rp, _ = ramp_piece("Ramp%d" % k, z1, min(w, 6.0))
            road.append(rp)
            # the checkpoint before the gap: where a first fall comes back to
            checks.append(obj("Checkpoint%d" % len(checks), (0, 1.5, z1 - RAMP_LEN - 20), tag="startingpoint",
                              comps=[{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [w, 3, 2],
                                                                        "layer": "Trigger"}}]))
        for e in p["extras"]:
            if e[0] == "crates":
                cnt = e[1]
                for c in range(cnt):
                    gate, side, up = c // 4, (c // 2) % 2, c % 2
                    # gates of two stacks, 4.5 units apart: the way through is straight
                    # ahead; a crate that is hit tumbles along the road, which the
                    # physics pays for at every step, so the line keeps clear of them
                    crates.append(obj("Crate%d_%d" % (k, c), (2.8 * (1 if side else -1), 0.55 + 1.1 * up,
                                                              z0 + 18 + 6.0 * gate),
                                      None, (1.1, 1.1, 1.1), comps=[
                                          mr("stunt_crate"), {"type": "BoxCollider"},
                                          {"type": "Rigidbody", "fields": {"mass": 4, "drag": 0.1, "angularDrag": 0.2}}]))
            elif e[0] == "coins":
                cnt = e[1]
                for c in range(cnt):
                    coins.append(coin("Coin%d_%d" % (k, c), (0, 1.4, z0 + 12 + c * min(8.0, (ln - 20) / cnt))))
    # The arrival plaza after the last stretch: walled on three sides, so a vehicle that
    # coasts on past the line (the controls are gone) ends against the tyre wall, never in
    # the catch trigger.
    pz0, pz1 = length, length + PLAZA_LEN
    pzc = (pz0 + pz1) / 2
    road.append(solid("Plaza", (0, -DECK / 2, pzc), (PLAZA_W, DECK, PLAZA_LEN), "stunt_road"))
    for side in (-1, 1):
        road.append(solid("PlazaWall%s" % ("L" if side < 0 else "R"), (side * (PLAZA_W / 2 + 0.4), 0.75, pzc),
                          (0.8, 1.5, PLAZA_LEN), "stunt_kerb"))
    road.append(solid("TyreWall", (0, 1.5, pz1 + 0.75), (PLAZA_W + 1.6, 3.0, 1.5), "stunt_tyre_wall"))
    for j in range(3):
        pillars.append(obj("PlazaPillar%d" % j, (0, -DECK + (VALLEY + DECK) / 2, pz0 + (j + 0.5) * PLAZA_LEN / 3),
                           scale=(8, -DECK - VALLEY, 2), comps=[mr("stunt_pillar")]))
    finish_z = pz0 + 8
    last_w = PLAZA_W
    length = pz1
    finish = obj("Finish", (0, 0, finish_z), children=[
        obj("Line", (0, 0.02, 0), scale=(last_w, 0.02, 2.5), comps=[mr("stunt_finish", shadows=False)]),
        obj("PostL", (-last_w / 2 - 0.3, 2.5, 0), scale=(0.3, 5, 0.3), comps=[mr("stunt_pillar")]),
        obj("PostR", (last_w / 2 + 0.3, 2.5, 0), scale=(0.3, 5, 0.3), comps=[mr("stunt_pillar")]),
        obj("Banner", (0, 5.2, 0), scale=(last_w + 1, 0.8, 0.15), comps=[mr("stunt_finish")]),
        obj("Flag", (-last_w / 2 - 0.3, 5.6, 0.5), scale=(0.05, 0.7, 1.0), comps=[mr("stunt_flag", shadows=False)]),
        obj("Trigger", (0, 1.5, 0), comps=[
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [last_w, 3, 3], "layer": "Trigger"}},
            {"type": "LevelCompleteTrigger", "fields": {
                "LevelCompletePanel": CANVAS + "/LevelCompletePanel", "ModeCompletePanel": CANVAS + "/ModeCompletePanel",
                "rccCanvas": DRIVE, "radioSound": "Music"}}])])
    # Everything laid out along s so far goes onto the course's curves.
    for group in (road, pillars, checks, crates, coins):
        for o in group:
            path.place(o)
    path.place(finish)
    road += turns
    pillars += turn_pillars
    # One catch trigger under everything: every gap and every edge falls into it.
    xs, zs = [], []
    for j in range(int(length) + 1):
        for lat in (-PLAZA_W, PLAZA_W):
            x, z, _ = path.pose(lat, j)
            xs.append(x)
            zs.append(z)
    x0, x1, z0, z1 = min(xs) - 32, max(xs) + 32, min(zs) - 40, max(zs) + 40
    fall = obj("FallZone", (0, -FALL_DEPTH - 1, 0), tag="GameOver", comps=[
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": r4([x1 - x0, 2, z1 - z0]),
                                           "center": r4([(x0 + x1) / 2, 0, (z0 + z1) / 2]), "layer": "Trigger"}},
        {"type": "LevelFailed", "fields": {"failPanel": CANVAS + "/FailPanel", "trainAudioSources": VEHICLE + "/Sounds"}}])
    start = (0, 0.35, 8)
    checks.insert(0, obj("Checkpoint", (0, 1.5, start[2]), tag="startingpoint", comps=[
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [ROAD_W, 3, 2], "layer": "Trigger"}}]))
    return {"road": road, "pillars": pillars, "checks": checks, "crates": crates, "coins": coins, "finish": finish,
            "fall": fall, "start": start, "length": length, "finish_z": finish_z, "parts": parts}


def coin(name, pos):
    return obj(name, pos, children=[
        obj("Disc", rot=(90, 0, 0), scale=(1.0, 0.08, 1.0), comps=[mr("stunt_coin", "cylinder", False)])], comps=[
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.9, "layer": "Trigger"}},
        {"type": "CoinCollectionScript", "fields": {"players": VEHICLE, "CoinCollectSound": "CoinSound"}}])


def scenery(n, length, rng):
    # The valley floor is solid: a crate knocked off the road comes to rest there and sleeps.
    kids = [obj("Valley", (0, VALLEY, length / 2), scale=(60, 1, (length + 400) / 10),
                comps=[mr("stunt_valley", "plane", False), {"type": "BoxCollider", "fields": {
                    "size": [10, 0.2, 10], "center": [0, -0.1, 0], "layer": "Ground"}}]),
            obj("River", (rng.uniform(-30, 30), VALLEY + 0.05, length / 2), scale=(1.4, 1, (length + 400) / 10),
                comps=[mr("stunt_water", "plane", False)])]
    for i in range(6 + int(length // 60)):
        side = -1 if i % 2 else 1
        kids.append({"prefab": "prefabs/scenery_hill.json", "name": "Hill%d" % i, "transform": {
            "localPosition": r4((side * rng.uniform(150, 220), VALLEY - 2, -100 + i * (length + 200) / (6 + length // 60))),
            "localScale": r4((1, rng.uniform(0.7, 1.3), 1))}})
    # Trees thin out away from the road, where the fog hides them anyway: fewer objects, a
    # cheaper load.
    for i in range(int(length // 10)):
        side = -1 if rng.random() < 0.5 else 1
        x = side * (12 + 90 * rng.random() ** 1.6)
        z = rng.uniform(-60, length + 60)
        kind = "scenery_tree_pine" if rng.random() < 0.6 else "scenery_tree_round"
        s = rng.uniform(0.9, 1.6)
        kids.append({"prefab": "prefabs/%s.json" % kind, "name": "Tree%d" % i,
                     "transform": {"localPosition": r4((x, VALLEY, z)), "localScale": r4((s, s, s))}})
    for i in range(int(length // 50)):
        kids.append({"prefab": "prefabs/scenery_rock.json", "name": "Rock%d" % i,
                     "transform": {"localPosition": r4((rng.uniform(-90, 90), VALLEY, rng.uniform(-40, length + 40)))}})
    return obj("Scenery", children=kids)


def timer_canvas(path):
    pics = []
    for i, (text, color) in enumerate((("3", "#F2A93B"), ("2", "#F2A93B"), ("1", "#F2A93B"), ("GO!", "#2FA35B"))):
        pics.append(mm.ui("T%d" % i, mm.rect((0.5, 1), size=(170, 170), pos=(0, -130)), [mm.image(color)], [
            mm.ui("Inner", mm.rect(size=(146, 146)), [mm.image("#0F1923E6")]),
            mm.label("Text", text, None, mm.rect(size=(160, 140)), 96 if i < 3 else 64, color)], active=False))
    return {"name": "TimerCanvas", "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": 5}},
        {"type": "RectTransform"}], "children": pics}


def level_obj(n, pieces, rng):
    path = "Levels/Level%d" % n
    c = course(n, pieces, rng)
    sx, sy, sz = c["start"]
    L = c["length"]
    cams = obj("Cameras", children=[
        obj("FollowCam", (0, 5, sz - 10), comps=[
            {"type": "Camera", "fields": {"depth": 1, "fieldOfView": 60, "farClipPlane": 900, "clearFlags": "Skybox"}},
            {"type": "FollowCameraStuntMode", "fields": {"Target1": VEHICLE, "distance": 10, "height": 5,
                                                          "rotationDamping": 3, "heightDamping": 2}}]),
        camera("AnimCam", (-45, 28, -30), (0, 0, min(L * 0.4, 140)), 3, active=False, fov=50),
        camera("SideCam1", (-9, 2.2, sz + 7), (0, 1, sz), 2, active=False),
        camera("SideCam2", (9, 2.0, sz + 6), (0, 1, sz), 2, active=False),
        camera("SideCam3", (0, 3.0, sz + 12), (0, 1, sz), 2, active=False),
    ])
    timer = ["%s/TimerCanvas/T%d" % (path, i) for i in range(4)]
    comps = [{"type": "LevelsStunt", "fields": {
        "PlayerStart": path + "/PlayerStart", "mainCam": path + "/Cameras/FollowCam", "animCam": path + "/Cameras/AnimCam",
        "sideCam1": path + "/Cameras/SideCam1", "sideCam2": path + "/Cameras/SideCam2",
        "sideCam3": path + "/Cameras/SideCam3", "mainCamActiveDelay": INTRO, "rccCanvas": DRIVE, "_canvas": HUD,
        "timerSoundAudioSource": path + "/TimerSound", "timer": timer, "timerCanvas": path + "/TimerCanvas"}}]
    kids = [
        obj("PlayerStart", (sx, sy, sz)),
        cams,
        obj("Course", children=[obj("Road", children=c["road"]), obj("Pillars", children=c["pillars"])]),
        obj("Checkpoints", children=c["checks"]),
        obj("Crates", children=c["crates"]) if c["crates"] else None,
        obj("Coins", children=c["coins"]) if c["coins"] else None,
        c["finish"],
        c["fall"],
        scenery(n, L, rng),
        obj("TimerSound", comps=[{"type": "AudioSource", "fields": {"clip": "click", "loop": True, "playOnAwake": False,
                                                                    "pitch": 0.5, "volume": 0.6}}]),
        timer_canvas(path),
    ]
    return obj("Level%d" % n, (LEVEL_SPACING * (n - 1), 0, 0), comps=comps, children=[k for k in kids if k]), c


# ---------------------------------------------------------------- the vehicle prefab
WHEELS = (("FL", -0.95, 1.85), ("FR", 0.95, 1.85), ("RL", -0.95, -1.85), ("RR", 0.95, -1.85))
WHEEL_Y = 0.75
LOOK_SCALE = (0.6, 0.5, 0.38)


def vehicle_prefab():
    P = "StuntVehicle"
    engines = []
    for i, lv in enumerate(pt.LIVERIES):
        body = pt.loco_body(i, lv)
        cab = pt.loco_cab(i, lv)
        body["active"] = True
        cab["active"] = True
        engines.append(obj("Engine%d" % i, active=False, children=[body, cab]))
    W = pt.W
    front = pt.LOCO_FRONT
    shared = [
        pt.box("Underframe", [0, 1.18, 0], [W - 0.1, 0.3, front - pt.LOCO_REAR], "train_black"),
        pt.box("Skirt", [0, 0.95, 0], [W - 0.2, 0.5, front - pt.LOCO_REAR - 1], "train_dark"),
        pt.box("SideWindows", [0, 3.2, -1.8], [W + 0.06, 0.7, 9.5], "train_windows", shadows=False),
        pt.box("CabSideWindows", [0, 3.25, 6.35], [W + 0.06, 0.7, 1.1], "train_glass", shadows=False),
        pt.box("Windscreen", [0, 3.3, front + 0.02], [2.5, 0.8, 0.06], "train_glass", shadows=False),
        pt.box("HeadlightL", [-0.9, 3.85, front + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        pt.box("HeadlightR", [0.9, 3.85, front + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        pt.box("TailLights", [0, 1.6, pt.LOCO_REAR - 0.03], [2.4, 0.14, 0.06], "train_taillight", shadows=False),
    ]
    look = obj("Look", (0, 0.1, 0), scale=LOOK_SCALE, children=[obj("Engines", children=engines)] + shared)
    wheels = []
    for name, x, z in WHEELS:
        wheels.append(obj("Wheel" + name, (x, WHEEL_Y, z), comps=[{"type": "WheelCollider", "fields": {
            "radius": 0.45, "suspensionDistance": 0.3, "suspensionSpring": 45000, "suspensionDamper": 5000,
            "frictionSlip": 2.5, "visualWheel": "%s/WheelVisuals/%s" % (P, name)}}]))
    visuals = [obj(name, (x, WHEEL_Y - 0.3, z), children=[
        obj("Tyre", rot=(0, 0, 90), comps=[mr("stunt_tyre", "stunt_tyre", False)])]) for name, x, z in WHEELS]
    sounds = obj("Sounds", children=[
        obj("Engine", comps=[{"type": "AudioSource", "fields": {"clip": "engine_loop", "loop": True, "playOnAwake": False,
                                                                "volume": 0.6}}]),
        obj("Brake", comps=[{"type": "AudioSource", "fields": {"clip": "brake", "loop": False, "playOnAwake": False,
                                                               "volume": 0.6}}])])
    comps = [
        {"type": "Rigidbody", "fields": {"mass": 1500, "drag": 0.05, "angularDrag": 0.8, "centerOfMass": [0, 0.45, 0.1]}},
        {"type": "BoxCollider", "fields": {"size": [1.8, 1.1, 5.6], "center": [0, 1.15, 0], "layer": "Vehicle"}},
        {"type": "VehicleController", "fields": {"maxMotorTorque": 1000, "maxBrakeTorque": 2600, "maxSteerAngle": 28,
                                                 "maxSpeed": 70}},
        {"type": "RespawnTrain"},
        {"type": "TrainRCCSounds", "fields": {"trainStartSound": P + "/Sounds/Engine",
                                              "trainReverseBreakSound": P + "/Sounds/Brake",
                                              "trainBreakSound": P + "/Sounds/Brake"}},
    ]
    root = obj(P, tag="RCCTrain", comps=comps, children=[look] + wheels + [obj("WheelVisuals", children=visuals), sounds,
                                                                         obj("CameraTarget", (0, 1.5, 0))])
    return {"objects": [root]}


# ---------------------------------------------------------------- UI
def ctl(op):
    return mm.call(CONTROLLER, "StuntModeController", op)


def lumen(op):
    return mm.call(LISTENER, "LumenListener", op)


def panel_events(opened, closed):
    return {"type": "InvokeEventsOnEnable", "fields": {"eventsOnEnable": [lumen(opened)], "eventsOnDisable": [lumen(closed)]}}


def result_panel(name, title, color, text, buttons, events=None):
    kids = [mm.label("Title", title, None, mm.rect(size=(800, 80), pos=(0, 140)), 56, color),
            mm.label("Message", text, None, mm.rect(size=(800, 50), pos=(0, 60)), 28)]
    x = -(len(buttons) - 1) * 130
    for bname, btext, calls, bcolor in buttons:
        kids.append(mm.button(bname, mm.rect(size=(230, 76), pos=(x, -80)), calls, btext, None, bcolor, 30))
        x += 260
    comps = [mm.image("#05090DC8", raycast=True)]
    if events:
        comps.append(panel_events(*events))
    return mm.ui(name, mm.full(), comps, kids, active=False)


def hold(name, r, text, press, release, color):
    calls = lambda op: [mm.call(DRIVE, "VehicleHoldControls", op)]  # noqa: E731
    return mm.ui(name, r, [mm.image(color, raycast=True), {"type": "Button", "fields": {
        "onPress": calls(press), "onRelease": calls(release)}}], [mm.label("Label", text, None, size=34)])


def canvases():
    home = ("HomeBtn", "MENU", [ctl("HomeButton")], mm.GREY)
    restart = ("RestartBtn", "RETRY", [ctl("Restart_Click")], mm.BLUE)
    panels = {"name": CANVAS, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": 20}}, {"type": "RectTransform"}],
        "children": [
            result_panel("PausePanel", "PAUSED", "#FFFFFF", "Take a breath.",
                         [("ResumeBtn", "RESUME", [ctl("ResumeButton")], mm.GREEN), restart, home],
                         ("Mode5Pause_Panel_Opened", "Mode5Pause_Panel_Closed")),
            result_panel("LevelCompletePanel", "LEVEL COMPLETE", mm.ACCENT, "+100 COINS",
                         [("NextBtn", "NEXT", [ctl("NextButton")], mm.GREEN), home],
                         ("Mode5LevelComplete_Panel_Opened", "Mode5LevelComplete_Panel_Closed")),
            result_panel("FailPanel", "YOU FELL", mm.RED, "Two falls end the run.", [restart, home],
                         ("Mode5LevelFailed_Panel_Opened", "Mode5LevelFailed_Panel_Closed")),
            result_panel("ModeCompletePanel", "ALL TEN STUNTS DONE", mm.ACCENT, "You mastered every course.", [home]),
        ]}
    drive = {"name": DRIVE, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": 10}}, {"type": "RectTransform"},
        {"type": "VehicleHoldControls", "fields": {"vehicle": VEHICLE, "sounds": VEHICLE}}],
        "children": [
            hold("LeftBtn", mm.rect((0, 0), size=(150, 150), pos=(40, 40), pivot=(0, 0)), "◀", "LeftPress", "LeftRelease",
                 "#2C4A66D0"),
            hold("RightBtn", mm.rect((0, 0), size=(150, 150), pos=(210, 40), pivot=(0, 0)), "▶", "RightPress",
                 "RightRelease", "#2C4A66D0"),
            hold("BrakeBtn", mm.rect((1, 0), size=(150, 150), pos=(-210, 40), pivot=(1, 0)), "BRAKE", "BrakePress",
                 "BrakeRelease", "#C8453CD0"),
            hold("GasBtn", mm.rect((1, 0), size=(150, 190), pos=(-40, 40), pivot=(1, 0)), "GAS", "GasPress", "GasRelease",
                 "#2FA35BD0"),
            mm.button("ReverseBtn", mm.rect((1, 0), size=(150, 60), pos=(-210, 205), pivot=(1, 0)),
                      [mm.call(DRIVE, "VehicleHoldControls", "ReverseToggle")], "REVERSE", None, "#46535FD0", 22),
        ]}
    hud = {"name": HUD, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": 11}}, {"type": "RectTransform"}],
        "children": [
            mm.button("PauseBtn", mm.rect((0, 1), size=(130, 60), pos=(24, -24), pivot=(0, 1)), [ctl("Pause_Click")],
                      "PAUSE", None, mm.GREY, 24),
            mm.ui("LevelLabel", mm.rect((0.5, 1), size=(420, 56), pos=(0, -30)), [
                mm.text_comp("Level No: 1", 34), {"type": "ShowCurrentLevel"}]),
        ]}
    return [panels, drive, hud]


# ---------------------------------------------------------------- the scene
def scene():
    rng = random.Random(29)
    levels, infos = [], []
    for n, pieces in enumerate(LEVELS, 1):
        o, info = level_obj(n, pieces, rng)
        o["active"] = False
        levels.append(o)
        infos.append(info)
    vehicle = {"prefab": "prefabs/stunt_vehicle.json", "name": VEHICLE,
               # Parked on its own pad until the level puts it on its start, 1 s in.
               "transform": {"localPosition": [-200, 0.4, 0]}}
    pad = solid("ParkingPad", (-200, -0.5, 0), (12, 1, 12), "stunt_road")
    controller = obj(CONTROLLER, comps=[{"type": "StuntModeController", "fields": {
        "trainEngines": ["%s/Look/Engines/Engine%d" % (VEHICLE, i) for i in range(8)],
        "pausePanel": CANVAS + "/PausePanel", "completePanel": CANVAS + "/LevelCompletePanel",
        "failedPanel": CANVAS + "/FailPanel", "Levels": ["Levels/Level%d" % n for n in range(1, 11)],
        "trainAudioSources": VEHICLE + "/Sounds"}}])
    settings = obj("Settings", comps=[{"type": "RenderSettings", "fields": {
        "fog": True, "fogMode": "Linear", "fogColor": "#BFD3E2", "fogStartDistance": 150, "fogEndDistance": 700,
        "ambientLight": "#707884"}}])
    sun = obj("Sun", rot=(42, 320, 0), comps=[{"type": "Light", "fields": {
        "type": "Directional", "color": "#FFF2DC", "intensity": 1.1, "castShadows": True}}])
    music = obj("Music", comps=[{"type": "AudioSource", "fields": {"clip": "garage_theme", "loop": True,
                                                                   "playOnAwake": True, "volume": 0.35}}])
    coin_sound = obj("CoinSound", comps=[{"type": "AudioSource", "fields": {"clip": "coin", "playOnAwake": False}}])
    objects = [settings, sun, obj(LISTENER, comps=[{"type": "LumenListener"}]), controller, music, coin_sound,
               pad, vehicle, obj("Levels", children=levels)] + canvases()
    return {"objects": objects}, infos


def dumps(o):
    return pt.dumps(o)


def write(rel, data, compact=False):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write((json.dumps(data) if compact else dumps(data)) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--plan", action="store_true")
    args = ap.parse_args()
    data, infos = scene()
    if args.plan:
        for n, info in enumerate(infos, 1):
            gaps = [(p["z0"], p["z1"]) for p in info["parts"] if p["kind"] == "gap"]
            print("level %d: %.0f units, finish at %.0f, gaps %s" % (n, info["length"], info["finish_z"], gaps))
        return
    for k, v in MATS.items():
        write("materials/%s.json" % k, v, True)
    for k, v in TEXTURES.items():
        write("textures/%s.json" % k, v, True)
    for k, v in MESHES.items():
        write("meshes/%s.json" % k, v, True)
    write("prefabs/stunt_vehicle.json", vehicle_prefab())
    write("scenes/stunt_mode.json", data)
    print("ok")


if __name__ == "__main__":
    main()
