#!/usr/bin/env python3
"""Writes the 2D train-manager scene (assets/scenes/two_d_train_manager.json) and its
pictures (assets/textures/twod/*.json).

    python3 tools/content/two_d_train_manager.py            write the files
    python3 tools/content/two_d_train_manager.py --plan     print each level's timings: where the
                                                            trains meet with no input, and the
                                                            stop/go clicks that solve it

A top-down railway seen through an orthographic camera: ten level objects, each with its
trains, their Bezier routes drawn as track (ballast, sleepers and rails laid from the same
control points the trains follow), a station with a stop trigger on every route before its
first crossing, and a canvas of its own with each train's STOP and GO buttons and the boost
panel. The trains' timings are checked here by stepping the same curve the route follower
steps: with no input two trains meet, and the printed clicks get every train through.
Same input, same bytes: edit this script and run it rather than editing the JSON."""
import argparse, json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_menu as mm  # noqa: E402  (the UI helpers: rect, image, labels, buttons)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

CAM_SIZE = 6.0            # orthographic half height (units): the view is 21.3 x 12
PX = 360.0 / CAM_SIZE     # canvas pixels per world unit at the 1280 x 720 reference
SPEED = 0.1               # tParam per second: a segment takes 10 s
GAUGE = 0.5               # ballast width (units)
LOCO_LEN, CAR_LEN, WIDTH = 1.0, 0.85, 0.42
STRAIGHT_GAP = 0.98       # centre to centre of a straight train's cars
CURVE_GAPS = (0.9, 1.77, 2.55)  # a curve train's cars behind the locomotive (the follower's spacing table)
TOUCH = 0.42              # two bodies closer than this (centre of one end circle to another) touch
CLEAR = 1.6               # what the solved clicks keep between trains
STOP_REACH = 0.45 - 0.1   # the locomotive's centre this far before the station mark when it stands
FPS = 60
M = "GameManager"

GRASS = "#5E9C4A"
COLOURS = [("#D9423A", "#F08A7E"), ("#2F6FD0", "#86AEEB"), ("#E8A82A", "#F4D48A"),
           ("#7B4FC2", "#B79BE2"), ("#1E9E8F", "#7FD3C8"), ("#E0672B", "#F2A983")]


# ---------------------------------------------------------------- curves
def bez(p, t):
    u = 1 - t
    return tuple(u ** 3 * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] + t ** 3 * p[3][k] for k in (0, 1))


def line(a, b):
    return [a, (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3),
            (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3), b]


def bend(a, corner, b, k=0.55):
    """A quarter turn from a to b round `corner` (a circle's arc when both are as far from it)."""
    return [a, (a[0] + k * (corner[0] - a[0]), a[1] + k * (corner[1] - a[1])),
            (b[0] + k * (corner[0] - b[0]), b[1] + k * (corner[1] - b[1])), b]


def chain(*pts):
    """Straight segments through the points."""
    return [line(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]


# ---------------------------------------------------------------- the levels
# Each train: route (Bezier segments), start delay (s), station (segment, t): where the
# stop trigger sits, curve (three loose cars) and its go speed. The view spans x -10.6..10.6,
# y -6..6; routes begin and end beyond its edges.
def T(route, delay, station, curve=False, speed=SPEED):
    return {"route": route, "delay": delay, "station": station, "curve": curve, "speed": speed}


W, H = 13.0, 8.0   # off-screen start and end lines
LEVELS = [
    # 1: two lines crossing in the middle
    {"pass": 2, "tutorial": "stop", "trains": [
        T(chain((-W, 0), (-4.5, 0), (4.5, 0), (W, 0)), 1.0, (1, 0.12)),
        T(chain((0, -H - 1), (0, -2), (0, H + 1)), 3.7, (0, 0.55))]},
    # 2: a diagonal and a level line
    {"pass": 2, "tutorial": "boost", "trains": [
        T(chain((-W, -1.5), (-3.0, -1.5), (W, -1.5)), 1.0, (1, 0.1)),
        T(chain((-8.5, H), (-1.0, -1.5 + 0), (5.5, -H - 1)), 2.3, (0, 0.45))]},
    # 3: a curve train turns across two straight lines
    {"pass": 3, "trains": [
        T(chain((-W, 2.5), (-3.0, 2.5), (W, 2.5)), 1.0, (1, 0.05)),
        T(chain((W, -2.5), (3.0, -2.5), (-W, -2.5)), 1.0, (1, 0.05)),
        T([line((-4.0, -H - 1), (-4.0, -4.5)), bend((-4.0, -4.5), (-4.0, 0.0), (0.5, 0.0)),
           bend((0.5, 0.0), (4.0, 0.0), (4.0, 4.5)), line((4.0, 4.5), (4.0, H + 1))], 0.5, (0, 0.6), curve=True)]},
    # 4: three trains, two to pass: the late one may still be out when the level is won
    {"pass": 2, "trains": [
        T(chain((-W, 1.0), (-3.0, 1.0), (W, 1.0)), 3.9, (1, 0.05)),
        T(chain((-2.0, -H - 1), (-2.0, -2.5), (-2.0, H + 1)), 1.5, (0, 0.6)),
        T(chain((W, -2.5), (4.0, -2.5), (-W, -2.5)), 9.0, (1, 0.05))]},
    # 5: four trains round a loop line
    {"pass": 4, "trains": [
        T(chain((-W, 3.0), (-5.0, 3.0), (W, 3.0)), 1.0, (1, 0.05)),
        T(chain((W, -3.0), (5.0, -3.0), (-W, -3.0)), 1.0, (1, 0.05)),
        T(chain((-1.0, H + 1), (-1.0, 5.0), (-1.0, -H - 1)), 2.0, (1, 0.0)),
        T([line((-7.0, -H - 1), (-7.0, -4.5)), bend((-7.0, -4.5), (-7.0, 0.0), (-2.5, 0.0)),
           line((-2.5, 0.0), (3.5, 0.0)), bend((3.5, 0.0), (7.0, 0.0), (7.0, 4.5)), line((7.0, 4.5), (7.0, H + 1))],
          0.5, (0, 0.6), curve=True)]},
    # 6: four trains, three to pass
    {"pass": 3, "trains": [
        T(chain((-W, -1.0), (-5.0, -1.0), (W, -1.0)), 1.0, (1, 0.05)),
        T(chain((3.0, H + 1), (3.0, 3.5), (3.0, -H - 1)), 1.5, (1, 0.0)),
        T(chain((-3.0, -H - 1), (-3.0, -3.5), (-3.0, H + 1)), 4.0, (1, 0.0)),
        T([line((W, 3.5), (7.5, 3.5)), bend((7.5, 3.5), (0.0, 3.5), (0.0, -3.0), 0.6),
           line((0.0, -3.0), (0.0, -H - 1))], 6.0, (0, 0.5), curve=True)]},
    # 7: five trains, all to pass
    {"pass": 5, "trains": [
        T(chain((-W, 3.2), (-6.0, 3.2), (W, 3.2)), 1.0, (1, 0.05)),
        T(chain((W, 0.0), (6.0, 0.0), (-W, 0.0)), 1.0, (1, 0.05)),
        T(chain((-W, -3.2), (-6.0, -3.2), (W, -3.2)), 1.0, (1, 0.05)),
        T(chain((-2.5, H + 1), (-2.5, 5.2), (-2.5, -H - 1)), 2.0, (1, 0.0)),
        T([line((3.5, -H - 1), (3.5, -5.2)), line((3.5, -5.2), (3.5, -1.8)), bend((3.5, -1.8), (3.5, 1.8), (7.0, 1.8)),
           line((7.0, 1.8), (W, 1.8))], 0.5, (1, 0.0), curve=True)]},
    # 8: five trains, four to pass
    {"pass": 4, "trains": [
        T(chain((-W, 2.0), (-6.0, 2.0), (W, 2.0)), 1.0, (1, 0.05)),
        T(chain((W, -2.0), (6.0, -2.0), (-W, -2.0)), 1.0, (1, 0.05)),
        T(chain((-4.0, H + 1), (-4.0, 4.2), (-4.0, -H - 1)), 2.5, (1, 0.0)),
        T(chain((4.0, H + 1), (4.0, 4.2), (4.0, -H - 1)), 2.5, (1, 0.0)),
        T([line((-W, -4.5), (-7.0, -4.5)), bend((-7.0, -4.5), (0.0, -4.5), (0.0, 1.5), 0.6),
           line((0.0, 1.5), (0.0, H + 1))], 8.0, (0, 0.5), curve=True)]},
    # 9: six trains, all to pass
    {"pass": 6, "trains": [
        T(chain((-W, 3.0), (-7.0, 3.0), (W, 3.0)), 1.0, (1, 0.05)),
        T(chain((W, 0.5), (7.0, 0.5), (-W, 0.5)), 1.0, (1, 0.05)),
        T(chain((-W, -2.0), (-7.0, -2.0), (W, -2.0)), 1.0, (1, 0.05)),
        T(chain((-5.5, H + 1), (-5.5, 5.0), (-5.5, -H - 1)), 2.0, (1, 0.0)),
        T(chain((6.0, -H - 1), (6.0, -5.0), (6.0, H + 1)), 2.5, (1, 0.0)),
        T([line((1.5, -H - 1), (1.5, -5.0)), line((1.5, -5.0), (1.5, -1.0)), bend((1.5, -1.0), (1.5, 1.75), (4.25, 1.75)),
           line((4.25, 1.75), (W, 1.75))], 0.5, (1, 0.05), curve=True)]},
    # 10: six trains, five to pass
    {"pass": 5, "trains": [
        T(chain((-W, 3.0), (-7.0, 3.0), (W, 3.0)), 1.0, (1, 0.05)),
        T(chain((W, 0.0), (7.0, 0.0), (-W, 0.0)), 1.0, (1, 0.05)),
        T(chain((-W, -3.0), (-7.0, -3.0), (W, -3.0)), 1.0, (1, 0.05)),
        T(chain((-5.5, -H - 1), (-5.5, -4.6), (-5.5, H + 1)), 2.0, (1, 0.0)),
        T(chain((5.5, H + 1), (5.5, 4.6), (5.5, -H - 1)), 2.0, (1, 0.0)),
        T([line((W, -5.0), (8.0, -5.0)), bend((8.0, -5.0), (0.0, -5.0), (0.0, 1.5), 0.6),
           line((0.0, 1.5), (0.0, H + 1))], 10.0, (0, 0.5), curve=True)]},
]


# ---------------------------------------------------------------- stations
STATION_BEFORE = 2.0      # arc length from the station mark back from the first crossing (units)
ON_SCREEN = (10.2, 5.6)   # a station mark stays this far inside the view's half width and height


def samples(route, per_seg=200):
    """(segment, t, point) along the route."""
    return [(i, k / per_seg, bez(seg, k / per_seg)) for i, seg in enumerate(route) for k in range(per_seg + 1)]


def place_stations(level):
    """Each train's station: STATION_BEFORE along its route before the first place its track
    meets another's, so a train held there stands clear of every crossing."""
    routes = [samples(t["route"], 150) for t in level["trains"]]
    for n, tr in enumerate(level["trains"]):
        mine = samples(tr["route"])
        others = [p for m, r in enumerate(routes) if m != n for _, _, p in r]
        first = next(i for i, (_, _, p) in enumerate(mine)
                     if abs(p[0]) < 11 and abs(p[1]) < 6.5 and min(math.dist(p, q) for q in others) < 0.35)
        back, i = 0.0, first
        while i > 0 and back < STATION_BEFORE:
            back += math.dist(mine[i][2], mine[i - 1][2])
            i -= 1
        seg, t, p = mine[i]
        if abs(p[0]) > ON_SCREEN[0] or abs(p[1]) > ON_SCREEN[1]:
            raise SystemExit("level train %d: its station %s would be off the screen" % (n, p))
        tr["station"] = (seg, round(t, 3))


# ---------------------------------------------------------------- stepping the trains
class Sim:
    """One train as the route follower moves it: tParam grows speed x frame time, a new
    segment starts on the frame after the last one ended, the train leaves the level at the
    end of its last segment. A curve train's cars trail at the spacing table's distances."""

    def __init__(self, tr):
        self.tr = tr
        self.seg, self.t, self.speed = 0, 0.0, 0.0
        self.gone = False
        self.pos = tr["route"][0][0]
        self.head = (0.0, 1.0)
        self.trail = [self.pos]
        self.stop_armed, self.halted = False, False
        self.station = bez(tr["route"][tr["station"][0]], tr["station"][1])

    def step(self, now, dt):
        if self.gone or now < self.tr["delay"]:
            return
        if self.speed == 0 and not self.halted:
            self.speed = self.tr["speed"]
        if self.t >= 1:
            self.seg, self.t = self.seg + 1, 0.0
            if self.seg >= len(self.tr["route"]):
                self.gone = True
            return
        self.t += self.speed * dt
        p = bez(self.tr["route"][self.seg], min(self.t, 1.0))
        d = (p[0] - self.pos[0], p[1] - self.pos[1])
        n = math.hypot(*d)
        if n > 1e-9:
            self.head = (d[0] / n, d[1] / n)
            self.trail.append(p)
        self.pos = p
        # the nose's collider meets the stop trigger's near edge, 0.1 past the station mark
        if self.stop_armed and math.hypot(p[0] - self.station[0], p[1] - self.station[1]) < STOP_REACH:
            self.speed, self.halted, self.stop_armed = 0.0, True, False

    def go(self):
        # the go button hides the stop trigger too: a train released early runs on
        self.halted, self.stop_armed, self.speed = False, False, self.tr["speed"]

    def bodies(self):
        """(centre, heading, length) of the locomotive and each car."""
        if self.gone:
            return []
        out = [(self.pos, self.head, LOCO_LEN)]
        if self.tr["curve"]:
            for gap in CURVE_GAPS:
                out.append((self.behind(gap), self.head, CAR_LEN))
        else:
            for k in (1, 2):
                g = k * STRAIGHT_GAP
                out.append(((self.pos[0] - self.head[0] * g, self.pos[1] - self.head[1] * g), self.head, CAR_LEN))
        return out

    def behind(self, gap):
        for p in reversed(self.trail):
            if math.hypot(p[0] - self.pos[0], p[1] - self.pos[1]) >= gap:
                return p
        return self.trail[0]


def ends(body):
    (x, y), (hx, hy), length = body
    r = length / 2 - WIDTH / 2
    return [(x + hx * r, y + hy * r), (x - hx * r, y - hy * r)]


def closest(a, b):
    return min(math.hypot(p[0] - q[0], p[1] - q[1]) for p in ends(a) for q in ends(b))


def run(level, clicks, limit=200.0):
    """Steps the level with `clicks` [(time, train, 'stop'|'go')]. Returns (first contact
    (time, i, j, distance) within `TOUCH`, the closest approach, the time of the win)."""
    sims = [Sim(t) for t in level["trains"]]
    now, dt, todo = 0.0, 1.0 / FPS, sorted(clicks)
    nearest, won = 99.0, None
    while now < limit:
        while todo and todo[0][0] <= now:
            _, i, what = todo.pop(0)
            if what == "stop":
                sims[i].stop_armed = True
            else:
                sims[i].go()
        for s in sims:
            s.step(now, dt)
        if won is None and sum(s.gone for s in sims) >= level["pass"]:
            won = now
        if won is None:
            for i in range(len(sims)):
                for j in range(i + 1, len(sims)):
                    if sims[i].gone or sims[j].gone or math.dist(sims[i].pos, sims[j].pos) > 6.5:
                        continue
                    for a in sims[i].bodies():
                        for b in sims[j].bodies():
                            d = closest(a, b)
                            nearest = min(nearest, d)
                            if d < TOUCH:
                                return (now, i, j, d), nearest, won
        if all(s.gone for s in sims):
            break
        now += dt
    return None, nearest, won


def solve(level):
    """Clicks that keep CLEAR between the trains: trains in order, each either let run or held
    at its station until the earliest half second that keeps it clear of the others."""
    clicks = []
    safe = dict(level, trains=level["trains"])
    for i in range(len(level["trains"])):
        def clear(cs):
            hit, nearest, _ = run_clear(safe, cs, i)
            return hit is None
        if clear(clicks):
            continue
        stop = round(level["trains"][i]["delay"] + 0.5, 2)
        release = halted_at(level, clicks + [(stop, i, "stop")], i) + 0.5
        while release < 120 and not clear(clicks + [(stop, i, "stop"), (release, i, "go")]):
            release += 0.5
        clicks += [(stop, i, "stop"), (round(release, 2), i, "go")]
    return sorted(clicks)


def halted_at(level, clicks, i):
    """When train i comes to a stand at its station under `clicks`."""
    sims = [Sim(t) for t in level["trains"]]
    now, dt, todo = 0.0, 1.0 / FPS, sorted(clicks)
    while now < 120:
        while todo and todo[0][0] <= now:
            _, k, what = todo.pop(0)
            if what == "stop":
                sims[k].stop_armed = True
            else:
                sims[k].go()
        for s in sims:
            s.step(now, dt)
        if sims[i].halted:
            return round(now * 2) / 2
        now += dt
    raise SystemExit("train %d never reaches its station" % i)


def run_clear(level, clicks, upto):
    """As `run` for the trains up to `upto` only, with CLEAR as the touching distance."""
    sub = dict(level, trains=level["trains"][:upto + 1], **{"pass": 99})
    global TOUCH
    saved, TOUCH = TOUCH, CLEAR
    try:
        return run(sub, clicks)
    finally:
        TOUCH = saved


# ---------------------------------------------------------------- scene helpers
def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=(0, 0, 0), rot=None, scale=None, comps=(), children=(), tag=None, active=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = {"localPosition": r3(pos)}
    if rot is not None:
        t["localEulerAngles"] = r3((0, 0, rot))
    if scale is not None:
        t["localScale"] = r3(scale)
    o["transform"] = t
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def sprite(tex, order=0, color=None):
    f = {"sprite": "twod/" + tex, "sortingOrder": order}
    if color:
        f["color"] = color
    return {"type": "SpriteRenderer", "fields": f}


def box2d(size, trigger=True):
    return {"type": "BoxCollider2D", "fields": {"size": r3(size), "isTrigger": trigger}}


def heading_deg(d):
    """The z turn that points an object's up axis along d."""
    return -math.degrees(math.atan2(d[0], d[1]))


def canvas_pos(p):
    return (round(p[0] * PX, 1), round(p[1] * PX, 1))


# ---------------------------------------------------------------- pictures
def textures():
    tex = {
        "grass": {"width": 64, "height": 64, "pattern": "noise", "color": "#6AAA52", "color2": "#578F43", "cells": 6,
                  "seed": 7, "pixelsPerUnit": 64 / 24.0},
        "meadow": {"width": 32, "height": 32, "pattern": "dots", "cells": 4, "color": "#7DBB5E", "color2": "#00000000",
                   "pixelsPerUnit": 32 / 3.0},
        "tree": {"width": 32, "height": 32, "pattern": "dots", "cells": 1, "color": "#2F6B2A", "color2": "#00000000",
                 "pixelsPerUnit": 32.0},
        "pond": {"width": 32, "height": 32, "pattern": "dots", "cells": 1, "color": "#4D8FC7", "color2": "#00000000",
                 "pixelsPerUnit": 32.0},
        # one metre of track seen from above: ballast, two sleepers across it
        "sleepers": {"width": 16, "height": 16, "pattern": "stripes", "vertical": True, "filter": "point",
                     "colors": ["#8A7F72", "#6B4A2F", "#6B4A2F", "#8A7F72", "#8A7F72", "#6B4A2F", "#6B4A2F", "#8A7F72"],
                     "pixelsPerUnit": 16.0},
        "rails": {"width": 16, "height": 4, "pattern": "stripes", "filter": "point",
                  "colors": ["#00000000", "#00000000", "#00000000", "#3B3F45", "#00000000", "#00000000", "#00000000",
                             "#00000000", "#00000000", "#00000000", "#00000000", "#00000000", "#3B3F45", "#00000000",
                             "#00000000", "#00000000"],
                  "pixelsPerUnit": 16.0},
        "platform": {"width": 16, "height": 32, "pattern": "stripes", "colors": ["#F2D04A", "#C9C3B8", "#C9C3B8",
                                                                                "#C9C3B8", "#C9C3B8", "#C9C3B8"],
                     "pixelsPerUnit": 16.0},
        "roof": {"width": 16, "height": 16, "pattern": "stripes", "vertical": True, "colors": ["#9C3B2E", "#B5483A"],
                 "cells": 2, "pixelsPerUnit": 16.0},
        "stopmark": {"width": 16, "height": 4, "pattern": "solid", "color": "#FFFFFF", "pixelsPerUnit": 16.0},
        "flash": {"width": 32, "height": 32, "pattern": "dots", "cells": 1, "color": "#FFB02E", "color2": "#00000000",
                  "pixelsPerUnit": 32.0},
        "spark": {"width": 16, "height": 16, "pattern": "dots", "cells": 1, "color": "#FFF4C2", "color2": "#00000000",
                  "pixelsPerUnit": 16.0},
        "white": {"width": 4, "height": 4, "pattern": "solid", "color": "#FFFFFF", "pixelsPerUnit": 4.0},
    }
    for k, (main, light) in enumerate(COLOURS):
        # the locomotive: its cab (dark) at the front, the roof's panels behind
        tex["loco%d" % k] = {"width": 8, "height": 20, "pattern": "stripes", "vertical": True, "filter": "point",
                             "colors": ["#22262B"] * 1 + ["#F5F0C8"] + ["#22262B"] * 2 + [main] * 12 + ["#22262B"] * 4,
                             "pixelsPerUnit": 20.0}
        tex["car%d" % k] = {"width": 8, "height": 17, "pattern": "stripes", "vertical": True, "filter": "point",
                            "colors": ["#22262B"] + [light] * 7 + ["#FFFFFF"] + [light] * 7 + ["#22262B"],
                            "pixelsPerUnit": 20.0}
    return tex


# ---------------------------------------------------------------- track drawn from the curve points
def track(route, name="Track"):
    pieces = []
    n = 0
    for seg in route:
        length = sum(math.dist(bez(seg, i / 20), bez(seg, (i + 1) / 20)) for i in range(20))
        steps = max(2, int(round(length)))  # about a metre a piece: the picture holds two sleepers
        for i in range(steps):
            a, b = bez(seg, i / steps), bez(seg, (i + 1) / steps)
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.2)
            d = (b[0] - a[0], b[1] - a[1])
            ln = math.hypot(*d) + 0.04  # a hair over, so curves show no gaps
            rot = heading_deg(d)
            pieces.append(obj("S%d" % n, mid, rot, (GAUGE, ln, 1), [sprite("sleepers", 1)]))
            pieces.append(obj("R%d" % n, (mid[0], mid[1], 0.19), rot, (GAUGE, ln * 4, 1), [sprite("rails", 2)]))
            n += 1
    return obj(name, children=pieces)


# ---------------------------------------------------------------- one train
def segments(route, base):
    return [obj("Segment%d" % i, children=[obj("P%d" % k, (p[0], p[1], 0)) for k, p in enumerate(seg)])
            for i, seg in enumerate(route)]


def engine_path(level_path, k):
    return "%s/Train%d/Engine" % (level_path, k)


def train(level_path, k, tr, canvas_path, boost_path):
    path = "%s/Train%d" % (level_path, k)
    loco = engine_path(level_path, k)
    route = tr["route"]
    start = route[0][0]
    d0 = (route[0][1][0] - start[0], route[0][1][1] - start[1])
    rot = heading_deg(d0)
    routes = ["%s/Route/Segment%d" % (path, i) for i in range(len(route))]
    col = COLOURS[k % len(COLOURS)]
    btns = "%s/Train%dButtons" % (canvas_path, k)
    script = {"type": "TwoDTrainCollisionScript", "fields": {"BezierFollow": loco}}
    follow = {
        "routes": routes, "speedModifier": tr["speed"], "curveTrain": tr["curve"],
        "greenBtn": btns + "/Stop", "redBtn": btns + "/Go", "TrainStopTrigger": "%s/Stations/Station%d/StopTrigger" % (level_path, k),
        "TrainStartAfterDelay": tr["delay"], "TrainPrentObject": path,
        "EngineCollider": loco, "GamePlayCanves": btns,
        "speedButton1x": boost_path + "/Speed1x", "speedButton2x": boost_path + "/Speed2x",
        "speedButton3x": boost_path + "/Speed3x",
        "boostSpeedButtonSelectedSprite": "twod/white", "boostSpeedButtonUnSelectedSprite": "twod/white",
        "BoostCanves": boost_path,
    }
    cars = []
    if tr["curve"]:
        bogies = ["%s/Car%d" % (path, i + 1) for i in range(3)]
        follow["TrainBogie"] = bogies
        for i, name in enumerate(("Bogie1Colllider", "Bogie2Colllider", "Bogie3Colllider")):
            follow[name] = bogies[i]
        kinds = ("bogyBF", "bogyBF2", "bogyBF3")
        for i in range(3):
            cars.append(obj("Car%d" % (i + 1), (start[0], start[1], 0), rot, None, [
                sprite("car%d" % (k % len(COLOURS)), 5), box2d((0.36, 0.76)),
                script,
                {"type": kinds[i], "fields": {"routes": routes, "EngineCollider": loco, "Bogie1Colllider": bogies[0],
                                              "Bogie2Colllider": bogies[1], "Bogie3Colllider": bogies[2]}}],
                tag="TwoDTrain"))
        engine_children = []
    else:
        engine_children = [obj("Car%d" % i, (0, -i * STRAIGHT_GAP, 0.01), None, None,
                               [sprite("car%d" % (k % len(COLOURS)), 5), box2d((0.36, 0.76)), script], tag="TwoDTrain")
                           for i in (1, 2)]
    engine_comps = [sprite("loco%d" % (k % len(COLOURS)), 6), box2d((0.36, 0.9)), script,
                    {"type": "BezierFollow", "fields": follow}]
    if not tr["curve"]:
        # one body: the cars' colliders are its own and never report each other
        engine_comps.insert(2, {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic", "gravityScale": 0}})
    engine = obj("Engine", (start[0], start[1], 0), rot, None, engine_comps, engine_children, tag="TwoDTrain")
    # the station: a platform beside the track and the stop trigger across it
    seg, t = tr["station"]
    sp = bez(route[seg], t)
    sd = (bez(route[seg], min(t + 0.01, 1))[0] - bez(route[seg], max(t - 0.01, 0))[0],
          bez(route[seg], min(t + 0.01, 1))[1] - bez(route[seg], max(t - 0.01, 0))[1])
    srot = heading_deg(sd)
    nx, ny = sd[1] / math.hypot(*sd), -sd[0] / math.hypot(*sd)
    # the trigger's near edge where the locomotive's nose should stop
    station = obj("Station", (sp[0], sp[1], 0.15), srot, None, [], [
        obj("Platform", (0.62, -0.4, 0), None, (0.6, 1.3, 1), [sprite("platform", 3)]),
        obj("Roof", (0.82, -0.4, -0.02), None, (0.38, 1.3, 1), [sprite("roof", 4)]),
        obj("StopLine", (0, 0.05, 0), None, (GAUGE + 0.1, 0.08 * 4, 1), [sprite("stopmark", 3, "#FFFFFFCC")]),
        obj("StopTrigger", (0, 0.25, 0), None, None, [box2d((0.6, 0.3))], tag="TwoDStationStop", active=False),
    ])
    # the track and the station stay when the train has left at its route's end
    children = [obj("Route", children=segments(route, path)), engine] + cars
    return (obj("Train%d" % k, children=children), track(route, "Track%d" % k),
            dict(station, name="Station%d" % k), (sp, nx, ny))


# ---------------------------------------------------------------- UI
def btn(name, r, calls, text, color, size=24, active=True, press=None, release=None):
    fields = {"onClick": list(calls)}
    if press:
        fields["onPress"] = press
    if release:
        fields["onRelease"] = release
    return mm.ui(name, r, [mm.image(color, raycast=True), {"type": "Button", "fields": fields}],
                 [mm.label("Label", text, None, size=size)], active)


def mgr(op, arg=None):
    return mm.call(M, "TwoDGameManager", op, arg)


def lumen(op):
    return mm.call("Analytics", "LumenListener", op)


def panel_events(opened, closed):
    return {"type": "InvokeEventsOnEnable", "fields": {"eventsOnEnable": [lumen(opened)], "eventsOnDisable": [lumen(closed)]}}


# Canvas boxes (x0, y0, x1, y1; centre origin) the train buttons stay out of: the pause
# button, the level label and the boost panel.
KEEP_OUT = [(-640, 220, -480, 360), (-200, 290, 200, 360), (350, -360, 640, -140)]


def free_spot(x, y, nx, ny, taken):
    """A 130 x 54 button beside a station: the platform side first, then the other side,
    then farther out, kept on screen and off everything in `taken`."""
    def fits(bx, by):
        box = (bx - 70, by - 31, bx + 70, by + 31)
        return all(box[2] <= t[0] or box[0] >= t[2] or box[3] <= t[1] or box[1] >= t[3] for t in taken)
    for dist in (95, 150, 210):
        for side in (1, -1):
            for along in (0, 70, -70, 140, -140):
                bx = max(-565, min(565, x + side * nx * dist - ny * along))
                by = max(-325, min(325, y + side * ny * dist + nx * along))
                if fits(bx, by):
                    return round(bx, 1), round(by, 1)
    raise SystemExit("no room for a train's buttons near (%d, %d)" % (x, y))


def level_canvas(level_path, level, stations):
    cpath = level_path + "/LevelCanvas"
    boost = cpath + "/BoostPanel"
    first = engine_path(level_path, 0)
    kids = []
    taken = list(KEEP_OUT)
    for k, (tr, (sp, nx, ny)) in enumerate(zip(level["trains"], stations)):
        loco = engine_path(level_path, k)
        x, y = canvas_pos(sp)
        bx, by = free_spot(x, y, nx, ny, taken)
        taken.append((bx - 65, by - 27, bx + 65, by + 27))
        go = "breakUpCurveTrain" if tr["curve"] else "breakUpStraitTrain"
        kids.append(mm.ui("Train%dButtons" % k, mm.rect(size=(130, 54), pos=(bx, by)), [], [
            btn("Stop", mm.rect(size=(130, 54)), [mm.call(loco, "BezierFollow", "GreenButtonClick")], "STOP", "#C8453C"),
            btn("Go", mm.rect(size=(130, 54)), [mm.call(loco, "BezierFollow", go, tr["speed"])], "GO", "#2FA35B",
                active=False),
            mm.ui("Swatch", mm.rect((0, 0.5), size=(12, 54), pos=(-6, 0), pivot=(1, 0.5)),
                  [mm.image(COLOURS[k % len(COLOURS)][0])]),
        ]))
    speed = [btn("Speed%dx" % n, mm.rect(size=(70, 50), pos=(-80 + (n - 1) * 80, 60)),
                 [mm.call(first, "BezierFollow", "boostSpeedButton", float(n))], "%dx" % n, "#2F7BD8", 22)
             for n in (1, 2, 3)]
    kids.append(mm.ui("BoostPanel", mm.rect((1, 0), size=(260, 190), pos=(-20, 20), pivot=(1, 0)), [mm.image("#0F1923B0")],
                      speed + [btn("BoostBtn", mm.rect(size=(230, 70), pos=(0, -40)), [], "HOLD TO BOOST", "#F2A93B", 24,
                                   press=[mm.call(first, "BezierFollow", "BoostButtonPress")],
                                   release=[mm.call(first, "BezierFollow", "BoostButtonUnPress")])]))
    return {"name": "LevelCanvas", "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5}}, {"type": "RectTransform"}], "children": kids}


def tutorial(name, title, body, level_path, trigger):
    first = engine_path(level_path, 0)
    calls = [mm.call(first, "BezierFollow", "TutorialContinueFunction")]
    if trigger:
        calls.append(mm.call("Canvas", "PanelSwitch", "Hide", trigger))
    return mm.ui(name, mm.full(), [mm.image("#05090D99", raycast=True)], [
        mm.ui("Box", mm.rect(size=(640, 300)), [mm.image("#15222EF2")], [
            mm.label("Title", title, None, mm.rect((0, 1), (1, 1), (0, 60), (0, -20), (0.5, 1)), 36, "#F2A93B"),
            mm.label("Body", body, None, mm.rect(size=(580, 130), pos=(0, 10)), 24),
            btn("ContinueBtn", mm.rect((0.5, 0), size=(220, 60), pos=(0, 24), pivot=(0.5, 0)), calls, "CONTINUE",
                "#2FA35B", 26)])], active=False)


def result_panel(name, title, color, buttons, extra=(), stars=False, events=None):
    kids = [mm.label("Title", title, None, mm.rect(size=(700, 70), pos=(0, 150)), 52, color),
            mm.label("LevelText", "LEVEL NO : 1", None, mm.rect(size=(500, 44), pos=(0, 90)), 30)]
    kids[1]["components"].append({"type": "Show2DLevelText"})
    comps = [mm.image("#05090DC0", raycast=True)]
    if stars:
        row = [mm.label("Star%d" % i, "★", None, mm.rect(size=(70, 70), pos=(-80 + (i - 1) * 80, 20)), 64, "#F5C542")
               for i in (1, 2, 3)]
        kids.append(mm.ui("Stars", mm.full(), [{"type": "StarsByLevels", "fields": {"star3": "Canvas/%s/Stars/Star3" % name}}],
                          row))
    if events:
        comps.append(panel_events(*events))
    x = -(len(buttons) - 1) * 120
    for bname, text, calls, bcolor in buttons:
        kids.append(btn(bname, mm.rect(size=(220, 70), pos=(x, -110)), calls, text, bcolor, 28))
        x += 240
    return mm.ui(name, mm.full(), comps, kids + list(extra), active=False)


def canvas():
    home = ("HomeBtn", "MENU", [mgr("clickSound"), mgr("HomeButton")], "#46535F")
    restart = ("RestartBtn", "RETRY", [mgr("clickSound"), mgr("RestartButton")], "#2F7BD8")
    kids = [
        btn("PauseBtn", mm.rect((0, 1), size=(120, 56), pos=(20, -20), pivot=(0, 1)), [mgr("clickSound"), mgr("GamePauseBtn")],
            "PAUSE", "#46535F", 24),
        mm.label("LevelLabel", "LEVEL NO : 1", None, mm.rect((0.5, 1), size=(400, 50), pos=(0, -34)), 30),
        mm.ui("GameStartPanel", mm.full(), [mm.image("#05090DA0", raycast=True)], [
            mm.label("Title", "TRAIN MANAGER", None, mm.rect(size=(800, 80), pos=(0, 120)), 56, "#F2A93B"),
            mm.label("Hint", "Stop trains at their stations so that no two ever touch.", None,
                     mm.rect(size=(900, 50), pos=(0, 40)), 28),
            btn("StartBtn", mm.rect(size=(260, 80), pos=(0, -80)), [mgr("clickSound"), mgr("StartButton"),
                                                         mm.call("Canvas", "PanelSwitch", "Hide", "Canvas/GameStartPanel")],
            "START",
                "#2FA35B", 34)], active=False),
        result_panel("MissionPausePanel", "PAUSED", "#FFFFFF",
                     [("ResumeBtn", "RESUME", [mgr("clickSound"), mgr("ResumeButton")], "#2FA35B"), restart, home],
                     events=("Mode3Pause_Panel_Opened", "Mode3Pause_Panel_Closed")),
        result_panel("MissionCompletePanel", "LEVEL COMPLETE", "#F2A93B",
                     [restart, ("NextBtn", "NEXT", [mgr("clickSound"), mgr("NextButton")], "#2FA35B"), home],
                     [mm.label("Coins", "+300 COINS", None, mm.rect(size=(400, 40), pos=(0, -40)), 28, "#F5C542")],
                     stars=True, events=("Mode3LevelComplete_Panel_Opened", "Mode3LevelComplete_Panel_Closed")),
        result_panel("MissionFailPanel", "TRAINS COLLIDED", "#E0584C", [restart, home],
                     events=("Mode3LevelFailed_Panel_Opened", "Mode3LevelFailed_Panel_Closed")),
        result_panel("ModeCompletePanel", "ALL TEN LEVELS DONE", "#F2A93B", [home],
                     [mm.label("Coins", "+300 COINS", None, mm.rect(size=(400, 40), pos=(0, -40)), 28, "#F5C542")],
                     stars=True),
    ]
    kids[1]["components"].append({"type": "Show2DLevelText"})
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": 10}},
        {"type": "RectTransform"}, {"type": "PanelSwitch"}], "children": kids}


# ---------------------------------------------------------------- effects and scenery
def burst(name, tex, n, radius, size, order, comps=(), active=False):
    parts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        parts.append(obj("P%d" % i, (math.cos(a) * radius, math.sin(a) * radius, 0), None, (size, size, 1),
                         [sprite(tex, order)]))
    parts.append(obj("Core", (0, 0, 0.01), None, (radius * 1.6, radius * 1.6, 1), [sprite("flash", order - 1)]))
    return obj(name, (0, 0, -0.5), comps=list(comps), children=parts, active=active)


def scenery():
    trees = []
    spots = [(-9.3, 5.2), (-8.6, -5.3), (9.4, -5.4), (8.9, 5.1), (-9.8, -0.3), (9.9, 0.6), (-6.8, 5.6), (6.9, -5.7)]
    for i, (x, y) in enumerate(spots):
        trees.append(obj("Tree%d" % i, (x, y, 0.4), None, (0.9 + 0.15 * (i % 3), 0.9 + 0.15 * (i % 3), 1), [sprite("tree", 0)]))
    return obj("Ground", (0, 0, 1), children=[
        obj("Grass", (0, 0, 0.1), None, (1, 1, 1), [sprite("grass", -10)]),
        obj("Meadow", (0, 0, 0.05), None, (8, 5, 1), [sprite("meadow", -9, "#FFFFFF55")])] + trees)


# ---------------------------------------------------------------- the scene
def level_obj(n, level):
    path = "Levels/Level%d" % n
    cpath = path + "/LevelCanvas"
    boost = cpath + "/BoostPanel"
    trains, tracks, platforms, stations = [], [], [], []
    for k, tr in enumerate(level["trains"]):
        o, tk, pl, st = train(path, k, tr, cpath, boost)
        trains.append(o)
        tracks.append(tk)
        platforms.append(pl)
        stations.append(st)
    kids = [obj("Tracks", children=tracks), obj("Stations", children=platforms)] + trains + [
        level_canvas(path, level, stations)]
    tut = level.get("tutorial")
    tpath = "%s/Train0/Route/Segment%d" % (path, level["trains"][0]["station"][0])
    if tut == "stop":
        # on the first train's way in, before its station: pauses once for the picture
        p = bez(level["trains"][0]["route"][0], 0.75)
        kids.append(obj("StopTutorial", (p[0], p[1], 0), None, None, [box2d((0.6, 1.2))], tag="StopTwoDTrainTutorial"))
    elif tut == "boost":
        p = bez(level["trains"][0]["route"][0], 0.55)
        q = bez(level["trains"][0]["route"][1], 0.35)
        kids.append(obj("BoostTutorial", (p[0], p[1], 0), None, None, [box2d((0.6, 1.2))], tag="BoostTutorial"))
        kids.append(obj("BoostSpeedTutorial", (q[0], q[1], 0), None, None, [box2d((0.6, 1.2))], tag="BoostSpeedTutorial"))
    return obj("Level%d" % n, children=kids, active=False)


def scene():
    levels = [level_obj(n + 1, lv) for n, lv in enumerate(LEVELS)]
    c = canvas()
    l1, l2 = "Levels/Level1", "Levels/Level2"
    c["children"] += [
        tutorial("TutorialStop", "STOP AND GO",
                 "Tap a train's STOP button and it waits at its station.\nTap GO when the way is clear.", l1,
                 l1 + "/StopTutorial"),
        tutorial("TutorialBoost", "BOOST",
                 "Hold the boost button to speed the whole railway up.\nLet go to run at normal speed.", l2,
                 l2 + "/BoostTutorial"),
        tutorial("TutorialSpeed", "BOOST SPEED", "Pick how fast the boost runs: 1x, 2x or 3x.", l2,
                 l2 + "/BoostSpeedTutorial"),
    ]
    manager = {"type": "TwoDGameManager", "fields": {
        "Levels": ["Levels/Level%d" % (n + 1) for n in range(len(LEVELS))],
        "NumberOfTrainsToPassAccordingToLevels": [lv["pass"] for lv in LEVELS],
        "pauseButton": "Canvas/PauseBtn",
        "MissionCompletePanel": "Canvas/MissionCompletePanel", "MissionFailPanel": "Canvas/MissionFailPanel",
        "ModeCompletePanel": "Canvas/ModeCompletePanel", "MissionPausePanel": "Canvas/MissionPausePanel",
        "TutorailImageTrainStopStart": "Canvas/TutorialStop", "TutorailImageBoost": "Canvas/TutorialBoost",
        "GameStartPanel": "Canvas/GameStartPanel",
        "audioSource": M + "/Music", "collisionSound": M + "/Clicks",
        "GamePlaySound1": "menu_theme", "GamePlaySound2": "garage_theme", "ClickSound": "click",
        "ExplosionParticals": "Effects/Explosion", "FireWorkParticals": "Effects/Fireworks",
        "tutorialCollider": l1 + "/StopTutorial", "tutorialSpeedCollider": "Canvas/TutorialSpeed",
        "boostBtn": l1 + "/LevelCanvas/BoostPanel/BoostBtn",
        "speed1x": 1.0, "speed2x": 2.0, "speed3x": 3.0}}
    music = {"type": "AudioSource", "fields": {"loop": True, "playOnAwake": False, "volume": 0.5}}
    clicks = {"type": "AudioSource", "fields": {"playOnAwake": False}}
    explosion = burst("Explosion", "flash", 8, 0.45, 0.5, 20, [{"type": "DestroyExplosionin2DMode"}])
    fireworks = obj("Fireworks", (0, 0, -0.5), children=[
        burst("Burst%d" % i, "spark", 10, 0.9, 0.35, 21, active=True) for i in range(3)], active=False)
    for i, (x, y) in enumerate([(-5.5, 2.5), (0.5, 3.5), (5.5, 1.5)]):
        fireworks["children"][i]["transform"]["localPosition"] = [x, y, 0]
    return {"objects": [
        obj("Camera", (0, 0, -10), None, None, [{"type": "Camera", "fields": {
            "orthographic": True, "orthographicSize": CAM_SIZE, "nearClipPlane": 0.3, "farClipPlane": 50,
            "clearFlags": "SolidColor", "clearColor": GRASS, "depth": 1}}]),
        obj(M, comps=[manager], children=[obj("Music", comps=[music]), obj("Clicks", comps=[clicks])]),
        obj("Analytics", comps=[{"type": "LumenListener"}]),
        scenery(),
        obj("Levels", children=levels),
        obj("Effects", children=[explosion, fireworks]),
        c,
    ]}


# ---------------------------------------------------------------- plan
def plan():
    for lv in LEVELS:
        place_stations(lv)
    out = []
    for n, lv in enumerate(LEVELS):
        hit, nearest, _ = run(lv, [])
        clicks = solve(lv)
        ok, close, won = run(lv, clicks)
        out.append((n, hit, clicks, ok, close, won))
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n")


def main():
    for lv in LEVELS:
        place_stations(lv)
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--plan", action="store_true", help="print the levels' timings and solving clicks")
    args = ap.parse_args()
    if args.plan:
        for n, hit, clicks, ok, close, won in plan():
            print("level %d: no input -> %s" % (n + 1, "trains %d and %d meet at %.2f s" % (hit[1], hit[2], hit[0])
                                                  if hit else "NO CONTACT"))
            print("  clicks %s -> %s, closest %.2f, won at %s" % (
                [(t, i, w) for t, i, w in clicks], "contact %s" % (ok,) if ok else "clear", close,
                "%.2f s" % won if won is not None else "never"))
        return
    for name, tex in textures().items():
        write(os.path.join(ASSETS, "textures", "twod", name + ".json"), dict({"wrap": "clamp"}, **tex))
    write(os.path.join(ASSETS, "scenes", "two_d_train_manager.json"), scene())


if __name__ == "__main__":
    main()
