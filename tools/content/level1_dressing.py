#!/usr/bin/env python3
"""Dresses level 1 (assets/scenes/level_01.json) with scenery and masts along the
main line, to the density the generated levels have: at least 15 scenery objects
per 100 units within 80 units of the line and a mast every 40 units from the
start station to the end of the line.

The hand-made objects stay as they are; the script owns the Environment groups
after `Fences` and rewrites only them, so a second run writes the same bytes.
Placement is seeded and keeps clear of the track, the branch, the platforms,
the road crossing and the exit camera's view of Rydalmere."""
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "route-build"))
from spline import Curve  # noqa: E402

SCENE = os.path.join(HERE, "..", "..", "assets", "scenes", "level_01.json")
SEED = 1301
PER100 = 16.5          # a margin over the 15 wanted, so the count is no edge case
REACH = 80.0
MAST_FROM, MAST_STEP = 130.0, 40.0
BRANCH = (695.0, 1080.0)   # Branch1 on the left, 6 units out
CROSSING = 1210.0
STATIONS = (110.0, 1862.52)
ALSO_PLATFORM = 2052.52     # Dundas, scenery past the overrun (tools/content/level1_wiring.py)
FOOT = {"scenery_house": 9.0, "scenery_fence": 6.0, "scenery_tree_round": 4.0,
        "scenery_tree_pine": 4.0, "scenery_scrub": 2.5, "scenery_rock": 2.5}
KINDS = [("scenery_tree_pine", 4), ("scenery_tree_round", 4), ("scenery_scrub", 4), ("scenery_rock", 3)]
GROUPS = {"scenery_tree_pine": "LineTrees", "scenery_tree_round": "LineTrees", "scenery_scrub": "Bushes",
          "scenery_rock": "Rocks", "scenery_house": "StationHouses"}


def num(x):
    r = round(x, 2)
    return int(r) if r == int(r) else r


class Line:
    """Point and heading at a distance along the engine's curve, by dense sampling."""

    def __init__(self, points):
        c = Curve(points)
        self.length = c.length
        self.samples = []
        for i, (p, t) in enumerate(c.segs):
            pts = [self._point(p, t, k / 200) for k in range(201)]
            chord = [0.0]
            for a, b in zip(pts, pts[1:]):
                chord.append(chord[-1] + math.dist(a, b))
            span = c.knots[i + 1] - c.knots[i]
            for k, q in enumerate(pts):
                self.samples.append((c.knots[i] + span * chord[k] / chord[-1], q))

    @staticmethod
    def _point(p, t, u):
        t0, t1, t2, t3 = t
        s = t1 + (t2 - t1) * u

        def lerp(wa, a, wb, b, d):
            return tuple((wa * a[k] + wb * b[k]) / d for k in range(3))
        a1 = lerp(t1 - s, p[0], s - t0, p[1], t1 - t0)
        a2 = lerp(t2 - s, p[1], s - t1, p[2], t2 - t1)
        a3 = lerp(t3 - s, p[2], s - t2, p[3], t3 - t2)
        b1 = lerp(t2 - s, a1, s - t0, a2, t2 - t0)
        b2 = lerp(t3 - s, a2, s - t1, a3, t3 - t1)
        return lerp(t2 - s, b1, s - t1, b2, t2 - t1)

    def at(self, d):
        lo, hi = 0, len(self.samples) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.samples[mid][0] <= d:
                lo = mid
            else:
                hi = mid
        (da, a), (db, b) = self.samples[lo], self.samples[hi]
        f = 0 if db == da else (d - da) / (db - da)
        pos = tuple(a[k] + (b[k] - a[k]) * f for k in range(3))
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1
        return pos, (dx / n, dz / n)

    def offset(self, d, lat):
        (x, _, z), (fx, fz) = self.at(d)
        # right of the heading in this engine's frame (x right, z along)
        return x + fz * lat, z - fx * lat, math.degrees(math.atan2(fx, fz))

    def project(self, x, z):
        best = min(self.samples, key=lambda s: (s[1][0] - x) ** 2 + (s[1][2] - z) ** 2)
        (fx, fz) = self.at(best[0])[1]
        dx, dz = x - best[1][0], z - best[1][2]
        return best[0], dx * fz - dz * fx


def blocked(s, lat, foot):
    if abs(lat) < 8 + foot:
        return True
    if BRANCH[0] < s < BRANCH[1] and -(12 + foot) < lat < 0:
        return True
    if abs(s - CROSSING) < 10 + foot:
        return True
    for st in STATIONS + (ALSO_PLATFORM,):
        if st - 95 < s < st + 65 and -4 < lat < 26 + foot:
            return True
    # the intro flight ends low on the left of Camellia's train
    if s < 150 and -30 - foot < lat < 0:
        return True
    # the exit cameras look back along the right side at Rydalmere
    return 1680 < s < 1960 and 0 < lat < 45 + foot


def existing(scene, line):
    out = []
    env = next(o for o in scene["objects"] if o["name"] == "Environment")
    for g in env["children"]:
        for o in g.get("children", []):
            if "placeAlong" in o:
                pa = o["placeAlong"]
                x, z, _ = line.offset(pa["distance"], pa.get("offset", [0])[0])
            elif "transform" in o:
                x, _, z = o["transform"]["localPosition"]
            else:
                continue
            out.append((x, z, FOOT.get(o.get("prefab", "")[8:-5], 30.0), g["name"]))
    return out


def dress(scene):
    main = next(o for o in next(o for o in scene["objects"] if o["name"] == "Track")["children"] if o["name"] == "Main")
    line = Line(main["components"][0]["fields"]["points"])
    rng = random.Random(SEED)
    taken = existing(scene, line)
    near = sum(1 for x, z, _, g in taken if g not in ("Hills",) and
               (lambda s, lat: abs(lat) <= REACH and 0 < s < line.length)(*line.project(x, z)))
    placed = []

    def fits(x, z, foot):
        return all((x - q[0]) ** 2 + (z - q[1]) ** 2 >= (foot + q[2]) ** 2 for q in taken)

    # a few houses on the far side of each station, facing the line
    for st in STATIONS:
        for k in range(4):
            for _ in range(50):
                s = st + rng.uniform(-90, 60)
                lat = rng.choice((-1, 1)) * rng.uniform(30, 70)
                x, z, yaw = line.offset(s, lat)
                if not blocked(s, lat, 9) and fits(x, z, 9):
                    taken.append((x, z, 9, "StationHouses"))
                    placed.append(("scenery_house", x, z, yaw + (90 if lat < 0 else -90), 1))
                    break
    want = math.ceil(line.length / 100 * PER100) - near - len(placed)
    kinds, weights = [k for k, _ in KINDS], [w for _, w in KINDS]
    tries = 0
    while want > 0 and tries < 40000:
        tries += 1
        kind = rng.choices(kinds, weights)[0]
        foot = FOOT[kind]
        s = rng.uniform(5, line.length - 5)
        lat = rng.choice((-1, 1)) * rng.uniform(10, REACH - 4)
        if blocked(s, lat, foot):
            continue
        x, z, _ = line.offset(s, lat)
        if not fits(x, z, foot):
            continue
        taken.append((x, z, foot, GROUPS[kind]))
        placed.append((kind, x, z, rng.uniform(0, 360), rng.uniform(0.8, 1.3)))
        want -= 1
    if want > 0:
        sys.exit(f"level1_dressing: {want} objects found no room")

    groups = {}
    counts = {}
    for kind, x, z, yaw, scale in placed:
        label = kind.split("_")[-1].capitalize()
        counts[label] = counts.get(label, 0) + 1
        t = {"localPosition": [num(x), -0.45, num(z)], "localEulerAngles": [0, num(yaw % 360), 0]}
        if kind != "scenery_house":
            t["localScale"] = [num(scale)] * 3
        groups.setdefault(GROUPS[kind], []).append(
            {"prefab": f"prefabs/{kind}.json", "name": f"Line{label}{counts[label]}", "transform": t})
    masts = []
    s = MAST_FROM
    while s < line.length - 10:
        # beside the branch the masts stand outside it, so neither line runs past a pole
        lat = -9.6 if BRANCH[0] - 5 < s < BRANCH[1] + 5 else -3.6
        if abs(s - CROSSING) < 8:
            s = CROSSING - 12
        masts.append({"prefab": "prefabs/route_mast.json", "name": f"Mast{len(masts) + 1}",
                      "placeAlong": {"spline": "Track/Main", "distance": num(s), "offset": [lat, -0.45, 0]}})
        s += MAST_STEP
    out = [{"name": name, "children": groups[name]} for name in ("StationHouses", "LineTrees", "Bushes", "Rocks")]
    out.append({"name": "Masts", "children": masts})
    return out, near, len(placed), line.length


def block(groups):
    lines = []
    for i, g in enumerate(groups):
        lines.append("        {")
        lines.append(f'          "name": {json.dumps(g["name"])},')
        lines.append('          "children": [')
        kids = g["children"]
        for k, o in enumerate(kids):
            lines.append("            " + json.dumps(o) + ("," if k + 1 < len(kids) else ""))
        lines.append("          ]")
        lines.append("        }" + ("," if i + 1 < len(groups) else ""))
    return lines


def main():
    text = open(SCENE, encoding="utf-8").read().split("\n")
    start = text.index('          "name": "Fences",') - 1
    end = next(i for i in range(start, len(text)) if text[i] == "        }" or text[i] == "        },")
    close = next(i for i in range(end, len(text)) if text[i] == "      ]")
    base = text[:end] + ["        }"] + text[close:]
    scene = json.loads("\n".join(base))
    groups, near, added, length = dress(scene)
    new = text[:end] + ["        },"] + block(groups) + text[close:]
    doc = "\n".join(new)
    check = json.loads(doc)
    env = next(o for o in check["objects"] if o["name"] == "Environment")
    assert [g["name"] for g in env["children"]][-len(groups):] == [g["name"] for g in groups]
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(doc)
    masts = len(groups[-1]["children"])
    print(f"level 1: {length:.1f} units, {near} scenery objects before, {added} added "
          f"({(near + added) * 100 / length:.1f} per 100 units), {masts} masts")


if __name__ == "__main__":
    main()
