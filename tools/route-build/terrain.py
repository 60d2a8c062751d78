"""Ground that follows the line's grades, the mountain theme and the dirt road crossing.

route_build.py asks this module for: the extra themes, the fog range of a theme, where the
flat ground lies, the ground along a graded line (a swept strip at the line's height with
slopes down to the flat ground, and plateaus past the line's ends), the checks that keep
platforms and roads off the grades, and the dirt variant of a crossing. It imports nothing
from route_build, which imports it while it is still being read."""
import json
import math
import random

# Theme: ground material, fog colour, ambient, scenery kinds with weights (as route_build.THEMES).
THEMES = {
    "mountain": ("scenery_mountain", "#A3ABB2", "#5E646A",
                 [("scenery_tree_pine", 6), ("scenery_rock", 5), ("scenery_scrub", 1)]),
}
FOG = {"mountain": (45, 300)}  # start, end in units: the high country sits in cloud
DEFAULT_FOG = (120, 520)
# The strip's material per flat ground material: the same texture scaled to the strip's UVs.
STRIP_MATERIAL = {"scenery_meadow_tile": "route_ground_meadow", "scenery_mountain": "route_ground_mountain",
                  "scenery_outback": "route_ground_outback"}
GROUND_TOP = -0.45       # the ground lies this far under the line's height
FLAT_DROP = 0.1          # a graded route's flat ground sits this far under the strip, clear of it
STRIP_SPAN = 450.0       # strip profile length across (top and both slopes): its texture's U covers this
SLOPE_RUN = 4.0          # slopes fall one unit in four
PLATEAU = 400.0          # ground carried on past each end of the line at its height there
ROADS = ("asphalt", "dirt")
# Mountain crags: rock cones standing off the line every so often, looming out of the fog.
CRAG_SPACING = 90.0
CRAG_CLEAR = 90.0        # line to a crag's foot: clear of the scenery band (80) and its footprints


def fog_range(theme):
    return FOG.get(theme, DEFAULT_FOG)


def graded(route):
    return any(p["grade"] for p in route["track"])


def heights(path, step=10.0):
    n = max(1, int(math.ceil(path.length / step)))
    return [path.frame(path.length * k / n)[0][1] for k in range(n + 1)]


def flat_level(route, path):
    """Height of the flat ground: under the line for a level route, under its lowest point otherwise."""
    if not graded(route):
        return GROUND_TOP
    return min(heights(path)) + GROUND_TOP - FLAT_DROP


def check(route, path, fail, stop_span):
    """Platforms, roads and bridges stand on level line: a grade under them would bury one end."""
    for _, _, _, piece in path.pieces:
        if abs(piece["grade"]) > 4:
            fail(piece["path"] + ".grade", "at most 4 % (the line climbs one unit in 25)")
    def level(a, b):
        for start, _, _, piece in path.pieces:
            if start < b and a < start + piece["length"] and piece["grade"]:
                return False
        return True

    for s in route["stations"]:
        if not level(s["at"] + stop_span[0], s["at"] + stop_span[1]):
            fail(s["path"] + ".at", "a station on a grade: its platform needs level line")
    for c in route["crossings"]:
        if not level(c["at"] - 15, c["at"] + 15):
            fail(c["path"] + ".at", "a crossing on a grade: its road needs level line")


def ground(route, path, ground_mat, level_id):
    """Scene objects and the mesh file text of the ground: the strip along a graded line (none
    for a level one) and, in the mountains, the crags."""
    crags = _crags(route, path) if route["theme"] == "mountain" else []
    if not graded(route):
        return crags, None
    hs = heights(path)
    drop = max(hs) - min(hs) + FLAT_DROP + 0.5
    slope = math.hypot(SLOPE_RUN * drop, drop)
    half = STRIP_SPAN / 2 - slope
    # Open profile, right to left so its faces look up and out; the slopes end under the flat ground.
    profile = [[half + SLOPE_RUN * drop, GROUND_TOP - drop], [half, GROUND_TOP], [-half, GROUND_TOP],
               [-half - SLOPE_RUN * drop, GROUND_TOP - drop]]
    mesh_id = f"route_ground_{level_id}"
    mesh = json.dumps({"sweep": {"spline": "Track/Main", "profile": profile, "closed": False, "uvLength": 10}},
                      indent=1, sort_keys=True) + "\n"
    material = STRIP_MATERIAL[ground_mat]
    objs = [{"name": "Strip", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": mesh_id, "materials": [material], "castShadows": False}}]}]
    base = min(hs) + GROUND_TOP - FLAT_DROP
    for name, s, back in (("PlateauStart", 0.0, -1), ("PlateauEnd", path.length, 1)):
        (x, y, z), yaw = path.frame(s)
        top = y + GROUND_TOP
        if top - base < 0.2:
            continue
        # A block under the line's end at its height, reaching PLATEAU on: no edge of the strip shows.
        depth = top - base + 0.5
        cx, cz = x + back * math.sin(yaw) * PLATEAU / 2, z + back * math.cos(yaw) * PLATEAU / 2
        objs.append({"name": name, "transform": {
            "localPosition": [_n(cx), _n(top - depth / 2 - 0.005), _n(cz)], "localEulerAngles": [0, _n(math.degrees(yaw)), 0],
            "localScale": [_n(2 * half), _n(depth), _n(PLATEAU)]},
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [ground_mat], "castShadows": False}}]})
    return [{"name": "Terrain", "children": objs}] + crags, (mesh_id, mesh)


def _crags(route, path):
    rng = random.Random(route["seed"] * 7919 + 13)
    flat = flat_level(route, path)
    kids = []
    s = 0.0
    while s < path.length:
        for side in (-1, 1):
            r = rng.uniform(45, 90)
            h = rng.uniform(60, 150)
            (x, _, z), yaw = path.frame(s + rng.uniform(-30, 30))
            d = side * (r + CRAG_CLEAR + rng.uniform(0, 120))
            # Right of the heading is (cos yaw, -sin yaw) in x, z.
            cx, cz = x + math.cos(yaw) * d, z - math.sin(yaw) * d
            kids.append({"name": f"Crag{len(kids) + 1}", "transform": {
                "localPosition": [_n(cx), _n(flat + h / 2), _n(cz)], "localEulerAngles": [0, _n(rng.uniform(0, 360)), 0],
                "localScale": [_n(2 * r), _n(h), _n(2 * r * rng.uniform(0.7, 1.0))]},
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "cone", "materials": ["scenery_crag"], "castShadows": False}}]})
        s += CRAG_SPACING
    return [{"name": "Crags", "children": kids}]


def road(c, fail):
    kind = c.get("road", "asphalt")
    if kind not in ROADS:
        fail(c["path"] + ".road", f"a road is {' or '.join(ROADS)}, not {json.dumps(kind)}")
    return kind


def dirt_road(overrides, children):
    """The crossing as an outback track: brown and unmarked, no barriers or signs."""
    overrides = overrides + [{"path": p, "component": "MeshRenderer", "fields": {"materials": ["road_dirt"]}}
                             for p in ("Surface", "PadEast", "PadWest")] + [{"path": "CentreLine", "active": False}]
    kept = []
    for o in children:
        if o["name"] == "Embankment":
            for box in o["children"]:
                box["components"][0]["fields"]["materials"] = ["road_dirt"]
            kept.append(o)
    return overrides, kept


def _n(x):
    r = round(float(x), 3)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r
