#!/usr/bin/env python3
"""Writes the speed-limit boards of the band speeds (assets/prefabs/board_speed_limit_<kmh>.json).

    python3 tools/route-build/limit_boards.py

Each is the shared board_speed_limit prefab (post, red ring, white face) with its number
spelt in the stroke letters of the station name boards; the route generator picks the
board of a zone's speed. The boards are generated: edit this script, not the prefabs."""
import copy, json, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, os.path.join(HERE, "..", "content"))
import name_boards  # noqa: E402

BAND_KMH = (36, 72, 108, 144)
FACE_TEXT_WIDTH = 0.8   # the face is 1.15 across: the number keeps clear of the ring
MAX_HEIGHT = 0.45


def board(base, kmh):
    text = str(kmh)
    units = name_boards.text_width(text, 6.0)  # width at a height of 6 is the width in grid units
    height = min(MAX_HEIGHT, FACE_TEXT_WIDTH * 6.0 / units)
    doc = copy.deepcopy(base)
    root = doc["objects"][0]
    for child in root["children"]:
        if child["name"] == "Text":
            child["children"] = name_boards.letters(text, height, "board_black", -0.07)[0]
            break
    else:
        raise SystemExit("limit-boards: board_speed_limit.json has no Text object")
    return doc


def main():
    with open(os.path.join(ASSETS, "prefabs", "board_speed_limit.json"), encoding="utf-8") as f:
        base = json.load(f)
    for kmh in BAND_KMH:
        path = os.path.join(ASSETS, "prefabs", f"board_speed_limit_{kmh}.json")
        name_boards.write(path, board(base, kmh))
        print(os.path.relpath(path, ASSETS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
