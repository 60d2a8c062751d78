#!/usr/bin/env python3
"""Writes the menu's two music loops as synthesised clip definitions.

    python3 tools/content/menu_music.py [assets/audio]

menu_theme.json: a bright 16 s loop (120 beats a minute, C A-minor F G twice)
with a lead, a walking bass and soft chords. garage_theme.json: a calmer 16 s
loop (90 beats a minute) for the train garage. Deterministic: the same script
writes the same bytes. Both loop exactly: `length` is set and every tone's
release ends inside it.
"""
import json
import os
import sys

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def hz(name):
    """'A4' -> 440.0 Hz."""
    pitch, octave = name[:-1], int(name[-1])
    semis = NOTE[pitch] + 12 * (octave - 4) - 9
    return round(440.0 * 2 ** (semis / 12), 2)


def tone(wave, note, start, duration, volume, attack=0.01, decay=0.1, sustain=0.6, release=0.12, **extra):
    t = {"wave": wave, "frequency": hz(note), "start": round(start, 4), "duration": round(duration, 4),
         "volume": volume, "envelope": {"attack": attack, "decay": decay, "sustain": sustain, "release": release}}
    t.update(extra)
    return t


def clip(length, layers, volume):
    return {"volume": volume, "length": length, "layers": layers}


def menu_theme():
    beat = 0.5  # 120 bpm
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    bass = [["C2", "G2", "C3", "G2"], ["A1", "E2", "A2", "E2"], ["F1", "C2", "F2", "C2"], ["G1", "D2", "G2", "B2"]] * 2
    # The lead, eighth notes as (note or None, eighths held), one bar a line.
    lead = [
        [("E5", 2), ("G5", 2), ("C6", 3), ("G5", 1)],
        [("A5", 2), ("E5", 2), ("C5", 2), ("E5", 2)],
        [("F5", 2), ("A5", 2), ("C6", 2), ("A5", 2)],
        [("G5", 3), ("F5", 1), ("D5", 2), ("B4", 2)],
        [("C5", 1), ("E5", 1), ("G5", 2), ("E5", 2), ("G5", 2)],
        [("A5", 3), ("G5", 1), ("E5", 2), ("C5", 2)],
        [("D5", 2), ("F5", 2), ("A5", 2), ("C6", 2)],
        [("B5", 2), ("G5", 2), ("D5", 2), (None, 2)],
    ]
    layers = []
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for n in chord:
            layers.append(tone("sine", n, t0, 4 * beat - 0.15, 0.07, attack=0.08, decay=0.4, sustain=0.7, release=0.1))
        for k, n in enumerate(bass[bar]):
            layers.append(tone("square", n, t0 + k * beat, beat * 0.8, 0.06, decay=0.15, sustain=0.5, release=0.05,
                               duty=0.3))
        t = t0
        for n, eighths in lead[bar]:
            d = eighths * beat / 2
            if n:
                layers.append(tone("triangle", n, t, d * 0.85, 0.22, decay=0.12, sustain=0.55, release=0.06,
                                   vibratoRate=5.5, vibratoDepth=0.004))
            t += d
        # A light off-beat shaker keeps it moving.
        for k in range(4):
            layers.append(tone("noise", "C4", t0 + k * beat + beat / 2, 0.03, 0.035, attack=0.001, decay=0.03,
                               sustain=0.0, release=0.02, seed=11 + k, frequency=6000))
    return clip(16.0, layers, 0.8)


def garage_theme():
    beat = 60 / 90
    chords = [["D3", "F#3", "A3"], ["B2", "D3", "F#3"], ["G2", "B2", "D3"], ["A2", "C#3", "E3"]] * 2
    arp = [0, 1, 2, 1]
    layers = []
    bar_len = 4 * beat
    bars = int(16.0 // bar_len)
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        t0 = bar * bar_len
        for n in chord:
            layers.append(tone("sine", n, t0, bar_len - 0.2, 0.08, attack=0.3, decay=0.5, sustain=0.8, release=0.15))
        for k in range(8):
            n = chord[arp[k % 4]]
            up = n[:-1] + str(int(n[-1]) + 2)
            layers.append(tone("triangle", up, t0 + k * beat / 2, beat / 2 * 0.7, 0.12, decay=0.1, sustain=0.4,
                               release=0.08))
    return clip(16.0, layers, 0.8)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "audio")
    for name, c in (("menu_theme", menu_theme()), ("garage_theme", garage_theme())):
        for t in c["layers"]:
            assert t["start"] + t["duration"] + t["envelope"]["release"] <= c["length"], (name, t)
        with open(os.path.join(out, name + ".json"), "w") as f:
            f.write(json.dumps(c, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
