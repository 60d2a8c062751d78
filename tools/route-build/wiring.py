"""The per-level objects every career level holds beside its route: stop markers and stop-zone
markings at the stations, the loading veil, the level's music, the screenshot key, the
silencers on the pause and failure panels, the intro camera's hand-over of the controls,
the locomotive's indicator, the full-screen route map and, for the short form, the Also
station down the line past the final overrun.

`level_wiring` returns them as pieces the caller puts into its scene: root objects,
children and overrides for the driving HUD, the camera rig and the train, and children for
each stop's station. The route generator (route_build.py) and level 1's script
(tools/content/level1_wiring.py) both use it, so every level is wired alike."""
import math

HUD = "Canvas/PanelRaceBtnsPanel"
MAP = "FullScreenMap"
ALSO_AHEAD = 190.0        # the Also platform's stop point past the final one: its platform starts past the overrun
PLATFORM_END = 25         # the platform's end past its stop point (prefabs/scenery_station_platform.json)
STOP_ZONE_HALF = 35       # half the stop trigger's length (station prefabs: size z 70)
HINT_DISTANCE = 150.0     # units from the zone's marking at which the brake hint pulses
MAP_HEIGHT = 600.0        # map camera above the route's centre
MAP_PATH_STEP = 40.0
SCHEMATIC = (900.0, 460.0)  # the route map panel's drawing area, reference pixels
SCHEMATIC_DOTS = 48
# Beyond the ground tiles the map camera clears to the theme's ground tint.
MAP_GROUND = {"outback": "#C8683A", "suburbs": "#6F8F4C", "bush": "#5E7F4A", "mountain": "#6B6E60"}


def rect(anchor_min, anchor_max, pivot, size, pos):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
                                                "sizeDelta": size, "anchoredPosition": pos}}


def text(value, size, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def fill():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def button(name, label, color, rt, target, component, op, active=True):
    o = {"name": name, "components": [rt, {"type": "Image", "fields": {"color": color}},
                                      {"type": "Button", "fields": {"onClick": [
                                          {"target": target, "component": component, "operation": op}]}}],
         "children": [{"name": "Label", "components": [fill(), text(label, 24)]}]}
    if not active:
        o["active"] = False
    return o


def r3(x):
    v = round(float(x), 3)
    if v == 0:
        return 0
    return int(v) if v == int(v) else v


def station_marks(stop_name):
    """Children of a stop's station: the stop marker at the zone's start (off once the train is in
    it) and the scrolling chevrons along the platform edge with the brake hint."""
    marker = {"name": "TrainStopPoint", "transform": {"localPosition": [2.6, 2.4, -STOP_ZONE_HALF]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["board_red"]}},
                             {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [8, 4, 2], "center": [-2.6, 0, 0],
                                                                "layer": "Trigger"}},
                             {"type": "TrainStopPoint"}]}
    # Chevrons along the stop trigger where it lies beside the platform (which ends PLATFORM_END past the stop).
    zone_len = STOP_ZONE_HALF + PLATFORM_END
    zone = {"name": "StopZone", "transform": {"localPosition": [2.75, 1.215, r3(PLATFORM_END - zone_len / 2)], "localScale": [0.9, 0.02, zone_len]},
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["parking_arrows"], "castShadows": False}},
                           {"type": "AnimateArrows", "fields": {"parkingMaterial": "parking_arrows"}},
                           {"type": "ParkingSpotOffset", "fields": {"distance": HINT_DISTANCE, "arrowBtn": "Canvas/StopHint"}},
                           {"type": "AnimateArrowControls", "enabled": False, "fields": {"arrowBtn": "Canvas/StopHint"}}]}
    return [marker, zone]


def also_stop(route, final_at, length):
    """The short form's Also (the station its briefings name next down the line), or None for the
    long form, whose final stop is the Also. Its platform keeps the scenery off like a stop's."""
    row = route["row"]
    if row["form"] != "Short" or not row["also"]:
        return None
    at = min(final_at + ALSO_AHEAD, length - 20)
    route.setdefault("scenery_stations", []).append({"name": row["also"], "at": at})
    return {"name": row["also"], "at": at}


def also_station(name, at, board_prefab):
    """The next station down the line: platform and boards only, past the final overrun."""
    obj = "".join(c for c in name if c.isalnum())
    boards = [{"prefab": board_prefab, "name": "NameBoardNorth", "transform": {"localPosition": [3.2, 1.2, -70], "localEulerAngles": [0, 90, 0]}},
              {"prefab": board_prefab, "name": "NameBoardSouth", "transform": {"localPosition": [3.2, 1.2, 0], "localEulerAngles": [0, 90, 0]}}]
    return {"prefab": "prefabs/scenery_station_platform.json", "name": obj,
            "placeAlong": {"spline": "Track/Main", "distance": r3(at)}, "children": boards}


def hud_children():
    """Objects added to the driving HUD instance: the map button, the brake hint, the achievement note."""
    return [
        button("MapBtn", "MAP", "#2F74D0", rect([1, 1], [1, 1], [1, 1], [110, 70], [-240, -30]), MAP, "FullScreenMapShow", "MapShowBtn"),
        # Unseen until the first stop comes near; from then on it labels the brake button.
        {"name": "StopHint", "transform": {"localScale": [0, 0, 1]},
         "components": [rect([1, 0], [1, 0], [1, 0], [160, 40], [-206, 280]), text("BRAKE", 28, "#FFD23C"),
                        {"type": "TweenScale", "enabled": False, "fields": {"from": [0.8, 0.8, 1], "to": [1.3, 1.3, 1], "duration": 0.4}}]},
        {"name": "AchievementMsg", "active": False, "components": [
            rect([0.5, 1], [0.5, 1], [0.5, 1], [520, 70], [0, -120]), {"type": "Image", "fields": {"color": "#15222EE6", "raycastTarget": False}},
            {"type": "SpeedLimitUIfALSE"}],
         "children": [{"name": "Label", "components": [fill(), text("ACHIEVEMENT UNLOCKED", 30, "#FFD23C")]}]},
    ]


def hud_overrides():
    silence = {"hornSounds1": "Train/Horn", "hornSound1": "Train/Horn",
               "brakeSounds": "Train/BrakeSound", "brakeSound": "Train/BrakeSound"}
    return [{"path": panel, "component": "DisableSounds", "fields": dict(silence)} for panel in ("PausePanel", "MissionFailed")]


def rig_overrides():
    return [{"path": "IntroCamera", "component": "OndDisableTrainAnimCam", "fields": {"raceBtnsPanel": HUD}}]


def train_children(map_scale):
    """The locomotive's front (the stop hint measures to it) and its arrow on the route map."""
    return [{"name": "FrontIndicator", "tag": "Indicator", "transform": {"localPosition": [0, 1.5, 7.3]}},
            {"name": "MapArrow", "active": False, "transform": {"localPosition": [0, 40, 0], "localScale": [r3(map_scale), 1, r3(map_scale * 2.2)]},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["map_player"], "castShadows": False}}]}]


def _bounds(points):
    xs, zs = [p[0] for p in points], [p[2] for p in points]
    return min(xs), max(xs), min(zs), max(zs)


def map_scale(points):
    x0, x1, z0, z1 = _bounds(points)
    return max(8.0, max(x1 - x0, z1 - z0) / 90)


def route_map(theme, points, length, stops):
    """The map's root object: its camera over the route, the route drawn above the line, the
    destination, and its canvas with the two maps and their buttons."""
    x0, x1, z0, z1 = _bounds(points)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    half = max((z1 - z0) / 2, (x1 - x0) / 2 / (16 / 9)) * 1.15 + 40
    w = map_scale(points)
    camera = {"name": "MapCamera", "active": False,
              "transform": {"localPosition": [r3(cx), MAP_HEIGHT, r3(cz)], "localEulerAngles": [90, 0, 0]},
              "components": [{"type": "Camera", "fields": {"depth": 20, "orthographic": True, "orthographicSize": r3(half),
                                                           "nearClipPlane": 1, "farClipPlane": MAP_HEIGHT + 100,
                                                           "clearFlags": "SolidColor", "clearColor": MAP_GROUND.get(theme, "#6F8F4C")}}]}
    segs = []
    n = max(1, int(length // MAP_PATH_STEP))
    for k in range(n):
        segs.append({"name": f"Segment{k + 1}",
                     "placeAlong": {"spline": "Track/Main", "distance": r3((k + 0.5) * length / n), "offset": [0, 30, 0]},
                     "transform": {"localScale": [r3(w * 0.45), 1, r3(length / n + w * 0.45)]},
                     "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["map_path"], "castShadows": False}}]})
    final = stops[-1]
    destination = {"name": "DestinationPoint", "active": False,
                   "placeAlong": {"spline": "Track/Main", "distance": r3(final["at"]), "offset": [0, 35, 0]},
                   "transform": {"localScale": [r3(w * 2), 1, r3(w * 2)]},
                   "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere", "materials": ["map_destination"], "castShadows": False}}]}

    # The schematic: the route squeezed into the panel, north up like the camera's view.
    sw, sh = SCHEMATIC
    scale = min(sw / max(x1 - x0, 1), sh / max(z1 - z0, 1))

    def ui(p):
        return [r3((p[0] - cx) * scale), r3((p[2] - cz) * scale)]

    dots = []
    for k in range(SCHEMATIC_DOTS + 1):
        p = points[round(k * (len(points) - 1) / SCHEMATIC_DOTS)]
        dots.append({"name": f"Dot{k + 1}", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [10, 10], ui(p)),
                                                            {"type": "Image", "fields": {"color": "#FFC21A", "raycastTarget": False}}]})
    labels = []
    for s in stops:
        p = s["point"]
        labels.append({"name": "".join(c for c in s["name"] if c.isalnum()), "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [18, 18], ui(p)),
            {"type": "Image", "fields": {"color": "#E8322C" if s is final else "#FFFFFF", "raycastTarget": False}}],
            "children": [{"name": "Label", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0], [300, 30], [0, 14]),
                                                          text(s["name"], 20)]}]})
    route_panel = {"name": "RouteMap", "active": False, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [sw + 80, sh + 80], [0, -10]), {"type": "Image", "fields": {"color": "#15222EF2", "raycastTarget": False}}],
        "children": dots + labels}
    original = {"name": "OrignalMap", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [700, 50], [0, -20]),
                                                     text(f"{stops[0]['name']} to {final['name']}", 30)]}
    back = "#46525E"
    canvas = {"name": "UIMapCanvas", "active": False, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 5}},
        {"type": "RectTransform"}],
        "children": [original, route_panel,
                     button("OrignalMapButton", "MAP VIEW", back, rect([0, 0], [0, 0], [0, 0], [200, 64], [20, 20]),
                            MAP, "FullScreenMapShow", "OrignalMapBtn_Click", active=False),
                     button("RouteMapButton", "ROUTE", back, rect([0, 0], [0, 0], [0, 0], [200, 64], [20, 20]),
                            MAP, "FullScreenMapShow", "RouteMapBtn_Click"),
                     button("CloseBtn", "CLOSE", "#7A1C16", rect([1, 1], [1, 1], [1, 1], [140, 64], [-20, -20]),
                            MAP, "FullScreenMapShow", "MapHideBtn")]}
    fields = {"PlayerArrow": "Train/MapArrow", "UIPanelsCanvas": "Canvas", "UIMapCanvas": f"{MAP}/UIMapCanvas",
              "MapCamera": f"{MAP}/MapCamera", "DestinationPoint": f"{MAP}/DestinationPoint", "Path": f"{MAP}/Path",
              "OrignalMap": f"{MAP}/UIMapCanvas/OrignalMap", "RouteMap": f"{MAP}/UIMapCanvas/RouteMap",
              "OrignalMapButton": f"{MAP}/UIMapCanvas/OrignalMapButton", "RouteMapButton": f"{MAP}/UIMapCanvas/RouteMapButton"}
    return {"name": MAP, "components": [{"type": "FullScreenMapShow", "fields": fields}],
            "children": [camera, {"name": "Path", "active": False, "children": segs}, destination, canvas]}


def level_wiring(theme, points, length, stops):
    """Everything above for one level. `points`: the main line's world points in route order;
    `stops`: the start and each stop in route order, as {"name", "at", "point"}."""
    roots = [
        route_map(theme, points, length, stops),
        {"name": "LevelEnv", "components": [{"type": "LevelEnvIns", "fields": {
            "LoadingPanel": "LoadingCanvas/LoadingPanel", "AchievemntPanelMsG": "Canvas/AchievementMsg"}}]},
        # Below the HUD (the trial screen stays on top) and blind to the pointer.
        {"name": "LoadingCanvas", "components": [
            {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": -1}},
            {"type": "RectTransform"}],
         "children": [{"name": "LoadingPanel", "components": [fill(), {"type": "Image", "fields": {"color": "#0B1218", "raycastTarget": False}}],
                       "children": [{"name": "Label", "components": [fill(), text("LOADING", 34)]}]}]},
        {"name": "BackgroundMusic", "components": [{"type": "BackgroundMusic", "fields": {
            "otherClip1": f"ambient_{theme}_1", "otherClip2": f"ambient_{theme}_2", "A1": "GameMaster/Music"}}]},
        {"name": "ScreenshotKey", "components": [{"type": "TakeScreenshot"}]},
    ]
    return {"roots": roots, "hud_children": hud_children(), "hud_overrides": hud_overrides(),
            "rig_overrides": rig_overrides(), "train_children": train_children(map_scale(points)),
            "station_children": station_marks}


def apply(objects, w, stop_stations):
    """Puts the pieces into a generated scene's root objects; `stop_stations`: the names of the
    station objects with a stop (under Stations)."""
    by_name = {o["name"]: o for o in objects}
    by_name["Canvas"].setdefault("children", []).extend(w["hud_children"])
    by_name["Canvas"]["overrides"].extend(w["hud_overrides"])
    by_name["CameraRig"]["overrides"].extend(w["rig_overrides"])
    by_name["Train"]["children"].extend(w["train_children"])
    for st in by_name["Stations"]["children"]:
        if st["name"] in stop_stations:
            st.setdefault("children", []).extend(w["station_children"](st["name"]))
    objects.extend(w["roots"])
