"""The main menu's 2D train-manager level grid (Canvas/TwoDTrainManagerLevelsPanel), called
by main_menu.py with its own module for the shared UI helpers.

Ten buttons, TrainManagerLevelInput(0..9). Lock i (of nine) covers the button of level index
i + 1, so the first level is always open; UnlockLevelsIn2DMode hides lock i once "UnlockedTrainManagerLevels"
is above i (the levels are won in order)."""

LEVELS = 10
PATH = "Canvas/TwoDTrainManagerLevelsPanel"


def levels_panel(mm):
    cells = []
    for i in range(LEVELS):
        row, col = divmod(i, 5)
        kids = [mm.label("Number", str(i + 1), None, mm.rect(size=(140, 70), pos=(0, 6)), 52)]
        if i >= 1:
            kids.append(mm.ui("Lock", mm.full(), [mm.image("#0E151CF5")], [
                mm.ui("Shackle", mm.rect(size=(30, 26), pos=(0, 22)), [mm.image("#D9DEE3")], [
                    mm.ui("Hole", mm.rect(size=(16, 16), pos=(0, -4)), [mm.image("#2A343D")])]),
                mm.ui("Body", mm.rect(size=(48, 38), pos=(0, -6)), [mm.image("#D9DEE3")]),
                mm.label("Text", "LOCKED", "已锁定", mm.rect((0.5, 0), size=(140, 24), pos=(0, 6)), 18, mm.MUTED)]))
        cells.append(mm.button("Level%d" % (i + 1), mm.rect(size=(150, 110), pos=(-340 + col * 170, 80 - row * 140)),
                               [mm.menu("TrainManagerLevelInput", i)], None, None, "#2C5A3E", children=kids))
    locks = ["%s/Grid/Level%d/Lock" % (PATH, i + 1) for i in range(1, LEVELS)]
    return mm.panel("TwoDTrainManagerLevelsPanel", [
        mm.title("TRAIN MANAGER", "火车调度"), mm.back_button([mm.menu("Train_Back_Click")]),
        mm.label("Caption", "Stop and release the trains so that no two ever touch", "让列车停与行，绝不相撞",
                 mm.rect(size=(900, 40), pos=(0, 200)), 26, mm.MUTED),
        mm.ui("Grid", mm.full(), [], cells)],
        extra=[{"type": "UnlockLevelsIn2DMode", "fields": {"locks": locks}},
               mm.events_on("Mode3LevelSelectionOpen", "Mode3LevelSelectionClose")])
