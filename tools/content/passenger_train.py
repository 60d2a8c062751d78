#!/usr/bin/env python3
"""Writes the passenger train prefab, its materials, textures and meshes.

The prefab is generated: edit this script and run it (python3 tools/content/passenger_train.py)
rather than editing assets/prefabs/passenger_train.json by hand."""
import json, os, sys

# Default: the assets folder of the checkout this script lives in.
A = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

def write(rel, obj, compact=False):
    path = os.path.join(A, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            f.write(json.dumps(obj) + "\n")
        else:
            f.write(dumps(obj) + "\n")

def dumps(o, ind=0):
    # Compact leaves, one object per line for readability of big prefabs.
    pad = "  " * ind
    if isinstance(o, dict):
        if all(not isinstance(v, (dict, list)) or (isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v)) for v in o.values()) and len(json.dumps(o)) < 150:
            return json.dumps(o)
        if "children" not in o and "objects" not in o and "components" not in o and len(json.dumps(o)) < 160:
            return json.dumps(o)
        items = []
        for k, v in o.items():
            items.append(pad + "  " + json.dumps(k) + ": " + dumps(v, ind + 1))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list):
        if all(not isinstance(x, (dict, list)) for x in o) or len(json.dumps(o)) < 150:
            return json.dumps(o)
        return "[\n" + ",\n".join(pad + "  " + dumps(x, ind + 1) for x in o) + "\n" + pad + "]"
    return json.dumps(o)

# ---------------------------------------------------------------- assets
MATS = {
    "train_white": {"color": "#EDEDE8", "floats": {"_Glossiness": 0.5}},
    "train_cream": {"color": "#EBDDB4", "floats": {"_Glossiness": 0.4}},
    "train_green": {"color": "#1E7A46", "floats": {"_Glossiness": 0.5}},
    "train_yellow": {"color": "#F2C12E", "floats": {"_Glossiness": 0.5}},
    "train_orange": {"color": "#E8731C", "floats": {"_Glossiness": 0.5}},
    "train_silver": {"color": "#B9BEC4", "floats": {"_Glossiness": 0.7, "_Metallic": 0.6}},
    "train_navy": {"color": "#1C2E5A", "floats": {"_Glossiness": 0.5}},
    "train_maroon": {"color": "#6E1F2B", "floats": {"_Glossiness": 0.5}},
    "train_black": {"color": "#1D1F22", "floats": {"_Glossiness": 0.3}},
    "train_dark": {"color": "#3A3D42", "floats": {"_Glossiness": 0.2}},
    "train_roof": {"color": "#8A8E93", "floats": {"_Glossiness": 0.3}},
    "train_car_body": {"color": "#D9DCDF", "floats": {"_Glossiness": 0.5}},
    "train_glass": {"color": "#22364A", "floats": {"_Glossiness": 0.9}},
    "train_windows": {"mainTexture": "train_windows", "mainTextureScale": [5, 1], "floats": {"_Glossiness": 0.8}},
    "train_car_windows": {"mainTexture": "train_windows", "mainTextureScale": [7, 1], "floats": {"_Glossiness": 0.8}},
    "train_door": {"mainTexture": "train_door", "floats": {"_Glossiness": 0.5}},
    "train_doorway": {"color": "#2A2622"},
    "train_wheel": {"mainTexture": "train_wheel", "floats": {"_Glossiness": 0.6, "_Metallic": 0.8}},
    "train_headlight": {"color": "#FFF7D6", "emissionColor": "#FFF0B8"},
    "train_taillight": {"color": "#C8141E", "emissionColor": "#B01018"},
    "train_bellows": {"color": "#2B2B2B", "floats": {"_Glossiness": 0.1}},
    "train_seat": {"color": "#3F5A7A"},
    "train_skin": {"color": "#D8A27E"},
    "train_uniform": {"color": "#27344F"},
    "train_desk": {"color": "#4A4F57", "floats": {"_Glossiness": 0.3}},
    "train_gauge": {"color": "#141414", "emissionColor": "#2FA84A"},
}
TEXTURES = {
    # Glass panes with narrow pillars: one box with this texture is a row of windows.
    "train_windows": {"width": 64, "height": 8, "pattern": "stripes",
                      "colors": ["#5A5E64", "#22364A", "#22364A", "#22364A", "#22364A", "#22364A", "#2C4560", "#5A5E64"]},
    # A bright bar across the wheel's face shows it turning.
    "train_wheel": {"width": 32, "height": 32, "pattern": "stripes",
                    "colors": ["#2E2F31", "#2E2F31", "#A8AAAD", "#2E2F31", "#2E2F31"]},
    # Door leaf: window in the upper half.
    "train_door": {"width": 8, "height": 32, "pattern": "stripes", "vertical": True,
                   "colors": ["#C9CDD1", "#C9CDD1", "#C9CDD1", "#C9CDD1", "#C9CDD1", "#22364A", "#22364A", "#C9CDD1"]},
}
MESHES = {
    "train_wheel": {"primitive": "cylinder", "radius": 0.45, "height": 0.14, "segments": 18},
}

# ---------------------------------------------------------------- helpers
def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None, tag=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    t = {}
    if pos is not None: t["localPosition"] = [round(v, 4) for v in pos]
    if rot is not None: t["localEulerAngles"] = rot
    if scale is not None: t["localScale"] = [round(v, 4) for v in scale]
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def mr(mesh, mat, shadows=True):
    f = {"mesh": mesh, "materials": [mat]}
    if not shadows: f["castShadows"] = False
    return {"type": "MeshRenderer", "fields": f}

def box(name, pos, size, mat, rot=None, shadows=True, **kw):
    return obj(name, pos, rot, size, [mr("box", mat, shadows)], **kw)

RAIL_TOP = 0.31          # sleeper 0.16 + rail 0.15 above the spline
WHEEL_R = 0.45
AXLE_Y = RAIL_TOP + WHEEL_R
HALF_GAUGE = 0.75

wheel_refs = []

def wheelset(prefix, name, z):
    wheel_refs.append(prefix + "/" + name)
    # The set turns about its own x axis; the discs lie across it.
    return obj(name, [0, AXLE_Y, z], children=[
        obj("WheelL", [-HALF_GAUGE, 0, 0], [0, 0, 90], comps=[mr("train_wheel", "train_wheel", False)]),
        obj("WheelR", [HALF_GAUGE, 0, 0], [0, 0, 90], comps=[mr("train_wheel", "train_wheel", False)]),
    ])

def bogie(prefix, name, z):
    p = prefix + "/" + name
    return obj(name, [0, 0, z], children=[
        box("Frame", [0, AXLE_Y + 0.1, 0], [2.0, 0.32, 3.1], "train_dark"),
        box("Springs", [0, AXLE_Y + 0.35, 0], [2.3, 0.2, 1.0], "train_black", shadows=False),
        wheelset(p, "Wheelset1", 1.1),
        wheelset(p, "Wheelset2", -1.1),
    ])

def coupler(name, z, sign):
    return obj(name, [0, 1.15, z], children=[
        box("Beam", [0, 0, 0], [2.6, 0.35, 0.2], "train_black"),
        box("Hook", [0, 0, sign * 0.3], [0.3, 0.25, 0.5], "train_dark", shadows=False),
    ])

ANIM = {"type": "Animator", "fields": {"parameters": [
    {"name": "DoorOpen", "type": "Bool", "bool": False},
    {"name": "DoorClosed", "type": "Bool", "bool": False}]}}

# ---------------------------------------------------------------- locomotive
BODY_Y0, BODY_Y1 = 1.3, 4.0
BODY_H = BODY_Y1 - BODY_Y0
BODY_YC = (BODY_Y0 + BODY_Y1) / 2
W = 2.9
LOCO_REAR, CAB_BACK, LOCO_FRONT = -7.5, 4.5, 7.3

# Eight selectable liveries: colours, stripe, roof and nose shapes.
LIVERIES = [
    dict(main="train_red", accent="train_white", stripe="single", roof="flat", nose="flat"),
    dict(main="train_blue", accent="train_yellow", stripe="single", roof="round", nose="sloped"),
    dict(main="train_green", accent="train_cream", stripe="double", roof="units", nose="flat"),
    dict(main="train_yellow", accent="train_black", stripe="double", roof="flat", nose="sloped"),
    dict(main="train_silver", accent="train_red", stripe="single", roof="round", nose="bullet"),
    dict(main="train_navy", accent="train_orange", stripe="band", roof="units", nose="sloped"),
    dict(main="train_maroon", accent="train_cream", stripe="band", roof="flat", nose="flat"),
    dict(main="train_white", accent="train_blue", stripe="double", roof="round", nose="bullet"),
]

def stripes(kind, accent, zc, length):
    if kind == "single":
        return [box("Stripe", [0, 2.35, zc], [W + 0.04, 0.22, length], accent, shadows=False)]
    if kind == "double":
        return [box("StripeHigh", [0, 2.5, zc], [W + 0.04, 0.14, length], accent, shadows=False),
                box("StripeLow", [0, 2.15, zc], [W + 0.04, 0.14, length], accent, shadows=False)]
    return [box("Band", [0, 1.75, zc], [W + 0.04, 0.7, length], accent, shadows=False)]

def roof(kind, zc, length):
    out = []
    if kind == "flat":
        out.append(box("Roof", [0, BODY_Y1 + 0.06, zc], [W + 0.1, 0.12, length + 0.1], "train_roof"))
    elif kind == "round":
        # A flattened cylinder lying along the body: an arched roof.
        out.append(obj("Roof", [0, BODY_Y1 - 0.02, zc], [90, 0, 0], [W, length / 2, 0.7],
                       [mr("cylinder", "train_roof")]))
    else:
        out.append(box("Roof", [0, BODY_Y1 + 0.06, zc], [W + 0.1, 0.12, length + 0.1], "train_roof"))
        out.append(box("Units", [0, BODY_Y1 + 0.3, zc - 1.5], [1.6, 0.4, 4.5], "train_dark"))
    return out

def loco_body(i, lv):
    zc, length = (LOCO_REAR + CAB_BACK) / 2, CAB_BACK - LOCO_REAR
    ch = [box("Shell", [0, BODY_YC, zc], [W, BODY_H, length], lv["main"])]
    ch += stripes(lv["stripe"], lv["accent"], zc, length)
    ch += roof(lv["roof"], zc, length)
    return obj("Body%d" % i, active=False, children=ch)

def loco_cab(i, lv):
    zc, length = (CAB_BACK + LOCO_FRONT) / 2, LOCO_FRONT - CAB_BACK
    ch = [box("Shell", [0, BODY_YC, zc], [W, BODY_H, length], lv["main"])]
    # Stopped short of the cab front so the two faces do not fight.
    ch += stripes(lv["stripe"], lv["accent"], zc - 0.02, length - 0.04)
    nose = lv["nose"]
    if nose == "flat":
        ch.append(box("Nose", [0, 1.75, LOCO_FRONT + 0.2], [W, 0.9, 0.4], lv["accent"]))
    elif nose == "sloped":
        ch.append(box("Nose", [0, 1.95, LOCO_FRONT + 0.25], [W, 1.3, 0.9], lv["main"], rot=[-30, 0, 0]))
        ch.append(box("Skirt", [0, 1.35, LOCO_FRONT + 0.45], [W - 0.2, 0.3, 0.5], lv["accent"]))
    else:
        ch.append(obj("Nose", [0, 2.1, LOCO_FRONT], scale=[W, 1.6, 1.8], comps=[mr("sphere", lv["main"])]))
    ch += roof("flat" if lv["roof"] == "units" else lv["roof"], zc, length)
    return obj("Cab%d" % i, active=False, children=ch)

def door_leaf(name, x, z, w, h, yc, slide):
    # A plug door: out a little, then along the side; rest is the closed door.
    o = box(name, [x, yc, z], [0.05, h, w], "train_door", shadows=False)
    o["components"].insert(0, {"type": "AnimatorPoses", "fields": {"blendSpeed": 1.5, "poses": [
        {"parameter": "DoorOpen", "position": [0.06 if x > 0 else -0.06, 0, slide]}, {"parameter": "DoorClosed"}]}})
    return o

def locomotive():
    global wheel_refs
    wheel_refs = []
    P = "Train"
    # The cab view hides the direct children of Outside; the bodies sit one
    # level further down so showing them again keeps only the selected one.
    outside = obj("Outside", comps=[{"type": "TrainEngFalseOncabinCam"}], children=[
        obj("Bodies", children=[loco_body(i, lv) for i, lv in enumerate(LIVERIES)]),
        obj("Cabs", children=[loco_cab(i, lv) for i, lv in enumerate(LIVERIES)]),
        box("Underframe", [0, 1.18, 0], [W - 0.1, 0.3, LOCO_FRONT - LOCO_REAR], "train_black"),
        box("Tanks", [0, 0.95, 0], [2.2, 0.5, 4.0], "train_dark", shadows=False),
        box("SideWindows", [0, 3.2, -1.8], [W + 0.06, 0.7, 9.5], "train_windows", shadows=False),
        box("CabSideWindows", [0, 3.25, 6.35], [W + 0.06, 0.7, 1.1], "train_glass", shadows=False),
        box("Windscreen", [0, 3.3, LOCO_FRONT + 0.02], [2.5, 0.8, 0.06], "train_glass", shadows=False),
        box("HeadlightL", [-0.9, 3.85, LOCO_FRONT + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        box("HeadlightR", [0.9, 3.85, LOCO_FRONT + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
        box("TailLights", [0, 1.6, LOCO_REAR - 0.03], [2.4, 0.14, 0.06], "train_taillight", shadows=False),
        obj("Headlight", [0, 3.6, LOCO_FRONT + 0.3], comps=[{"type": "Light", "fields": {
            "type": "Spot", "color": "#FFF0C8", "intensity": 1.5, "range": 45, "spotAngle": 40}}]),
        obj("Bogies", children=[bogie(P + "/Outside/Bogies", "Front", 4.6), bogie(P + "/Outside/Bogies", "Rear", -4.6)]),
        coupler("CouplerFront", LOCO_FRONT + 0.5, 1),
        coupler("CouplerRear", LOCO_REAR - 0.15, -1),
        # Cab doors, one each side, behind the cab windows.
        obj("Doors", children=[
            door_leaf("DoorL", -(W / 2 + 0.03), 5.05, 0.8, 2.2, 2.45, -0.85),
            door_leaf("DoorR", W / 2 + 0.03, 5.05, 0.8, 2.2, 2.45, -0.85)]),
    ])
    loco_wheels = list(wheel_refs)
    # What the cab camera sees when the outside is hidden.
    cab = obj("Cab", children=[
        box("Ceiling", [0, 3.92, 5.9], [2.7, 0.08, 2.7], "train_roof", shadows=False),
        box("FrontWall", [0, 2.0, 7.2], [2.7, 1.4, 0.08], "train_desk", shadows=False),
        box("PillarL", [-1.3, 3.3, 7.15], [0.14, 1.2, 0.1], "train_desk", shadows=False),
        box("PillarM", [0, 3.3, 7.15], [0.1, 1.2, 0.1], "train_desk", shadows=False),
        box("PillarR", [1.3, 3.3, 7.15], [0.14, 1.2, 0.1], "train_desk", shadows=False),
        box("SideWallL", [-1.38, 2.05, 5.9], [0.06, 1.5, 2.7], "train_desk", shadows=False),
        box("SideWallR", [1.38, 2.05, 5.9], [0.06, 1.5, 2.7], "train_desk", shadows=False),
        box("Desk", [0, 2.45, 6.75], [2.5, 0.2, 0.75], "train_desk", shadows=False, rot=[-12, 0, 0]),
        box("Gauges", [-0.6, 2.7, 6.95], [0.8, 0.25, 0.05], "train_gauge", shadows=False, rot=[-30, 0, 0]),
        box("ControlLever", [0.2, 2.7, 6.6], [0.06, 0.35, 0.06], "train_headlight", shadows=False, rot=[20, 0, 0]),
        box("Seat", [-0.65, 1.9, 5.5], [0.6, 0.15, 0.6], "train_seat", shadows=False),
        box("SeatBack", [-0.65, 2.35, 5.2], [0.6, 0.8, 0.1], "train_seat", shadows=False),
        obj("Driver", [-0.65, 0, 5.55], children=[
            box("Torso", [0, 2.35, 0], [0.45, 0.6, 0.28], "train_uniform", shadows=False),
            obj("Head", [0, 2.85, 0.02], scale=[0.26, 0.3, 0.28], comps=[mr("sphere", "train_skin", False)]),
            box("Cap", [0, 3.0, 0.04], [0.28, 0.08, 0.3], "train_uniform", shadows=False),
            box("ArmL", [-0.27, 2.4, 0.3], [0.11, 0.11, 0.55], "train_uniform", shadows=False, rot=[15, 0, 0]),
            box("ArmR", [0.27, 2.4, 0.3], [0.11, 0.11, 0.55], "train_uniform", shadows=False, rot=[15, 0, 0]),
            box("Legs", [0, 2.02, 0.3], [0.4, 0.16, 0.55], "train_uniform", shadows=False),
            box("Shins", [0, 1.7, 0.55], [0.4, 0.55, 0.14], "train_uniform", shadows=False),
        ]),
        obj("CabinCamera", [0.35, 3.2, 5.3], [6, 0, 0], active=False, comps=[{"type": "Camera", "fields": {
            "depth": 2, "fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 1500}}]),
    ])
    return outside, cab, loco_wheels

# ---------------------------------------------------------------- cars
CAR_HALF = 8.0

def car(k):
    P = "Train/Buggy%d" % k
    global wheel_refs
    wheel_refs = []
    doors = []
    ways = []
    for j, z in enumerate([6.55, -6.55]):
        ways.append(box("Doorway%d" % (j + 1), [0, 2.45, z], [W + 0.04, 2.2, 1.3], "train_doorway", shadows=False))
        for side, x in (("L", -(W / 2 + 0.04)), ("R", W / 2 + 0.04)):
            doors.append(door_leaf("Door%d%s" % (j + 1, side), x, z, 1.3, 2.2, 2.45, -1.35 if z > 0 else 1.35))
    ch = [
        box("Shell", [0, BODY_YC, 0], [W, BODY_H, 2 * CAR_HALF], "train_car_body"),
        box("Windows", [0, 3.2, 0], [W + 0.06, 0.7, 10.6], "train_car_windows", shadows=False),
        box("Stripe", [0, 2.1, 0], [W + 0.04, 0.18, 2 * CAR_HALF], "train_navy", shadows=False),
        obj("Roof", [0, BODY_Y1 - 0.02, 0], [90, 0, 0], [W, CAR_HALF, 0.7], [mr("cylinder", "train_roof")]),
        box("Underframe", [0, 1.18, 0], [W - 0.1, 0.3, 2 * CAR_HALF], "train_black"),
        box("Gangway", [0, 2.5, CAR_HALF + 0.2], [1.5, 2.3, 0.4], "train_bellows", shadows=False),
        obj("Doorways", children=ways),
        obj("Doors", children=doors),
        obj("Bogies", children=[bogie(P + "/Bogies", "Front", 5.6), bogie(P + "/Bogies", "Rear", -5.6)]),
        coupler("CouplerFront", CAR_HALF + 0.15, 1),
        coupler("CouplerRear", -CAR_HALF - 0.15, -1),
    ]
    return obj("Buggy%d" % k, comps=[json.loads(json.dumps(ANIM))], children=ch), list(wheel_refs)

# ---------------------------------------------------------------- prefab
def train():
    outside, cab, wheels = locomotive()
    cars = []
    for k in range(1, 5):
        c, w = car(k)
        cars.append(c)
        wheels += w
    bodies = ["Train/Outside/Bodies/Body%d" % i for i in range(8)]
    cabs = ["Train/Outside/Cabs/Cab%d" % i for i in range(8)]
    comps = [
        {"type": "SplineController", "fields": {"Speed": 0}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "AudioSource", "enabled": False, "fields": {"clip": "engine_loop", "loop": True, "playOnAwake": True, "volume": 0.6}},
        {"type": "TrainManager", "fields": {"Locomotive": "Train",
            "Cars": ["Train/Buggy%d" % k for k in range(1, 5)], "CarSpacings": [16.6, 16.9, 16.9, 16.9]}},
        ANIM,
        {"type": "TrainCollisionScript", "fields": {
            "TrainsplineController": "Train", "hornSounds": "Train/Horn", "brakeSounds": "Train/BrakeSound",
            "TrainManager": "Train", "MetalEffectPos": "Train/MetalEffectPos", "MetalSound": "crash",
            "trainEngineSound": "Train", "trainIdleSound": "Train/IdleSound"}},
        {"type": "TrainMove", "fields": {
            "splineController": ["Train"], "TrainManagerScript": "Train", "Wheels": wheels,
            "TrainSound": "Train", "TrainIdleSound": "Train/IdleSound", "TrainBrakeSound": "Train/BrakeSound",
            "TrainHornSound": "Train/Horn", "TrainCollisionScriptScript": "Train",
            "trainBody": bodies, "trainBody2": cabs}},
    ]
    children = [
        obj("Model", children=[obj("Collider", [0, 2.55, 0.2], comps=[{"type": "BoxCollider", "fields": {
            "size": [W, 2.9, LOCO_FRONT - LOCO_REAR + 0.8], "layer": "Train"}}])]),
        outside,
        cab,
        obj("CameraTarget_Main", [0, 3.0, 0]),
        obj("MetalEffectPos", [0, 1.8, LOCO_FRONT + 0.9]),
        obj("IdleSound", active=False, comps=[{"type": "AudioSource", "fields": {
            "clip": "engine_loop", "loop": True, "playOnAwake": True, "pitch": 0.55, "volume": 0.4}}]),
        obj("BrakeSound", active=False, comps=[{"type": "AudioSource", "fields": {
            "clip": "brake", "loop": True, "playOnAwake": True, "volume": 0.7}}]),
        obj("Horn", active=False, comps=[{"type": "AudioSource", "fields": {
            "clip": "horn", "loop": True, "playOnAwake": True}}]),
    ] + cars
    return {"objects": [obj("Train", tag="Player", comps=comps, children=children)]}

if __name__ == "__main__":
    for k, v in MATS.items(): write("materials/%s.json" % k, v, True)
    for k, v in TEXTURES.items(): write("textures/%s.json" % k, v, True)
    for k, v in MESHES.items(): write("meshes/%s.json" % k, v, True)
    write("prefabs/passenger_train.json", train())
    print("ok")

# ---------------------------------------------------------------- demo scene
import math

def look(name, pos, target, depth, active=True, fov=50):
    dx, dy, dz = (target[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    o = {"name": name, "transform": {"localPosition": pos, "localEulerAngles": [round(pitch, 2), round(yaw, 2), 0]},
         "components": [{"type": "Camera", "fields": {"depth": depth, "fieldOfView": fov, "farClipPlane": 900,
                                                      "clearFlags": "Skybox"}}]}
    if active is False: o["active"] = False
    return o

START = 150

def demo():
    track = {"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0, 0, -100], [0, 0, 300], [0, 0, 700]]}}],
             "children": [
                 {"name": "Rails", "components": [{"type": "MeshRenderer", "fields": {"materials": ["rail_steel"]}},
                                                  {"type": "TrackMesh", "fields": {"spline": "Track", "parts": "Rails"}}]},
                 {"name": "Sleepers", "components": [{"type": "MeshRenderer", "fields": {"materials": ["sleeper_wood"]}},
                                                     {"type": "TrackMesh", "fields": {"spline": "Track", "parts": "Sleepers"}}]}]}
    ballast = {"name": "Ballast", "transform": {"localPosition": [0, -0.2, 300], "localScale": [4.2, 0.4, 800]},
               "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["train_ballast"]}}]}
    shoulder = {"name": "Shoulder", "transform": {"localPosition": [0, -0.35, 300], "localScale": [6, 0.3, 800]},
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["train_ballast"]}}]}
    ground = {"name": "Ground", "transform": {"localPosition": [0, -0.5, 300], "localScale": [30, 1, 90]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": ["grass"]}}]}
    t = {"prefab": "prefabs/passenger_train.json", "name": "Train",
         "overrides": [
             {"path": "", "component": "SplineController", "fields": {"Spline": "Track", "Distance": START}},
             {"path": "", "component": "TrainMove", "fields": {"ScrollbarSize": "Canvas/Lever", "speedbar": "Canvas/Lever",
                                                               "ImagFill": "Canvas/Gauge"}}]}
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Lever", "active": False, "components": [{"type": "Scrollbar", "fields": {"value": 0.1}}]},
        {"name": "Gauge", "active": False, "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}}]}]}
    z0 = START + 100 - 200  # the spline starts at z = -100
    cams = [
        look("FrontCamera", [11, 4.5, z0 + 22], [0, 2.2, z0 - 8], 1),
        look("SideCamera", [-26, 6, z0 - 30], [0, 2.0, z0 - 30], 0, fov=60),
    ]
    settings = {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
        "fog": True, "fogMode": "Linear", "fogColor": "#C9D6E2", "fogStartDistance": 120, "fogEndDistance": 600,
        "ambientLight": "#6E747E"}}]}
    sun = {"name": "Sun", "transform": {"localEulerAngles": [40, 300, 0]},
           "components": [{"type": "Light", "fields": {"type": "Directional", "color": "#FFF2DC", "intensity": 1.05,
                                                       "castShadows": True}}]}
    return {"objects": [settings, sun, track, ballast, shoulder, ground, t, canvas] + cams}

if __name__ == "__main__":
    write("textures/train_ballast.json", {"width": 64, "height": 64, "pattern": "noise", "color": "#8F877C",
                                          "color2": "#5E5850", "cells": 24, "seed": 7}, True)
    write("materials/train_ballast.json", {"mainTexture": "train_ballast", "mainTextureScale": [1, 120]}, True)
    write("scenes/train_demo.json", demo())
    print("demo ok")

# ---------------------------------------------------------------- obstacle
def wreck_vehicle(name, z, length, mat, rot, push):
    return obj(name, [0, 0, z], rot, comps=[
        {"type": "Rigidbody", "fields": {"mass": 20000, "angularDrag": 0.5, "drag": 0.2}},
        {"type": "BoxCollider", "fields": {"size": [W, 3.0, length], "center": [0, 2.2, 0], "layer": "Wreck"}},
        {"type": push}],
        children=[
            box("Shell", [0, BODY_YC, 0], [W, BODY_H, length], mat),
            box("Windows", [0, 3.2, 0], [W + 0.06, 0.7, length - 4], "train_car_windows", shadows=False),
            box("Roof", [0, BODY_Y1 + 0.06, 0], [W + 0.1, 0.12, length], "train_roof"),
            box("Underframe", [0, 1.0, 0], [W - 0.2, 0.6, length - 1], "train_black"),
            box("BogieFront", [0, 0.7, length / 2 - 3], [2.2, 0.7, 3], "train_dark"),
            box("BogieRear", [0, 0.7, -length / 2 + 3], [2.2, 0.7, 3], "train_dark"),
        ])

def obstacle():
    wl = 12.0
    wagon = obj("Wagon", [0.3, 0, 0], [0, 4, 3], tag="trainCol", comps=[
        {"type": "Rigidbody", "fields": {"mass": 15000, "drag": 0.3, "angularDrag": 0.5}},
        {"type": "BoxCollider", "fields": {"size": [2.9, 3.4, wl], "center": [0, 2.3, 0]}}],
        children=[
            box("Body", [0, 2.6, 0], [2.8, 2.8, wl - 0.4], "train_wagon"),
            box("Ribs", [0, 2.6, 0], [2.86, 2.6, wl - 1.2], "train_wagon_ribs", shadows=False),
            box("Roof", [0, 4.05, 0], [2.9, 0.15, wl], "train_roof"),
            box("SlidingDoor", [0, 2.45, 0], [2.9, 2.3, 2.2], "train_dark", shadows=False),
            box("Underframe", [0, 1.05, 0], [2.6, 0.35, wl], "train_black"),
            box("BogieFront", [0, 0.65, 3.8], [2.2, 0.6, 2.8], "train_dark"),
            box("BogieRear", [0, 0.65, -3.8], [2.2, 0.6, 2.8], "train_dark"),
            box("BufferBeamRear", [0, 1.2, -wl / 2 - 0.1], [2.7, 0.4, 0.25], "train_hazard", shadows=False),
            box("BufferBeamFront", [0, 1.2, wl / 2 + 0.1], [2.7, 0.4, 0.25], "train_hazard", shadows=False),
        ])
    # The player's train coming from -z ends up here after the hit: the
    # locomotive against the wagon, its cars folding behind it.
    zl = -wl / 2 - 8.3
    wreck = obj("Wreck", active=False, children=[
        wreck_vehicle("Locomotive", zl, 15.5, "train_red", [0, -5, 6], "TrainAfterCollision"),
        wreck_vehicle("Car1", zl - 16.6, 16, "train_car_body", [0, 8, -4], "TrainAfterCollision2"),
        wreck_vehicle("Car2", zl - 33.4, 16, "train_car_body", [0, -6, 3], "TrainAfterCollision2"),
        wreck_vehicle("Car3", zl - 50.2, 16, "train_car_body", [0, 4, -2], "TrainAfterCollision2"),
        wreck_vehicle("Car4", zl - 67.0, 16, "train_car_body", [0, -2, 1], "TrainAfterCollision2"),
    ])
    templates = obj("Templates", active=False, children=[
        # Active inside an inactive holder: copies made at the impact play at once.
        obj("MetalEffect", comps=[{"type": "ParticleSystem", "fields": {
            "playOnAwake": True, "looping": False, "duration": 0.4, "emissionRate": 0, "burstCount": 60,
            "startLifetime": 0.4, "startSpeed": 9, "startSize": 0.12, "variation": 0.5,
            "startColor": "#FFD070", "fadeOut": True, "gravityModifier": 1.5, "shape": "Cone", "shapeAngle": 50,
            "shapeRadius": 0.3, "maxParticles": 120, "simulateInWorldSpace": True}}]),
    ])
    bed = obj("Bed", [0, -0.1, -40], comps=[{"type": "BoxCollider", "fields": {"size": [8, 0.2, 120], "layer": "Ground"}}])
    return {"objects": [obj("TrainColObstacle", children=[wagon, wreck, templates, bed])]}

if __name__ == "__main__":
    write("textures/train_wagon_ribs.json", {"width": 32, "height": 4, "pattern": "stripes",
          "colors": ["#7A4A2C", "#7A4A2C", "#7A4A2C", "#5C3620"]}, True)
    write("materials/train_wagon.json", {"color": "#7A4A2C", "floats": {"_Glossiness": 0.2}}, True)
    write("materials/train_wagon_ribs.json", {"mainTexture": "train_wagon_ribs", "mainTextureScale": [10, 1]}, True)
    write("materials/train_hazard.json", {"mainTexture": "hazard_stripes", "mainTextureScale": [4, 0.5]}, True)
    write("prefabs/train_col_obstacle.json", obstacle())
    print("obstacle ok")
