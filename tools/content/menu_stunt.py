"""The main menu's stunt level grid (Canvas/stuntModeLevelsPanel), called by main_menu.py with
its own module for the shared UI helpers.

Ten buttons, StuntModeLevelInput(0..9), each with a lock and a glow. StuntModeLevelSelection
shows lock i while i is above "StuntLevelsUnlocked" and lights the glow of "StuntSelectedLevel"
when the panel first opens."""

LEVELS = 10
PATH = "Canvas/stuntModeLevelsPanel"
COLOR = "#5A3E8C"


def levels_panel(mm):
    cells = []
    for i in range(LEVELS):
        row, col = divmod(i, 5)
        kids = [mm.frame("Glow", (166, 126), mm.ACCENT),
                mm.label("Number", str(i + 1), None, mm.rect(size=(140, 70), pos=(0, 6)), 52),
                mm.ui("Lock", mm.full(), [mm.image("#0E151CF5")], [
                    mm.ui("Shackle", mm.rect(size=(30, 26), pos=(0, 22)), [mm.image("#D9DEE3")], [
                        mm.ui("Hole", mm.rect(size=(16, 16), pos=(0, -4)), [mm.image("#2A343D")])]),
                    mm.ui("Body", mm.rect(size=(48, 38), pos=(0, -6)), [mm.image("#D9DEE3")]),
                    mm.label("Text", "LOCKED", "已锁定", mm.rect((0.5, 0), size=(140, 24), pos=(0, 6)), 18, mm.MUTED)],
                      active=i >= 1)]
        cells.append(mm.button("Level%d" % (i + 1), mm.rect(size=(150, 110), pos=(-340 + col * 170, 80 - row * 140)),
                               [mm.menu("StuntModeLevelInput", i)], None, None, COLOR, children=kids))
    locks = ["%s/Grid/Level%d/Lock" % (PATH, i + 1) for i in range(LEVELS)]
    glows = ["%s/Grid/Level%d/Glow" % (PATH, i + 1) for i in range(LEVELS)]
    return mm.panel("stuntModeLevelsPanel", [
        mm.title("STUNT", "特技模式"), mm.back_button([mm.menu("Train_Back_Click")]),
        mm.label("Caption", "Jump the gaps and reach the flag", "飞越断口，冲向终点",
                 mm.rect(size=(900, 40), pos=(0, 200)), 26, mm.MUTED),
        mm.ui("Grid", mm.full(), [], cells)],
        extra=[{"type": "StuntModeLevelSelection", "fields": {"locks": locks, "glows": glows}}])
