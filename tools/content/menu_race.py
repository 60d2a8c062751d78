"""The race mode's parts of the main menu, called by main_menu.py with that module as `m` (its
helpers and palette):

    profile_root(m)     the one-time driver profile card: name, gender, country, proceed (its own
                        canvas under the menu's, kept across scene loads by ProfileManagement)
    match_panel(m)      the matchmaking panel the race buttons open: both drivers, the shuffle,
                        the entry fee count-down
    loading_panel(m)    the loading screen shown while "RaceScene" loads
    race_button_calls(i)  the onClick of race button i: FindMatch(i)

docs/race.md tells how they work together."""

PROFILE = "ProfilePanel"
MATCH = "Canvas/MatchMakingPanel"
RACE_LOADING = "Canvas/RaceLoadingPanel"
NAME_LIMIT = 14            # characters of a driver name
GENDERS = [("Male", "男"), ("Female", "女")]
FLYING_COINS = 3           # coin icons copied at each count-down step


def race_button_calls(i):
    return [{"target": MATCH, "component": "MatchMaking", "operation": "FindMatch", "argument": i}]


def _flags(m):
    return ["flags/" + name for name, _ in m.FLAGS]


def _field_box(m, name, pos, comps, children):
    """A light input surface: the menu's boxes are dark, a field should read as something to touch."""
    return m.ui(name, m.rect(size=(250, 36), pos=pos), [m.image("#243443", raycast=True)] + comps, children)


def _caption(m, name, en, zh, pos):
    return m.label(name, en, zh, m.rect(size=(250, 26), pos=pos), 18, m.MUTED, "MiddleLeft")


def _arrow(m):
    return m.label("Arrow", "▼", None, m.rect((1, 0.5), size=(30, 30), pos=(-6, 0), pivot=(1, 0.5)), 18, m.ACCENT)


def profile_root(m):
    """A card on the main menu's free left side, under the logo, on a canvas drawn below the menu's own:
    every menu panel covers it, and it covers no menu button."""
    card = PROFILE + "/Card"
    name_field = _field_box(m, "NameField", (-135, 85), [
        {"type": "InputField", "fields": {"characterLimit": NAME_LIMIT, "textComponent": card + "/NameField/Text",
                                          "placeholder": card + "/NameField/Placeholder"}}], [
        m.ui("Text", m.rect((0, 0), (1, 1), (-20, 0)), [m.text_comp("", 22, m.TEXT, "MiddleLeft")]),
        m.label("Placeholder", "Type your name", "输入您的名字", m.rect((0, 0), (1, 1), (-20, 0)), 20, "#7F8C99",
                "MiddleLeft")])
    gender = _field_box(m, "GenderDropdown", (-135, 10), [
        {"type": "Dropdown", "fields": {"options": [{"text": en} for en, _ in GENDERS],
                                        "captionText": card + "/GenderDropdown/Label"}}], [
        m.ui("Label", m.rect((0, 0), (1, 1), (-50, 0), (-15, 0)), [m.text_comp(GENDERS[0][0], 22, m.TEXT, "MiddleLeft")]),
        _arrow(m)])
    country = _field_box(m, "CountryDropdown", (135, 85), [
        {"type": "Dropdown", "fields": {"captionText": card + "/CountryDropdown/Label",
                                        "captionImage": card + "/CountryDropdown/Flag"}}], [
        m.ui("Flag", m.rect((0, 0.5), size=(39, 26), pos=(8, 0), pivot=(0, 0.5)),
             [{"type": "Image", "fields": {"color": "#FFFFFF", "raycastTarget": False, "sprite": "flags/usa",
                                           "preserveAspect": True}}]),
        m.ui("Label", m.rect((0, 0), (1, 1), (-96, 0), (8, 0)), [m.text_comp("USA", 22, m.TEXT, "MiddleLeft")]),
        _arrow(m)])
    kids = [
        m.ui("Band", m.rect((0, 1), (1, 1), (0, 6), (0, 0), (0.5, 1)), [m.image(m.ACCENT)]),
        m.label("Caption", "DRIVER PROFILE", "司机档案", m.rect((0, 1), (1, 1), (0, 44), (0, -16), (0.5, 1)), 30, m.ACCENT),
        _caption(m, "NameCaption", "NAME", "名字", (-135, 116)), name_field,
        _caption(m, "CountryCaption", "COUNTRY", "国家", (135, 116)), country,
        _caption(m, "GenderCaption", "GENDER", "性别", (-135, 41)), gender,
        m.label("Hint", "Rivals see your name and flag before every race.", "每场比赛前，对手都会看到您的名字和国旗。",
                m.rect(size=(520, 56), pos=(0, -62)), 20, m.MUTED),
        m.button("ProceedBtn", m.rect((0.5, 0), size=(220, 56), pos=(0, 22), pivot=(0.5, 0)), [], "PROCEED", "继续",
                 m.ACCENT, 26),
    ]
    # High enough that the country list, ten rows as tall as the field, opens downwards on screen.
    panel = m.ui("Card", m.rect((0, 0.5), size=(560, 390), pos=(40, -45), pivot=(0, 0.5)), [m.image(m.BOX_BG, raycast=True)],
                 kids)
    return {"name": PROFILE, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenOverlay", "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 0.5, "sortingOrder": -1}},
        {"type": "RectTransform"},
        {"type": "ProfileManagement", "fields": {
            "Flags": _flags(m), "Country_Selection_View": card + "/CountryDropdown",
            "Gender_Selection_View": card + "/GenderDropdown", "ProceedButton": card + "/ProceedBtn",
            "NameField": card + "/NameField", "ShowOnce": True}}],
        "children": [panel]}


def _driver_card(m, name, en, zh, x, accent):
    return m.ui(name, m.rect(size=(380, 320), pos=(x, 10)), [m.image(m.BOX_BG, raycast=True)], [
        m.ui("Band", m.rect((0, 1), (1, 1), (0, 8), (0, 0), (0.5, 1)), [m.image(accent)]),
        m.label("Caption", en, zh, m.rect((0, 1), (1, 1), (0, 50), (0, -20), (0.5, 1)), 26, m.MUTED),
        m.ui("Flag", m.rect(size=(210, 140), pos=(0, 10)),
             [{"type": "Image", "fields": {"color": "#FFFFFF", "raycastTarget": False, "sprite": "flags/usa",
                                           "preserveAspect": True}}]),
        m.ui("Name", m.rect((0, 0), (1, 0), (-20, 60), (0, 30), (0.5, 0)), [m.text_comp("Guest", 36)]),
    ])


def match_panel(m):
    coins = MATCH + "/Fee/Coins"
    flying = [m.ui("FlyingCoin%d" % (i + 1), m.rect(size=(34, 34), pos=(66 + 34 * i, 0)),
                   [m.image("#FFFFFF", sprite="ui/coin")], active=False) for i in range(FLYING_COINS)]
    kids = [
        m.title("RACE", "竞赛"),
        _driver_card(m, "PlayerCard", "YOU", "你", -280, m.BLUE),
        m.label("Versus", "VS", None, m.rect(size=(160, 100), pos=(0, 10)), 72, m.ACCENT),
        _driver_card(m, "OpponentCard", "RIVAL", "对手", 280, m.RED),
        m.label("FeeCaption", "Entry fee: 500 coins", "报名费：500 金币", m.rect(size=(600, 34), pos=(0, -190)), 24,
                m.MUTED),
        m.ui("Fee", m.rect(size=(300, 64), pos=(0, -245)), [m.image(m.BOX_BG)], [
            m.ui("Icon", m.rect((0, 0.5), size=(44, 44), pos=(14, 0), pivot=(0, 0.5)), [m.image("#FFFFFF", sprite="ui/coin")]),
            m.ui("Coins", m.rect((0, 0), (1, 1), (-80, 0), (30, 0)), [m.text_comp("", 34, m.TEXT, "MiddleLeft")]),
        ] + flying),
        m.ui("SelectingOverlay", m.full(), [m.image(m.DIM_BG, raycast=True)], [
            m.label("Text", "Looking for a rival driver . . .", "正在寻找对手司机……", m.rect(size=(900, 70)), 40),
            m.label("Sub", "Drivers from ten countries are on the line", "来自十个国家的司机正在线上",
                    m.rect(size=(900, 40), pos=(0, -60)), 24, m.MUTED)], active=False),
    ]
    opponent = MATCH + "/OpponentCard"
    player = MATCH + "/PlayerCard"
    return m.panel("MatchMakingPanel", kids, extra=[
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        # The panel's own clip, played when the rival is settled; the count-down follows it.
        {"type": "ClipPlayer", "fields": {"clips": [{"name": "RivalFound", "length": 0.6}], "clip": "RivalFound",
                                          "playAutomatically": False}},
        {"type": "MatchMaking", "fields": {
            "LoadingScreen": RACE_LOADING, "SelectingOverlay": MATCH + "/SelectingOverlay",
            "PlayerFlag": player + "/Flag", "OpponentFlag": opponent + "/Flag",
            "PlayerName": player + "/Name", "OpponentName": opponent + "/Name", "Coins": coins,
            "btn_click": "click", "sound": "announcement", "Coin_Sound": "coin",
            "_coins": ["%s/Fee/FlyingCoin%d" % (MATCH, i + 1) for i in range(FLYING_COINS)]}}])


def loading_panel(m):
    return m.panel("RaceLoadingPanel", [
        m.label("Caption", "RACE DAY", "比赛日", m.rect(size=(800, 90), pos=(0, 60)), 60, m.ACCENT),
        m.label("Text", "Lining up at the start . . .", "正在前往起点……", m.rect(size=(800, 50), pos=(0, -30)), 30, m.MUTED),
    ], bg="#0B131B")
