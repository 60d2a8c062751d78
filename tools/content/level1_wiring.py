#!/usr/bin/env python3
"""Wires hand-made level 1 (assets/scenes/level_01.json) like the generated levels, with the
route generator's own pieces (tools/route-build/wiring.py): the route map, loading veil, music,
screenshot key, stop marker and stop-zone marking at Rydalmere, Dundas down the line past the
overrun, the silencers on the pause and failure panels, the intro camera's hand-over, and the
locomotive's indicator and map arrow.

The file is hand-formatted, so the script edits lines: it first drops the lines it wrote last
time (each is one JSON object on one line, known by its name or component), then inserts them
afresh. A second run writes the same bytes."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "route-build"))
import wiring  # noqa: E402
from spline import Curve  # noqa: E402

SCENE = os.path.join(HERE, "..", "..", "assets", "scenes", "level_01.json")
THEME = "suburbs"
START, FINAL = ("Camellia", 110.0), ("Rydalmere", 1862.52)
ALSO = "Dundas"
OWNED_NAMES = {"FullScreenMap", "LevelEnv", "LoadingCanvas", "BackgroundMusic", "ScreenshotKey", "TrainStopPoint",
               "StopZone", "FrontIndicator", "MapArrow", ALSO}
OWNED_COMPONENTS = {"DisableSounds", "OndDisableTrainAnimCam"}


def owned(line):
    s = line.strip().rstrip(",")
    if s.startswith('"children": [{"name": "MapBtn"'):
        return True
    if not (s.startswith("{") and s.endswith("}")):
        return False
    try:
        o = json.loads(s)
    except ValueError:
        return False
    return o.get("name") in OWNED_NAMES or o.get("component") in OWNED_COMPONENTS


def strip_dangling_commas(lines):
    for i in range(1, len(lines)):
        if lines[i].strip()[:1] in ("]", "}") and lines[i - 1].rstrip().endswith(","):
            lines[i - 1] = lines[i - 1].rstrip()[:-1]


def find(lines, text, start=0):
    return next(i for i in range(start, len(lines)) if lines[i] == text)


def insert_before(lines, close, indent, objs):
    """Appends objects (one a line) to the list that `close` ends."""
    if not lines[close - 1].rstrip().endswith(("[", ",")):
        lines[close - 1] += ","
    new = [indent + json.dumps(o, ensure_ascii=False) + ("," if k + 1 < len(objs) else "") for k, o in enumerate(objs)]
    lines[close:close] = new


def point_at(curve, pts, d):
    """A point of the line at distance d, between the control points around it (for the map)."""
    k = next((i for i in range(1, len(curve.knots)) if curve.knots[i] >= d), len(curve.knots) - 1)
    a, b = curve.knots[k - 1], curve.knots[k]
    t = 0 if b == a else (d - a) / (b - a)
    return tuple(pts[k - 1][c] + (pts[k][c] - pts[k - 1][c]) * t for c in range(3))


def main():
    lines = [l for l in open(SCENE, encoding="utf-8").read().split("\n") if not owned(l)]
    strip_dangling_commas(lines)
    scene = json.loads("\n".join(lines))
    track = next(o for o in scene["objects"] if o["name"] == "Track")
    pts = next(c for c in track["children"] if c["name"] == "Main")["components"][0]["fields"]["points"]
    curve = Curve(pts)
    stops = [{"name": n, "at": at, "point": point_at(curve, pts, at)} for n, at in (START, FINAL)]
    w = wiring.level_wiring(THEME, pts, curve.length, stops)
    also_at = min(FINAL[1] + wiring.ALSO_AHEAD, curve.length - 20)

    # Rydalmere's marks and Dundas after it, in Stations.
    i = find(lines, f'          "name": "{FINAL[0]}",')
    insert_before(lines, find(lines, "          ]", i), "            ", w["station_children"](FINAL[0]))
    i = find(lines, f'          "name": "{FINAL[0]}",')
    insert_before(lines, find(lines, "      ]", i), "        ",
                  [wiring.also_station(ALSO, also_at, f"prefabs/board_{ALSO.lower()}.json")])
    i = find(lines, '      "name": "Train",')
    insert_before(lines, find(lines, "      ]", find(lines, '      "children": [', i)), "        ", w["train_children"])
    i = find(lines, '      "name": "Canvas",')
    insert_before(lines, find(lines, "      ]", i), "        ", w["hud_overrides"])
    lines.insert(i + 1, '      "children": ' + json.dumps(w["hud_children"], ensure_ascii=False) + ",")
    i = find(lines, '      "name": "CameraRig",')
    insert_before(lines, find(lines, "      ]", i), "        ", w["rig_overrides"])
    insert_before(lines, len(lines) - 1 - lines[::-1].index("  ]"), "    ", w["roots"])

    doc = "\n".join(lines)
    json.loads(doc)
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(doc)
    print(f"level 1: wired; {ALSO} at {also_at:.1f} of {curve.length:.1f} units")


if __name__ == "__main__":
    main()
