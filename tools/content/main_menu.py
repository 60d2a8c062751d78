#!/usr/bin/env python3
"""Writes the main menu scene (assets/scenes/main_menu.json) and the pictures it uses
(assets/textures/flags/<country>.json, assets/textures/ui/coin.json).

    python3 tools/content/main_menu.py                  write the files
    python3 tools/content/main_menu.py --no-garage      leave the two garage prefabs out (while they are missing)
    python3 tools/content/main_menu.py --out FILE       write the scene elsewhere

Same input, same bytes. The scene is generated: edit this script and run it rather than editing
the JSON by hand. docs/menu-scene.md tells what is where."""
import argparse, json, os, sys

import menu_race
import menu_stunt
import menu_twod

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

MENU = "Menu"                    # the MenuScript object; the garage prefabs name it by this path
LISTENER = "Analytics"           # this scene's own LumenListener: the menu works without the first scene's objects
SWITCH = "Menu"                  # PanelSwitch sits on the menu object too

# Palette: dark slate boxes over the 3D backdrop, one accent per kind of button.
PANEL_BG = "#0F1923E6"
DIM_BG = "#05090DB3"
BOX_BG = "#15222EF2"
TEXT = "#FFFFFF"
MUTED = "#B8C4CF"
ACCENT = "#F2A93B"     # play, claim, main choices
BLUE = "#2F7BD8"
GREEN = "#2FA35B"
RED = "#C8453C"
GREY = "#46535F"

# Ten flags by CountryName value: stripes run left to right unless "vertical" (bands stacked top to bottom);
# a dot flag is one disc in the middle of a square picture.
FLAGS = [
    ("usa", {"pattern": "stripes", "vertical": True, "cells": 7, "color": "#B22234", "color2": "#FFFFFF"}),
    ("england", {"pattern": "stripes", "colors": ["#FFFFFF", "#FFFFFF", "#CE1124", "#FFFFFF", "#FFFFFF"]}),
    ("bangladesh", {"pattern": "dots", "cells": 1, "color": "#F42A41", "color2": "#006A4E"}),
    ("india", {"pattern": "stripes", "vertical": True, "colors": ["#FF9933", "#FFFFFF", "#138808"]}),
    ("pakistan", {"pattern": "stripes", "colors": ["#FFFFFF", "#01411C", "#01411C", "#01411C"]}),
    ("canada", {"pattern": "stripes", "colors": ["#D52B1E", "#FFFFFF", "#FFFFFF", "#D52B1E"]}),
    ("finland", {"pattern": "stripes", "vertical": True, "colors": ["#FFFFFF", "#FFFFFF", "#003580", "#FFFFFF", "#FFFFFF"]}),
    ("uae", {"pattern": "stripes", "vertical": True, "colors": ["#00732F", "#FFFFFF", "#000000"]}),
    ("rsa", {"pattern": "stripes", "vertical": True, "colors": ["#DE3831", "#FFFFFF", "#007A4D", "#FFFFFF", "#002395"]}),
    ("japan", {"pattern": "dots", "cells": 1, "color": "#BC002D", "color2": "#FFFFFF"}),
]
COIN = {"pattern": "dots", "cells": 1, "color": "#F5C542", "color2": "#00000000"}

# Clip ids of assets/audio (the menu has no music of its own yet: the engine loop stands in).
CLIPS = {"btn_click": "click", "play_btn_click": "horn", "trainSelection_sound": "garage_theme", "BG_sound": "menu_theme"}

CAREER_LEVELS = range(1, 16)
RACE_LEVELS = range(16, 21)
RACE_ROW = 10            # matchmaking buttons the race mode fills
STARRED_LEVELS = 10      # Stars: one per career level 1..10 (CheckStars reads "CUnlockedLevel" 0..9)


# ---------------------------------------------------------------- scene data helpers
def rect(amin=(0.5, 0.5), amax=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    amax = amin if amax is None else amax
    # Only what differs from the RectTransform defaults: the scene is read at every menu load.
    f = {}
    for key, value, default in (("anchorMin", amin, (0.5, 0.5)), ("anchorMax", amax, (0.5, 0.5)), ("pivot", pivot, (0.5, 0.5)),
                                ("sizeDelta", size, (100, 100)), ("anchoredPosition", pos, (0, 0))):
        if tuple(value) != tuple(default):
            f[key] = list(value)
    return {"type": "RectTransform", "fields": f} if f else {"type": "RectTransform"}


def full():
    return rect((0, 0), (1, 1), (0, 0))


def image(color, raycast=False, sprite=None):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    return {"type": "Image", "fields": f}


def text_comp(s, size=26, color=TEXT, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}}


def ui(name, r, comps=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [r] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def label(name, en, zh=None, r=None, size=26, color=TEXT, align="MiddleCenter"):
    """A text; with a Chinese text it follows "LanguageSet" through LanguageLabel."""
    comps = [text_comp(en, size, color, align)]
    if zh is not None:
        comps.append({"type": "LanguageLabel", "fields": {"EnglishText": en, "ChineseText": zh}})
    return ui(name, r or full(), comps)


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "operation": op}
    if arg is not None:
        c["argument"] = arg
    return c


def menu(op, arg=None):
    return call(MENU, "MenuScript", op, arg)


def lumen(op):
    return call(LISTENER, "LumenListener", op)


def show(path):
    return call(SWITCH, "PanelSwitch", "Show", path)


def hide(path):
    return call(SWITCH, "PanelSwitch", "Hide", path)


def button(name, r, calls, en=None, zh=None, color=BLUE, size=28, children=(), extra=(), active=True):
    kids = list(children)
    if en is not None:
        kids.append(label("Label", en, zh, size=size))
    comps = [image(color, raycast=True), {"type": "Button", "fields": {"onClick": list(calls)}}] + list(extra)
    return ui(name, r, comps, kids, active)


def panel(name, children, active=False, bg=PANEL_BG, extra=()):
    return ui(name, full(), [image(bg, raycast=True)] + list(extra), children, active)


def box(name, size, children, pos=(0, 0), color=BOX_BG):
    return ui(name, rect(size=size, pos=pos), [image(color, raycast=True)], children)


def title(en, zh, y=-50, size=44):
    return label("Title", en, zh, rect((0, 1), (1, 1), (0, 70), (0, y), (0.5, 1)), size)


def back_button(calls):
    return button("BackBtn", rect((0, 1), size=(150, 60), pos=(30, -30), pivot=(0, 1)), calls, "BACK", "返回",
                  color=GREY, size=26)


def events_on(on_enable, on_disable):
    return {"type": "InvokeEventsOnEnable", "fields": {"eventsOnEnable": [lumen(on_enable)],
                                                        "eventsOnDisable": [lumen(on_disable)]}}


def frame(name, size, color, thickness=5, active=False):
    """An outline drawn from four bars: a glow that leaves the button's face readable."""
    w, h = size
    t = thickness
    bars = [("Top", (0.5, 1), (w, t), (0, 0), (0.5, 1)), ("Bottom", (0.5, 0), (w, t), (0, 0), (0.5, 0)),
            ("Left", (0, 0.5), (t, h), (0, 0), (0, 0.5)), ("Right", (1, 0.5), (t, h), (0, 0), (1, 0.5))]
    return ui(name, rect(size=(w, h)), [],
              [ui(n, rect(a, size=s, pos=p, pivot=pv), [image(color)]) for n, a, s, p, pv in bars], active)


# ---------------------------------------------------------------- panels
def splash_panel():
    return panel("SplashPanel", [
        ui("Stripe", rect((0, 0.5), (1, 0.5), (0, 120), (0, -10)), [image("#F2A93B22")]),
        label("Logo", "RAILHAVEN", "铁路港", rect(size=(900, 120), pos=(0, 40)), 96, ACCENT),
        label("Tagline", "Drive the line. Keep the timetable.", "驾驶列车，准时到站。", rect(size=(900, 50), pos=(0, -50)),
              30, MUTED),
        label("Wait", "Loading . . .", "加载中……", rect((0.5, 0), size=(400, 40), pos=(0, 80)), 24, MUTED),
    ], active=True, bg="#0B131B")


def menu_panel():
    right = [("PlayBtn", "PLAY", "开始", [menu("Play_Click"), menu("TrainSelection_sound_")], ACCENT, (340, 96), 44),
             ("SettingsBtn", "SETTINGS", "设置", [menu("Settings_Click")], BLUE, (340, 66), 28),
             ("AchievementsBtn", "ACHIEVEMENTS", "成就", [menu("AchivementsBtnClick")], BLUE, (340, 66), 28),
             ("QuitBtn", "QUIT", "退出", [menu("QuitFunction")], GREY, (340, 66), 28)]
    kids = [
        ui("Logo", rect((0, 1), size=(560, 170), pos=(40, -30), pivot=(0, 1)), [], [
            {"name": "LogoSwitch", "components": [{"type": "LanguageObjects", "fields": {
                "English_Object": "Canvas/MenuPanel/Logo/English", "Chinese_Object": "Canvas/MenuPanel/Logo/Chinese"}}]},
            ui("English", full(), [], [
                label("Name", "RAILHAVEN", None, rect((0, 1), (1, 1), (0, 100), (0, 0), (0.5, 1)), 84, ACCENT, "MiddleLeft"),
                label("Sub", "TRAIN DRIVER", None, rect((0, 0), (1, 0), (0, 50), (4, 10), (0.5, 0)), 34, TEXT, "MiddleLeft")]),
            ui("Chinese", full(), [], [
                label("Name", "铁路港", None, rect((0, 1), (1, 1), (0, 100), (0, 0), (0.5, 1)), 84, ACCENT, "MiddleLeft"),
                label("Sub", "火车司机", None, rect((0, 0), (1, 0), (0, 50), (4, 10), (0.5, 0)), 34, TEXT, "MiddleLeft")],
               active=False),
        ]),
        ui("Profile", rect((0, 0), size=(300, 64), pos=(40, 40), pivot=(0, 0)), [], [
            ui("Flag", rect((0, 0.5), size=(60, 40), pos=(12, 0), pivot=(0, 0.5)), [{"type": "Image", "fields": {"color": "#FFFFFF", "raycastTarget": False, "sprite": "flags/usa", "preserveAspect": True}}]),
            label("Name", "Guest", None, rect((0, 0), (1, 1), (-90, 0), (40, 0)), 28, TEXT, "MiddleLeft"),
        ]),
        ui("Coins", rect((1, 1), size=(250, 64), pos=(-40, -40), pivot=(1, 1)), [image(PANEL_BG)], [
            ui("Icon", rect((0, 0.5), size=(44, 44), pos=(12, 0), pivot=(0, 0.5)), [image("#FFFFFF", sprite="ui/coin")]),
            label("ScoreText", "0", None, rect((0, 0), (1, 1), (-80, 0), (30, 0)), 34, TEXT, "MiddleLeft"),
        ]),
        button("FreeCoinsBtn", rect((1, 1), size=(250, 50), pos=(-40, -114), pivot=(1, 1)), [menu("RewardedVideoButton")],
               "+200 FREE COINS", "+200 免费金币", GREEN, 22),
    ]
    y = 100
    for name, en, zh, calls, color, size, fs in right:
        extra = [{"type": "StartAndStopButtonsStats"}] if name == "PlayBtn" else []
        kids.append(button(name, rect((1, 0.5), size=size, pos=(-60, y), pivot=(1, 0.5)), calls, en, zh, color, fs, extra=extra))
        y -= size[1] + 18
    small = [("PrivacyBtn", "PRIVACY", "隐私", [show("Canvas/TermsPanel"), lumen("PrivacyBtnClick")], False),
             ("RateBtn", "RATE US", "评分", [menu("RateUs"), lumen("RateUs_BtnClick")], True),
             ("MoreGamesBtn", "MORE GAMES", "更多游戏", [menu("moreGames"), lumen("MoreApps_BtnClick")], True),
             ("ShareBtn", "SHARE", "分享", [menu("FBBtn_Click")], True)]
    x = -60
    for name, en, zh, calls, active in reversed(small):
        kids.append(button(name, rect((1, 0), size=(170, 54), pos=(x, 40), pivot=(1, 0)), calls, en, zh, GREY, 22,
                           active=active))
        x -= 186
    return ui("MenuPanel", full(), [events_on("MenuScreenOpen", "MenuScreenClose")], kids)


def mode_panel():
    modes = [("Career", "CAREER", "生涯模式", "Fifteen routes, station to station", "十五条线路，站到站",
              [menu("PassangerTrain_Select_Click")], ACCENT),
             ("Race", "RACE", "竞赛模式", "Beat a rival to the station", "比对手先到站", [menu("RaceMode_Click")], RED),
             ("TwoD", "TRAIN MANAGER", "火车调度", "Run a station from above", "从上方管理车站",
              [menu("StationTrainManagerMode_Click")], GREEN),
             ("stuntMode", "STUNT", "特技模式", "Jumps, loops and broken bridges", "跳跃、环道与断桥",
              [menu("StuntModeLevelSelection")], BLUE)]
    entries = []
    x = -3 * 150
    for name, en, zh, sub_en, sub_zh, calls, color in modes:
        entries.append(button(name, rect(size=(280, 300), pos=(x, -20)), calls, None, None, color, children=[
            label("Label", en, zh, rect((0, 1), (1, 1), (0, 80), (0, -30), (0.5, 1)), 34),
            label("Sub", sub_en, sub_zh, rect((0, 0), (1, 0), (-30, 90), (0, 30), (0.5, 0)), 22, TEXT)]))
        x += 300
    notice = label("MultiPlayerCoinText", "Race mode opens at 500 coins", "竞赛模式需要 500 金币",
                   rect((0.5, 0), size=(700, 40), pos=(0, 90)), 24, ACCENT)
    return panel("ModePanel", [title("SELECT MODE", "选择模式"), back_button([hide("Canvas/ModePanel"),
                                                                            menu("TrainSelection_Click")]),
                               ui("Modes", full(), [], entries), notice])


def level_cell(n, pos, glow_color=ACCENT, lock=False, star=False):
    size = (150, 110)
    kids = [frame("Glow", (size[0] + 16, size[1] + 16), glow_color),
            label("Number", str(n), None, rect(size=(140, 70), pos=(0, 6)), 52)]
    if star:
        kids.append(label("Star", "★", None, rect((1, 1), size=(36, 30), pos=(-4, -4), pivot=(1, 1)), 24, ACCENT))
    if lock:
        kids.append(ui("Lock%d" % n, full(), [image("#0E151CF5")], [
            ui("Shackle", rect(size=(30, 26), pos=(0, 22)), [image("#D9DEE3")], [
                ui("Hole", rect(size=(16, 16), pos=(0, -4)), [image("#2A343D")])]),
            ui("Body", rect(size=(48, 38), pos=(0, -6)), [image("#D9DEE3")]),
            label("Text", "LOCKED", "已锁定", rect((0.5, 0), size=(140, 24), pos=(0, 6)), 18, MUTED)]))
    calls = [menu("ButtonInput", n), menu("SetLevlGlow", n), menu("Level%d_Click" % n)]
    return button("Level%d" % n, rect(size=size, pos=pos), calls, None, None, "#2C4A66", children=kids)


def career_panel():
    path = "Canvas/ChallangeModeLevelsPanel"
    cells = [ui("Glow0", rect(size=(0, 0)), [], active=False)]  # levelGlow[0]: no level has number 0
    for n in CAREER_LEVELS:
        row, col = divmod(n - 1, 5)
        cells.append(level_cell(n, (-340 + col * 170, 130 - row * 140), lock=n >= 2, star=n <= STARRED_LEVELS))
    unlock = {"type": "LevelUnlock", "fields": dict(
        [("LockLevel%d" % n, "%s/Grid/Level%d/Lock%d" % (path, n, n)) for n in range(2, 16)] + [("leveltounlock", 2)])}
    return panel("ChallangeModeLevelsPanel", [title("CAREER", "生涯模式"), back_button([menu("Train_Back_Click")]),
                                              ui("Grid", full(), [], cells)],
                 extra=[unlock, events_on("Mode1LevelSelectionOpen", "Mode1LevelSelectionClose")])


def race_panel():
    path = "Canvas/RaceModeLevelsPanel"
    cells = [level_cell(n, (-340 + i * 170, 110), RED) for i, n in enumerate(RACE_LEVELS)]
    row = []
    for i in range(RACE_ROW):
        row.append(ui("Match%d" % i, rect(size=(92, 92), pos=(-459 + i * 102, 0)),
                      [image("#2C4A66", raycast=True), {"type": "Button", "fields": {"onClick": menu_race.race_button_calls(i)}},
                       {"type": "LevelButton", "fields": {"Index": i, "glow": "%s/RaceRow/Match%d/Glow" % (path, i)}}],
                      [frame("Glow", (104, 104), RED, 4),
                       label("Number", str(i + 1), None, rect(size=(80, 60), pos=(0, 4)), 36),
                       # The lock takes the press itself while it shows: a locked race cannot be entered.
                       ui("Lock", full(), [image("#000000B0", raycast=True), {"type": "Button"}], [
                           ui("Body", rect(size=(34, 28), pos=(0, -4)), [image("#D9DEE3")]),
                           ui("Shackle", rect(size=(22, 18), pos=(0, 16)), [image("#D9DEE3")])])]))
    locks = ["%s/RaceRow/Match%d/Lock" % (path, i) for i in range(RACE_ROW)]
    return panel("RaceModeLevelsPanel", [
        title("RACE", "竞赛模式"), back_button([menu("Train_Back_Click")]),
        label("RivalCaption", "Beat the rival train", "击败对手列车", rect(size=(700, 40), pos=(0, 200)), 26, MUTED),
        ui("Grid", full(), [], cells),
        label("MatchCaption", "Online races", "在线竞赛", rect(size=(700, 40), pos=(0, -80)), 26, MUTED),
        ui("RaceRow", rect(size=(1040, 110), pos=(0, -170)), [{"type": "UnlockRaceLevels", "fields": {"locks": locks}}], row),
    ], extra=[events_on("Mode2LevelSelectionOpen", "Mode2LevelSelectionClose")])


def placeholder_panel(name, en, zh):
    return panel(name, [title(en, zh), back_button([menu("Train_Back_Click")]),
                        label("Soon", "New levels are on their way", "新关卡即将推出", rect(size=(800, 60)), 30, MUTED)])


def instruction_panel():
    return panel("InstructionPanel", [box("Box", (760, 420), [
        label("Caption", "MISSION", "任务", rect((0, 1), (1, 1), (0, 60), (0, -24), (0.5, 1)), 36, ACCENT),
        label("InstructionText", "", None, rect(size=(660, 180), pos=(0, 20)), 30),
        button("PlayBtn", rect((0.5, 0), size=(240, 70), pos=(130, 40), pivot=(0.5, 0)), [menu("SelectButtonPressed")],
               "PLAY", "开始", ACCENT, 34),
        button("BackBtn", rect((0.5, 0), size=(240, 70), pos=(-130, 40), pivot=(0.5, 0)), [menu("PlayLoadLevelBack_Click")],
               "BACK", "返回", GREY, 30),
    ])], bg=DIM_BG)


def play_once_panel():
    return panel("playLevelOneTimePanel", [box("Box", (720, 400), [
        label("Caption", "LEVEL LOCKED", "关卡已锁定", rect((0, 1), (1, 1), (0, 60), (0, -24), (0.5, 1)), 36, ACCENT),
        label("Message", "Watch a video to unlock this level for good, or play it once.",
              "观看视频永久解锁本关，或试玩一次。", rect(size=(620, 110), pos=(0, 40)), 28),
        button("WatchVideoBtn", rect((0.5, 0), size=(280, 70), pos=(-150, 50), pivot=(0.5, 0)), [menu("playLevelOneTimeFunc")],
               "WATCH VIDEO", "观看视频", GREEN, 28),
        button("PlayOnceBtn", rect((0.5, 0), size=(280, 70), pos=(150, 50), pivot=(0.5, 0)), [menu("Play_Level_Fun")],
               "PLAY ONCE", "试玩一次", ACCENT, 28),
        button("CloseBtn", rect((1, 1), size=(56, 56), pos=(-12, -12), pivot=(1, 1)), [hide("Canvas/playLevelOneTimePanel")],
               "X", None, RED, 28),
    ])], bg=DIM_BG)


def loading_panel():
    path = "Canvas/LoadingPanel"
    return panel("LoadingPanel", [
        label("Caption", "NEXT STOP", "下一站", rect(size=(800, 80), pos=(0, 80)), 54, ACCENT),
        ui("Bar", rect(size=(700, 26), pos=(0, -20)), [image("#2A3742", raycast=True),
                                                        {"type": "Scrollbar", "fields": {"interactable": False, "value": 0,
                                                                                         "size": 0.15, "handleRect": path + "/Bar/Handle"}}],
           [ui("Handle", full(), [image(ACCENT)])]),
        label("LoadingText", "Loading .    ", None, rect(size=(400, 50), pos=(0, -80)), 30, MUTED, "MiddleLeft"),
    ], bg="#0B131B", extra=[{"type": "levelLoadingMenuStart", "fields": {"slider": path + "/Bar", "loadingTxt": path + "/LoadingText"}}])


def switch_row(name, en, zh, y, op, on_name, off_name):
    return ui(name, rect(size=(560, 80), pos=(0, y)), [], [
        label("Label", en, zh, rect((0, 0), (0.5, 1), (0, 0)), 32, TEXT, "MiddleLeft"),
        button("Switch", rect((1, 0.5), size=(180, 64), pivot=(1, 0.5)), [menu(op)], None, None, GREY, children=[
            ui(on_name, full(), [image(GREEN)], [label("Text", "ON", "开", size=28)]),
            ui(off_name, full(), [image(GREY)], [label("Text", "OFF", "关", size=28)], active=False)]),
    ])


def settings_panel():
    return panel("SettingsPanel", [title("SETTINGS", "设置"), back_button([menu("SettingsBack_Click")]), box("Box", (680, 300), [
        switch_row("Sound", "Sound", "声音", 60, "SoundBtn_Click", "SondONBtn", "SondOffBtn"),
        switch_row("Vibration", "Vibration", "振动", -60, "VibrationBtn_Click", "VibrationONBtn", "VibrationOffBtn"),
    ])])


def daily_panel():
    return panel("DailyRwdPanel", [box("Box", (640, 380), [
        label("Caption", "DAILY REWARD", "每日奖励", rect((0, 1), (1, 1), (0, 60), (0, -24), (0.5, 1)), 38, ACCENT),
        ui("Icon", rect(size=(96, 96), pos=(0, 40)), [image("#FFFFFF", sprite="ui/coin")]),
        label("Message", "Welcome back, driver!", "欢迎回来，司机！", rect(size=(560, 40), pos=(0, -30)), 26),
        button("ClaimBtn", rect((0.5, 0), size=(240, 70), pos=(-130, 36), pivot=(0.5, 0)), [call(MENU, "DailyRewardNew", "ClaimDailyReward")],
               "CLAIM", "领取", BLUE, 30),
        button("DoubleBtn", rect((0.5, 0), size=(240, 70), pos=(130, 36), pivot=(0.5, 0)), [menu("Double_RewardedVideoButton")],
               "400 BY VIDEO", "看视频得400", GREEN, 26),
    ])], bg=DIM_BG)


def achievement_panel():
    badges = [("ProffesionalAchive", "PROFESSIONAL", "专业", "#3FA7D6"), ("ExpertAchive", "EXPERT", "专家", "#B46CD9"),
              ("LegendaryAchive", "LEGENDARY", "传奇", ACCENT)]
    kids = [title("ACHIEVEMENTS", "成就"), back_button([menu("Achivements_BackBtnClick")])]
    x = -300
    for name, en, zh, color in badges:
        kids.append(ui(name.replace("Achive", "Slot"), rect(size=(240, 260), pos=(x, -10)), [image("#1E2B37")], [
            label("Hint", "Not yet earned", "尚未获得", rect((0.5, 0), size=(220, 40), pos=(0, 20)), 22, MUTED),
            ui(name, full(), [image(color)], [
                ui("Medal", rect(size=(110, 110), pos=(0, 40)), [image("#FFFFFF", sprite="ui/coin")]),
                label("Label", en, zh, rect((0.5, 0), size=(230, 50), pos=(0, 30)), 28)], active=False)]))
        x += 300
    return panel("AchivementPanel", kids)


def quit_panel():
    return panel("QuitPanel", [box("Box", (600, 300), [
        label("Caption", "Leave the depot?", "退出游戏？", rect(size=(540, 80), pos=(0, 50)), 38),
        button("YesBtn", rect((0.5, 0), size=(220, 70), pos=(-125, 40), pivot=(0.5, 0)),
               [lumen("Exit_Panel_Yes_BtnClick"), menu("Yes_Btn_Click")], "YES", "是", RED, 30),
        button("NoBtn", rect((0.5, 0), size=(220, 70), pos=(125, 40), pivot=(0.5, 0)),
               [menu("No_Btn_Click"), lumen("Exit_Panel_No_BtnClick")], "NO", "否", BLUE, 30),
    ])], bg=DIM_BG, extra=[events_on("Exit_Panel_Opened", "Exit_Panel_Closed")])


def insufficient_panel():
    return panel("InsufficientPanel", [box("Box", (620, 300), [
        label("Caption", "NOT ENOUGH COINS", "金币不足", rect((0, 1), (1, 1), (0, 60), (0, -24), (0.5, 1)), 36, ACCENT),
        label("Message", "Race mode needs 500 coins. Drive career routes to earn them.",
              "竞赛模式需要 500 金币。完成生涯线路即可获得。", rect(size=(540, 100), pos=(0, 10)), 26),
        button("OkBtn", rect((0.5, 0), size=(200, 64), pos=(0, 30), pivot=(0.5, 0)), [hide("Canvas/InsufficientPanel")],
               "OK", "确定", BLUE, 30),
    ])], bg=DIM_BG)


def terms_panel():
    return panel("TermsPanel", [box("Box", (760, 420), [
        label("Caption", "YOUR DATA", "您的数据", rect((0, 1), (1, 1), (0, 60), (0, -24), (0.5, 1)), 36, ACCENT),
        label("Message", "We use your data to show ads and to count how the game is played. You can change your answer here at any time.",
              "我们使用您的数据来展示广告并统计游戏情况。您可以随时在此更改您的选择。", rect(size=(660, 150), pos=(0, 40)), 26),
        button("PolicyBtn", rect((0.5, 0), size=(260, 44), pos=(0, 120), pivot=(0.5, 0)), [menu("OpenPrivacyPolicy")],
               "Read the policy", "阅读隐私政策", "#00000000", 22),
        button("YesBtn", rect((0.5, 0), size=(240, 70), pos=(-130, 36), pivot=(0.5, 0)),
               [call("Consent", "UserConsentManager", "OnClickYes"), lumen("UserConsentYes_BtnClick")], "I AGREE", "同意", GREEN, 28),
        button("NoBtn", rect((0.5, 0), size=(240, 70), pos=(130, 36), pivot=(0.5, 0)),
               [call("Consent", "UserConsentManager", "OnClickNo"), lumen("UserConsentNo_BtnClick")], "NO, THANKS", "不同意", GREY, 28),
    ])], bg=DIM_BG, extra=[events_on("UserConsent_Panel_Opened", "UserConsent_Panel_Closed")])


def canvas():
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
        {"type": "RectTransform"}],
        "children": [menu_panel(), mode_panel(), career_panel(), race_panel(),
                     menu_twod.levels_panel(sys.modules[__name__]),
                     menu_stunt.levels_panel(sys.modules[__name__]),
                     settings_panel(), achievement_panel(), instruction_panel(), play_once_panel(), daily_panel(),
                     quit_panel(), insufficient_panel(), terms_panel(), menu_race.match_panel(sys.modules[__name__]),
                     menu_race.loading_panel(sys.modules[__name__]), loading_panel(), splash_panel()]}


# ---------------------------------------------------------------- 3D backdrop
def mesh(name, pos, scale, material, mesh_id="box", rot=None, shadows=True):
    t = {"localPosition": list(pos), "localScale": list(scale)}
    if rot is not None:
        t["localEulerAngles"] = list(rot)
    f = {"mesh": mesh_id, "materials": [material]}
    if not shadows:
        f["castShadows"] = False
    return {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "fields": f}]}


def place(prefab, name, pos, rot=None, scale=None):
    t = {"localPosition": list(pos)}
    if rot is not None:
        t["localEulerAngles"] = list(rot)
    if scale is not None:
        t["localScale"] = [scale, scale, scale]
    return {"prefab": prefab, "name": name, "transform": t}


def vehicle(name, z, body, stripe, loco):
    length = 14 if loco else 15
    parts = [mesh("Body", (0, 2.1, 0), (3, 3.2, length), body),
             mesh("Stripe", (0, 1.7, 0), (3.04, 0.35, length - 0.2), stripe, shadows=False),
             mesh("Roof", (0, 3.75, 0), (2.8, 0.2, length - 0.4), "train_roof"),
             mesh("Windows", (0, 2.75, 0 if not loco else -1), (3.06, 0.8, length - (4 if loco else 1.5)), "train_windows",
                  shadows=False),
             mesh("Underframe", (0, 0.55, 0), (2.6, 0.5, length - 1), "train_dark", shadows=False)]
    for side, bz in (("Front", length / 2 - 2.5), ("Rear", -length / 2 + 2.5)):
        for i, dz in enumerate((-0.9, 0.9)):
            parts.append(mesh("Wheel%s%d" % (side, i + 1), (0, 0.5, bz + dz), (0.9, 0.8, 0.9), "train_wheel", "cylinder",
                              (0, 0, 90), False))
    if loco:
        parts += [mesh("Nose", (0, 1.7, length / 2 + 0.5), (3, 2.4, 1), body),
                  mesh("Windscreen", (0, 2.95, length / 2 + 0.02), (2.4, 0.9, 0.1), "train_glass", shadows=False),
                  mesh("Headlight", (0, 1.3, length / 2 + 1.02), (0.8, 0.3, 0.06), "train_headlight", shadows=False)]
    return {"name": name, "transform": {"localPosition": [0, 0, z]}, "children": parts}


def backdrop():
    track_z = (-260, 80)
    trees = [("scenery_tree_pine", (-22, 0, -30), 1.2), ("scenery_tree_round", (-26, 0, -8), 1.0),
             ("scenery_tree_pine", (-18, 0, 14), 0.9), ("scenery_tree_round", (30, 0, -70), 1.1),
             ("scenery_tree_pine", (36, 0, -40), 1.3), ("scenery_tree_pine", (-30, 0, -90), 1.2),
             ("scenery_tree_round", (26, 0, 30), 0.9)]
    objects = [
        {"name": "Environment", "children": [
            {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
                "fog": True, "fogMode": "Linear", "fogColor": "#C9D6E2", "fogStartDistance": 80, "fogEndDistance": 320,
                "ambientLight": "#6E747E"}}]},
            {"name": "Sun", "transform": {"localEulerAngles": [40, 230, 0]},
             "components": [{"type": "Light", "fields": {"type": "Directional", "color": "#FFF2DC", "intensity": 1.05,
                                                          "castShadows": True}}]},
            mesh("Ground", (0, -0.45, -60), (60, 1, 60), "scenery_meadow", "plane", shadows=False),
        ]},
        {"name": "Track", "children": [
            {"name": "Main", "components": [{"type": "Spline", "fields": {"points": [[0, 0, track_z[0]], [0, 0, track_z[1]]]}}],
             "children": [
                 mesh("Ballast", (0, -0.3, sum(track_z) / 2), (4.4, 0.5, track_z[1] - track_z[0]), "track_ballast", shadows=False),
                 {"name": "Rails", "components": [{"type": "MeshRenderer", "fields": {"materials": ["rail_steel"]}},
                                                  {"type": "TrackMesh", "fields": {"spline": "Backdrop/Track/Main", "parts": "Rails"}}]},
                 {"name": "Sleepers", "components": [{"type": "MeshRenderer", "fields": {"materials": ["sleeper_wood"]}},
                                                     {"type": "TrackMesh", "fields": {"spline": "Backdrop/Track/Main", "parts": "Sleepers"}}]},
             ]},
            place("prefabs/track_buffer_stop.json", "BufferStop", (0, 0, track_z[1] - 2)),
        ]},
        {"name": "Station", "children": [
            place("prefabs/scenery_station_platform.json", "Platform", (0, 0, 10)),
            place("prefabs/scenery_house.json", "Depot", (22, 0, -6), (0, 90, 0)),
            place("prefabs/scenery_house.json", "Office", (20, 0, 22), (0, 90, 0), 0.8),
            place("prefabs/scenery_fence.json", "Fence", (-8, 0, -20)),
        ]},
        {"name": "Trees", "children": [place("prefabs/%s.json" % p, "Tree%d" % (i + 1), pos, scale=s)
                                       for i, (p, pos, s) in enumerate(trees)]},
        {"name": "Stop", "transform": {"localPosition": [0, 0, -12]}},
        {"name": "LookAt", "transform": {"localPosition": [0, 0, 400]}},
        {"name": "DisplayTrain", "transform": {"localPosition": [0, 0, -250]},
         "components": [{"type": "TrainMoveMenu", "fields": {"Target1": "Backdrop/Stop", "speed": 20, "TruckLook": "Backdrop/LookAt"}}],
         "children": [vehicle("Loco", 0, "train_red", "train_cream", True),
                      vehicle("Car1", -15.6, "train_car_body", "train_red", False),
                      vehicle("Car2", -31.2, "train_car_body", "train_red", False)]},
        {"name": "MenuCamera", "tag": "MainCamera", "transform": {"localPosition": [-13, 3.2, 12], "localEulerAngles": [4, 150, 0]},
         "components": [{"type": "Camera", "fields": {"depth": 0, "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 400,
                                                       "clearColor": "#AFC6DA"}}]},
    ]
    return {"name": "Backdrop", "children": objects}


# ---------------------------------------------------------------- the scene
def menu_object():
    career = "Canvas/ChallangeModeLevelsPanel/Grid"
    race = "Canvas/RaceModeLevelsPanel/Grid"
    glows = [career + "/Glow0"] + ["%s/Level%d/Glow" % (career, n) for n in CAREER_LEVELS] + \
            ["%s/Level%d/Glow" % (race, n) for n in RACE_LEVELS]
    m = "Canvas/MenuPanel"
    fields = {
        "SplashPanel": "Canvas/SplashPanel", "stuntMode": "Canvas/ModePanel/Modes/stuntMode",
        "LoadingPanel": "Canvas/LoadingPanel", "AchivementPanel": "Canvas/AchivementPanel", "MenuPanel": m,
        "ModePanel": "Canvas/ModePanel", "ChallangeModeLevelsPanel": "Canvas/ChallangeModeLevelsPanel",
        "RaceModeLevelsPanel": "Canvas/RaceModeLevelsPanel", "TrainSelectionPanel": GARAGE_PANEL,
        "TrainSelectionArea": GARAGE_AREA, "TwoDTrainManagerLevelsPanel": "Canvas/TwoDTrainManagerLevelsPanel",
        "stuntModeLevelsPanel": "Canvas/stuntModeLevelsPanel", "SettingsPanel": "Canvas/SettingsPanel",
        "QuitPanel": "Canvas/QuitPanel", "levelGlow": glows, "InstructionPanel": "Canvas/InstructionPanel",
        "InstructionText": "Canvas/InstructionPanel/Box/InstructionText", "LevelCounter": 1,
        "BackgroundMusic": MENU + "/Music",
        "SondOffBtn": "Canvas/SettingsPanel/Box/Sound/Switch/SondOffBtn", "SondONBtn": "Canvas/SettingsPanel/Box/Sound/Switch/SondONBtn",
        "VibrationOffBtn": "Canvas/SettingsPanel/Box/Vibration/Switch/VibrationOffBtn",
        "VibrationONBtn": "Canvas/SettingsPanel/Box/Vibration/Switch/VibrationONBtn",
        "MultiPlayerCoinText": "Canvas/ModePanel/MultiPlayerCoinText",
        "ProffesionalAchive": "Canvas/AchivementPanel/ProffesionalSlot/ProffesionalAchive",
        "ExpertAchive": "Canvas/AchivementPanel/ExpertSlot/ExpertAchive",
        "LegendaryAchive": "Canvas/AchivementPanel/LegendarySlot/LegendaryAchive",
        "ScoreText": m + "/Coins/ScoreText", "playLevelOneTimePanel": "Canvas/playLevelOneTimePanel",
        "bgAudioSource": MENU + "/Music", "justOneTimePlay": False,
        "Stars": ["%s/Level%d/Star" % (career, n) for n in range(1, STARRED_LEVELS + 1)],
        "flags_array": ["flags/" + name for name, _ in FLAGS], "Flag": m + "/Profile/Flag", "Name": m + "/Profile/Name",
        "InsufficientPanel": "Canvas/InsufficientPanel",
    }
    fields.update(CLIPS)
    return {"name": MENU, "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "MenuScript", "fields": fields},
        {"type": "DailyRewardNew", "fields": {"DailyRwdPanel": "Canvas/DailyRwdPanel"}},
        {"type": "PanelSwitch"}],
        "children": [{"name": "Music", "components": [
            {"type": "AudioSource", "fields": {"clip": CLIPS["BG_sound"], "loop": True, "playOnAwake": True, "volume": 0.5}}]}]}


def consent_object():
    return {"name": "Consent", "components": [{"type": "UserConsentManager", "fields": {
        "TermsPanel": "Canvas/TermsPanel", "PrivacyButton": "Canvas/MenuPanel/PrivacyBtn", "Background": "Consent/Background"}}],
        "children": [{"name": "Background"}]}


def garage_wiring():
    """The garage prefabs know only themselves: the arrows also move the garage camera, the next button
    goes on to the modes, and Back returns to the main menu."""
    cam = call(GARAGE_AREA + "/GarageCamera", "SmoothFollow_trainSelection_new", "pre_Train")
    tc = lambda op: call(GARAGE_PANEL, "TractorContainer", op)
    return [
        {"path": "LeftArrow", "component": "Button", "fields": {"onClick": [tc("ToggleLeft"), cam]}},
        {"path": "RightArrow", "component": "Button", "fields": {"onClick": [tc("ToggleRight"), dict(cam, operation="next_train")]}},
        {"path": "NextBtn", "component": "Button", "fields": {"onClick": [tc("Naxt"), menu("Select_Btn")]}},
        {"path": "", "component": "TractorContainer", "fields": {"levelSelectionScreen": "Canvas/MenuPanel"}},
    ]


GARAGE_PANEL = "TrainSelectionPanel"
GARAGE_AREA = "TrainSelectionArea"


def scene(with_garage):
    objects = [menu_object(), consent_object(),
               {"name": LISTENER, "components": [{"type": "LumenListener"}]},
               backdrop(), canvas(), menu_race.profile_root(sys.modules[__name__])]
    # The display train drives in behind the main menu (out of the fog once the splash lifts) and stops
    # being driven 7.5 s after the garage first shows, as the garage screen's timer has it.
    timer = [{"type": "TrainScriptFalseMenu", "fields": {"TrainMoveMenuScript": "Backdrop/DisplayTrain"}}]
    area = {"name": GARAGE_AREA, "active": False, "components": timer}
    panel = {"name": GARAGE_PANEL, "active": False}
    if with_garage:
        area = dict({"prefab": "prefabs/menu_garage_area.json"}, **area)
        panel = dict({"prefab": "prefabs/menu_garage_panel.json"}, **panel)
        panel["overrides"] = garage_wiring()
    panel["children"] = [button("BackBtn", rect((0, 0), size=(150, 60), pos=(30, 30), pivot=(0, 0)),
                                [menu("CarrerMode_Back_Click")], "BACK", "返回", GREY, 26)]
    objects += [area, panel]
    return {"objects": objects}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--no-garage", action="store_true", help="empty stand-ins for the garage prefabs")
    ap.add_argument("--out", default=os.path.join(ASSETS, "scenes", "main_menu.json"))
    args = ap.parse_args()
    for name, tex in FLAGS:
        write(os.path.join(ASSETS, "textures", "flags", name + ".json"),
              dict({"width": 96 if tex["pattern"] == "stripes" else 64, "height": 64, "filter": "point", "wrap": "clamp"}, **tex))
    write(os.path.join(ASSETS, "textures", "ui", "coin.json"), dict({"width": 64, "height": 64, "wrap": "clamp"}, **COIN))
    write(args.out, scene(not args.no_garage))


if __name__ == "__main__":
    main()
