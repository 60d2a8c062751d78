#!/usr/bin/env python3
"""Writes the passenger figure prefabs, their way point and their materials.

The figures are generated: edit this script and run it (python3 tools/content/passenger_figures.py)
rather than editing assets/prefabs/passenger_*.json by hand."""
import json, os, sys
# Default: the assets folder of the checkout this script lives in.
A = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
mats = {
 'figure_skin_light': '#E9C6A2', 'figure_skin_medium': '#C38D5F', 'figure_skin_dark': '#7E5236',
 'figure_hair_black': '#1F1B18', 'figure_hair_brown': '#5B3920', 'figure_hair_grey': '#9A9894',
 'figure_shirt_red': '#B5392F', 'figure_shirt_blue': '#2F5F9F', 'figure_shirt_green': '#3D7A4B', 'figure_shirt_yellow': '#D7A62F',
 'figure_trousers_navy': '#262F49', 'figure_trousers_grey': '#5D5F66', 'figure_trousers_khaki': '#8E7D58',
 'figure_shoe': '#2A2421', 'figure_bag': '#6B4A2E',
}
for k, c in mats.items():
    with open(f'{A}/materials/{k}.json', 'w') as f: f.write(json.dumps({"color": c}) + "\n")

def mr(mesh, mat): return {"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [mat]}}
def obj(name, pos=None, scale=None, comps=None, children=None, euler=None):
    o = {"name": name}
    t = {}
    if pos is not None: t["localPosition"] = pos
    if euler is not None: t["localEulerAngles"] = euler
    if scale is not None: t["localScale"] = scale
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o
def poses(blend, lst): return {"type": "AnimatorPoses", "fields": {"blendSpeed": blend, "poses": lst}}

def look(skin, hair, shirt, trousers, extra=None, coat=False):
    # Feet at y 0, facing +z. Each limb's object is its joint; the meshes hang below it.
    def leg(side, phase):
        x = -0.11 if side == 'L' else 0.11
        knee = obj("Knee", pos=[0, -0.45, 0], comps=[poses(5, [
            {"parameter": "Walk", "euler": [14, 0, 0], "swingAxis": [1, 0, 0], "swingAmplitude": 14, "swingFrequency": 1.7, "swingPhase": phase + 90},
            {"parameter": "ChangetoSit", "euler": [10, 0, 0], "swingAxis": [1, 0, 0], "swingAmplitude": 8, "swingFrequency": 1.2, "swingPhase": phase + 90},
            {"parameter": "ExitToStand", "euler": [45, 0, 0]},
            {"parameter": "Sit", "euler": [90, 0, 0]}])],
            children=[obj("Shin", pos=[0, -0.22, 0], scale=[0.13, 0.22, 0.13], comps=[mr("capsule", trousers)]),
                      obj("Shoe", pos=[0, -0.44, 0.05], scale=[0.12, 0.08, 0.25], comps=[mr("box", "figure_shoe")])])
        return obj("Leg" + side, pos=[x, 0.92, 0], comps=[poses(5, [
            {"parameter": "Walk", "swingAxis": [1, 0, 0], "swingAmplitude": 26, "swingFrequency": 1.7, "swingPhase": phase},
            {"parameter": "ChangetoSit", "euler": [-15, 0, 0], "swingAxis": [1, 0, 0], "swingAmplitude": 14, "swingFrequency": 1.2, "swingPhase": phase},
            {"parameter": "ExitToStand", "euler": [-45, 0, 0]},
            {"parameter": "Sit", "euler": [-90, 0, 0]}])],
            children=[obj("Thigh", pos=[0, -0.23, 0], scale=[0.16, 0.24, 0.16], comps=[mr("capsule", trousers)]), knee])
    def arm(side, phase):
        x = -0.27 if side == 'L' else 0.27
        return obj("Arm" + side, pos=[x, 1.44, 0], euler=[0, 0, 6 if side == 'R' else -6], comps=[poses(5, [
            {"parameter": "Walk", "swingAxis": [1, 0, 0], "swingAmplitude": 22, "swingFrequency": 1.7, "swingPhase": phase},
            {"parameter": "ChangetoSit", "swingAxis": [1, 0, 0], "swingAmplitude": 10, "swingFrequency": 1.2, "swingPhase": phase},
            {"parameter": "ExitToStand", "euler": [-25, 0, 0]},
            {"parameter": "Sit", "euler": [-45, 0, 0]}])],
            children=[obj("Sleeve", pos=[0, -0.28, 0], scale=[0.11, 0.29, 0.11], comps=[mr("capsule", shirt)]),
                      obj("Hand", pos=[0, -0.6, 0], scale=[0.1, 0.1, 0.1], comps=[mr("sphere", skin)])])
    torso_h = 0.78 if coat else 0.58
    kids = [
        obj("Torso", pos=[0, 1.5 - torso_h / 2, 0], scale=[0.44, torso_h, 0.25], comps=[mr("box", shirt)]),
        obj("Hips", pos=[0, 0.93, 0], scale=[0.38, 0.14, 0.23], comps=[mr("box", trousers)]),
        obj("Neck", pos=[0, 1.55, 0], scale=[0.09, 0.06, 0.09], comps=[mr("capsule", skin)]),
        obj("Head", pos=[0, 1.71, 0.01], scale=[0.22, 0.26, 0.23], comps=[mr("sphere", skin)]),
        obj("Hair", pos=[0, 1.78, -0.02], scale=[0.235, 0.17, 0.24], comps=[mr("sphere", hair)]),
        obj("Nose", pos=[0, 1.7, 0.12], scale=[0.035, 0.05, 0.04], comps=[mr("box", skin)]),
        arm('L', 180), arm('R', 0), leg('L', 0), leg('R', 180)]
    if extra: kids += extra
    # The whole body drops onto the seat when sitting, and half way while standing up.
    return obj("Model", comps=[poses(4, [{"parameter": "Sit", "position": [0, -0.45, -0.05]},
                                          {"parameter": "ExitToStand", "position": [0, -0.22, 0]},
                                          {"parameter": "Walk", "position": [0, 0.02, 0]}])], children=[obj("Body", children=kids)])

looks = {
  1: look("figure_skin_light", "figure_hair_brown", "figure_shirt_blue", "figure_trousers_navy"),
  2: look("figure_skin_medium", "figure_hair_black", "figure_shirt_red", "figure_trousers_grey", coat=True),
  3: look("figure_skin_dark", "figure_hair_black", "figure_shirt_yellow", "figure_trousers_khaki",
          extra=[obj("Bag", pos=[0, 1.2, -0.2], scale=[0.32, 0.38, 0.14], comps=[mr("box", "figure_bag")])]),
  4: look("figure_skin_light", "figure_hair_grey", "figure_shirt_green", "figure_trousers_navy", coat=True),
}
for n, m in looks.items():
    with open(f'{A}/prefabs/passenger_look_{n}.json', 'w') as f: json.dump({"objects": [m]}, f, indent=1); f.write("\n")

# The walking body: the instance adds its behaviour (Character<K>Enter / Character<K>Exit), its tag and a look.
ALL = [{"name": "Idle", "bool": True}, {"name": "Walk"}, {"name": "ChangetoSit"}, {"name": "ExitToStand"}, {"name": "Sit"}]
def figure(name, tag, sit):
    return {"objects": [{"name": name, "tag": tag, "components": [
        {"type": "Animator", "fields": {"parameters": ALL if not sit else [dict(p, bool=(p["name"] == "Sit")) for p in ALL]}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "BoxCollider", "fields": {"size": [0.45, 1.7, 0.45], "center": [0, 0.85, 0]}}]}]}
with open(f'{A}/prefabs/passenger_enter.json', 'w') as f:
    json.dump(figure("PassengerEnter", "PassangerEnter1", False), f, indent=1); f.write("\n")
with open(f'{A}/prefabs/passenger_exit.json', 'w') as f:
    json.dump(figure("PassengerExit", "PassangerExit1", True), f, indent=1); f.write("\n")
# A figure that only stands or sits (the waiting crowd): an animator and a look, no walking.
with open(f'{A}/prefabs/passenger_static.json', 'w') as f:
    json.dump({"objects": [{"name": "PassengerStatic", "components": [
        {"type": "Animator", "fields": {"parameters": ALL}}]}]}, f, indent=1); f.write("\n")
with open(f'{A}/prefabs/passenger_waypoint.json', 'w') as f:
    json.dump({"objects": [{"name": "PassengerWaypoint", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.6, 2, 0.6], "center": [0, 1, 0]}}]}]}, f, indent=1); f.write("\n")
