#!/usr/bin/env python3
"""Writes the garage's two prefabs: the 3D showroom with the eight display trains
and the garage camera (prefabs/menu_garage_area.json), and the UI panel with the
TractorContainer, its cards, arrows and buy controls (prefabs/menu_garage_panel.json).

The display trains are the passenger train's locomotive bodies and cabs
(passenger_train.py), without its cars, cab interior, sounds and controllers:
a menu shows eight of them at once. Run: python3 tools/content/menu_garage.py"""
import json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import passenger_train as pt  # noqa: E402

A = pt.A
obj, box, mr = pt.obj, pt.box, pt.mr

# ---------------------------------------------------------------- the trains
NAMES = ["Red Comet", "Blue Sprinter", "Heritage Green", "Yellow Hauler",
         "Silver Streak", "Night Express", "Maroon Classic", "Coastal Flyer"]
LINES = ["The depot's own: free to drive", "Quick off the mark", "Painted as the old main line",
         "Built for long hauls", "Sleek nose, smooth ride", "Navy and orange, day or night",
         "Cream lining, polished brass", "The flagship of the fleet"]
# Train 1 costs less than the first completion bonus (2000 coins).
PRICES = [0, 1500, 3000, 5000, 7500, 10000, 13000, 16000]
SPACING = 14.0           # m between the tracks: the neighbour on the camera side stays out of view
TRACK_LEN = 26.0
TARGET = [0, 2.2, 2.0]   # camera target in the train's frame (towards the nose)

def display_train(i, lv):
    body = pt.loco_body(i, lv)
    cab = pt.loco_cab(i, lv)
    body.pop("active")
    cab.pop("active")
    body["name"], cab["name"] = "Body", "Cab"
    W, F, R = pt.W, pt.LOCO_FRONT, pt.LOCO_REAR
    ch = [body, cab,
          box("Underframe", [0, 1.18, 0], [W - 0.1, 0.3, F - R], "train_black"),
          box("Tanks", [0, 0.95, 0], [2.2, 0.5, 4.0], "train_dark", shadows=False),
          box("SideWindows", [0, 3.2, -1.8], [W + 0.06, 0.7, 9.5], "train_windows", shadows=False),
          box("CabSideWindows", [0, 3.25, 6.35], [W + 0.06, 0.7, 1.1], "train_glass", shadows=False),
          box("Windscreen", [0, 3.3, F + 0.02], [2.5, 0.8, 0.06], "train_glass", shadows=False),
          box("HeadlightL", [-0.9, 3.85, F + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
          box("HeadlightR", [0.9, 3.85, F + 0.04], [0.3, 0.16, 0.06], "train_headlight", shadows=False),
          box("TailLights", [0, 1.6, R - 0.03], [2.4, 0.14, 0.06], "train_taillight", shadows=False),
          obj("Bogies", children=[pt.bogie("Bogies", "Front", 4.6), pt.bogie("Bogies", "Rear", -4.6)]),
          obj("CamTarget", TARGET)]
    # Noses towards the open front of the shed, where the camera stands.
    return obj("Train%d" % i, [i * SPACING, 0, 0], [0, 180, 0], children=ch)

def track(i):
    x = i * SPACING
    return obj("Track%d" % i, [x, 0, 0], children=[
        box("Ballast", [0, -0.2, 0], [4.2, 0.4, TRACK_LEN], "train_ballast", shadows=False),
        box("Sleepers", [0, 0.08, 0], [2.6, 0.16, TRACK_LEN], "garage_sleepers", shadows=False),
        box("RailL", [-pt.HALF_GAUGE, 0.235, 0], [0.12, 0.15, TRACK_LEN], "rail_steel", shadows=False),
        box("RailR", [pt.HALF_GAUGE, 0.235, 0], [0.12, 0.15, TRACK_LEN], "rail_steel", shadows=False),
        box("BufferBeam", [0, 1.1, TRACK_LEN / 2 - 0.4], [3, 0.5, 0.4], "board_red"),
        box("BufferPostL", [-1.1, 0.6, TRACK_LEN / 2 - 0.2], [0.3, 1.2, 0.3], "train_dark"),
        box("BufferPostR", [1.1, 0.6, TRACK_LEN / 2 - 0.2], [0.3, 1.2, 0.3], "train_dark"),
    ])

FRONT_Z, BACK_Z, ROOF_Y = -12.0, TRACK_LEN / 2 + 1.5, 11.0
PILLAR_Z = 9.0
X0, X1 = -SPACING * 1.5, SPACING * 8.5   # the shed reaches past the outer tracks

def shed():
    cx, w = (X0 + X1) / 2, X1 - X0
    depth = BACK_Z - FRONT_Z
    parts = [
        obj("Yard", [cx, -0.42, 0], scale=[40, 1, 40], comps=[mr("plane", "scenery_meadow", False)]),
        box("Floor", [cx, -0.25, (FRONT_Z + BACK_Z) / 2], [w + 20, 0.3, depth + 16], "concrete", shadows=False),
        box("BackWall", [cx, ROOF_Y / 2, BACK_Z], [w, ROOF_Y, 0.5], "station_bricks"),
        box("Roof", [cx, ROOF_Y + 0.2, (FRONT_Z + BACK_Z) / 2], [w + 1, 0.4, depth + 1], "station_roof"),
        box("SideWallL", [X0, ROOF_Y / 2, (FRONT_Z + BACK_Z) / 2 + 4], [0.5, ROOF_Y, depth - 8], "station_bricks"),
        box("SideWallR", [X1, ROOF_Y / 2, (FRONT_Z + BACK_Z) / 2 + 4], [0.5, ROOF_Y, depth - 8], "station_bricks"),
    ]
    # Pillars and walkways between the tracks; a lamp over every second gap.
    for k in range(9):
        x = (k - 0.5) * SPACING
        # Behind the trains' middles, where the camera's view passes beside them.
        parts.append(box("Pillar%d" % k, [x, ROOF_Y / 2, PILLAR_Z], [0.4, ROOF_Y, 0.4], "station_steel"))
        if 0 < k < 8:
            parts.append(box("Walkway%d" % k, [x, 0.2, 0], [4.0, 0.4, TRACK_LEN - 4], "station_platform", shadows=False))
            parts.append(box("SafetyLineL%d" % k, [x - 1.85, 0.41, 0], [0.15, 0.02, TRACK_LEN - 4], "train_yellow", shadows=False))
            parts.append(box("SafetyLineR%d" % k, [x + 1.85, 0.41, 0], [0.15, 0.02, TRACK_LEN - 4], "train_yellow", shadows=False))
    for k in range(4):
        x = (2 * k + 0.5) * SPACING
        parts.append(obj("Lamp%d" % k, [x, ROOF_Y - 1.2, 1], children=[
            box("Shade", [0, 0.3, 0], [1.6, 0.25, 1.6], "station_steel", shadows=False),
            box("Bulb", [0, 0.1, 0], [1.0, 0.1, 1.0], "station_lamp", shadows=False)],
            comps=[{"type": "Light", "fields": {"type": "Point", "color": "#FFE6C0", "intensity": 1.4, "range": 24}}]))
    return obj("Shed", children=parts)

# The garage camera rests where one physics step's pull toward the target
# (the step's fraction of the gap) equals the set-back `distance`: REST m back.
AREA_POS = [2000, 0, 0]
STEP = 0.02
REST = 18.0
HEIGHT = 3.5

def rest_pose(train, heading):
    tx, ty, tz = train * SPACING - TARGET[0], TARGET[1], -TARGET[2]  # the train is turned round
    h = math.radians(heading)
    pos = [tx - REST * math.sin(h), ty + HEIGHT, tz - REST * math.cos(h)]
    dx, dy, dz = tx - pos[0], ty - pos[1], tz - pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(v, 3) for v in pos], [round(pitch, 2), round(yaw, 2), 0]

def area():
    pos, rot = rest_pose(0, 36)
    cam = obj("GarageCamera", pos, rot, comps=[
        {"type": "Camera", "fields": {"depth": 5, "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 300,
                                      "clearFlags": "Skybox"}},
        {"type": "SmoothFollow_trainSelection_new", "fields": {
            # A full swing to the new heading each step: with a partial one the camera's
            # look (which becomes its heading) would take some 17 s to come round.
            "distance": round(REST * STEP, 4), "height": HEIGHT, "rotationDamping": 50,
            "target": ["TrainSelectionArea/Trains/Train%d/CamTarget" % i for i in range(8)]}}])
    trains = obj("Trains", children=[display_train(i, lv) for i, lv in enumerate(pt.LIVERIES)])
    tracks = obj("Tracks", children=[track(i) for i in range(8)])
    # Far from the menu's own backdrop, so neither camera sees the other's set.
    return {"objects": [obj("TrainSelectionArea", AREA_POS, children=[shed(), tracks, trains, cam])]}

# ---------------------------------------------------------------- the panel
def rect(amin, amax, pivot, size, pos):
    return {"type": "RectTransform", "fields": {"anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                                                "sizeDelta": size, "anchoredPosition": pos}}

FILL = ([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])

def text(name, r, s, size, color="#FFFFFF", align="MiddleCenter"):
    return {"name": name, "components": [rect(*r), {"type": "Text", "fields": {
        "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}}]}

def image(name, r, color, children=None, active=None, raycast=False):
    o = {"name": name}
    if active is not None: o["active"] = active
    o["components"] = [rect(*r), {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}]
    if children: o["children"] = children
    return o

P = "TrainSelectionPanel"
TC = {"target": P, "component": "TractorContainer"}

def call(op):
    return dict(TC, operation=op)

def button(name, r, color, label, size, ops, active=None, children=None):
    o = {"name": name}
    if active is not None: o["active"] = active
    o["components"] = [rect(*r), {"type": "Image", "fields": {"color": color}},
                       {"type": "Button", "fields": {"onClick": [call(op) for op in ops]}}]
    o["children"] = [text("Label", FILL, label, size)] + (children or [])
    return o

def coin_icon(name, r):
    return image(name, r, "#F2C12E", [image("Inner", ([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [18, 18], [0, 0]), "#D99A1A")])

def padlock(name, r, s=1.0):
    def part(n, size, pos, color):
        return image(n, ([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [size[0] * s, size[1] * s], [pos[0] * s, pos[1] * s]), color)
    return {"name": name, "components": [rect(*r)], "children": [
        part("ShackleL", [9, 34], [-17, 18], "#C9CDD1"),
        part("ShackleR", [9, 34], [17, 18], "#C9CDD1"),
        part("ShackleTop", [43, 9], [0, 34], "#C9CDD1"),
        part("Body", [64, 48], [0, -12], "#E0A92A"),
        part("Keyhole", [10, 18], [0, -12], "#3A2A10")]}

def card(i):
    price = "FREE" if PRICES[i] == 0 else "%d coins" % PRICES[i]
    return image("Card%d" % i, ([0.5, 0], [0.5, 0], [0.5, 0], [520, 128], [0, 24]), "#0F1923D9", [
        text("Number", ([0, 1], [0, 1], [0, 1], [120, 30], [16, -10]), "TRAIN %d" % (i + 1), 20, "#B8C4CF", "MiddleLeft"),
        text("Name", ([0, 1], [1, 1], [0.5, 1], [-32, 46], [0, -38]), NAMES[i], 38, "#FFFFFF"),
        text("Line", ([0, 0], [1, 0], [0.5, 0], [-32, 28], [0, 14]), LINES[i], 20, "#B8C4CF"),
        text("Price", ([1, 1], [1, 1], [1, 1], [160, 30], [-16, -10]), price, 20, "#F2C12E", "MiddleRight"),
    ], active=(i == 0))

def panel():
    cards = [card(i) for i in range(8)]
    status = ["unlock"] + ["lock"] * 7
    kids = [
        text("Title", ([0.5, 1], [0.5, 1], [0.5, 1], [500, 60], [0, -76]), "TRAIN GARAGE", 40, "#FFFFFF"),  # below the top banner
        image("CoinBox", ([1, 1], [1, 1], [1, 1], [230, 60], [-24, -20]), "#0F1923D9", [
            coin_icon("CoinIcon", ([0, 0.5], [0, 0.5], [0, 0.5], [36, 36], [14, 0])),
            text("Coin", ([0, 0], [1, 1], [0, 0.5], [-64, 0], [60, 0]), "0", 32, "#FFFFFF", "MiddleLeft")]),
        button("LeftArrow", ([0, 0.5], [0, 0.5], [0, 0.5], [84, 120], [24, 20]), "#2F74D0CC", "<", 64, ["ToggleLeft"]),
        button("RightArrow", ([1, 0.5], [1, 0.5], [1, 0.5], [84, 120], [-24, 20]), "#2F74D0CC", ">", 64, ["ToggleRight"]),
        {"name": "Cards", "components": [rect(*FILL)], "children": cards},
        # The lock mark: shown while a locked train is on display, with its video offer.
        {"name": "Locked", "active": False, "components": [rect(*FILL)], "children": [
            padlock("Padlock", ([0.5, 1], [0.5, 1], [0.5, 1], [80, 100], [0, -96])),
            text("Caption", ([0.5, 1], [0.5, 1], [0.5, 1], [300, 40], [0, -196]), "LOCKED", 30, "#FFFFFF"),
            button("VideoBtn", ([1, 0], [1, 0], [1, 0], [250, 64], [-24, 24]), "#8E44AD", "FREE BY VIDEO", 24,
                   ["Unlock_by_rewardAD"])]},
        {"name": "LockedImage", "components": [rect([0.5, 0], [0.5, 0], [0.5, 0], [40, 40], [-236, 118])],
         "children": [padlock("Padlock", FILL, 0.45)]},
        image("CoinBtn", ([0.5, 0], [0.5, 0], [1, 0], [220, 64], [-6, 168]), "#0F1923D9", [
            coin_icon("CoinIcon", ([0, 0.5], [0, 0.5], [0, 0.5], [36, 36], [14, 0])),
            text("Price", ([0, 0], [1, 1], [0, 0.5], [-64, 0], [60, 0]), "", 32, "#F2C12E", "MiddleLeft")],
              active=False),
        button("PurchaseBtn", ([0.5, 0], [0.5, 0], [0, 0], [160, 64], [6, 168]), "#2FA84A", "BUY", 30, ["Purchase"],
               active=False),
        button("NextBtn", ([1, 0], [1, 0], [1, 0], [200, 72], [-24, 24]), "#2FA84A", "NEXT", 34, ["Naxt"]),
        image("LowCoinMessage", ([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [460, 90], [0, 40]), "#B0202AE6",
              [text("Text", FILL, "Not enough coins!", 32)], active=False),
    ]
    comps = [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "sortingOrder": 5,
                                      "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
        {"type": "RectTransform"},
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "TractorContainer", "fields": {
            "left_right_btnClick": "click",
            "tractorSelection": P,
            "coin": P + "/CoinBox/Coin",
            "price": P + "/CoinBtn/Price",
            "tractorPrice": PRICES,
            "tractorStatus": status,
            # Only the count matters here; the scene points these at the area's trains.
            "tractors": [None] * 8,
            "spec": [P + "/Cards/Card%d" % i for i in range(8)],
            "leftBtn": P + "/LeftArrow",
            "locked": P + "/Locked",
            "rightBtn": P + "/RightArrow",
            "nextBtn": P + "/NextBtn",
            "purchaseBtn": P + "/PurchaseBtn",
            "canvasObj": P,
            "lowCoinMessage": P + "/LowCoinMessage",
            "coinBtn": P + "/CoinBtn",
            "lockedImage": P + "/LockedImage"}},
    ]
    return {"objects": [{"name": P, "components": comps, "children": kids}]}

if __name__ == "__main__":
    pt.write("textures/garage_sleepers.json", {"width": 8, "height": 32, "pattern": "stripes", "vertical": False,
              "colors": ["#6B4A2F", "#6B4A2F", "#6B4A2F", "#7C7468", "#7C7468"]}, True)
    pt.write("materials/garage_sleepers.json", {"mainTexture": "garage_sleepers", "mainTextureScale": [1, 40]}, True)
    pt.write("prefabs/menu_garage_area.json", area())
    pt.write("prefabs/menu_garage_panel.json", panel())
    print("ok")
