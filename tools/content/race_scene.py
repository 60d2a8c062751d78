#!/usr/bin/env python3
"""Writes the race scene (assets/scenes/race_scene.json), the flag material its trains wear
(assets/materials/race_flag.json) and the branch track meshes (assets/meshes/race_*.json).

    python3 tools/content/race_scene.py              write the files
    python3 tools/content/race_scene.py --out FILE   write the scene elsewhere

Same input, same bytes. The scene is generated: edit this script and run it rather than editing
the JSON by hand. docs/race.md ("RaceScene") tells what is where.

Layout: the player's line runs north (+z) at x = 0, the rival's parallel line at x = -20. Both
lines are shared by the ten race levels; each level's pair object holds its own junctions, their
branches, decision triggers, crash zones and finish lines, and only the chosen level's pair is
shown. Level k has 1 + k // 3 junctions on each line. The first junction of every level is a
bypass: left untouched the train runs on into a crash zone on the main line; the others
alternate with dead-end spurs that end in a crash zone."""
import argparse, json, math, os, random, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import main_menu as mm        # UI helpers, the flag list, the palette  # noqa: E402
import passenger_train as pt  # locomotive and car visuals            # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

LEVELS = 10
DIFFICULTY = [0.8, 0.9, 1.0, 1.05, 1.1, 1.2, 1.25, 1.3, 1.4, 1.5]
RIVAL_X = -20.0            # the rival's line, left of the player's
LINE_END = 1060.0          # both main lines run from z 0 to here
START_AT = 40.0            # both locomotives stand here
FINISH_AT = 1000.0         # finish lines: the right way is about 960 units
BUFFER_AT = 1050.0
JUNCTIONS = [150.0, 370.0, 590.0, 810.0]
DECISION_LEAD = 35.0       # decision trigger before its junction (30-60)
SHIFT = 5.0                # a branch's distance from its main line
RAMP = 80.0                # units to move SHIFT aside (curve radius about 320)
BYPASS_FLAT = 20.0
SPUR_FLAT = 50.0
TRIGGER = [6, 4, 4]
TRAIN_SPACINGS = [16.6, 16.9]
PLAYER = "Canvas/HUD"
LISTENER = "Analytics"
RACE = "RaceManager"

RIVAL_LIVERIES = [1, 4, 6]  # AI_Trains, from the player's eight


def num(x):
    r = round(float(x), 3)
    return int(r) if r == int(r) else r


def vec(*xs):
    return [num(x) for x in xs]


def junction_count(level):
    return 1 + level // 3


def takes_branch(level, i):
    """The right way at junction i: True = through the branch (a bypass), False = straight on past a spur."""
    return i == 0 or (i + level) % 2 == 0


def player_side(i):
    return 1.0 if i % 2 == 0 else -1.0   # +1: the branch leaves to the right (+x)


# ---------------------------------------------------------------- track geometry
def lateral(d, bypass):
    """Branch offset from its main line `d` units past the junction (smoothstep ramps)."""
    def ramp(t):
        t = max(0.0, min(1.0, t))
        return t * t * (3 - 2 * t)
    if not bypass:
        return SHIFT * ramp(d / RAMP)
    length = branch_length(True)
    return SHIFT * min(ramp(d / RAMP), ramp((length - d) / RAMP))


def branch_length(bypass):
    return 2 * RAMP + BYPASS_FLAT if bypass else RAMP + SPUR_FLAT


def branch_points(x0, z0, side, bypass):
    length = branch_length(bypass)
    steps = [0, 10, 20, 30, 40, 50, 60, 70, 80]
    if bypass:
        ds = steps + [RAMP + BYPASS_FLAT / 2] + [length - s for s in reversed(steps)]
    else:
        ds = steps + [RAMP + SPUR_FLAT / 2, length]
    return [vec(x0 + side * lateral(d, bypass), 0, z0 + d) for d in ds]


# The four branch shapes (bypass or spur, to the right or left). Their rails and
# sleepers are made once a load, along a template spline at the origin, and every
# branch of that shape shows the same meshes from its junction point: building
# them per branch was a fifth of the scene's load.
SHAPES = [(bypass, side) for bypass in (True, False) for side in (1.0, -1.0)]
GAUGE = 1.435
RAIL_W, RAIL_BOTTOM, RAIL_TOP = 0.07, 0.08, 0.23   # on the sleepers' top (a sleeper is centred on the line)


def shape_name(bypass, side):
    return ("bypass" if bypass else "spur") + ("_right" if side > 0 else "_left")


def shape_template(bypass, side):
    n = shape_name(bypass, side)
    return {"name": n, "components": [{"type": "Spline", "fields": {"points": branch_points(0.0, 0.0, side, bypass)}}]}


def shape_meshes(bypass, side):
    n = shape_name(bypass, side)
    spline = "BranchShapes/" + n
    out = {}
    for rail, centre in (("l", -GAUGE / 2), ("r", GAUGE / 2)):
        x0, x1 = centre - RAIL_W / 2, centre + RAIL_W / 2
        out["race_%s_rail_%s" % (n, rail)] = {"sweep": {"spline": spline, "closed": True, "uvLength": 4, "profile": [
            vec(x0, RAIL_BOTTOM), vec(x1, RAIL_BOTTOM), vec(x1, RAIL_TOP), vec(x0, RAIL_TOP)]}}
    out["race_%s_sleepers" % n] = {"sweep": {"spline": spline, "mesh": "sleeper", "spacing": 0.65, "offset": 0.3}}
    return out


def shape_track(bypass, side, x0, z0):
    n = shape_name(bypass, side)
    at = {"localPosition": vec(x0, 0, z0)}
    return [{"name": "RailL", "transform": at, "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "race_%s_rail_l" % n, "materials": ["rail_steel"], "castShadows": False}}]},
            {"name": "RailR", "transform": at, "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "race_%s_rail_r" % n, "materials": ["rail_steel"], "castShadows": False}}]},
            {"name": "Sleepers", "transform": at, "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "race_%s_sleepers" % n, "materials": ["sleeper_wood"], "castShadows": False}}]}]


def ballast_along(name, x0, z0, side, bypass):
    """Ballast as boxes on chords 20 units long: close enough to the gentle curves, and few objects."""
    length = branch_length(bypass)
    ds = [min(d, length) for d in range(0, int(length) + 20, 20)]
    pts = [(x0 + side * lateral(d, bypass), z0 + d) for d in sorted(set(ds))]
    out = []
    for i in range(len(pts) - 1):
        (ax, az), (bx, bz) = pts[i], pts[i + 1]
        dx, dz = bx - ax, bz - az
        out.append({"name": "%s%d" % (name, i), "transform": {
            "localPosition": vec((ax + bx) / 2, -0.23, (az + bz) / 2), "localEulerAngles": vec(0, math.degrees(math.atan2(dx, dz)), 0),
            "localScale": vec(4.2, 0.46, math.hypot(dx, dz) + 0.6)},
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["track_ballast"], "castShadows": False}}]})
    return out


def rails(path):
    return [{"name": "Rails", "components": [{"type": "MeshRenderer", "fields": {"materials": ["rail_steel"]}},
                                             {"type": "TrackMesh", "fields": {"spline": path, "parts": "Rails"}}]},
            {"name": "Sleepers", "components": [{"type": "MeshRenderer", "fields": {"materials": ["sleeper_wood"]}},
                                                {"type": "TrackMesh", "fields": {"spline": path, "parts": "Sleepers"}}]}]


def main_line(name, x):
    path = "Lines/" + name
    return {"name": name, "components": [{"type": "Spline", "fields": {"points": [vec(x, 0, 0), vec(x, 0, LINE_END)]}}],
            "children": rails(path) + [mm.mesh("Ballast", (x, -0.23, LINE_END / 2), (4.6, 0.46, LINE_END), "track_ballast",
                                               shadows=False),
                                       mm.place("prefabs/track_buffer_stop.json", "BufferStop", vec(x, 0, BUFFER_AT))]}


def strip(name, pos, material_field):
    """A trigger with a coloured strip across the rails: SuccessFail puts "success" or "fail" on it.

    The object is flattened to a strip, so the collider's size is given in its squashed units."""
    sx, sy, sz = 5.0, 0.06, 1.2
    return {"name": name, "transform": {"localPosition": vec(pos[0], 0.34, pos[2]), "localScale": [sx, sy, sz]},
            "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [material_field], "castShadows": False}},
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(TRIGGER[0] / sx, TRIGGER[1] / sy, TRIGGER[2] / sz),
                                                   "center": vec(0, TRIGGER[1] / 2 / sy, 0)}},
                {"type": "SuccessFail", "fields": {"isSuccess": material_field == "success",
                                                   "Success": "success", "Fail": "fail"}}]}


def finish(name, x, z):
    gate = {"name": name + "Gate", "children": [
        mm.mesh("PostL", (x - 3.4, 3.0, z), (0.35, 6.0, 0.35), "board_white"),
        mm.mesh("PostR", (x + 3.4, 3.0, z), (0.35, 6.0, 0.35), "board_white"),
        mm.mesh("Banner", (x, 6.1, z), (7.2, 1.0, 0.2), "success", shadows=False),
        mm.mesh("Chequer", (x, 6.1, z - 0.12), (6.0, 0.4, 0.05), "board_black", shadows=False)]}
    return [strip(name, (x, 0, z), "success"), gate]


def wreck(name, x, z, lean):
    """What blocks a wrong way: a derailed wagon askew across the line."""
    return {"name": name, "transform": {"localPosition": vec(x, 0, z), "localEulerAngles": vec(0, 14 * lean, 9 * lean)}, "children": [
        mm.mesh("Body", (0, 2.2, 0), (2.8, 2.6, 10), "train_maroon"),
        mm.mesh("Roof", (0, 3.6, 0), (2.9, 0.2, 10.2), "train_roof"),
        mm.mesh("Underframe", (0, 0.75, 0), (2.5, 0.4, 10.4), "train_black"),
        mm.mesh("WheelsFront", (0, 0.45, 3.4), (2.0, 0.9, 1.6), "train_dark", shadows=False),
        mm.mesh("WheelsRear", (0, 0.45, -3.4), (2.0, 0.9, 1.6), "train_dark", shadows=False),
        mm.mesh("Warning", (0, 1.2, -5.3), (2.4, 0.5, 0.1), "board_red", shadows=False)]}


def line_junctions(level, pair, line, x, side_of):
    """Junctions of one line for one level: the switches, branches, decision triggers and crash zones."""
    objs = []
    lines = "Lines/" + line
    for i in range(junction_count(level)):
        a = JUNCTIONS[i]
        bypass = takes_branch(level, i)
        side = side_of(i)
        prefix = "%s%d" % (line[:-4], i)   # "Player0", "Rival0"...
        base = "Pairs/%s/%s" % (pair, prefix)
        pts = branch_points(x, a, side, bypass)
        branch = {"name": "Branch", "components": [{"type": "Spline", "fields": {"points": pts}}],
                  "children": shape_track(bypass, side, x, a) + ballast_along("Ballast", x, a, side, bypass)}
        junction = {"type": "JunctionControl", "fields": {"Main": lines, "Distance": num(a), "Branch": base + "/Branch"}}
        if bypass:
            junction["fields"]["rejoinDistance"] = num(a + branch_length(True))
        decision = {"type": "JunctionDecision", "fields": {
            "Active": base, "ActiveGoesToSuccess": bypass,
            **({"Right": base} if side > 0 else {"Left": base})}}
        children = [branch,
                    {"name": "Decision", "transform": {"localPosition": vec(x, 2, a - DECISION_LEAD)}, "components": [
                        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": TRIGGER}}, decision]},
                    mm.place("prefabs/signal_post.json", "Signal", vec(x + 3.2 * side, 0, a - DECISION_LEAD - 4))]
        if bypass:
            crash_z = a + branch_length(True) / 2
            children += [strip("Crash", (x, 0, crash_z - 8), "fail"), wreck("Wreck", x, crash_z, side)]
        else:
            end = pts[-1]
            children += [strip("Crash", (end[0], 0, end[2] - 12), "fail"),
                         mm.place("prefabs/track_buffer_stop.json", "BufferStop", vec(end[0], 0, end[2] - 4))]
        objs.append({"name": prefix, "components": [junction], "children": children})
    return objs


def pair(level):
    name = "Pair%d" % level
    objs = line_junctions(level, name, "PlayerLine", 0.0, player_side)
    objs += line_junctions(level, name, "RivalLine", RIVAL_X, lambda i: -1.0)
    objs += finish("FinishPlayer", 0.0, FINISH_AT) + finish("FinishRival", RIVAL_X, FINISH_AT)
    return {"name": name, "active": False, "children": objs}


# ---------------------------------------------------------------- trains
def race_train(path, name, livery, rival):
    """Train object (TrainManager and its driver) → Loco (first child: the spline controller) →
    Body (its first child: the kinematic body and collider the triggers see, the camera target)."""
    lv = pt.LIVERIES[livery]
    pt.wheel_refs = []
    me = "%s/%s" % (path, name)
    loco_children = [
        pt.obj("Body", [0, 2.55, 0.2], comps=[
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "BoxCollider", "fields": {"size": [pt.W, 2.9, pt.LOCO_FRONT - pt.LOCO_REAR + 0.8], "layer": "Train"}}]),
        dict(pt.loco_body(livery, lv), active=True, name="Shell"),
        dict(pt.loco_cab(livery, lv), active=True, name="CabEnd"),
        pt.box("Underframe", [0, 1.18, 0], [pt.W - 0.1, 0.3, pt.LOCO_FRONT - pt.LOCO_REAR], "train_black"),
        pt.box("Tanks", [0, 0.95, 0], [2.2, 0.5, 4.0], "train_dark", shadows=False),
        pt.box("SideWindows", [0, 3.2, -1.8], [pt.W + 0.06, 0.7, 9.5], "train_windows", shadows=False),
        pt.box("CabSideWindows", [0, 3.25, 6.35], [pt.W + 0.06, 0.7, 1.1], "train_glass", shadows=False),
        pt.box("Windscreen", [0, 3.3, pt.LOCO_FRONT + 0.02], [2.5, 0.8, 0.06], "train_glass", shadows=False),
        pt.box("HeadlightL", [-0.9, 3.85, pt.LOCO_FRONT + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        pt.box("HeadlightR", [0.9, 3.85, pt.LOCO_FRONT + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        pt.obj("Bogies", children=[bogie(me + "/Loco/Bogies", "Front", 4.6), bogie(me + "/Loco/Bogies", "Rear", -4.6)]),
        pt.coupler("CouplerRear", pt.LOCO_REAR - 0.15, -1),
        pt.box("FlagPole", [0, 4.9, -6.2], [0.1, 1.8, 0.1], "train_silver", shadows=False),
        # Faces back, toward the chase camera; its first material takes the country's flag.
        pt.box("Flag", [0, 5.3, -6.3], [1.9, 1.25, 0.05], "race_flag", shadows=False),
    ]
    wheels = list(pt.wheel_refs)
    cars = [race_car(me, k) for k in (1, 2)]
    components = [
        {"type": "TrainManager", "fields": {"Locomotive": me + "/Loco", "Cars": [me + "/Car1", me + "/Car2"],
                                            "CarSpacings": TRAIN_SPACINGS, "Flag": me + "/Loco/Flag"}}]
    if rival:
        components += [
            {"type": "AudioSource", "fields": {"playOnAwake": False}},
            {"type": "TrainAiControllerzz", "fields": {"splineController": [me + "/Loco"], "TrainHorn": "horn",
                                                        "UseAcceleration": True}}]
    else:
        hud = PLAYER + "/Throttle"
        components += [
            {"type": "AudioSource", "enabled": False, "fields": {"clip": "engine_loop", "loop": True, "playOnAwake": True,
                                                                 "volume": 0.6}},
            {"type": "TrainMove", "fields": {
                "splineController": [me + "/Loco"], "TrainManagerScript": me, "Wheels": wheels, "TrainSound": me,
                "ScrollbarSize": hud + "/Lever", "speedbar": hud + "/Lever", "ImagFill": hud + "/Gauge",
                "BrakeOff": PLAYER + "/BrakeBtn/BrakeOff", "BrakeON": PLAYER + "/BrakeBtn/BrakeON"}}]
    return {"name": name, "active": False, "components": components,
            "children": [{"name": "Loco", "components": [{"type": "SplineController", "fields": {"Distance": START_AT}}],
                          "children": loco_children}] + cars}


def bogie(prefix, name, z):
    """The career bogie without its springs: a frame and two wheelsets (spun by TrainMove)."""
    p = prefix + "/" + name
    return pt.obj(name, [0, 0, z], children=[pt.box("Frame", [0, pt.AXLE_Y + 0.1, 0], [2.0, 0.32, 3.1], "train_dark"),
                                              pt.wheelset(p, "Wheelset1", 1.1), pt.wheelset(p, "Wheelset2", -1.1)])


def race_car(me, k):
    """A coach of the race train: the career coach without its working doors (nobody boards here)."""
    half = pt.CAR_HALF
    name = "Car%d" % k
    return pt.obj(name, children=[
        pt.box("Shell", [0, pt.BODY_YC, 0], [pt.W, pt.BODY_H, 2 * half], "train_car_body"),
        pt.box("Windows", [0, 3.2, 0], [pt.W + 0.06, 0.7, 10.6], "train_car_windows", shadows=False),
        pt.box("Stripe", [0, 2.1, 0], [pt.W + 0.04, 0.18, 2 * half], "train_navy", shadows=False),
        pt.obj("Roof", [0, pt.BODY_Y1 - 0.02, 0], [90, 0, 0], [pt.W, half, 0.7], [pt.mr("cylinder", "train_roof")]),
        pt.box("Underframe", [0, 1.18, 0], [pt.W - 0.1, 0.3, 2 * half], "train_black"),
        pt.box("Gangway", [0, 2.5, half + 0.2], [1.5, 2.3, 0.4], "train_bellows", shadows=False),
        pt.obj("Bogies", children=[bogie(me + "/" + name + "/Bogies", "Front", 5.6),
                                   bogie(me + "/" + name + "/Bogies", "Rear", -5.6)]),
        pt.coupler("CouplerFront", half + 0.15, 1)])


def trains():
    players = [race_train("Trains", "PlayerTrain%d" % i, i, False) for i in range(8)]
    rivals = [race_train("Trains", "RivalTrain%d" % j, lv, True) for j, lv in enumerate(RIVAL_LIVERIES)]
    return {"name": "Trains", "children": players + rivals}


def cameras():
    def cam(name, depth, x):
        return {"name": name, "transform": {"localPosition": vec(x, 14, START_AT - 40), "localEulerAngles": [14, 0, 0]},
                "components": [{"type": "Camera", "fields": {"depth": depth, "fieldOfView": 55, "farClipPlane": 1400}},
                               {"type": "SmoothFollow", "fields": {"distance": 44, "height": 17, "rotationDamping": 3,
                                                                  "heightDamping": 2}}]}
    # The player's camera draws (the higher depth); the rival's follows its train for a switch of view.
    return [cam("PlayerTrainCam", 1, 0), cam("AITrainCam", 0, RIVAL_X)]


# ---------------------------------------------------------------- scenery
def environment():
    rng = random.Random(2614)
    tiles = []
    for i in range(-2, 3):
        for k in range(0, 4):
            tiles.append(mm.mesh("Tile%d_%d" % (i + 2, k), (i * 400 - 10, -0.46, k * 400 + 200), (40, 1, 40), "grass",
                                 "plane", shadows=False))
    kinds = [("scenery_tree_round", 5), ("scenery_tree_pine", 4), ("scenery_scrub", 3), ("scenery_house", 1),
             ("scenery_rock", 1)]
    placed, groups = [], {}
    while len(placed) < 120:
        kind = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        z = rng.uniform(-60, LINE_END + 120)
        side = rng.choice((-1, 1))
        x = (RIVAL_X - 16 - rng.uniform(0, 140)) if side < 0 else (16 + rng.uniform(0, 140))
        if any((x - px) ** 2 + (z - pz) ** 2 < 100 for px, pz in placed):
            continue
        placed.append((x, z))
        t = {"localPosition": vec(x, -0.45, z), "localEulerAngles": vec(0, rng.uniform(0, 360), 0)}
        if kind != "scenery_house":
            s = rng.uniform(0.8, 1.3)
            t["localScale"] = vec(s, s, s)
        n = len(groups.setdefault(kind, [])) + 1
        groups[kind].append({"prefab": "prefabs/%s.json" % kind, "name": "%s%d" % (kind.split("_")[-1].capitalize(), n),
                             "transform": t})
    hills = []
    for k in range(8):
        z = 100 + k * 150
        x = (RIVAL_X - 260 - rng.uniform(0, 80)) if k % 2 else (240 + rng.uniform(0, 80))
        s = rng.uniform(0.9, 1.3)
        hills.append({"prefab": "prefabs/scenery_hill.json", "name": "Hill%d" % (k + 1),
                      "transform": {"localPosition": vec(x, -0.45, z), "localScale": vec(s, s, s)}})
    masts = [mm.place("prefabs/route_mast.json", "Mast%d" % (i + 1), vec(5.5, 0, 20 + i * 60)) for i in range(18)]
    scenery = [{"name": "Hills", "children": hills}, {"name": "Masts", "children": masts}]
    for kind in sorted(groups):
        scenery.append({"name": kind.split("_", 1)[1].replace("_", " ").title().replace(" ", ""), "children": groups[kind]})
    return {"name": "Environment", "children": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
            "fog": True, "fogMode": "Linear", "fogColor": "#BFD4E6", "fogStartDistance": 220, "fogEndDistance": 1100,
            "ambientLight": "#8A9AA8"}}]},
        {"name": "Sun", "transform": {"localEulerAngles": [42, 325, 0]}, "components": [
            {"type": "Light", "fields": {"type": "Directional", "color": "#FFF2DC", "intensity": 1.05, "castShadows": True}}]},
        {"name": "Ground", "children": tiles}] + scenery}


# ---------------------------------------------------------------- UI
def race(op, arg=None):
    return mm.call(RACE, "RaceManager", op, arg)


def profile(name, pos, pivot, anchor, flag_name, name_name, align):
    return mm.ui(name, mm.rect(anchor, size=(300, 64), pos=pos, pivot=pivot), [mm.image(mm.PANEL_BG)], [
        mm.ui(flag_name, mm.rect((0, 0.5), size=(72, 48), pos=(10, 0), pivot=(0, 0.5)), [mm.image("#FFFFFF", sprite="flags/usa")]),
        mm.ui(name_name, mm.rect((0, 0), (1, 1), (-100, 0), (40, 0)), [mm.text_comp("", 28, mm.TEXT, align)])])


def throttle():
    lever_path = PLAYER + "/Throttle/Lever"
    return mm.ui("Throttle", mm.rect((1, 0), size=(150, 380), pos=(-20, 20), pivot=(1, 0)), [mm.image(mm.PANEL_BG)], [
        mm.label("Caption", "THROTTLE", None, mm.rect((0, 1), (1, 1), (0, 30), (0, -8), (0.5, 1)), 20, mm.MUTED),
        mm.ui("Gauge", mm.rect((0, 0), size=(16, 300), pos=(14, 20), pivot=(0, 0)),
              [{"type": "Image", "fields": {"color": "#2FA35B", "raycastTarget": False, "type": "Filled",
                                            "fillMethod": "Vertical", "fillAmount": 0}}]),
        mm.ui("Lever", mm.rect((0.5, 0), (0.5, 1), (60, -70), (10, -10)), [
            mm.image("#2A3742", raycast=True),
            {"type": "Scrollbar", "fields": {"direction": "BottomToTop", "size": 0.16, "value": 0,
                                             "handleRect": lever_path + "/Handle"}}], [
            mm.ui("Handle", mm.rect((0, 0), (1, 0.16), (0, 0)), [mm.image("#FFC42E")])])])


def hud():
    brakes = [mm.call("Trains/PlayerTrain%d" % i, "TrainMove", "BrakesApply_Click") for i in range(8)]
    return mm.ui("HUD", mm.full(), [{"type": "InvokeEventsOnEnable", "fields": {
        "eventsOnEnable": [mm.lumen("Mode2_GamePlay_Scene_Opened")],
        "eventsOnDisable": [mm.lumen("Mode2_GamePlay_Scene_Closed")]}}], [
        profile("PlayerProfile", (20, -20), (0, 1), (0, 1), "PlayerFlag", "PlayerName", "MiddleLeft"),
        profile("OpponentProfile", (-130, -20), (1, 1), (1, 1), "OpponentFlag", "OpponentName", "MiddleLeft"),
        mm.button("PauseBtn", mm.rect((1, 1), size=(90, 90), pos=(-20, -20), pivot=(1, 1)), [race("Pause_Click")], "II",
                  color=mm.GREY, size=40),
        throttle(),
        mm.ui("BrakeBtn", mm.rect((1, 0), size=(150, 150), pos=(-190, 20), pivot=(1, 0)),
              [mm.image("#7A1C16", raycast=True), {"type": "Button", "fields": {"onClick": brakes}}], [
            mm.ui("BrakeOff", mm.full(), [mm.image("#D23A2F")], [mm.label("Label", "BRAKE", None, size=32)]),
            mm.ui("BrakeON", mm.full(), [mm.image("#FF6A4D")], [mm.label("Label", "BRAKING", None, size=26,
                                                                         color="#2A0A05")], active=False)]),
        mm.button("LeftBtn", mm.rect((0, 0), size=(170, 110), pos=(20, 20), pivot=(0, 0)), [race("SetTurn", 1)], "< LEFT",
                  color=mm.BLUE, size=30),
        mm.button("RightBtn", mm.rect((0, 0), size=(170, 110), pos=(210, 20), pivot=(0, 0)), [race("SetTurn", -1)],
                  "RIGHT >", color=mm.BLUE, size=30)], active=False)


def mini_map():
    """Child 0: the two lines; child 1: the rival's result ("Won", "Crashed"), hidden until then."""
    return mm.ui("MiniMap", mm.rect((0.5, 1), size=(320, 86), pos=(0, -16), pivot=(0.5, 1)), [mm.image(mm.PANEL_BG)], [
        mm.ui("Lines", mm.rect((0, 0), (1, 1), (-30, -30)), [], [
            mm.ui("You", mm.rect((0, 0.25), (1, 0.25), (0, 6)), [mm.image(mm.ACCENT)]),
            mm.ui("Rival", mm.rect((0, 0.75), (1, 0.75), (0, 6)), [mm.image(mm.RED)]),
            mm.ui("Finish", mm.rect((1, 0), (1, 1), (6, 0)), [mm.image("#2ECC71")])]),
        mm.ui("ResultLabel", mm.rect((0, 0), (1, 1), (0, 0)), [mm.image("#000000B3"), mm.text_comp("", 34, mm.ACCENT)],
              active=False)])


def countdown():
    return mm.ui("CountdownPanel", mm.rect(size=(520, 170), pos=(0, 60)), [mm.image(mm.DIM_BG)], [
        mm.ui("Count", mm.full(), [{"type": "Text", "fields": {"text": "", "fontSize": 110, "color": mm.ACCENT,
                                                               "alignment": "MiddleCenter", "raycastTarget": False}}])])


def start_overlay():
    return mm.ui("StartRaceOverLay", mm.full(), [
        mm.image(mm.DIM_BG, raycast=True),
        {"type": "Button", "fields": {"onClick": [race("StartCountdown"), mm.call(RACE, "PanelSwitch", "Hide",
                                                                                "Canvas/StartRaceOverLay")]}}], [
        mm.label("Title", "RACE", None, mm.rect(size=(800, 90), pos=(0, 120)), 72, mm.ACCENT),
        mm.label("Versus", "First to the finish wins 1,000 coins", None, mm.rect(size=(900, 50), pos=(0, 40)), 30),
        mm.label("Tap", "TAP TO START", None, mm.rect(size=(600, 60), pos=(0, -80)), 40)])


def result_panel():
    def side(name, x, flag, label_name):
        return mm.ui(name, mm.rect(size=(240, 190), pos=(x, 40)), [], [
            mm.ui(flag, mm.rect(size=(150, 100), pos=(0, 35)), [mm.image("#FFFFFF", sprite="flags/usa")]),
            mm.ui(label_name, mm.rect(size=(240, 50), pos=(0, -50)), [mm.text_comp("", 30)])])
    return mm.ui("GameEndPanel", mm.rect(size=(760, 480), pos=(0, -40)), [mm.image(mm.BOX_BG, raycast=True)], [
        mm.label("Title", "RACE OVER", None, mm.rect((0, 1), (1, 1), (0, 60), (0, -16), (0.5, 1)), 40),
        side("Player", -220, "PlayerFlag", "PlayerName"),
        mm.label("Vs", "VS", None, mm.rect(size=(100, 60), pos=(0, 60)), 44, mm.MUTED),
        side("Opponent", 220, "OpponentFlag", "OpponentName"),
        mm.ui("WinOverlay", mm.rect(size=(420, 70), pos=(0, -90)), [mm.image(mm.GREEN), {"type": "InvokeEventsOnEnable",
              "fields": {"eventsOnEnable": [mm.lumen("Mode2LevelComplete_Panel_Opened")],
                         "eventsOnDisable": [mm.lumen("Mode2LevelComplete_Panel_Closed")]}}],
              [mm.label("Label", "YOU WON!", None, size=40)], active=False),
        mm.ui("LoseOverlay", mm.rect(size=(420, 70), pos=(0, -90)), [mm.image(mm.RED), {"type": "InvokeEventsOnEnable",
              "fields": {"eventsOnEnable": [mm.lumen("Mode2LevelFailed_Panel_Opened")],
                         "eventsOnDisable": [mm.lumen("Mode2LevelFailed_Panel_Closed")]}}],
              [mm.label("Label", "YOU LOST", None, size=40)], active=False),
        mm.ui("CoinRow", mm.rect((0.5, 0), size=(300, 56), pos=(-90, 36), pivot=(0.5, 0)), [], [
            mm.ui("CoinIcon", mm.rect((0, 0.5), size=(48, 48), pos=(0, 0), pivot=(0, 0.5)),
                  [mm.image("#FFFFFF", sprite="ui/coin")]),
            mm.ui("Coin", mm.rect((0, 0.5), size=(48, 48), pos=(0, 30), pivot=(0, 0.5)),
                  [mm.image("#FFFFFF", sprite="ui/coin")], active=False),
            mm.ui("Coins", mm.rect((0, 0), (1, 1), (-60, 0), (30, 0)), [mm.text_comp("", 36, mm.ACCENT, "MiddleLeft")])]),
        mm.button("NextButton", mm.rect((0.5, 0), size=(220, 70), pos=(200, 30), pivot=(0.5, 0)), [], "NEXT",
                  color=mm.ACCENT, size=32, active=False)], active=False)


def pause_screen():
    return mm.ui("PauseScreen", mm.full(), [mm.image(mm.DIM_BG, raycast=True), {"type": "InvokeEventsOnEnable", "fields": {
        "eventsOnEnable": [mm.lumen("Mode2Pause_Panel_Opened")], "eventsOnDisable": [mm.lumen("Mode2Pause_Panel_Closed")]}}], [
        mm.box("Box", (440, 260), [
            mm.label("Title", "PAUSED", None, mm.rect((0, 1), (1, 1), (0, 60), (0, -20), (0.5, 1)), 44),
            mm.button("ResumeBtn", mm.rect(size=(300, 70), pos=(0, -30)), [race("Resume_Click")], "RESUME",
                      color=mm.GREEN, size=28)])], active=False)


def loading_screen():
    return mm.ui("LoadingScreen", mm.full(), [mm.image("#05090DFF", raycast=True)], [
        mm.label("Label", "LOADING...", "加载中...", mm.rect(size=(600, 80)), 40)], active=False)


def canvas():
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
        {"type": "RectTransform"}],
        "children": [hud(), mini_map(), countdown(), result_panel(), start_overlay(), pause_screen(), loading_screen()]}


def race_manager():
    flags = ["flags/" + name for name, _ in mm.FLAGS]
    result = "Canvas/GameEndPanel"
    levels = [{"PairObject": "Pairs/Pair%d" % k, "Track1": "Lines/PlayerLine", "Track2": "Lines/RivalLine",
               "Difficulty": DIFFICULTY[k]} for k in range(LEVELS)]
    return {"name": RACE, "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "PanelSwitch"},
        {"type": "RaceManager", "fields": {
            "PlayerTrainCam": "PlayerTrainCam", "AITrainCam": "AITrainCam",
            "Player_Trains": ["Trains/PlayerTrain%d" % i for i in range(8)],
            "AI_Trains": ["Trains/RivalTrain%d" % j for j in range(len(RIVAL_LIVERIES))],
            "Coins": result + "/CoinRow/Coins", "Levels": levels, "UI": PLAYER,
            "StartRaceOverLay": "Canvas/StartRaceOverLay", "LoadingScreen": "Canvas/LoadingScreen",
            "PauseScreen": "Canvas/PauseScreen", "MiniMap": "Canvas/MiniMap",
            "OpponentName": PLAYER + "/OpponentProfile/OpponentName", "OpponentFlag": PLAYER + "/OpponentProfile/OpponentFlag",
            "FlagSprites": flags, "Countries": flags, "GameEndPanel": result,
            "img_PlayerFlag": result + "/Player/PlayerFlag", "txt_PlayerName": result + "/Player/PlayerName",
            "img_OpponentFlag": result + "/Opponent/OpponentFlag", "txt_OpponentName": result + "/Opponent/OpponentName",
            "PlayerFlag": PLAYER + "/PlayerProfile/PlayerFlag", "PlayerName": PLAYER + "/PlayerProfile/PlayerName",
            "winnerOverlay": [result + "/WinOverlay", result + "/LoseOverlay"],
            "CountdownPanel": "Canvas/CountdownPanel", "NextButton": result + "/NextButton",
            "_coin": result + "/CoinRow/Coin", "Coin_Sound": "coin"}}]}


def scene():
    lines = {"name": "Lines", "children": [main_line("PlayerLine", 0.0), main_line("RivalLine", RIVAL_X)]}
    shapes = {"name": "BranchShapes", "children": [shape_template(b, sd) for b, sd in SHAPES]}
    doc = {"objects": [
        environment(), lines, shapes, {"name": "Pairs", "children": [pair(k) for k in range(LEVELS)]}, trains()] + cameras() + [
        {"name": LISTENER, "components": [{"type": "LumenListener"}]},
        canvas(),
        # Last: the race is set up when the manager is created, after every train and line.
        race_manager()]}
    return doc


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ASSETS, "scenes", "race_scene.json"))
    args = ap.parse_args(argv)
    for b, sd in SHAPES:
        for name, mesh in shape_meshes(b, sd).items():
            with open(os.path.join(ASSETS, "meshes", name + ".json"), "w") as f:
                f.write(json.dumps(mesh) + "\n")
    with open(os.path.join(ASSETS, "materials", "race_flag.json"), "w") as f:
        f.write(json.dumps({"mainTexture": "flags/usa", "emissionMap": "flags/usa", "emissionColor": "#5A5A5A"}) + "\n")
    with open(args.out, "w") as f:
        # One object a line at the top level; compact inside: the scene is read at every race.
        doc = scene()
        f.write('{"objects": [\n' + ",\n".join(json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in doc["objects"])
                + "\n]}\n")


if __name__ == "__main__":
    main()
