"""Rival levels: a second line beside the main line with the rival's train racing the player's.

The rival's line runs RIVAL_OFFSET units left of the main line, from near the main line's start to
past the final station. Its train (`prefabs/passing_train.json` with a kinematic body and a
collider, so its triggers see it) starts `gap` units behind the player and copies the player's speed
(`AiRaceTrain`), so a player who keeps going reaches the goal first and one who dawdles is caught.
Both lines carry the same "points" checkpoints; the player's line ends the race at its "Racewin"
trigger, the rival's at its own, after which "RaceTrainStop" stands the rival. Just after the
rival's start a "TrackBusy" trigger with a signal (red and green lamps) sets the rival running.

route_build.py calls rows() while it reads the level table, read() with the route, check() with its
layout checks, blocked() from the scenery's keep-out test and build() for the scene objects. The key
is described in docs/routes.md."""
import route_build as rb

RIVAL_OFFSET = 14.0      # left of the main line: clear of the masts (3.6) and left branches (6)
RACE_WIN_LEAD = 150.0    # the player's "Racewin" before the final stop: past it at lever 0.5, before braking
STOP_AHEAD = 40.0        # the rival's "RaceTrainStop" past its "Racewin" ...
BUSY_AHEAD = 15.0        # its "TrackBusy" ahead of its start
LINE_START = 20.0        # where the rival's line begins along the main line
LINE_STEP = 40.0
DEFAULT_GAP = 60.0       # units the rival starts behind the player
DEFAULT_SLOW = 9.0       # the rival's TrainSlowSpeed, units/s: a standing player is caught
SIGNAL_OUT = 3.0         # the signal stands this far left of the rival's line
RIVAL_LEVELS = range(16, 21)


def rows(text_rows, career):
    """The level table's rival rows (level, goal), each run from the career station before its goal:
    the goal is a career level's Also, so the race continues that level's line."""
    out = {}
    for level, goal in text_rows:
        before = next((row for row in career.values() if row["also"] == goal), None)
        if before and level in RIVAL_LEVELS:
            out[level] = {"index": level + 1, "from": before["to"], "to": goal, "also": "", "form": "Short",
                          "rival": True}
    return out


def read(doc, route, r):
    row = route["row"]
    if "rival" not in doc:
        if row.get("rival"):
            r.fail("$", f"level {route['level']} is a rival level: it needs 'rival'")
        route["rival"] = None
        return
    if not row.get("rival"):
        r.fail("$.rival", f"level {route['level']} is not a rival level")
    if route["passingTrains"] is None:
        route["passingTrains"] = []  # the left side is the rival's
    e = r.get(doc, "rival", "$", "obj")
    r.keys(e, {"points", "gap", "slow"}, "$.rival")
    points = r.get(e, "points", "$.rival", "list")
    if not points or not all(isinstance(p, (int, float)) and not isinstance(p, bool) for p in points):
        r.fail("$.rival.points", "a list of checkpoint distances")
    gap = float(r.get(e, "gap", "$.rival", "num", DEFAULT_GAP, required=False))
    slow = float(r.get(e, "slow", "$.rival", "num", DEFAULT_SLOW, required=False))
    if not 0 < gap <= rb.START_AT - LINE_START - 10:
        r.fail("$.rival.gap", f"the rival starts more than 0 and at most {rb.num(rb.START_AT - LINE_START - 10)} units behind")
    if not 5 < slow <= 18:
        r.fail("$.rival.slow", "the rival's slow speed lies above 5 and at most 18 units/s")
    route["rival"] = {"points": sorted(float(p) for p in points), "gap": gap, "slow": slow}


def _finish(route):
    return route["stations"][-1]["at"] - RACE_WIN_LEAD


def check(route, path):
    rv = route["rival"]
    if rv is None:
        return
    r = route["reader"]
    start = route["stations"][0]["at"]
    for p in rv["points"]:
        if not start + 20 < p < _finish(route):
            r.fail("$.rival.points", f"a checkpoint at {rb.num(p)} lies off the race ({rb.num(start + 20)} to {rb.num(_finish(route))})")
    for what, key in (("crossing", "crossings"), ("river", "rivers")):
        if route[key]:
            r.fail(f"$.{key}", f"a {what} would cross the rival's line without its road or bridge")
    for j in route["junctions"]:
        if j["side"] == "left":
            r.fail(j["path"], "the rival's line lies on the left: junctions go right")
        for p in rv["points"] + [_finish(route)]:
            if j["take"] and j["at"] <= p <= j["at"] + j["length"]:
                r.fail("$.rival.points", f"a race trigger at {rb.num(p)} lies beside the taken branch {j['path']}")
    if route["passingTrains"]:
        r.fail("$.passingTrains", "the rival's line takes the left side: no passing track")
    if route["animals"] or route["setPieces"]:
        r.fail("$", "no herds or set pieces beside the race")


def blocked(route, s, lat, radius):
    """Scenery keeps off the rival's line."""
    rv = route.get("rival")
    if not rv:
        return False
    return LINE_START - 6 - radius < s and abs(-lat - RIVAL_OFFSET) < 5 + radius


def _along(s, tag, name):
    """A trigger on the rival's line, `s` along the main line."""
    return {"name": name, "tag": tag,
            "placeAlong": {"spline": "Track/Main", "distance": rb.num(s), "offset": rb.vec(-RIVAL_OFFSET, rb.TRIGGER_LIFT[1], 0)},
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": rb.TRIGGER_SIZE, "layer": "Trigger"}}]}


def _signal(s):
    def lamp(name, lit, y, mat):
        return {"name": name, "active": lit, "transform": {"localPosition": [0, y, -0.3], "localScale": [0.5, 0.5, 0.2]},
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [mat], "castShadows": False}}]}
    return {"name": "Signal", "placeAlong": {"spline": "Track/Main", "distance": rb.num(s),
                                             "offset": rb.vec(-RIVAL_OFFSET - SIGNAL_OUT, -0.45, 0)},
            "children": [
                {"name": "Post", "transform": {"localPosition": [0, 2, 0], "localScale": [0.25, 4, 0.25]},
                 "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["station_steel"]}}]},
                {"name": "Head", "transform": {"localPosition": [0, 4.3, 0], "localScale": [0.7, 1.4, 0.4]},
                 "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["train_black"]}}]},
                lamp("Red", True, 4.7, "fail"), lamp("Green", False, 3.9, "success")]}


def build(route, path):
    """Lines (for Track), the player's race triggers, the scene objects and the meshes to write; all
    empty for a career level."""
    rv = route["rival"]
    if rv is None:
        return [], [], [], []
    start = route["stations"][0]["at"]
    finish = _finish(route)
    end = min(route["stations"][-1]["at"] + rb.TAIL - 20, path.length - 10)
    n = max(1, int((end - LINE_START) // LINE_STEP))
    pts = [rb.vec(*rb.offset_point(path, LINE_START + (end - LINE_START) * k / n, -RIVAL_OFFSET)[0]) for k in range(n + 1)]
    line = rb.line("Rival", pts, rb.ballast_mesh_id("Rival"))

    player = [rb.trigger(f"Point{k}", "points", p) for k, p in enumerate(rv["points"], start=1)]
    player.append(rb.trigger("RaceWin", "Racewin", finish))

    rival_start = start - rv["gap"]
    rival_triggers = [_along(rival_start + BUSY_AHEAD, "TrackBusy", "TrackBusy")]
    rival_triggers += [_along(p, "points", f"Point{k}") for k, p in enumerate(rv["points"], start=1)]
    rival_triggers += [_along(finish, "Racewin", "RaceWin"), _along(finish + STOP_AHEAD, "RaceTrainStop", "RaceTrainStop")]

    train = {"prefab": "prefabs/passing_train.json", "name": "RivalTrain", "overrides": [
        {"component": "SplineController", "fields": {
            "Spline": "Track/Rival", "Distance": rb.num(rival_start - LINE_START), "Speed": 0}}],
        "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "AiRaceTrain", "fields": {"splineController": ["Rival/RivalTrain"], "TrainSlowSpeed": rb.num(rv["slow"])}},
            {"type": "AiTrainCollision", "fields": {"RedLight": "Rival/Signal/Red", "GreenLight": "Rival/Signal/Green"}},
            {"type": "RaceTrainCol"}],
        "children": [{"name": "Collider", "transform": {"localPosition": [0, 2.55, 0.2]},
                      "components": [{"type": "BoxCollider", "fields": {"size": [2.9, 2.9, 15.6], "layer": "Train"}}]}]}
    objects = [
        {"name": "Rival", "children": [{"name": "Triggers", "children": rival_triggers},
                                       _signal(rival_start + BUSY_AHEAD + rb.BOARD_LEAD), train]},
        {"name": "RaceRank", "components": [{"type": "RaceRankShow", "fields": {
            "RaceTrainColScript": "Rival/RivalTrain", "TrainCollisionScriptScript": "Train",
            "Rankshowtext": f"{rb.HUD}/RankShow"}}]}]
    meshes = [(rb.mesh_file("Rival"), "Rival")]
    return [line], player, objects, meshes


def wire(route, objects):
    """The level controller reads the rival's finish; the player's throttle feeds the rival its speed."""
    if route["rival"] is None:
        return
    gm = next(o for o in objects if o.get("name") == "GameMaster")
    next(c for c in gm["components"] if c["type"] == "GameMaster")["fields"]["RaceTrainColScript"] = "Rival/RivalTrain"
    player = next(o for o in objects if o.get("name") == "Train")
    next(ov for ov in player["overrides"] if ov.get("component") == "TrainMove")["fields"]["AiRaceTrainScript"] = "Rival/RivalTrain"
