"""Passing trains: a second track beside the main line with a train running round it.

Each passing track is a closed loop: the near leg runs PASSING_OFFSET units beside the main line
from `from` to `to`, both ends turn away from the line in half circles of LOOP_RADIUS, and the
far leg comes back 2 × LOOP_RADIUS further out, past the scenery band. A SplineController with
the train's TrainManager runs `prefabs/passing_train.json` round it for ever, against the
player's direction on the near leg. The train has no collider, tag, sound or controls, so nothing
of the player's level reacts to it.

route_build.py calls read() while it reads a route, check() with its layout checks (which also
picks the default stretch), blocked() from the scenery's keep-out test and build() for the scene
objects. The key is described in docs/routes.md."""
import math
import random

import route_build as rb
import extras
import terrain

PASSING_OFFSET = 14.0    # near leg from the main line: clear of a branch (6) and the masts (3.6)
LOOP_RADIUS = 40.0       # the ends' half circles; the far leg lies 2 × this further out, past the scenery band
MIN_LENGTH = 150.0       # a shorter near leg is gone before it reads as a track
DEFAULT_MIN = 300.0      # the default track wants a free stretch at least this long
DEFAULT_MAX = 600.0      # ... and keeps to this much of it (the loop's meshes cost load time)
DEFAULT_SPEED = 10.0     # units/s
PLAYER_SPEED = 12.0      # units/s: lever 0.5, what the default start offset plans the meeting with
CLEAR = 30.0             # along the line: the loop's ends keep this far from a crossing's road, a river, a set piece
LEG_STEP = 40.0          # control points on the legs
ARC_STEP = 15.0          # degrees between control points on the half circles
TRAIN_LENGTH = 52.0      # locomotive and three cars, nose to tail


def read(doc, route, r):
    entries = r.get(doc, "passingTrains", "$", "list", None, required=False)
    if entries is None:
        route["passingTrains"] = None   # the default: chosen once the layout is known
        return
    tracks = []
    for i, e in enumerate(entries):
        p = f"$.passingTrains[{i}]"
        if not isinstance(e, dict):
            r.fail(p, "a passing train is an object")
        r.keys(e, {"from", "to", "side", "speed"}, p)
        side = r.get(e, "side", p, "str", "left", required=False)
        if side not in ("left", "right"):
            r.fail(f"{p}.side", "left or right")
        t = {"from": float(r.get(e, "from", p, "num")), "to": float(r.get(e, "to", p, "num")), "side": side,
             "speed": float(r.get(e, "speed", p, "num", DEFAULT_SPEED, required=False)), "path": p}
        if t["to"] - t["from"] < MIN_LENGTH:
            r.fail(p, f"a passing track from {rb.num(t['from'])} to {rb.num(t['to'])} is under {rb.num(MIN_LENGTH)} units long")
        if not 0 < t["speed"] <= 30:
            r.fail(f"{p}.speed", "a passing train runs at more than 0 and at most 30 units/s")
        tracks.append(t)
    route["passingTrains"] = tracks


def _extent(t):
    """Stretch of the main line the loop takes, half circles included."""
    return t["from"] - LOOP_RADIUS, t["to"] + LOOP_RADIUS


def _obstacles(route, side):
    """(from, to, what) stretches a loop on `side` may not overlap."""
    out = []
    for j in route["junctions"]:
        if j["side"] == side:
            out.append((j["at"] - rb.JUNCTION_LEAD - rb.BOARD_LEAD, j["at"] + j["length"] + 10,
                        f"the branch of the junction at {rb.num(j['at'])}"))
    if side == "right":
        for s in route["stations"] + route.get("scenery_stations", []):
            out.append((s["at"] + rb.STOP_SPAN[0] - 20, s["at"] + rb.STOP_SPAN[1] + 20, f"the platform of {s['name']}"))
    for c in route["crossings"]:
        out.append((c["at"] - CLEAR, c["at"] + CLEAR, f"the crossing's road at {rb.num(c['at'])}"))
    for w in route["rivers"]:
        out.append((w["at"] - w["width"] / 2 - CLEAR, w["at"] + w["width"] / 2 + CLEAR, f"the river at {rb.num(w['at'])}"))
    for a in route["animals"]:
        if a["side"] in (side, "across"):
            out.append((a["at"] - 40, a["at"] + 40, f"the herd {a['path']}"))
    for piece in route["setPieces"]:
        if piece["kind"] in extras.AT_CROSSING or (piece["kind"] == "radio" and side == "left"):
            continue    # at a crossing (refused with it) or on a platform's far side
        if piece["side"] == side or piece["kind"] == "radio":
            lo, hi = extras._span(piece)
            out.append((lo - CLEAR, hi + CLEAR, f"the set piece {piece['path']}"))
    return out


def _on_ground(route, path):
    """On a graded route the loop lies on the ground strip at the line's height: it must be wide enough."""
    if not terrain.graded(route):
        return True
    hs = terrain.heights(path)
    drop = max(hs) - min(hs) + terrain.FLAT_DROP + 0.5
    half = terrain.STRIP_SPAN / 2 - math.hypot(terrain.SLOPE_RUN * drop, drop)
    return PASSING_OFFSET + 2 * LOOP_RADIUS + 4 < half


def _free_stretches(route, path, side):
    """The line's stretches a loop's extent may take on `side`, longest first."""
    blocks = sorted(_obstacles(route, side))
    stretches, at = [], 0.0
    for lo, hi, _ in blocks + [(path.length, path.length, None)]:
        if lo > at:
            stretches.append((at, lo))
        at = max(at, hi)
    return sorted(stretches, key=lambda st: (-(st[1] - st[0]), st[0])) if _on_ground(route, path) else []


def check(route, path):
    r = route["reader"]
    if route["passingTrains"] is None:
        free = _free_stretches(route, path, "left")
        route["passingTrains"] = []
        if free and free[0][1] - free[0][0] - 2 * LOOP_RADIUS >= DEFAULT_MIN:
            a, b = free[0][0] + LOOP_RADIUS, free[0][1] - LOOP_RADIUS
            mid, half = (a + b) / 2, min(b - a, DEFAULT_MAX) / 2
            route["passingTrains"] = [{"from": round(mid - half, 3), "to": round(mid + half, 3), "side": "left",
                                       "speed": DEFAULT_SPEED, "path": "$.passingTrains (default)"}]
        return
    for k, t in enumerate(route["passingTrains"]):
        lo, hi = _extent(t)
        if lo < 0 or hi > path.length:
            r.fail(t["path"], f"the track and its turns ({rb.num(lo)} to {rb.num(hi)}) lie off the line (0 to {rb.num(path.length)})")
        for a, b, what in _obstacles(route, t["side"]):
            if a < hi and lo < b:
                r.fail(t["path"], f"the track and its turns ({rb.num(lo)} to {rb.num(hi)}) overlap {what}")
        if not _on_ground(route, path):
            r.fail(t["path"], "the line's grade leaves too narrow a ground strip for the track's far side")
        for other in route["passingTrains"][:k]:
            olo, ohi = _extent(other)
            if other["side"] == t["side"] and olo < hi and lo < ohi:
                r.fail(t["path"], f"overlaps the passing track {other['path']}")


def blocked(route, s, lat, radius):
    """Scenery keeps off the loops: both legs and the ground the half circles cross."""
    for t in route.get("passingTrains") or ():
        sign = 1 if t["side"] == "right" else -1
        lo, hi = _extent(t)
        out = lat * sign
        if not lo - 6 - radius < s < hi + 6 + radius:
            continue
        if abs(out - PASSING_OFFSET) < 5 + radius or abs(out - PASSING_OFFSET - 2 * LOOP_RADIUS) < 5 + radius:
            return True
        at_end = s < t["from"] + 6 + radius or s > t["to"] - 6 - radius
        if at_end and PASSING_OFFSET - 5 - radius < out < PASSING_OFFSET + 2 * LOOP_RADIUS + 5 + radius:
            return True
    return False


def loop_points(path, t):
    """Control points round the loop, near leg first, from `to` back to `from`."""
    sign = 1.0 if t["side"] == "right" else -1.0
    near, far = sign * PASSING_OFFSET, sign * (PASSING_OFFSET + 2 * LOOP_RADIUS)
    centre = sign * (PASSING_OFFSET + LOOP_RADIUS)
    n = max(1, int(math.ceil((t["to"] - t["from"]) / LEG_STEP)))
    leg = [t["from"] + (t["to"] - t["from"]) * k / n for k in range(n + 1)]

    def at(s, lateral, along=0.0):
        (x, _, z), yaw = path.frame(s)
        rx, _, rz = rb.right_of(yaw)
        # The height of the line abreast: on a graded route the ground strip is level across it.
        y = path.frame(s + along)[0][1]
        return (x + rx * lateral + math.sin(yaw) * along, y, z + rz * lateral + math.cos(yaw) * along)

    steps = int(180 / ARC_STEP)
    pts = [at(s, near) for s in reversed(leg)]
    # Half circle past `from`, turning out from the line (interior points only: the legs hold the ends).
    pts += [at(t["from"], centre - sign * LOOP_RADIUS * math.cos(math.radians(k * ARC_STEP)),
               -LOOP_RADIUS * math.sin(math.radians(k * ARC_STEP))) for k in range(1, steps)]
    pts += [at(s, far) for s in leg]
    pts += [at(t["to"], centre + sign * LOOP_RADIUS * math.cos(math.radians(k * ARC_STEP)),
               LOOP_RADIUS * math.sin(math.radians(k * ARC_STEP))) for k in range(1, steps)]
    return pts


def build(route, path):
    """Track lines (for Track), the trains' group object and the ballast meshes to write."""
    lines, trains, meshes = [], [], []
    rng = random.Random(f"passing {route['seed']}")
    for k, t in enumerate(route["passingTrains"], start=1):
        name = f"Passing{k}"
        pts = [rb.vec(*p) for p in loop_points(path, t)]
        o = rb.line(name, pts, rb.ballast_mesh_id(name))
        o["components"][0]["fields"]["closed"] = True
        lines.append(o)
        meshes.append((rb.mesh_file(name), name))
        # The chords' sum is near enough: the engine wraps the start round the loop it measures.
        length = sum(math.dist(p, q) for p, q in zip(pts, pts[1:] + pts[:1]))
        # Meet the player on the near leg: when a player at lever 0.5 is at its middle, the train's
        # nose is there too, give or take a quarter of the leg from the seed.
        mid = (t["from"] + t["to"]) / 2
        arrive = (mid - rb.START_AT) / PLAYER_SPEED
        leg = t["to"] - t["from"]
        start = ((t["to"] - mid) + rng.uniform(-leg / 4, leg / 4) - t["speed"] * arrive) % length
        trains.append({"prefab": "prefabs/passing_train.json", "name": f"PassingTrain{k}", "overrides": [
            {"component": "SplineController", "fields": {"Spline": f"Track/{name}", "Distance": rb.num(start),
                                                         "Speed": rb.num(t["speed"])}}]})
    objects = [{"name": "PassingTrains", "children": trains}] if trains else []
    return lines, objects, meshes
