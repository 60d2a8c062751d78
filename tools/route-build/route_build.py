#!/usr/bin/env python3
"""Writes career level scenes from their route descriptions (assets/routes/level_NN.json).

    python3 tools/route-build/route_build.py                 every route into assets/scenes/
    python3 tools/route-build/route_build.py --out DIR       the scenes into DIR instead
    python3 tools/route-build/route_build.py FILE [...]      only these routes

The format is described in docs/routes.md. The output depends on the route file alone
(sorted keys, rounded numbers, the route's seed for scenery), so a second run writes the
same bytes. A route with an error is reported with its file and the path of the bad entry,
and its scene is not touched: each scene is written to a temporary file and renamed."""
import argparse, json, math, os, random, re, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spline  # noqa: E402
import wiring  # noqa: E402
import extras  # noqa: E402
import passing  # noqa: E402
import rival  # noqa: E402
import terrain  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

# Fixed parts of the layout, in world units (one unit is 2.5 m; lever 0.5 runs 12 units/s).
START_AT = 110.0          # the train and the start station stand here
TAIL = 214.0              # line past the final stop point: overrun, then the buffer
TRIGGER_SIZE = [6, 4, 4]
TRIGGER_LIFT = [0, 2, 0]
BOARD_OFFSET = [3.6, -0.45, 0]
BOARD_LEAD = 20.0         # a board stands this far before its trigger
JUNCTION_LEAD = 75.0      # junction trigger to switch point
BUSY_LEAD = 84.0          # busy-track trigger to switch point
VOICE_LEAD = 196.0        # "coming station" announcement before a stop
BRAKE_LEAD = 62.38        # brake lesson centre before the stop: braked there from 12 units/s the train rests on it
TRAFFIC_TIME = 12.5       # s from the "trafficCar" trigger to the crossing at the limit there
# The crossing prefab's cars leave the track clear from 7.3 s to 18.1 s after they start: a train
# at the limit meets that gap, one that stops or dawdles on the road meets the next car.
BRIDGE_APPROACH = 6.0     # bridge deck past each bank
WATERFALL_REACH = 80.0    # a river's waterfall stands this far upstream of the line
BRANCH_SHIFT = 6.0        # branch line's distance from the main line
BRANCH_RAMP = [(0, 0.0), (25, 0.8), (50, 3.5), (75, 6.0)]
STOP_SPAN = (-95.0, 62.0)  # platform start to overrun end around a stop point
MIN_RADIUS = 300.0        # tighter curves throw the coupled cars off the line
MAST_SPACING = 40.0
SCENERY_REACH = 80.0
BAND_KMH = (36, 72, 108, 144)
UNITS_PER_S = {36: 4, 72: 8, 108: 12, 144: 16}
THEMES = {
    # ground material, fog colour, ambient, scenery kinds with weights
    "outback": ("scenery_outback", "#E3C7A4", "#7A6A5E",
                [("scenery_scrub", 6), ("scenery_rock", 4), ("scenery_tree_round", 2), ("scenery_house", 1)]),
    "suburbs": ("scenery_meadow_tile", "#C9D6E2", "#6E747E",
                [("scenery_house", 4), ("scenery_tree_round", 4), ("scenery_tree_pine", 2), ("scenery_fence", 1)]),
    "bush": ("scenery_meadow_tile", "#C4D3C6", "#6A7468",
             [("scenery_tree_pine", 6), ("scenery_tree_round", 3), ("scenery_rock", 1)]),
}
THEMES.update(terrain.THEMES)
SCENERY_FOOTPRINT = {"scenery_house": 9.0, "scenery_fence": 6.0, "scenery_tree_round": 4.0,
                     "scenery_tree_pine": 4.0, "scenery_scrub": 2.5, "scenery_rock": 2.5}

HUD = "Canvas/PanelRaceBtnsPanel"


class RouteError(Exception):
    pass


def num(x):
    """Fixed formatting: three decimals, integers without a fraction, no negative zero."""
    r = round(float(x), 3)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def vec(*xs):
    return [num(x) for x in xs]


def slug(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


def object_name(name):
    return re.sub(r"[^A-Za-z0-9]", "", name)


# --------------------------------------------------------------------------- reading

def level_table():
    """Station names by level from the menu's level table (From, To, Also)."""
    text = open(os.path.join(ROOT, "menu", "briefings.cpp"), encoding="utf-8").read()
    rows = {}
    for m in re.finditer(r'\{(\d+), (\d+), "([^"]*)", "([^"]*)", "([^"]*)", "[^"]*", "[^"]*", (\w+)\}', text):
        level, index, frm, to, also, form = m.groups()
        if frm:
            rows[int(level)] = {"index": int(index), "from": frm, "to": to, "also": also, "form": form}
    goals = [(int(m.group(1)), m.group(2)) for m in re.finditer(r'\{(\d+), \d+, "", "", "", "([^"]+)"', text)]
    rows.update(rival.rows(goals, rows))
    return rows


class Reader:
    """Typed access to the route document; every error names the file and the entry's path."""

    def __init__(self, file):
        self.file = file

    def fail(self, path, msg):
        raise RouteError(f"{self.file}: {path}: {msg}")

    def get(self, obj, key, path, kind, default=None, required=True):
        if key not in obj:
            if required and default is None:
                self.fail(path, f"missing '{key}'")
            return default
        v = obj[key]
        ok = {"num": isinstance(v, (int, float)) and not isinstance(v, bool), "str": isinstance(v, str),
              "bool": isinstance(v, bool), "list": isinstance(v, list), "obj": isinstance(v, dict)}[kind]
        if not ok:
            self.fail(f"{path}.{key}", f"expected a {kind}, got {json.dumps(v)}")
        return v

    def entries(self, doc, key, what, default=None, required=True):
        """(path, entry) for each entry of the list `key`; an entry that is not an object fails as `what`."""
        for i, e in enumerate(self.get(doc, key, "$", "list", default, required=required)):
            p = f"$.{key}[{i}]"
            if not isinstance(e, dict):
                self.fail(p, f"{what} is an object")
            yield p, e

    def keys(self, obj, allowed, path):
        for k in obj:
            if k not in allowed:
                self.fail(f"{path}.{k}", "unknown key")


def read_route(file, table):
    try:
        with open(file, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise RouteError(f"{file}: {e}")
    r = Reader(file)
    if not isinstance(doc, dict):
        r.fail("$", "a route is an object")
    r.keys(doc, {"level", "theme", "density", "seed", "track", "stations", "junctions", "limits", "crossings",
                 "lessons", "rivers", "animals", "setPieces", "passingTrains", "rival"}, "$")
    level = r.get(doc, "level", "$", "num")
    if level not in table:
        r.fail("$.level", f"no career level {level} in the level table")
    row = table[level]
    route = {"level": level, "row": row, "reader": r,
             "theme": r.get(doc, "theme", "$", "str"),
             "density": r.get(doc, "density", "$", "num", 15),
             "seed": r.get(doc, "seed", "$", "num", level)}
    if route["theme"] not in THEMES:
        r.fail("$.theme", f"unknown theme '{route['theme']}' (one of {', '.join(sorted(THEMES))})")
    if route["density"] < 15:
        r.fail("$.density", "at least 15 scenery objects per 100 units of route")
    known = {row["from"], row["to"], row["also"]}
    stations = []
    for p, s in r.entries(doc, "stations", "a station"):
        r.keys(s, {"name", "at", "kind", "side"}, p)
        name = r.get(s, "name", p, "str")
        if name not in known:
            r.fail(f"{p}.name", f"unknown station '{name}': level {level} names {row['from']}, {row['to']} and {row['also']}")
        kind = r.get(s, "kind", p, "str")
        if kind not in ("start", "intermediate", "final"):
            r.fail(f"{p}.kind", f"kind is start, intermediate or final, not '{kind}'")
        side = r.get(s, "side", p, "str", "right")
        if side != "right":
            r.fail(f"{p}.side", "only platforms on the right of the line are built")
        at = START_AT if kind == "start" else r.get(s, "at", p, "num")
        stations.append({"name": name, "kind": kind, "at": float(at), "path": p})
    kinds = [s["kind"] for s in stations]
    if kinds.count("start") != 1 or kinds.count("final") != 1 or kinds.count("intermediate") > 1:
        r.fail("$.stations", "one start, one final and at most one intermediate station")
    expected = [row["from"], row["to"]] if row["form"] == "Short" else [row["from"], row["to"], row["also"]]
    order = sorted(stations, key=lambda s: s["at"])
    if [s["name"] for s in order] != expected or order[0]["kind"] != "start" or order[-1]["kind"] != "final":
        r.fail("$.stations", f"level {level} runs {' → '.join(expected)}, the stops in that order ending at the final one")
    route["stations"] = order

    track = []
    for p, piece in r.entries(doc, "track", "a track piece"):
        r.keys(piece, {"straight", "curve", "grade"}, p)
        grade = r.get(piece, "grade", p, "num", 0.0)
        if "straight" in piece:
            length = r.get(piece, "straight", p, "num")
            if length <= 0:
                r.fail(f"{p}.straight", "length must be positive")
            track.append({"kind": "straight", "length": float(length), "grade": grade, "path": p})
        elif "curve" in piece:
            c = r.get(piece, "curve", p, "obj")
            r.keys(c, {"radius", "angle"}, f"{p}.curve")
            radius = r.get(c, "radius", f"{p}.curve", "num")
            angle = r.get(c, "angle", f"{p}.curve", "num")
            if radius < MIN_RADIUS:
                r.fail(f"{p}.curve.radius", f"{num(radius)} is under the train's minimum radius {num(MIN_RADIUS)}")
            if angle == 0 or abs(angle) > 180:
                r.fail(f"{p}.curve.angle", "degrees, right positive, left negative, not 0, at most 180")
            track.append({"kind": "curve", "radius": float(radius), "angle": float(angle), "grade": grade,
                          "length": float(radius) * math.radians(abs(angle)), "path": p})
        else:
            r.fail(p, "a piece is {\"straight\": length} or {\"curve\": {\"radius\": r, \"angle\": a}}")
    if not track:
        r.fail("$.track", "no track pieces")
    route["track"] = track

    junctions = []
    for p, j in r.entries(doc, "junctions", "a junction", []):
        r.keys(j, {"at", "side", "take", "other", "busy", "length"}, p)
        side = r.get(j, "side", p, "str")
        if side not in ("left", "right"):
            r.fail(f"{p}.side", "left or right")
        if "other" not in j:
            r.fail(p, "junction without branch: 'other' must say what the way not taken holds (trainCol or buffer)")
        other = r.get(j, "other", p, "str")
        take = r.get(j, "take", p, "bool")
        if other not in ("trainCol", "buffer") or (take and other != "trainCol"):
            r.fail(f"{p}.other", "a taken branch leaves a standing train ('trainCol') on the main line; "
                                  "a branch not taken ends at 'trainCol' or 'buffer'")
        junctions.append({"at": float(r.get(j, "at", p, "num")), "side": side, "take": take, "other": other,
                          "busy": r.get(j, "busy", p, "bool", False, required=False),
                          "length": float(r.get(j, "length", p, "num", 360 if take else 240)), "path": p})
    route["junctions"] = sorted(junctions, key=lambda j: j["at"])

    limits = []
    for p, z in r.entries(doc, "limits", "a limit zone", []):
        r.keys(z, {"from", "to", "kmh"}, p)
        kmh = r.get(z, "kmh", p, "num")
        if kmh not in BAND_KMH:
            r.fail(f"{p}.kmh", f"a band speed: {', '.join(map(str, BAND_KMH))}")
        a, b = float(r.get(z, "from", p, "num")), float(r.get(z, "to", p, "num"))
        if b <= a:
            r.fail(p, "'to' must lie past 'from'")
        limits.append({"from": a, "to": b, "kmh": kmh, "path": p})
    limits.sort(key=lambda z: z["from"])
    for a, b in zip(limits, limits[1:]):
        if b["from"] < a["to"]:
            r.fail(b["path"], f"overlapping zones: {num(b['from'])}..{num(b['to'])} starts inside "
                              f"{a['path']} ({num(a['from'])}..{num(a['to'])})")
    route["limits"] = limits

    crossings = []
    for p, c in r.entries(doc, "crossings", "a crossing", []):
        r.keys(c, {"at", "road"}, p)
        crossings.append({"at": float(r.get(c, "at", p, "num")), "path": p, "road": terrain.road(dict(c, path=p), r.fail)})
    route["crossings"] = sorted(crossings, key=lambda c: c["at"])

    rivers = []
    for p, w in r.entries(doc, "rivers", "a river", []):
        r.keys(w, {"at", "width", "waterfall"}, p)
        width = float(r.get(w, "width", p, "num", 24, required=False))
        if not 8 <= width <= 60:
            r.fail(f"{p}.width", "a river the bridge spans: 8 to 60 units wide")
        rivers.append({"at": float(r.get(w, "at", p, "num")), "width": width, "path": p,
                       "waterfall": r.get(w, "waterfall", p, "bool", False, required=False)})
    route["rivers"] = sorted(rivers, key=lambda w: w["at"])

    lessons = r.get(doc, "lessons", "$", "obj", {}, required=False)
    r.keys(lessons, {"brake"}, "$.lessons")
    route["brake_lesson"] = r.get(lessons, "brake", "$.lessons", "bool", False, required=False)
    extras.read(doc, route, r)
    passing.read(doc, route, r)
    rival.read(doc, route, r)
    return route


# --------------------------------------------------------------------------- geometry

class Path:
    """The main line as laid from its pieces: exact positions and headings by route distance."""

    def __init__(self, route):
        self.pieces = []
        pos, yaw, s = (0.0, 0.0, 0.0), 0.0, 0.0
        for piece in route["track"]:
            self.pieces.append((s, pos, yaw, piece))
            pos, yaw = self._advance(pos, yaw, piece, piece["length"])
            s += piece["length"]
        self.length = s

    @staticmethod
    def _advance(pos, yaw, piece, d):
        rise = d * piece["grade"] / 100.0
        if piece["kind"] == "straight":
            return (pos[0] + d * math.sin(yaw), pos[1] + rise, pos[2] + d * math.cos(yaw)), yaw
        turn = math.copysign(1.0, piece["angle"])
        dyaw = turn * d / piece["radius"]
        # Chord of the arc: the centre lies to the turning side.
        rr = piece["radius"]
        x = turn * rr * (1 - math.cos(dyaw * turn))
        z = rr * math.sin(abs(dyaw))
        wx = x * math.cos(yaw) + z * math.sin(yaw)
        wz = -x * math.sin(yaw) + z * math.cos(yaw)
        return (pos[0] + wx, pos[1] + rise, pos[2] + wz), yaw + dyaw

    def piece_at(self, s):
        for start, pos, yaw, piece in reversed(self.pieces):
            if s >= start - 1e-9:
                return start, pos, yaw, piece
        return self.pieces[0]

    def frame(self, s):
        start, pos, yaw, piece = self.piece_at(min(max(s, 0.0), self.length))
        return self._advance(pos, yaw, piece, min(max(s, 0.0), self.length) - start)

    def straight_between(self, a, b):
        start, _, _, piece = self.piece_at(a)
        return piece["kind"] == "straight" and piece["grade"] == 0 and b <= start + piece["length"] + 1e-6

    def control_distances(self, extra):
        ds = set()
        for start, _, _, piece in self.pieces:
            step = 40.0 if piece["kind"] == "straight" else min(25.0, piece["radius"] * math.radians(5))
            n = max(1, int(math.ceil(piece["length"] / step)))
            for k in range(n):
                ds.add(round(start + piece["length"] * k / n, 6))
        ds.add(round(self.length, 6))
        for e in extra:
            ds.add(round(e, 6))
        out = sorted(ds)
        # Points closer than 2 units make a kink in the curve: the required ones win.
        keep = []
        required = {round(e, 6) for e in extra} | {0.0, round(self.length, 6)}
        for d in out:
            if keep and d - keep[-1] < 2.0:
                if d in required and keep[-1] not in required:
                    keep[-1] = d
                continue
            keep.append(d)
        return keep


def right_of(yaw):
    return (math.cos(yaw), 0.0, -math.sin(yaw))


def offset_point(path, s, lateral, up=0.0):
    (x, y, z), yaw = path.frame(s)
    r = right_of(yaw)
    return (x + r[0] * lateral, y + up, z + r[2] * lateral), yaw


# --------------------------------------------------------------------------- scene pieces

def trigger(name, tag, s, extra=None):
    o = {"name": name, "tag": tag, "placeAlong": {"spline": "Track/Main", "distance": num(s), "offset": TRIGGER_LIFT},
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": TRIGGER_SIZE, "layer": "Trigger"}}]}
    if extra:
        o["components"].append(extra)
    return o


def board(prefab, name, s):
    return {"prefab": f"prefabs/{prefab}.json", "name": name,
            "placeAlong": {"spline": "Track/Main", "distance": num(s), "offset": BOARD_OFFSET}}


def line(name, points, mesh):
    return {"name": name, "components": [{"type": "Spline", "fields": {"points": points}}], "children": [
        {"name": "Ballast", "components": [{"type": "MeshRenderer", "fields": {
            "mesh": mesh, "materials": ["track_ballast"], "castShadows": False}}]},
        {"name": "Rails", "components": [{"type": "MeshRenderer", "fields": {"materials": ["rail_steel"]}},
                                         {"type": "TrackMesh", "fields": {"spline": f"Track/{name}", "parts": "Rails"}}]},
        {"name": "Sleepers", "components": [{"type": "MeshRenderer", "fields": {"materials": ["sleeper_wood"]}},
                                            {"type": "TrackMesh", "fields": {"spline": f"Track/{name}", "parts": "Sleepers"}}]}]}


def branch_points(path, j):
    """Branch control points: out to the side, along it, and (when taken) back onto the main line."""
    sign = 1.0 if j["side"] == "right" else -1.0
    a, length = j["at"], j["length"]
    prof = [(d, sign * o) for d, o in BRANCH_RAMP]
    if j["take"]:
        mid = [(length / 2, sign * BRANCH_SHIFT)]
        back = [(length - d, sign * o) for d, o in reversed(BRANCH_RAMP)]
        prof = prof + mid + back
    else:
        prof = prof + [(length, sign * BRANCH_SHIFT)]
    pts = []
    for d, o in prof:
        p, _ = offset_point(path, a + d, o)
        pts.append(vec(*p))
    return pts


def mesh_file(name):
    return os.path.join(ASSETS, "meshes", "track_ballast_branch.json" if name == "Branch1" else f"route_ballast_{slug(name)}.json")


def ballast_mesh_id(name):
    return {"Main": "track_ballast_main", "Branch1": "track_ballast_branch"}.get(name, f"route_ballast_{slug(name)}")


def station_boards(name):
    pf = f"prefabs/board_{slug(name)}.json"
    return [{"prefab": pf, "name": "NameBoardNorth", "transform": {"localPosition": [3.2, 1.2, -70], "localEulerAngles": [0, 90, 0]}},
            {"prefab": pf, "name": "NameBoardSouth", "transform": {"localPosition": [3.2, 1.2, 0], "localEulerAngles": [0, 90, 0]}}]


def start_station(name):
    """The start platform with its waiting figures and the boarding figures' way points (as level 1)."""
    def points(k, zs, last_plain):
        kids = []
        xs = [(3.0, 1.2), (1.1, 1.33), (0.2, 1.33), (0.2, 1.33), (-0.7, 1.33)]
        for t in range(5):
            z = zs[0] if t < 3 else zs[1]
            o = {"name": f"Target{t + 1}", "transform": {"localPosition": [xs[t][0], xs[t][1], z]}}
            if not (last_plain and t == 4):
                o["prefab"] = "prefabs/passenger_waypoint.json"
                o["components"] = [{"type": f"PassEnter{k}Waypoint"}]
            kids.append(o)
        kids.append({"name": "SitLook", "transform": {"localPosition": [0.8, 1.33, zs[1]]}})
        return {"name": f"Points{k}", "children": kids}

    return {"prefab": "prefabs/scenery_station_platform.json", "name": object_name(name),
            "placeAlong": {"spline": "Track/Main", "distance": num(START_AT)},
            "children": station_boards(name) + [
                {"name": "Waiting", "children": [
                    {"prefab": "prefabs/passenger_static.json", "name": "Standing",
                     "transform": {"localPosition": [4.4, 1.2, -55], "localEulerAngles": [0, -100, 0]},
                     "children": [{"prefab": "prefabs/passenger_look_2.json", "name": "Look"}]},
                    {"prefab": "prefabs/passenger_static.json", "name": "Sitting",
                     "transform": {"localPosition": [6.05, 1.2, -32.5], "localEulerAngles": [0, -90, 0]},
                     "overrides": [{"component": "Animator", "fields": {"parameters": [
                         {"name": "Idle"}, {"name": "Walk"}, {"name": "ChangetoSit"}, {"name": "ExitToStand"},
                         {"name": "Sit", "bool": True}]}}],
                     "children": [{"prefab": "prefabs/passenger_look_4.json", "name": "Look"}]}]},
                {"name": "Boarding", "children": [
                    points(1, (-10.05, -11.85), False), points(2, (-23.15, -21.35), False),
                    points(3, (-26.95, -28.75), False), points(4, (-40.05, -38.25), True)]}]}


def boarding_figures(start):
    looks = {1: 1, 2: 3, 3: 2, 4: 4}
    zs = {1: -7.55, 2: -25.15, 3: -24.75, 4: -42.65}
    out = []
    for k in range(1, 5):
        base = f"Stations/{start}/Boarding/Points{k}"
        fields = {f"Target{t}": f"{base}/Target{t}" for t in range(1, 6)}
        fields["SitLook"] = f"{base}/SitLook"
        fields["speed"] = 1.4
        out.append({"prefab": "prefabs/passenger_enter.json", "name": f"Passenger{k}", "tag": f"PassangerEnter{k}",
                    "transform": {"localPosition": [5.6, 1.2, zs[k]], "localEulerAngles": [0, -90, 0]},
                    "components": [{"type": f"Character{k}Enter", "fields": fields}],
                    "children": [{"prefab": f"prefabs/passenger_look_{looks[k]}.json", "name": "Look"}]})
    return out


def river(path, w, name):
    """Water across the line and the bridge carrying the track over it: deck, piers and railings."""
    (x, y, z), yaw = path.frame(w["at"])
    half = w["width"] / 2

    def box(nm, pos, scale, mat, shadows=True):
        f = {"mesh": "box", "materials": [mat]}
        if not shadows:
            f["castShadows"] = False
        return {"name": nm, "transform": {"localPosition": vec(*pos), "localScale": vec(*scale)},
                "components": [{"type": "MeshRenderer", "fields": f}]}

    # Upstream on the right, the fall faces down the river towards the bridge.
    fall = [{"prefab": "prefabs/waterfall.json", "name": "Waterfall",
             "transform": {"localPosition": [WATERFALL_REACH, -0.45, 0], "localEulerAngles": [0, -90, 0]}}] if w["waterfall"] else []
    # The ground is flat, so the water lies just above it and the deck stands proud of the ballast.
    span = w["width"] + 2 * BRIDGE_APPROACH
    rails = [box(f"Railing{side}", [sx, 0.6, 0], [0.12, 0.9, span], "station_steel")
             for side, sx in (("Left", -3.1), ("Right", 3.1))]
    posts = [box(f"Post{side}{k + 1}", [sx, 0.3, -span / 2 + k * span / 6], [0.2, 0.9, 0.2], "station_steel")
             for side, sx in (("Left", -3.1), ("Right", 3.1)) for k in range(7)]
    return {"name": name, "transform": {"localPosition": vec(x, y, z), "localEulerAngles": vec(0, math.degrees(yaw), 0)},
            "children": [
                box("Water", [0, -0.41, 0], [900, 0.02, w["width"]], "water", shadows=False),
                {"name": "Bridge", "children": [box("Deck", [0, -0.2, 0], [6.6, 0.5, span], "concrete")] + rails + posts}] + fall}


TRAFFIC_CARS = ("Car1", "Car2", "Car3", "Follower")  # the cars of prefabs/road_crossing_traffic.json


def traffic_lead(route, c):
    """Trigger distance before a crossing: TRAFFIC_TIME at the limit of the zone it lies in (else 108 km/h)."""
    zone = next((z for z in route["limits"] if z["from"] <= c["at"] <= z["to"]), None)
    return TRAFFIC_TIME * UNITS_PER_S[zone["kmh"] if zone else 108]


def crossing(path, c, name):
    """The crossing traffic prefab across the line, on a low embankment, with barriers and signs.

    The prefab's road runs along its local x at the height of the ballast top, so it is raised on
    boxes to the ground; its cars stay inert until the "trafficCar" trigger before the crossing."""
    (x, y, z), yaw = path.frame(c["at"])

    def box(nm, pos, scale, mat, euler=None, shadows=False, mesh="box"):
        t = {"localPosition": pos, "localScale": scale}
        if euler:
            t["localEulerAngles"] = euler
        f = {"mesh": mesh, "materials": [mat]}
        if not shadows:
            f["castShadows"] = False
        return {"name": nm, "transform": t, "components": [{"type": "MeshRenderer", "fields": f}]}

    def barrier(nm, pos, turn):
        return {"name": nm, "transform": {"localPosition": pos, "localEulerAngles": [0, turn, 0]}, "children": [
            box("Post", [0, 0.6, 0], [0.35, 1.2, 0.35], "station_steel", shadows=True),
            box("Arm", [0, 1, 2.6], [0.12, 0.12, 5], "road_barrier"),
            box("Light", [0, 1.35, 0], [0.3, 0.3, 0.3], "board_red", mesh="sphere")]}

    def sign(nm, pos, turn):
        return {"name": nm, "transform": {"localPosition": pos, "localEulerAngles": [0, turn, 0]}, "children": [
            box("Post", [0, 1.5, 0], [0.12, 1.5, 0.12], "station_steel", shadows=True, mesh="cylinder"),
            box("BarA", [0, 2.9, -0.08], [1.6, 0.22, 0.04], "board_white", euler=[0, 0, 35]),
            box("BarB", [0, 2.9, -0.1], [1.6, 0.22, 0.04], "board_white", euler=[0, 0, -35]),
            box("Lamp", [0, 2.2, -0.1], [0.3, 0.3, 0.3], "board_red", mesh="sphere")]}

    wiring = {"pauseBtn": "Canvas/PauseBtn", "Metal_effectTemplate": "Obstacles/TrainColObstacle/Templates/MetalEffect",
              "MetalEffectPos": "Train/MetalEffectPos", "DupPlayerTrain": "Obstacles/TrainColObstacle/Wreck",
              # The shell, not "Train": hiding the object that holds the train's collision
              # script would cancel its 3.5 s failure and leave only the car's 6.7 s one.
              "TrainManager": "Train/Outside"}
    overrides = [{"path": car, "component": "TrafficCarCollision", "fields": dict(wiring)} for car in TRAFFIC_CARS]
    children = [
        {"name": "Embankment", "children": [
            box("Road", [0, -0.23, 0], [130, 0.44, 10], "track_ballast"),
            box("East", [65, -0.23, 0], [25, 0.44, 25], "track_ballast"),
            box("West", [-65, -0.23, 0], [25, 0.44, 25], "track_ballast")]},
        barrier("BarrierNW", [-7, 0, -6], 0), barrier("BarrierSE", [7, 0, 6], 180),
        sign("SignSW", [-7, 0, 6.5], 90), sign("SignNE", [7, 0, -6.5], -90)]
    if c["road"] == "dirt":
        overrides, children = terrain.dirt_road(overrides, children)
    return {"prefab": "prefabs/road_crossing_traffic.json", "name": name,
            "transform": {"localPosition": vec(x, y, z), "localEulerAngles": vec(0, math.degrees(yaw), 0)},
            "overrides": overrides, "children": children}


# --------------------------------------------------------------------------- the level

def check_layout(route, path):
    r = route["reader"]
    length = path.length
    km = length * 2.5 / 1000
    final = route["stations"][-1]
    if final["at"] + TAIL > length + 1e-6:
        r.fail(final["path"], f"the line ends at {num(length)}: a final stop needs {num(TAIL)} units of line after it")
    prev_end = START_AT
    for s in route["stations"][1:]:
        if s["at"] + STOP_SPAN[0] < prev_end + 100:
            r.fail(s["path"] + ".at", f"platform starts before {num(prev_end + 100)} (100 units after the previous stop)")
        prev_end = s["at"] + STOP_SPAN[1]
    # Stretches the junctions and their triggers use, in route order.
    last = START_AT + 40
    for j in route["junctions"]:
        first = j["at"] - (BUSY_LEAD if j["busy"] else JUNCTION_LEAD) - BOARD_LEAD
        if first < last:
            r.fail(j["path"] + ".at", f"its trigger and board need the line from {num(first)}, "
                                      f"but the line is in use until {num(last)}")
        if not path.straight_between(j["at"], j["at"] + j["length"]):
            r.fail(j["path"], f"the branch from {num(j['at'])} to {num(j['at'] + j['length'])} must lie beside one level straight piece")
        zone = next((z for z in route["limits"] if z["from"] <= j["at"] - JUNCTION_LEAD <= z["to"]), None)
        speed = UNITS_PER_S[zone["kmh"]] if zone else 20
        if JUNCTION_LEAD < 1.5 * speed:
            r.fail(j["path"], f"the switch point lies {num(JUNCTION_LEAD / speed)} s after its trigger at {speed * 9} km/h (1.5 s at least)")
        for s in route["stations"]:
            if s["at"] + STOP_SPAN[0] < j["at"] + j["length"] and j["at"] - JUNCTION_LEAD < s["at"] + STOP_SPAN[1]:
                r.fail(j["path"], f"overlaps the station {s['name']}")
        last = j["at"] + (j["length"] if j["take"] else 0) + 10
    for c in route["crossings"]:
        for s in route["stations"]:
            if s["at"] + STOP_SPAN[0] - 20 < c["at"] < s["at"] + STOP_SPAN[1] + 20:
                r.fail(c["path"] + ".at", f"a crossing on the station {s['name']}")
        for j in route["junctions"]:
            if j["at"] - JUNCTION_LEAD - BOARD_LEAD < c["at"] < j["at"] + j["length"] + 20:
                r.fail(c["path"] + ".at", f"a crossing on the junction at {num(j['at'])}")
        if c["at"] - traffic_lead(route, c) < START_AT:
            r.fail(c["path"] + ".at", f"its traffic trigger needs {num(traffic_lead(route, c))} units of line before it")
    for w in route["rivers"]:
        a, b = w["at"] - w["width"] / 2 - BRIDGE_APPROACH, w["at"] + w["width"] / 2 + BRIDGE_APPROACH
        if not path.straight_between(a, b):
            r.fail(w["path"], f"the bridge from {num(a)} to {num(b)} must lie on one level straight piece")
        for s in route["stations"]:
            if s["at"] + STOP_SPAN[0] - 20 < b and a < s["at"] + STOP_SPAN[1] + 20:
                r.fail(w["path"] + ".at", f"a river under the station {s['name']}")
        for j in route["junctions"]:
            if j["at"] - 5 < b and a < j["at"] + j["length"] + 5:
                r.fail(w["path"] + ".at", f"a river under the junction at {num(j['at'])}")
        for c in route["crossings"]:
            if a - 20 < c["at"] < b + 20:
                r.fail(w["path"] + ".at", "a river on a crossing")
    # A trigger beside a taken branch is never met: the train runs 6 units off the main line there.
    marks = [(z["path"], z["from"]) for z in route["limits"]] + [(c["path"], c["at"] - traffic_lead(route, c)) for c in route["crossings"]]
    marks += [(s["path"], s["at"] - VOICE_LEAD) for s in route["stations"][1:]]
    for p, at in marks:
        for j in route["junctions"]:
            if j["take"] and j["at"] - 3 <= at <= j["at"] + j["length"] + 3:
                r.fail(p, f"its trigger at {num(at)} lies beside the taken branch {j['path']} ({num(j['at'])}..{num(j['at'] + j['length'])})")
    for z in route["limits"]:
        if z["from"] - BOARD_LEAD < START_AT or z["to"] > length:
            r.fail(z["path"], f"a zone lies on the line between {num(START_AT + BOARD_LEAD)} and {num(length)}")
    extras.check(route, path)
    passing.check(route, path)
    rival.check(route, path)
    terrain.check(route, path, r.fail, STOP_SPAN)
    return km


def build_scene(route):
    r = route["reader"]
    path = Path(route)
    km = check_layout(route, path)
    level, row = route["level"], route["row"]
    stations = route["stations"]
    start, final = stations[0], stations[-1]
    inter = stations[1] if len(stations) == 3 else None
    sname = {s["name"]: object_name(s["name"]) for s in stations}
    fin = f"Stations/{sname[final['name']]}"

    # Main line: control points at every junction's leaving and joining point, so the branch meets it exactly.
    required = []
    for j in route["junctions"]:
        required.append(j["at"])
        if j["take"]:
            required.append(j["at"] + j["length"])
    dists = path.control_distances(required)
    main_pts = [vec(*path.frame(d)[0]) for d in dists]
    curve = spline.Curve(main_pts)
    engine_at = {round(d, 6): curve.knots[i] for i, d in enumerate(dists)}
    main_len = curve.length

    lines = [line("Main", main_pts, "track_ballast_main")]
    junction_objs, triggers, boards, obstacles, meshes = [], [], [], [], []
    trainCol_named = False
    change_objects = []

    def obstacle(spline_path, s, offset=None):
        nonlocal trainCol_named
        name = "TrainColObstacle" if not trainCol_named else f"TrainColObstacle{len(obstacles) + 1}"
        trainCol_named = True
        pa = {"spline": spline_path, "distance": num(s)}
        if offset:
            pa["offset"] = offset
        obstacles.append({"prefab": "prefabs/train_col_obstacle.json", "name": name, "placeAlong": pa})

    for k, j in enumerate(route["junctions"], start=1):
        bname = f"Branch{k}"
        pts = branch_points(path, j)
        lines.append(line(bname, pts, ballast_mesh_id(bname)))
        if bname != "Branch1":
            meshes.append((mesh_file(bname), bname))
        fields = {"Main": "Track/Main", "Distance": num(engine_at[round(j["at"], 6)]), "Branch": f"Track/{bname}",
                  "rejoinDistance": num(engine_at[round(j["at"] + j["length"], 6)]) if j["take"] else -1,
                  "UseJunction": False}
        junction_objs.append({"name": f"Junction{k}", "placeAlong": {"spline": "Track/Main", "distance": num(fields["Distance"])},
                              "components": [{"type": "JunctionControl", "fields": fields}]})
        change_objects.append(f"Track/Junction{k}")
        tag = "TrackChangeRight" if j["side"] == "right" else "TrackChangeLeft"
        if j["busy"]:
            triggers.append(trigger(f"TrackBusy{k}", "TrackBusy", j["at"] - BUSY_LEAD))
            boards.append(board("board_track_busy", f"TrackBusy{k}", j["at"] - BUSY_LEAD - BOARD_LEAD))
        triggers.append(trigger(f"{tag}{k}", tag, j["at"] - JUNCTION_LEAD))
        if j["take"]:
            obstacle("Track/Main", j["at"] + j["length"] / 2)
        elif j["other"] == "trainCol":
            obstacle(f"Track/{bname}", j["length"] * 0.75)
        else:
            branch_len = spline.Curve(pts).length
            boards.append({"prefab": "prefabs/track_buffer_stop.json", "name": f"BranchEnd{k}",
                           "placeAlong": {"spline": f"Track/{bname}", "distance": num(branch_len - 4)}})

    for k, z in enumerate(route["limits"], start=1):
        triggers.append(trigger(f"SpeedLimit{k}", "SpeedLimit", z["from"]))
        boards.append(board(f"board_speed_limit_{z['kmh']}", f"SpeedLimit{k}", z["from"] - BOARD_LEAD))

    for s in stations[1:]:
        triggers.append(trigger("ComingStationVoiceOver" + ("" if s is final else "0"), "ComingStationVoiceOver",
                                s["at"] - VOICE_LEAD))
    if route["brake_lesson"]:
        triggers.append(trigger("BrakeLesson", "breaklevel2", final["at"] - BRAKE_LEAD, {
            "type": "BreakTutorialLevel2", "fields": {"point_image_play": f"{HUD}/point_image_brake"}}))

    crossing_objs = []
    for k, c in enumerate(route["crossings"], start=1):
        name = "Crossing" if k == 1 else f"Crossing{k}"
        crossing_objs.append(crossing(path, c, name))
        triggers.append(trigger(f"Traffic{k}", "trafficCar", c["at"] - traffic_lead(route, c)))
    extra_objs, extra_triggers, deer, jeep = extras.build(route, path, [o["name"] for o in crossing_objs], sname)
    triggers += extra_triggers
    passing_lines, passing_objs, passing_meshes = passing.build(route, path)
    lines += passing_lines
    meshes += passing_meshes
    rival_lines, race_triggers, rival_objs, rival_meshes = rival.build(route, path)
    lines += rival_lines
    triggers += race_triggers
    meshes += rival_meshes

    if not trainCol_named:
        # The wreck copies and the spark template live in the obstacle prefab: park one beside the buffer.
        obstacle("Track/Main", main_len - 20, [9, 0, 0])

    triggers.sort(key=lambda t: t["placeAlong"]["distance"])
    boards.sort(key=lambda b: (b["placeAlong"]["spline"], b["placeAlong"]["distance"]))

    # Stations.
    station_objs = [start_station(start["name"])]
    for s in stations[1:]:
        prefab = "station_final" if s is final else "station_intermediate"
        o = {"prefab": f"prefabs/{prefab}.json", "name": sname[s["name"]],
             "placeAlong": {"spline": "Track/Main", "distance": num(s["at"])}, "children": station_boards(s["name"])}
        if s is final:
            o["children"].append({"name": "Ambience", "transform": {"localPosition": [6, 3, -30]}, "components": [
                {"type": "AudioSource", "fields": {"clip": "announcement", "playOnAwake": False, "volume": 0.3}}]})
            if inter:
                o["overrides"] = [{"path": "PassangerEnter", "active": False}]
        station_objs.append(o)

    masts = []
    s = START_AT + 20
    n = 1
    while s < main_len - 10:
        masts.append({"prefab": "prefabs/route_mast.json", "name": f"Mast{n}",
                      "placeAlong": {"spline": "Track/Main", "distance": num(s), "offset": [-3.6, -0.45, 0]}})
        s += MAST_SPACING
        n += 1

    also = wiring.also_stop(route, final["at"], main_len)
    env, density = environment(route, path, masts)
    ground_objs, ground_mesh = terrain.ground(route, path, THEMES[route["theme"]][0], f"level_{level:02d}")
    env["children"] += ground_objs
    if ground_mesh:
        meshes.append((os.path.join(ASSETS, "meshes", f"{ground_mesh[0]}.json"), None, ground_mesh[1]))
    objects = [
        game_master(route, km, change_objects, fin, inter and f"Stations/{sname[inter['name']]}"),
        env,
        {"name": "Track", "children": lines + junction_objs + [
            {"name": "Triggers", "children": triggers}, {"name": "Boards", "children": boards},
            {"prefab": "prefabs/track_buffer_stop.json", "name": "BufferStop",
             "placeAlong": {"spline": "Track/Main", "distance": num(main_len - 4)}}]},
        {"name": "Stations", "children": station_objs},
    ] + crossing_objs + [river(path, w, "River" if k == 1 else f"River{k}") for k, w in enumerate(route["rivers"], start=1)] + extra_objs + passing_objs + rival_objs + [
        {"name": "Obstacles", "children": obstacles},
        train(sname[start["name"]], fin, [f"{o['name']}/{car}" for o in crossing_objs for car in TRAFFIC_CARS], deer, jeep),
        canvas(),
        {"prefab": "prefabs/driving_hud_ads.json", "name": "AdsCanvas"},
        camera_rig(path, final["at"]),
    ]
    stops = [dict(name=st["name"], at=st["at"], point=path.frame(st["at"])[0]) for st in stations]
    w = wiring.level_wiring(route["theme"], main_pts, main_len, stops)
    if also:
        next(o for o in objects if o["name"] == "Stations")["children"].append(wiring.also_station(also["name"], also["at"], f"prefabs/board_{slug(also['name'])}.json"))
    wiring.apply(objects, w, {sname[st["name"]] for st in stations[1:]})
    rival.wire(route, objects)
    report = {"level": level, "units": num(main_len), "km": num(km), "density": density,
              "masts": num(MAST_SPACING)}
    return {"objects": objects}, meshes, report


def game_master(route, km, change_objects, fin, inter):
    f = {"levelNum": route["level"], "hornSounds": "Train/Horn", "brakeSounds": "Train/BrakeSound",
         "PassangerTrain": "Train", "PassangerTrain_BrakeBtn": f"{HUD}/BrakeBtn", "TrainEngineController": "Train",
         "TrainCollisionScriptScript": "Train", "PassangerTrain_HornBtn": f"{HUD}/HornBtn",
         "KPH": f"{HUD}/SpeedPanel/KPH", "FillKPH": f"{HUD}/SpeedPanel/SpeedGauge",
         "DistanceScrolbar": f"{HUD}/DistancePanel/DistanceScrolbar",
         "TrackChangeSlider": f"{HUD}/TrackChangePanel/TrackChangeSlider", "TrackChangeObject": change_objects,
         "Distance": num(round(km * 100)), "OtherbgSoundsAudioSource": "GameMaster/Doors",
         "DoorsOpen_Sound": "door", "DoorsClose_Sound1": "door", "DoorsClose_Sound2": "door",
         "DoorsClose_Sound3": "door", "DoorsClose_Sound4": "door", "NextTrain_Sound": "announcement",
         "approchingTrain_Sound": "announcement", "DelayedTrain_Sound": "announcement",
         "cancelledTrain_Sound": "announcement", "bgAudioSource": "GameMaster/Results", "win_Sound": "coin",
         "fail_sound": "crash", "StationDistance": f"{HUD}/DistancePanel/StationDistance", "TrainEngineAnim": "Train",
         "TrainBuggy1Anim": "Train/Buggy1", "TrainBuggy2Anim": "Train/Buggy2", "TrainBuggy3Anim": "Train/Buggy3",
         "TrainBuggy4Anim": "Train/Buggy4", "RaceBtnPanel": HUD, "CloseDoorBtn": "Canvas/DoorButtons/CloseDoorBtn",
         "OpenDoorBtn": "Canvas/DoorButtons/OpenDoorBtn", "congratulations_text": "Canvas/Messages/congratulations_text",
         "PassangerEnter": f"{fin}/PassangerEnter", "PassangerExit": f"{fin}/PassangerExit",
         "ReduceSpeedMsg": "Canvas/Messages/ReduceSpeedMsg", "MissionFailed": "Canvas/MissionFailed",
         "MissionComplete": "Canvas/MissionComplete", "PausePanel": "Canvas/PausePanel",
         "StationDistinationPoint": f"{fin}/StopPoint", "btn_click": "click", "modeComplete": "Canvas/modeComplete",
         "MainStaticCamera": "CameraRig/MainCamera"}
    if inter:
        # The stay hides and then shows the driving camera: the view the rig starts driving in (view 0,
        # the trackside camera on the train). The short form never touches it, so its scenes keep level 1's value.
        f["MainStaticCamera"] = "Train/StaticCamera"
        f.update({"ExitCamera0": f"{inter}/ExitCamera0", "StationDistinationPointMulti": f"{inter}/StopPointMulti",
                  "MissionFailedColliderMulti": f"{inter}/OverrunMulti", "PassangerEnter0": f"{inter}/PassangerEnter0",
                  "StaticPassanger0": f"{inter}/StaticPassanger0", "PassangerEnterAgian0": f"{inter}/PassangerEnterAgian0",
                  "PassangerExit0": f"{inter}/PassangerExit0"})
    sources = [{"name": n, "components": [{"type": "AudioSource", "fields": dict({"playOnAwake": False}, **({"loop": True} if n == "Music" else {}))}]}
               for n in ("Music", "Doors", "Announcer", "Results")]
    return {"name": "GameMaster", "components": [{"type": "AudioSource", "fields": {"playOnAwake": False}},
                                                 {"type": "GameMaster", "fields": f}], "children": sources}


def train(start, fin, traffic, deer=(), jeep=None):
    hud = HUD
    return {"prefab": "prefabs/passenger_train.json", "name": "Train", "overrides": [
        {"component": "SplineController", "fields": {"Spline": "Track/Main", "Distance": num(START_AT)}},
        {"component": "TrainMove", "fields": {
            "ScrollbarSize": f"{hud}/ThrottlePanel/ThrottleLever", "speedbar": f"{hud}/ThrottlePanel/ThrottleLever",
            "ImagFill": f"{hud}/ThrottlePanel/LeverGauge", "BrakeOff": f"{hud}/BrakeBtn/BrakeOff", "BrakeON": f"{hud}/BrakeBtn/BrakeON"}},
        {"component": "TrainCollisionScript", "fields": {
            "pauseBtn": "Canvas/PauseBtn", "backgroundMusic": "GameMaster/Music", "SpeedLimitUI": "Canvas/Messages/SpeedLimitUI",
            "StationCrossUI": "Canvas/Messages/StationCrossUI", "TrackBusyUI": "Canvas/Messages/TrackBusyUI",
            "DupPlayerTrainPos": "Obstacles/TrainColObstacle/Wreck",
            "Metal_effectTemplate": "Obstacles/TrainColObstacle/Templates/MetalEffect",
            "point_image_left": f"{hud}/point_image_left", "point_image_right": f"{hud}/point_image_right",
            "point_image_play": f"{hud}/point_image_play", "point_image_brake": f"{hud}/point_image_brake",
            "ComingStationsVoiceoverAudioSource": "GameMaster/Announcer", "ComingStationsVoiceover_Sounds": "announcement",
            "otherBGSound": f"{fin}/Ambience", "AICarScriptArray": traffic,
            **({"DeerRunArray": list(deer)} if deer else {}), **({"JeepPushScript": jeep} if jeep else {})}}],
        "children": [
            {"name": "StaticCamera", "active": False, "transform": {"localPosition": [-8, 6.5, -14], "localEulerAngles": [12, 24, 0]},
             "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "farClipPlane": 900}}]},
            {"name": "Boarding", "children": boarding_figures(start)}]}


def canvas():
    def click(path, comp, op, target="GameMaster"):
        return {"path": path, "component": "Button", "fields": {"onClick": [{"target": target, "component": comp, "operation": op}]}}
    gm = "GameMaster"
    o = [click("PanelRaceBtnsPanel/BrakeBtn", "TrainMove", "BrakesApply_Click", "Train"),
         {"path": "PanelRaceBtnsPanel/HornBtn", "component": "Button", "fields": {
             "onPress": [{"target": "Train", "component": "TrainMove", "operation": "Horn_Click"}],
             "onRelease": [{"target": "Train", "component": "TrainMove", "operation": "Horn_UnClick"}]}},
         click("PanelRaceBtnsPanel/TrackChangePanel/LeftBtn", gm, "train_Left_Move"),
         click("PanelRaceBtnsPanel/TrackChangePanel/RightBtn", gm, "train_Right_Move"),
         click("SkipBtn", "CameraControllerScript", "Simple_AnimationCam_False", "CameraRig"),
         click("CameraBtnPanel/CameraChangeBtn", "CameraControllerScript", "CameraChangeBtn_Click", "CameraRig"),
         click("PauseBtn", gm, "Pause_Click"),
         click("DoorButtons/OpenDoorBtn", gm, "DoorsOpenAll"), click("DoorButtons/CloseDoorBtn", gm, "DoorsClosedAll"),
         click("PausePanel/Box/ResumeBtn", gm, "Resume_Click"), click("PausePanel/Box/RestartBtn", gm, "Restart_Click"),
         click("PausePanel/Box/MenuBtn", gm, "Menu_Click"),
         click("MissionFailed/Box/RestartBtn", gm, "Restart_Click"), click("MissionFailed/Box/MenuBtn", gm, "Menu_Click"),
         click("MissionComplete/Box/NextBtn", gm, "Next"), click("MissionComplete/Box/RestartBtn", gm, "Restart_Click"),
         click("MissionComplete/Box/MenuBtn", gm, "Menu_Click"),
         click("modeComplete/Box/NextBtn", gm, "Next"), click("modeComplete/Box/RestartBtn", gm, "Restart_Click"),
         click("modeComplete/Box/MenuBtn", gm, "Menu_Click"),
         {"path": "TrialPanel", "component": "VideoForTrialReward", "fields": {"trainmovescript": "Train"}},
         {"path": "TrialPanel", "component": "DisableAfterDelay", "fields": {"animationCamera": "CameraRig/IntroCamera"}}]
    return {"prefab": "prefabs/driving_hud.json", "name": "Canvas", "overrides": o}


def camera_rig(path, final_at):
    """The rig stands at the start; its exit camera and second pose move to the final station."""
    (rx, ry, rz), ryaw = path.frame(START_AT)

    def local(s, lat, up, along, yaw_deg):
        (sx, sy, sz), syaw = path.frame(s + along)
        rgt = right_of(syaw)
        wx, wy, wz = sx + rgt[0] * lat, sy + up, sz + rgt[2] * lat
        dx, dz = wx - rx, wz - rz
        # World to the rig's frame (turned by ryaw about y).
        lx = dx * math.cos(ryaw) - dz * math.sin(ryaw)
        lz = dx * math.sin(ryaw) + dz * math.cos(ryaw)
        return vec(lx, wy - ry, lz), num((math.degrees(syaw - ryaw) + yaw_deg) % 360)

    exit_pos, exit_yaw = local(final_at, 9, 4, 30, 200)
    second_pos, second_yaw = local(final_at, 6, 2.8, -64.52, 353)
    return {"prefab": "prefabs/camera_rig.json", "name": "CameraRig",
            "placeAlong": {"spline": "Track/Main", "distance": num(START_AT)}, "overrides": [
                {"component": "CameraControllerScript", "fields": {
                    "Driver": "Train/Cab/Driver", "TutorialPanel": "Canvas/TutorialPanel", "RaceBtnPanel": HUD,
                    "CameraBtnPanel": "Canvas/CameraBtnPanel", "GameMasterScript": "GameMaster", "SkipBtn": "Canvas/SkipBtn",
                    "CabinCameraObj": "Train/Cab/CabinCamera", "StaticCameraObj": "Train/StaticCamera"}},
                {"path": "MainCamera", "component": "SmoothFollow", "fields": {"Target1": "Train/CameraTarget_Main", "target": "Train/CameraTarget_Main"}},
                {"path": "CarCamera", "component": "CameraOrbit", "fields": {"target": "Train/CameraTarget_Main"}},
                {"path": "ExitCamera", "component": "Transform", "fields": {"localPosition": exit_pos, "localEulerAngles": [6, exit_yaw, 0]}},
                {"path": "ExitSecondPose", "component": "Transform", "fields": {"localPosition": second_pos, "localEulerAngles": [3, second_yaw, 0]}}]}


def environment(route, path, masts):
    ground_mat, fog, ambient, kinds = THEMES[route["theme"]]
    rng = random.Random(route["seed"])
    samples = [path.frame(s)[0] for s in range(0, int(path.length) + 1, 20)]
    xs, zs = [p[0] for p in samples], [p[2] for p in samples]
    x0, x1 = min(xs) - 400, max(xs) + 400
    z0, z1 = min(zs) - 400, max(zs) + 400
    tile = 400.0
    nx, nz = int(math.ceil((x1 - x0) / tile)), int(math.ceil((z1 - z0) / tile))
    tiles = []
    for i in range(nx):
        for k in range(nz):
            tiles.append({"name": f"Tile{i}_{k}", "transform": {"localPosition": vec(x0 + (i + 0.5) * tile - (x0 + x1) / 2, 0, z0 + (k + 0.5) * tile - (z0 + z1) / 2),
                                                               "localScale": [40, 1, 40]},
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": [ground_mat], "castShadows": False}}]})
    flat = terrain.flat_level(route, path)
    ground = {"name": "Ground", "transform": {"localPosition": vec((x0 + x1) / 2, flat, (z0 + z1) / 2)},
              "components": [{"type": "BoxCollider", "fields": {"size": vec(x1 - x0, 1, z1 - z0), "center": [0, -0.5, 0], "layer": "Ground"}}],
              "children": tiles}

    # Keep-out stretches: platforms (right side), branches (their side), crossings' roads (both sides).
    def blocked(s, lat, radius):
        if extras.blocked(route, s, lat, radius) or passing.blocked(route, s, lat, radius) or rival.blocked(route, s, lat, radius):
            return True
        for st in route["stations"] + route.get("scenery_stations", []):
            if st["at"] + STOP_SPAN[0] - 10 < s < st["at"] + STOP_SPAN[1] and -4 < lat < 26 + radius:
                return True
        for j in route["junctions"]:
            sign = 1 if j["side"] == "right" else -1
            if j["at"] - 5 < s < j["at"] + j["length"] + 5 and 0 < lat * sign < BRANCH_SHIFT + 6 + radius:
                return True
        for c in route["crossings"]:
            if abs(s - c["at"]) < 8 + radius:
                return True
        for w in route["rivers"]:
            if abs(s - w["at"]) < w["width"] / 2 + 8 + radius:
                return True
        return abs(lat) < 7 + radius

    weights = [w for _, w in kinds]
    names = {}
    placed = []
    per100 = route["density"]
    count = int(math.ceil(path.length / 100 * per100))
    tries = 0
    while len(placed) < count and tries < count * 50:
        tries += 1
        kind = rng.choices([k for k, _ in kinds], weights)[0]
        s = rng.uniform(0, path.length)
        lat = rng.choice((-1, 1)) * rng.uniform(8, SCENERY_REACH - 2)
        foot = SCENERY_FOOTPRINT[kind]
        if blocked(s, lat, foot):
            continue
        (px, py, pz), _ = offset_point(path, s, lat)
        if any((px - q[0]) ** 2 + (pz - q[1]) ** 2 < (foot + q[2]) ** 2 for q in placed):
            continue
        placed.append((px, pz, foot, kind, rng.uniform(0, 360), rng.uniform(0.8, 1.3), py))
    groups = {}
    for px, pz, foot, kind, turn, scale, py in placed:
        names[kind] = names.get(kind, 0) + 1
        t = {"localPosition": vec(px, py - 0.45, pz), "localEulerAngles": vec(0, turn, 0)}
        if kind not in ("scenery_house", "scenery_fence"):
            t["localScale"] = vec(scale, scale, scale)
        groups.setdefault(kind, []).append({"prefab": f"prefabs/{kind}.json", "name": f"{kind.split('_')[-1].capitalize()}{names[kind]}", "transform": t})
    hills = []
    for k in range(max(4, int(path.length / 300))):
        s = rng.uniform(0, path.length)
        (px, py, pz), _ = offset_point(path, s, rng.choice((-1, 1)) * rng.uniform(260, 380))
        sc = rng.uniform(0.9, 1.3)
        hills.append({"prefab": "prefabs/scenery_hill.json", "name": f"Hill{k + 1}", "transform": {"localPosition": vec(px, flat, pz), "localScale": vec(sc, sc, sc)}})
    group_objs = [{"name": "Hills", "children": hills}]
    for kind in sorted(groups):
        group_objs.append({"name": kind.split("_", 1)[1].replace("_", " ").title().replace(" ", ""), "children": groups[kind]})
    group_objs.append({"name": "Masts", "children": masts})
    env = {"name": "Environment", "children": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
            "fog": True, "fogMode": "Linear", "fogColor": fog, "fogStartDistance": terrain.fog_range(route["theme"])[0], "fogEndDistance": terrain.fog_range(route["theme"])[1], "ambientLight": ambient}}]},
        {"name": "Sun", "transform": {"localEulerAngles": [42, 325, 0]}, "components": [
            {"type": "Light", "fields": {"type": "Directional", "color": "#FFF2DC", "intensity": 1.05, "castShadows": True}}]},
        ground] + group_objs}
    return env, num(len(placed) / path.length * 100)


# --------------------------------------------------------------------------- writing

def dump(doc):
    return json.dumps(doc, indent=1, sort_keys=True, ensure_ascii=False) + "\n"


def write_atomic(target, text):
    folder = os.path.dirname(target)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".route-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, target)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def sweep_mesh(spline_path):
    return dump({"sweep": {"spline": spline_path, "profile": [[-2.6, -0.45], [2.6, -0.45], [1.7, 0.0], [-1.7, 0.0]],
                           "closed": True, "uvLength": 10}})


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("routes", nargs="*", help="route files (default: every assets/routes/level_*.json)")
    ap.add_argument("--out", help="folder for the scenes (default: assets/scenes)")
    ap.add_argument("--quiet", action="store_true", help="no density report")
    args = ap.parse_args(argv)
    files = args.routes or sorted(os.path.join(ASSETS, "routes", f) for f in os.listdir(os.path.join(ASSETS, "routes"))
                                  if re.fullmatch(r"level_\d\d\.json", f))
    out = args.out or os.path.join(ASSETS, "scenes")
    table = level_table()
    failed = 0
    for file in files:
        try:
            route = read_route(file, table)
            doc, meshes, report = build_scene(route)
        except RouteError as e:
            print(f"route-build: {e}", file=sys.stderr)
            failed += 1
            continue
        write_atomic(os.path.join(out, f"level_{route['level']:02d}.json"), dump(doc))
        if not args.out:
            for mesh, name, *text in meshes:
                write_atomic(mesh, text[0] if text else sweep_mesh(f"Track/{name}"))
        if not args.quiet:
            print(f"level {report['level']}: {report['units']} units ({report['km']} km), "
                  f"{report['density']} scenery objects per 100 units within {num(SCENERY_REACH)}, "
                  f"a mast every {report['masts']} units")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
