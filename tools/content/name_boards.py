#!/usr/bin/env python3
"""Writes station name board prefabs (assets/prefabs/board_<station>.json).

The renderer has no text in the world, so a board spells its name in capitals made of thin
boxes, one box per stroke, grouped in one object per letter.

    python3 tools/content/name_boards.py "Station Name" [...]   one board per name
    python3 tools/content/name_boards.py                        every station of the career levels

The boards are generated: edit this script and run it rather than editing the prefabs by hand."""
import argparse, json, math, os, re, sys

# Every station of the career levels, spelt as the levels name them.
CAREER_STATIONS = [
    "Camellia", "Rydalmere", "Dundas", "Adeliade", "Alice Springs", "Darwin", "Carramar", "Villawood",
    "Leightonfield", "Hotsworhty", "East Hills", "Panania", "West Ryde", "Denistone", "Eastwood", "Narwee",
    "Beverly Hills", "Kingsgrove", "Werrington", "St Marys", "Mount Druitt", "Seven Hills", "Toongabbie",
    "Pendle Hill", "Flemington", "Homebush", "Strathfield", "Asquith", "Mount Colah", "Mount Kuring-gai",
    "Guildford", "Merrylands", "Harris Park", "Doonside", "Rooty Hill", "Wentworth Falls", "Leura", "Katoomba",
    "Kulgera", "Barrow Creek", "Pennant Hills", "Thornleigh", "Normanhurst",
]

# Glyphs on a grid 6 units tall, x to the right, y up, baseline at 0. Each entry is
# (width, polylines); a polyline's consecutive points are joined by one stroke. Round letters
# get cut corners so that C, O, S, G do not read as brackets and boxes, and each digit that
# shares a letter's outline (0/O, 5/S, 8/B) has a feature of its own.
FONT = {
    "A": (4, [[(0, 0), (2, 6), (4, 0)], [(0.8, 2.4), (3.2, 2.4)]]),
    "B": (4, [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]]),
    "C": (4, [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1)]]),
    "D": (4, [[(0, 0), (0, 6), (2.6, 6), (4, 4.4), (4, 1.6), (2.6, 0), (0, 0)]]),
    "E": (4, [[(4, 6), (0, 6), (0, 0), (4, 0)], [(0, 3), (3, 3)]]),
    "F": (4, [[(4, 6), (0, 6), (0, 0)], [(0, 3), (3, 3)]]),
    "G": (4, [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2.6), (2.2, 2.6)]]),
    "H": (4, [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]]),
    "I": (2, [[(1, 0), (1, 6)], [(0, 6), (2, 6)], [(0, 0), (2, 0)]]),
    "J": (4, [[(1.5, 6), (4, 6)], [(4, 6), (4, 1), (3, 0), (1, 0), (0, 1), (0, 2)]]),
    "K": (4, [[(0, 0), (0, 6)], [(4, 6), (0, 2.2)], [(1.5, 3.6), (4, 0)]]),
    "L": (4, [[(0, 6), (0, 0), (4, 0)]]),
    "M": (4, [[(0, 0), (0, 6), (2, 2.6), (4, 6), (4, 0)]]),
    "N": (4, [[(0, 0), (0, 6), (4, 0), (4, 6)]]),
    "O": (4, [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)]]),
    "P": (4, [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]]),
    "Q": (4, [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)], [(2.4, 1.6), (4.2, -0.4)]]),
    "R": (4, [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(2, 3), (4, 0)]]),
    "S": (4, [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 4), (1, 3), (3, 3), (4, 2), (4, 1), (3, 0), (1, 0), (0, 1)]]),
    "T": (4, [[(0, 6), (4, 6)], [(2, 6), (2, 0)]]),
    "U": (4, [[(0, 6), (0, 1), (1, 0), (3, 0), (4, 1), (4, 6)]]),
    "V": (4, [[(0, 6), (2, 0), (4, 6)]]),
    "W": (4, [[(0, 6), (1, 0), (2, 4), (3, 0), (4, 6)]]),
    "X": (4, [[(0, 0), (4, 6)], [(0, 6), (4, 0)]]),
    "Y": (4, [[(0, 6), (2, 3), (4, 6)], [(2, 3), (2, 0)]]),
    "Z": (4, [[(0, 6), (4, 6), (0, 0), (4, 0)]]),
    "0": (4, [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)], [(0.6, 1.2), (3.4, 4.8)]]),
    "1": (3, [[(0.5, 5), (1.5, 6), (1.5, 0)], [(0.3, 0), (2.7, 0)]]),
    "2": (4, [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (0, 0), (4, 0)]]),
    "3": (4, [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (1.5, 3)], [(3, 3), (4, 2), (4, 1), (3, 0), (1, 0), (0, 1)]]),
    "4": (4, [[(3, 0), (3, 6), (0, 2), (4, 2)]]),
    "5": (4, [[(4, 6), (0, 6), (0, 3.4), (3, 3.4), (4, 2.4), (4, 1), (3, 0), (0, 0)]]),
    "6": (4, [[(3.5, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]]),
    "7": (4, [[(0, 6), (4, 6), (1.5, 0)]]),
    "8": (4, [[(1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0),
               (4, 1), (4, 2), (3, 3)]]),
    "9": (4, [[(4, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (0.5, 0)]]),
    " ": (2.4, []),
    "-": (3, [[(0.4, 3), (2.6, 3)]]),
    "'": (1, [[(0.5, 6), (0.5, 4.2)]]),
}
GAP = 1.6            # grid units between letters
STROKE = 0.85        # stroke width in grid units (0.078 m at 0.55 m letters)
LETTER_HEIGHT = 0.55
MARGIN = 0.4         # panel beyond the text at each end, metres
MAX_POST_SPAN = 5.0  # a longer panel gets posts between the end ones

# ---------------------------------------------------------------- scene data
def obj(name, pos=None, rot=None, scale=None, comps=None, children=None):
    o = {"name": name}
    t = {}
    if pos is not None: t["localPosition"] = list(pos)
    if rot is not None: t["localEulerAngles"] = list(rot)
    if scale is not None: t["localScale"] = list(scale)
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def part(name, mesh, mat, pos, scale, rot=None, cast=True):
    f = {"mesh": mesh, "materials": [mat]}
    if not cast: f["castShadows"] = False
    return obj(name, pos=pos, rot=rot, scale=scale, comps=[{"type": "MeshRenderer", "fields": f}])

def glyph(ch):
    g = FONT.get(ch.upper())
    if g is None: raise ValueError(f"no glyph for {ch!r}")
    return g

def text_width(text, height=LETTER_HEIGHT):
    u = height / 6.0
    return (sum(glyph(c)[0] for c in text) + GAP * (len(text) - 1)) * u if text else 0.0

def letters(text, height, color_mat, z):
    """Letter objects centred on x = 0 and on the letter height, strokes protruding at z.

    The text reads along +x seen from -z, the face the track sees on the level boards."""
    text = text.upper()
    u = height / 6.0
    stroke = STROKE * u
    x = -text_width(text, height) / 2
    out = []
    for n, ch in enumerate(text):
        w, lines = glyph(ch)
        parts = []
        for (ax, ay), (bx, by) in ((a, b) for line in lines for a, b in zip(line, line[1:])):
            ax, ay, bx, by = ax * u, ay * u, bx * u, by * u
            # each stroke runs half its width past both ends, so strokes meeting at a corner close it
            length = math.hypot(bx - ax, by - ay) + stroke
            ang = math.degrees(math.atan2(by - ay, bx - ax))
            parts.append(part(f"S{len(parts)}", "box", color_mat, [(ax + bx) / 2, (ay + by) / 2 - height / 2, 0],
                              [length, stroke, 0.05], rot=[0, 0, ang], cast=False))
        if parts:
            out.append(obj(f"{ch}{n}", pos=[x, 0, z], children=parts))
        x += (w + GAP) * u
    return out, text_width(text, height)

def name_board(station):
    lt, w = letters(station, LETTER_HEIGHT, "board_letter", -0.07)
    bw = w + 2 * MARGIN
    ends = bw / 2 - 0.3
    spans = max(1, math.ceil(2 * ends / MAX_POST_SPAN))
    posts = [part("PostLeft", "cylinder", "station_steel", [-ends, 1.3, 0], [0.1, 1.3, 0.1])]
    for k in range(1, spans):
        posts.append(part(f"PostMid{k}", "cylinder", "station_steel", [-ends + 2 * ends * k / spans, 1.3, 0], [0.1, 1.3, 0.1]))
    posts.append(part("PostRight", "cylinder", "station_steel", [ends, 1.3, 0], [0.1, 1.3, 0.1]))
    return {"objects": [obj("NameBoard", children=posts + [
        part("Panel", "box", "board_face", [0, 2.6, 0], [bw, 1.0, 0.1]),
        obj("Text", pos=[0, 2.6, 0], children=lt)])]}

def board_file(station):
    return "board_" + re.sub(r"[^a-z0-9]+", "_", station.lower()).strip("_") + ".json"

def count_objects(o):
    return 1 + sum(count_objects(c) for c in o.get("children", []))

# ---------------------------------------------------------------- writing, in the layout of the other prefabs
def _num(x):
    if isinstance(x, float):
        v = round(x, 3)
        return int(v) if v == int(v) else v
    return x

def _clean(o):
    if isinstance(o, dict): return {k: _clean(v) for k, v in o.items()}
    if isinstance(o, list): return [_clean(v) for v in o]
    return _num(o)

def _inline(o):
    return json.dumps(o, ensure_ascii=False, separators=(", ", ": "))

def _fmt(o, ind=0):
    # objects with children are expanded; everything else stays on one line while short
    s = _inline(o)
    if len(s) + ind <= 118: return s
    if isinstance(o, dict) and "children" not in o and "objects" not in o and len(s) < 260: return s
    pad = " " * ind
    if isinstance(o, dict):
        items = [pad + "  " + json.dumps(k) + ": " + _fmt(v, ind + 2).lstrip() for k, v in o.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list):
        items = [_fmt(v, ind + 2) if isinstance(v, (dict, list)) else pad + "  " + _inline(v) for v in o]
        items = [i if i.startswith(" ") else pad + "  " + i for i in items]
        return pad + "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return pad + s

def write(path, doc):
    with open(path, "w") as f:
        f.write(_fmt(_clean(doc)) + "\n")

def main(argv):
    ap = argparse.ArgumentParser(description="Write station name board prefabs.")
    ap.add_argument("names", nargs="*", help="station names (default: every station of the career levels)")
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"),
                    help="assets folder (default: the one of this checkout)")
    args = ap.parse_args(argv)
    names = args.names or CAREER_STATIONS
    boards = []
    for name in names:
        # refuse the whole run before writing anything, so a typo leaves no half set behind
        if not name.strip():
            ap.error("empty station name")
        bad = sorted({c for c in name if c.upper() not in FONT})
        if bad:
            ap.error(f"{name!r}: no glyph for {' '.join(repr(c) for c in bad)} (letters, digits, space, - and ' only)")
        boards.append((name, name_board(name.strip())))
    folder = os.path.join(args.assets, "prefabs")
    for name, doc in boards:
        path = os.path.join(folder, board_file(name))
        write(path, doc)
        print(f"{os.path.relpath(path, args.assets)}: {name} ({count_objects(doc['objects'][0])} objects)")
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
