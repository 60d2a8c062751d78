"""The extras a route asks for beside its line: animal herds and set pieces.

route_build.py calls read() while it reads a route, check() with its layout checks,
blocked() from the scenery's keep-out test and build() for the scene objects, triggers and
the arrays of the train's collision script. The keys are described in docs/routes.md."""
import math

import route_build as rb

HERD_LEAD = 120.0        # "Deer" trigger before the herd: the deer set off as the train comes
HERD_OFFSET = 40.0       # a herd beside the line walks across local x from about 19 to 66 units out
HERD_SCALE = 1.5         # deer at their true size are specks at that range from the cab's view
HERD_REACH = 22.0 * HERD_SCALE  # the herd's courses from its centre, along and across the line
JEEP_LANE = -16.0        # the jeep's lane, along the line from its crossing's road (before it)
JEEP_START = -26.0       # the jeep waits this far left of the line, then is pushed across
JEEP_STOP = 10.0         # its "Traffic" stop marker, clear of the train on the right
JEEP_REACH = 3.4         # jeep centre where its nose meets the train's side
JEEP_LEAD_TIME = 8.0     # s from the "PBuggy2" trigger to the lane at the zone's limit
TRAIN_LENGTH = 75.0      # locomotive and four cars, nose to tail
JEEP_MARGIN = 4.5        # s between the tail of a train at the limit and the jeep on the rails
YARD_OFFSET = 16.0       # the yard's first siding from the main line
YARD_SPACING = 5.0
WAGON_LENGTH = 12.0
BUGGY_OFFSET = 30.0      # the buggies' road from the line, clear of a branch (6) and a passing track
BUGGY_LENGTH = 700.0     # the road along the line
BUGGY_LANES = (-2.0, 2.0)  # each buggy keeps its lane (and its markers) across the road
BUGGY_TAGS = ("PBuggy1", "PBuggy3")  # PBuggy2 is the jeep's: the train's collision script reacts to it
BUGGY_RESTART = 15.0     # s: the starter blinks on every 2 × this, giving halted buggies their speed again
WINDMILL_SCALE = 1.5     # a 13-unit pump windmill is a bare pole from the cab at its range
KINDS = ("windmill", "waterfall", "radio", "heli", "yard", "jeep", "buggies")
AT_CROSSING = ("heli", "jeep")  # belong to a crossing: `at` names it


def read(doc, route, r):
    animals = []
    for p, a in r.entries(doc, "animals", "an animal herd", [], required=False):
        r.keys(a, {"at", "side", "offset", "lead"}, p)
        side = r.get(a, "side", p, "str", "right", required=False)
        if side not in ("left", "right", "across"):
            r.fail(f"{p}.side", "left, right or across (the herd walks over the line)")
        animals.append({"at": float(r.get(a, "at", p, "num")), "side": side, "path": p,
                        "offset": float(r.get(a, "offset", p, "num", HERD_OFFSET, required=False)),
                        "lead": float(r.get(a, "lead", p, "num", HERD_LEAD, required=False))})
    route["animals"] = sorted(animals, key=lambda a: a["at"])
    pieces = []
    for p, s in r.entries(doc, "setPieces", "a set piece", [], required=False):
        kind = r.get(s, "kind", p, "str")
        if kind not in KINDS:
            r.fail(f"{p}.kind", f"unknown set piece '{kind}' (one of {', '.join(KINDS)})")
        allowed = {"kind", "at", "side", "offset"} | ({"sidings", "wagons"} if kind == "yard" else set()) | (
            {"length"} if kind == "buggies" else set())
        r.keys(s, allowed, p)
        side = r.get(s, "side", p, "str", "left", required=False)
        if side not in ("left", "right"):
            r.fail(f"{p}.side", "left or right")
        piece = {"kind": kind, "at": float(r.get(s, "at", p, "num")), "side": side, "path": p,
                 "offset": float(r.get(s, "offset", p, "num", {"windmill": 35, "waterfall": 45, "yard": YARD_OFFSET,
                                                                     "buggies": BUGGY_OFFSET}.get(kind, 0), required=False))}
        if kind == "yard":
            piece["sidings"] = int(r.get(s, "sidings", p, "num", 2, required=False))
            piece["wagons"] = int(r.get(s, "wagons", p, "num", 3, required=False))
            if not 1 <= piece["sidings"] <= 4 or not 1 <= piece["wagons"] <= 6:
                r.fail(p, "a yard has 1 to 4 sidings of 1 to 6 wagons")
        if kind == "buggies":
            piece["length"] = float(r.get(s, "length", p, "num", BUGGY_LENGTH, required=False))
            if piece["length"] < 100 or piece["offset"] < 20:
                r.fail(p, "a buggy road is at least 100 units long and 20 units from the line")
        pieces.append(piece)
    route["setPieces"] = pieces


def _span(piece):
    """Stretch of the line a set piece takes, from and to (along the line)."""
    if piece["kind"] == "yard":
        return piece["at"], piece["at"] + piece["wagons"] * WAGON_LENGTH + 40
    if piece["kind"] == "buggies":
        return piece["at"], piece["at"] + piece["length"]
    reach = {"windmill": 8 * WINDMILL_SCALE, "waterfall": 20, "radio": 2}.get(piece["kind"], 0)
    return piece["at"] - reach, piece["at"] + reach


def check(route, path):
    r = route["reader"]
    crossings = {c["at"]: c for c in route["crossings"]}
    for a in route["animals"]:
        lo, hi = a["at"] - HERD_REACH, a["at"] + HERD_REACH
        _clear(route, a["path"], lo, hi, a["side"], a["offset"] if a["side"] != "across" else 0)
        _trigger_ok(route, a["path"], a["at"] - a["lead"])
        if a["at"] - a["lead"] < rb.START_AT or a["at"] > path.length:
            r.fail(a["path"] + ".at", f"the herd and its trigger {num(a['lead'])} units before it lie on the line")
    stations = {s["at"]: s for s in route["stations"]}
    jeeps = 0
    for piece in route["setPieces"]:
        p, kind = piece["path"], piece["kind"]
        if kind in AT_CROSSING:
            c = crossings.get(piece["at"])
            if not c:
                r.fail(p + ".at", f"a {kind} belongs to a crossing: no crossing at {num(piece['at'])}")
            if kind == "jeep":
                jeeps += 1
                if jeeps > 1:
                    r.fail(p, "one pushed jeep a level: the collision script has one JeepPushScript")
                _trigger_ok(route, p, _jeep_trigger_at(route, c))
            continue
        if kind == "radio":
            if piece["at"] not in stations:
                r.fail(p + ".at", f"a radio stands at a station: no stop point at {num(piece['at'])}")
            continue
        lo, hi = _span(piece)
        if lo < 0 or hi > path.length:
            r.fail(p + ".at", f"lies off the line (0 to {num(path.length)})")
        if kind == "buggies":
            # The road lies well outside a branch, so only stations and crossings' roads stand in its way.
            _clear(route, p, lo, hi, piece["side"], piece["offset"], junctions=False)
            if not path.straight_between(lo, hi):
                r.fail(p, f"the buggies' road from {num(lo)} to {num(hi)} must lie beside one level straight piece")
            continue
        _clear(route, p, lo, hi, piece["side"], piece["offset"])
        if kind == "yard" and not path.straight_between(lo, hi):
            r.fail(p, f"the yard from {num(lo)} to {num(hi)} must lie beside one level straight piece")


def num(x):
    return rb.num(x)


def _clear(route, p, lo, hi, side, offset, junctions=True):
    """Refuses an extra on a station, a junction's stretch on its side or a crossing's road."""
    r = route["reader"]
    for s in route["stations"]:
        if s["at"] + rb.STOP_SPAN[0] - 20 < hi and lo < s["at"] + rb.STOP_SPAN[1] + 20 and (side != "right" or offset < 40):
            r.fail(p + ".at", f"on the station {s['name']}")
    for j in route["junctions"] if junctions else ():
        if j["at"] - rb.JUNCTION_LEAD - rb.BOARD_LEAD < hi and lo < j["at"] + j["length"] + 10 and side in (j["side"], "across"):
            r.fail(p + ".at", f"on the junction at {num(j['at'])}")
    for c in route["crossings"]:
        if c["at"] - 30 < hi and lo < c["at"] + 30:
            r.fail(p + ".at", f"on the crossing at {num(c['at'])}")


def _trigger_ok(route, p, at):
    for j in route["junctions"]:
        if j["take"] and j["at"] - 3 <= at <= j["at"] + j["length"] + 3:
            route["reader"].fail(p, f"its trigger at {num(at)} lies beside the taken branch {j['path']}")


def _zone_speed(route, at):
    zone = next((z for z in route["limits"] if z["from"] <= at <= z["to"]), None)
    return rb.UNITS_PER_S[zone["kmh"] if zone else 108]


def _jeep_trigger_at(route, c):
    lane = c["at"] + JEEP_LANE
    return lane - JEEP_LEAD_TIME * _zone_speed(route, lane)


def blocked(route, s, lat, radius):
    """Scenery keeps off the extras."""
    for a in route["animals"]:
        centre = 0 if a["side"] == "across" else (a["offset"] if a["side"] == "right" else -a["offset"])
        if abs(s - a["at"]) < HERD_REACH + radius and abs(lat - centre) < HERD_REACH + radius:
            return True
    for piece in route["setPieces"]:
        if piece["kind"] in ("windmill", "waterfall", "yard"):
            lo, hi = _span(piece)
            sign = 1 if piece["side"] == "right" else -1
            far = piece["offset"] + (piece["sidings"] * YARD_SPACING if piece["kind"] == "yard" else 20)
            if lo - radius < s < hi + radius and piece["offset"] - 20 - radius < lat * sign < far + radius:
                return True
        elif piece["kind"] == "buggies":
            sign = 1 if piece["side"] == "right" else -1
            if piece["at"] - 10 - radius < s < piece["at"] + piece["length"] + 10 + radius and abs(lat * sign - piece["offset"]) < 8 + radius:
                return True
        elif piece["kind"] == "jeep" and abs(s - (piece["at"] + JEEP_LANE)) < 6 + radius:
            return True
    return False


def _placed(path, s, lat, name, prefab=None, turn=0.0, up=-0.45):
    (x, y, z), yaw = rb.offset_point(path, s, lat, up)
    o = {"name": name, "transform": {"localPosition": rb.vec(x, y, z), "localEulerAngles": rb.vec(0, (math.degrees(yaw) + turn) % 360, 0)}}
    if prefab:
        o["prefab"] = f"prefabs/{prefab}.json"
    return o


def build(route, path, crossing_names, station_names):
    """Scene objects, track triggers, the DeerRunArray and the JeepPushScript of the route's extras."""
    objects, triggers, deer, jeep_script = [], [], [], None
    herds = []
    for k, a in enumerate(route["animals"], start=1):
        name = f"Herd{k}"
        if a["side"] == "across":
            lat, turn = 0.0, 90.0   # the herd's x axis across the line, walking left to right
        else:
            sign = 1 if a["side"] == "right" else -1
            lat, turn = sign * a["offset"], 90.0 if sign > 0 else 270.0
        herd = _placed(path, a["at"], lat, name, "deer_herd", turn)
        herd["transform"]["localScale"] = rb.vec(HERD_SCALE, HERD_SCALE, HERD_SCALE)
        herds.append(herd)
        deer += [f"Animals/{name}/Deer{d}" for d in (1, 2, 3)]
    if herds:
        # One array for the level: the first "Deer" trigger starts every herd, so only the earliest is laid.
        triggers.append(rb.trigger("Deer", "Deer", min(a["at"] - a["lead"] for a in route["animals"])))
    if herds:
        objects.append({"name": "Animals", "children": herds})

    pieces, counts = [], {}
    crossings = {c["at"]: (c, crossing_names[i]) for i, c in enumerate(route["crossings"])}
    for piece in route["setPieces"]:
        kind = piece["kind"]
        counts[kind] = counts.get(kind, 0) + 1
        n = counts[kind]
        sign = 1 if piece["side"] == "right" else -1
        if kind == "windmill":
            # Both face the line: a quarter turn right on its left side, left on its right.
            mill = _placed(path, piece["at"], sign * piece["offset"], f"Windmill{n}", "windmill", 90 if sign < 0 else 270)
            mill["transform"]["localScale"] = rb.vec(WINDMILL_SCALE, WINDMILL_SCALE, WINDMILL_SCALE)
            pieces.append(mill)
        elif kind == "waterfall":
            pieces.append(_placed(path, piece["at"], sign * piece["offset"], f"Waterfall{n}", "waterfall", 90 if sign < 0 else 270))
        elif kind == "radio":
            # On the platform's far side, facing the line (the platform lies on the right).
            o = _placed(path, piece["at"] - 40, 7.5, f"Radio{n}", "radio_set", 270, up=0.75)
            o["overrides"] = [{"component": "RadioSound", "fields": {"GameBGAudioSource": "GameMaster/Music"}}]
            pieces.append(o)
        elif kind == "heli":
            c, cname = crossings[piece["at"]]
            o = _placed(path, piece["at"], -30, f"Helicopter{n}", "helicopter", 0, up=10.517)
            o["components"] = [{"type": "HeliFollow", "fields": {"Enemycar": f"{cname}/Car1"}}]
            pieces.append(o)
        elif kind == "yard":
            pieces.append(_yard(path, piece, f"Yard{n}"))
        elif kind == "buggies":
            pieces.append(_buggies(path, piece, f"Buggies{n}"))
        elif kind == "jeep":
            c, _ = crossings[piece["at"]]
            pieces.append(_jeep(route, path, c, f"JeepCrossing{n}"))
            jeep_script = f"SetPieces/JeepCrossing{n}/PBuggy2"
            triggers.append(rb.trigger(f"PBuggy2Start{n}", "PBuggy2", _jeep_trigger_at(route, c)))
    if pieces:
        objects.append({"name": "SetPieces", "children": pieces})
    return objects, triggers, deer, jeep_script


def _jeep(route, path, c, name):
    """The pushed jeep's lane across the line just before a crossing's road.

    Its push speed is set so that a train at the zone's limit is past the lane, tail and all,
    JEEP_MARGIN s before the jeep's nose reaches the rails; a train that stops over the lane is hit."""
    lane = c["at"] + JEEP_LANE
    v = _zone_speed(route, lane)
    clear_at = (JEEP_LEAD_TIME * v + TRAIN_LENGTH) / v + JEEP_MARGIN
    speed = (-JEEP_REACH - JEEP_START) / clear_at
    o = _placed(path, lane, 0, name, up=0)
    o["children"] = [
        {"prefab": "prefabs/jeep_pushed.json", "name": "PBuggy2",
         "transform": {"localPosition": rb.vec(JEEP_START, -0.45, 0), "localEulerAngles": [0, 90, 0]},
         "overrides": [{"component": "JeepPush", "fields": {"Target1": f"SetPieces/{name}/Target", "speed": rb.num(speed)}}]},
        {"name": "Target", "transform": {"localPosition": rb.vec(JEEP_STOP + 4, -0.45, 0)}},
        {"name": "Stop", "tag": "Traffic", "transform": {"localPosition": rb.vec(JEEP_STOP, 0.8, 0)},
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 3, 5], "layer": "Trigger"}}]},
        {"name": "Track", "transform": {"localPosition": rb.vec((JEEP_START + JEEP_STOP) / 2, -0.43, 0)},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["track_ballast"], "castShadows": False}}]}]
    o["children"][-1]["transform"]["localScale"] = rb.vec(JEEP_STOP - JEEP_START + 8, 0.04, 3.2)
    return o


def _yard(path, piece, name):
    """Sidings beside the line with wagons that slide into place as the level starts."""
    sign = 1 if piece["side"] == "right" else -1
    length = piece["wagons"] * WAGON_LENGTH + 40
    o = _placed(path, piece["at"], 0, name, up=0)
    kids = []
    for k in range(piece["sidings"]):
        lat = sign * (piece["offset"] + k * YARD_SPACING)
        siding = {"name": f"Siding{k + 1}", "transform": {"localPosition": rb.vec(lat, 0, 0)}, "children": [
            {"name": "Ballast", "transform": {"localPosition": rb.vec(0, -0.4, length / 2), "localScale": rb.vec(4.2, 0.1, length)},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["track_ballast"], "castShadows": False}}]}] + [
            {"name": f"Rail{side}", "transform": {"localPosition": rb.vec(x, -0.25, length / 2), "localScale": rb.vec(0.12, 0.2, length)},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["rail_steel"]}}]}
            for side, x in (("L", -0.75), ("R", 0.75))]}
        for w in range(piece["wagons"] - (k % 2)):
            # Each wagon rolls 3 units up to its place, the cut closing toward the yard's far end.
            z = 20 + w * WAGON_LENGTH + WAGON_LENGTH / 2
            siding["children"].append({"name": f"Target{w + 1}", "transform": {"localPosition": rb.vec(0, -0.35, z)}})
            siding["children"].append({"prefab": "prefabs/yard_wagon.json", "name": f"Wagon{w + 1}",
                                       "transform": {"localPosition": rb.vec(0, -0.35, z - 3)},
                                       "overrides": [{"component": "WagonAnim", "fields": {
                                           "Target1": f"SetPieces/{name}/Siding{k + 1}/Target{w + 1}"}}]})
        kids.append(siding)
    kids.append({"prefab": "prefabs/track_buffer_stop.json", "name": "BufferStop",
                 "transform": {"localPosition": rb.vec(sign * piece["offset"], 0, length - 4)}})
    o["children"] = kids
    return o


def _buggies(path, piece, name):
    """A road beside the line that two buggies drive up and down on the navigation mesh.

    Each buggy's FollowNav chain is the road's far end, then its near end; a marker
    (AiWayPointIncrement) sits on each end of its lane, so arriving moves it on, and after the
    near end it halts. A LampBlinker (started as the level loads) flips the starter object every BUGGY_RESTART s; each time the
    starter comes on, its InvokeEventsOnEnable calls CarSpeed on both buggies, which sets them off
    (FollowNav zeroes the agents' speed when it starts) and sends halted ones round again."""
    sign = 1 if piece["side"] == "right" else -1
    length = piece["length"]
    o = _placed(path, piece["at"], sign * piece["offset"], name, up=-0.45)
    # The surface keeps the road's size; its drawn box is a child scaled to it.
    size = rb.vec(9, 0.2, length + 8)
    road = {"name": "Road", "transform": {"localPosition": rb.vec(0, -0.1, length / 2)},
            "components": [{"type": "NavSurface", "fields": {"size": size}}],
            "children": [{"name": "Surface", "transform": {"localScale": size}, "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["road_asphalt"], "castShadows": False}}]}]}
    kids, calls = [road], []
    for k, (lane, tag) in enumerate(zip(BUGGY_LANES, BUGGY_TAGS), start=1):
        bname = f"Buggy{k}"
        ends = (("Far", length - 2), ("Near", 6.0))
        chain = {"name": f"Chain{k}", "children": [
            {"name": f"W{w}{end}", "transform": {"localPosition": rb.vec(lane, 0, z)}} for w, (end, z) in enumerate(ends)]}
        markers = [{"name": f"Marker{k}{end}", "transform": {"localPosition": rb.vec(lane, 0.8, z)}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2.5, 2, 3], "layer": "Trigger"}},
            {"type": "AiWayPointIncrement"}]} for end, z in ends]
        kids += [chain] + markers
        kids.append({"prefab": "prefabs/nav_buggy.json", "name": bname, "tag": tag,
                     "transform": {"localPosition": rb.vec(lane, 0, 14 + 6 * k)},
                     "overrides": [{"component": "FollowNav", "fields": {"PathGroup": f"SetPieces/{name}/Chain{k}"}}]})
        calls.append({"target": f"SetPieces/{name}/{bname}", "component": "PassangerBuggy1Move", "operation": "CarSpeed"})
    kids.append({"name": "Starter", "active": False, "components": [
        {"type": "InvokeEventsOnEnable", "fields": {"eventsOnEnable": calls}}]})
    clock = f"SetPieces/{name}/StarterClock"
    kids.append({"name": "StarterClock", "components": [
        {"type": "LampBlinker", "fields": {"Period": rb.num(BUGGY_RESTART), "Lamp": f"SetPieces/{name}/Starter"}},
        {"type": "InvokeEventsOnEnable", "fields": {"eventsOnEnable": [
            {"target": clock, "component": "LampBlinker", "operation": "Start"}]}}]})
    o["children"] = kids
    return o
