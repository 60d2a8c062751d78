#!/usr/bin/env python3
"""Writes the prefabs of the extras the route generator puts along the line: the pushed jeep,
the helicopter, the yard wagon, the radio set and the navigation buggy (assets/prefabs/<name>.json).

Edit this script and run it (python3 tools/content/line_extras.py) rather than editing the
prefabs by hand. Each model faces local +z with its base at y 0."""
import json, os, sys

A = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')


def mr(mesh, mat):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [mat]}}


def obj(name, pos=None, scale=None, comps=None, children=None, euler=None, active=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["localPosition"] = pos
    if euler is not None:
        t["localEulerAngles"] = euler
    if scale is not None:
        t["localScale"] = scale
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def part(name, mesh, mat, pos, scale, euler=None):
    return obj(name, pos=pos, scale=scale, euler=euler, comps=[mr(mesh, mat)])


def wheels(xs, zs, y, r, width):
    return [part(f"Wheel{'F' if z > 0 else 'R'}{'L' if x < 0 else 'R'}", "cylinder", "road_tyre",
                 [x, y, z], [r * 2, width / 2, r * 2], euler=[0, 0, 90]) for z in zs for x in xs]


def jeep():
    # A broken-down jeep pushed over the line by its driver. Dynamic body without gravity: the
    # jeep's behaviour moves it, the train's contact reports the accident. Its lights say whether
    # the way is still blocked (red) or clear again (green).
    figure = obj("Pusher", pos=[0, 0, -2.6], comps=[
        {"type": "Animator", "fields": {"parameters": [{"name": "IdleAnim"}]}},
        {"type": "JeepPushCharacter", "fields": {"JeepPushScript": "Jeep"}}], children=[
        part("Legs", "box", "figure_trousers_khaki", [0, 0.45, 0], [0.36, 0.9, 0.24]),
        part("Torso", "box", "figure_shirt_red", [0, 1.2, 0.15], [0.46, 0.62, 0.28], euler=[20, 0, 0]),
        part("Head", "sphere", "figure_skin_medium", [0, 1.68, 0.32], [0.24, 0.26, 0.24]),
        part("Arms", "box", "figure_shirt_red", [0, 1.3, 0.55], [0.6, 0.12, 0.5], euler=[-10, 0, 0])])
    body = [part("Chassis", "box", "train_green", [0, 0.75, 0], [1.8, 0.6, 3.8]),
            part("Bonnet", "box", "train_green", [0, 1.15, 1.15], [1.7, 0.3, 1.4]),
            part("Windscreen", "box", "road_glass", [0, 1.55, 0.4], [1.6, 0.55, 0.08], euler=[-10, 0, 0]),
            part("RollBar", "box", "train_black", [0, 1.65, -0.6], [1.7, 0.1, 0.1]),
            part("Spare", "cylinder", "road_tyre", [0, 0.95, -2.0], [0.7, 0.12, 0.7], euler=[90, 0, 0])]
    lamps = [obj("RedLight", pos=[0, 2.0, -0.6], children=[part("Lamp", "sphere", "board_red", [0, 0, 0], [0.3, 0.3, 0.3])]),
             obj("GreenLight", pos=[0, 2.0, -0.6], active=False,
                 children=[part("Lamp", "sphere", "train_green", [0, 0, 0], [0.3, 0.3, 0.3])])]
    root = obj("Jeep", tag="trafficCar", comps=[
        {"type": "Rigidbody", "fields": {"mass": 900, "useGravity": False, "freezeRotation": True}},
        {"type": "BoxCollider", "fields": {"size": [1.9, 1.6, 3.9], "center": [0, 0.95, 0], "layer": "Car"}},
        {"type": "JeepPush", "enabled": False, "fields": {"speed": 1, "RedLight": "Jeep/RedLight", "GreenLight": "Jeep/GreenLight"}}],
        children=body + wheels([-0.95, 0.95], [1.25, -1.25], 0.4, 0.4, 0.3) + lamps + [figure])
    return root


def helicopter():
    # Its rotor turns about local y (Rotation2), the tail rotor about local x is left still.
    rotor = obj("Rotor", pos=[0, 2.5, 0], comps=[{"type": "Rotation2", "fields": {"var": 2}}], children=[
        part("BladeA", "box", "train_black", [0, 0, 0], [0.3, 0.05, 11]),
        part("BladeB", "box", "train_black", [0, 0, 0], [11, 0.05, 0.3]),
        part("Hub", "cylinder", "station_steel", [0, -0.15, 0], [0.4, 0.2, 0.4])])
    # HeliFollow holds the root at its hover height; the model hangs below it and is drawn larger
    # than life so that it reads from the cab beside the car it follows, not as a speck overhead.
    return obj("Helicopter", children=[obj("Model", pos=[0, -3.0, 0], scale=[1.6, 1.6, 1.6], children=[
        part("Cabin", "sphere", "train_yellow", [0, 1.3, 0.4], [2.4, 2.2, 3.6]),
        part("Glass", "sphere", "road_glass", [0, 1.5, 1.5], [1.8, 1.4, 1.4]),
        part("Boom", "box", "train_yellow", [0, 1.5, -3.2], [0.4, 0.4, 4.4]),
        part("Fin", "box", "train_yellow", [0, 2.1, -5.2], [0.12, 1.2, 0.7]),
        part("TailRotor", "box", "train_black", [0.25, 2.2, -5.2], [0.05, 1.8, 0.2]),
        part("SkidL", "box", "station_steel", [-0.9, 0.05, 0.3], [0.1, 0.1, 3.2]),
        part("SkidR", "box", "station_steel", [0.9, 0.05, 0.3], [0.1, 0.1, 3.2]),
        part("Mast", "cylinder", "station_steel", [0, 2.3, 0], [0.2, 0.3, 0.2]), rotor])])


def wagon():
    # An open goods wagon on the yard's sidings; WagonAnim's target is set by the level.
    return obj("Wagon", comps=[{"type": "WagonAnim", "fields": {"speed": 2}}], children=[
        part("Underframe", "box", "train_black", [0, 0.75, 0], [2.6, 0.3, 11]),
        part("Body", "box", "train_wagon", [0, 1.75, 0], [2.8, 1.7, 10.6]),
        part("Ribs", "box", "train_wagon_ribs", [0, 1.75, 0], [2.9, 1.5, 10]),
        part("Load", "box", "scenery_outback", [0, 2.55, 0], [2.5, 0.3, 10.2]),
        part("BogieFront", "box", "train_dark", [0, 0.4, 3.6], [2.2, 0.5, 2.6]),
        part("BogieRear", "box", "train_dark", [0, 0.4, -3.6], [2.2, 0.5, 2.6])])


def radio():
    # A station radio on a stand: its own sound source plays the playlist when tuned.
    return obj("Radio", comps=[
        {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.6}},
        {"type": "RadioSound", "fields": {"_clips": ["menu_theme", "garage_theme"]}}], children=[
        part("Stand", "box", "station_wood", [0, 0.45, 0], [0.6, 0.9, 0.5]),
        part("Case", "box", "train_maroon", [0, 1.1, 0], [0.7, 0.4, 0.3]),
        part("Speaker", "cylinder", "board_black", [-0.15, 1.1, 0.16], [0.26, 0.02, 0.26], euler=[90, 0, 0]),
        part("Dial", "box", "board_amber", [0.2, 1.15, 0.16], [0.2, 0.1, 0.02]),
        part("Aerial", "cylinder", "station_steel", [0.25, 1.55, 0], [0.03, 0.3, 0.03], euler=[0, 0, -20])])


def buggy():
    # A small open buggy that drives a waypoint chain on the level's navigation road. FollowNav
    # steers it (its markers move it on); PassangerBuggy1Move spins the wheels and gives the agent
    # its speed (CarSpeed). Each wheel spins on a pivot whose x axis is the axle.
    wheel_parts = []
    for z in (1.0, -1.0):
        for x in (-0.8, 0.8):
            name = f"Wheel{'F' if z > 0 else 'R'}{'L' if x < 0 else 'R'}"
            wheel_parts.append(obj(name, pos=[x, 0.38, z], children=[
                part("Tyre", "cylinder", "road_tyre", [0, 0, 0], [0.76, 0.14, 0.76], euler=[0, 0, 90]),
                part("Hub", "box", "station_steel", [0, 0, 0], [0.3, 0.5, 0.12])]))
    body = [part("Tub", "box", "train_yellow", [0, 0.7, 0], [1.5, 0.5, 2.9]),
            part("Nose", "box", "train_yellow", [0, 0.85, 1.2], [1.4, 0.3, 0.6]),
            part("Seat", "box", "train_black", [0, 1.05, -0.3], [1.2, 0.35, 0.6]),
            part("Driver", "box", "figure_shirt_red", [-0.3, 1.45, -0.25], [0.4, 0.55, 0.3]),
            part("Head", "sphere", "figure_skin_medium", [-0.3, 1.9, -0.25], [0.24, 0.26, 0.24]),
            part("RollBar", "box", "station_steel", [0, 1.55, -0.75], [1.4, 0.08, 0.08]),
            part("Lamp", "sphere", "train_headlight", [0, 0.95, 1.5], [0.22, 0.22, 0.1])]
    return obj("Buggy", tag="PBuggy1", comps=[
        {"type": "NavAgent", "fields": {"speed": 0, "acceleration": 8, "angularSpeed": 240}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "BoxCollider", "fields": {"size": [1.6, 1.2, 3.0], "center": [0, 0.8, 0], "layer": "Car"}},
        {"type": "FollowNav"},
        {"type": "PassangerBuggy1Move", "fields": {
            "Wheel_RR": "Buggy/WheelRR", "Wheel_RL": "Buggy/WheelRL", "Wheel_FR": "Buggy/WheelFR", "Wheel_FL": "Buggy/WheelFL"}}],
        children=body + wheel_parts)


for name, root in (("jeep_pushed", jeep()), ("helicopter", helicopter()), ("yard_wagon", wagon()), ("radio_set", radio()),
                   ("nav_buggy", buggy())):
    with open(os.path.join(A, "prefabs", f"{name}.json"), "w") as f:
        f.write(json.dumps({"objects": [root]}, indent=1) + "\n")
