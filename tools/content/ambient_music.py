#!/usr/bin/env python3
"""Writes the levels' ambient loops as synthesised clip definitions, two per scenery theme
(a level's BackgroundMusic draws one of its theme's two on each load).

    python3 tools/content/ambient_music.py [assets/audio]

ambient_<theme>_1.json and ambient_<theme>_2.json: 24 s loops of slow pad chords with a
sparse motif on top and a theme's texture (wind noise in the outback, birdsong chirps
in the bush, a soft pulse in the suburbs). Deterministic and loop-exact like the menu's
music: every tone's release ends inside `length`."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_music import clip, tone  # noqa: E402

LENGTH = 24.0
BAR = 4.0
# Chords and motif notes per theme and variant; the texture is added per theme.
THEMES = {
    "outback": ([["D3", "A3", "E4"], ["C3", "G3", "D4"], ["A#2", "F3", "C4"], ["C3", "G3", "E4"]],
                [["A4", "D5"], ["G4", "E5"]]),
    "suburbs": ([["C3", "E3", "G3", "B3"], ["A2", "C3", "E3", "G3"], ["F2", "A2", "C3", "E3"], ["G2", "B2", "D3", "F3"]],
                [["E5", "G5"], ["C5", "A4"]]),
    "bush": ([["G2", "D3", "B3"], ["E2", "B2", "G3"], ["C3", "G3", "E4"], ["D3", "A3", "F#4"]],
             [["B4", "D5"], ["G4", "A4"]]),
    "mountain": ([["A2", "E3", "B3"], ["F2", "C3", "A3"], ["D2", "A2", "F3"], ["E2", "B2", "G#3"]],
                 [["E5", "B4"], ["C5", "A4"]]),
}


def ambient(theme, variant):
    chords, motifs = THEMES[theme]
    order = chords if variant == 1 else chords[2:] + chords[:2]
    motif = motifs[variant - 1]
    layers = []
    for bar in range(int(LENGTH // BAR)):
        t0 = bar * BAR
        for n in order[bar % len(order)]:
            layers.append(tone("sine", n, t0, BAR - 0.6, 0.06, attack=0.9, decay=0.8, sustain=0.8, release=0.5))
        if bar % 2 == 1:
            for k, n in enumerate(motif):
                layers.append(tone("triangle", n, t0 + 1.0 + k * 0.9, 0.7, 0.08, attack=0.05, decay=0.3,
                                   sustain=0.4, release=0.3))
        if theme in ("outback", "mountain"):  # wind over open country
            layers.append(tone("noise", "C4", t0 + 0.2, BAR - 1.2, 0.025, attack=1.2, decay=0.6, sustain=0.6,
                               release=0.6, seed=31 + bar + variant, frequency=900))
        elif theme == "bush":
            for k in range(3):
                layers.append(tone("sine", "E6" if (bar + k + variant) % 2 else "G6", t0 + 0.5 + k * 1.1, 0.08, 0.03,
                                   attack=0.005, decay=0.05, sustain=0.2, release=0.03,
                                   vibratoRate=28, vibratoDepth=0.03))
        else:
            for k in range(4):
                layers.append(tone("sine", "C2" if variant == 1 else "A1", t0 + k, 0.3, 0.05, attack=0.01,
                                   decay=0.2, sustain=0.2, release=0.1))
    return clip(LENGTH, layers, 0.7)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "audio")
    for theme in sorted(THEMES):
        for variant in (1, 2):
            c = ambient(theme, variant)
            for t in c["layers"]:
                assert t["start"] + t["duration"] + t["envelope"]["release"] <= c["length"], (theme, variant, t)
            with open(os.path.join(out, f"ambient_{theme}_{variant}.json"), "w") as f:
                f.write(json.dumps(c, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
