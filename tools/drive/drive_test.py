#!/usr/bin/env python3
"""The career driver's own reckoning: the lever schedule it derives from a
route's zones, positions on a branch, and the contact sheet's PNG coding."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402


def route(zones, junctions=()):
    return drive.Route({"level": 0, "limits": [{"from": f, "to": t, "kmh": k} for f, t, k in zones],
                        "junctions": list(junctions),
                        "stations": [{"name": "A", "kind": "start"}, {"name": "B", "kind": "final", "at": 2000}]})


class LeverSchedule(unittest.TestCase):
    # (zones, expected (distance, km/h) points): slowing for a zone starts
    # far enough ahead to be at its speed at its start; a gap too short to
    # get back to cruise and slow again holds the next zone's band.
    CASES = [
        ("no zones", [], [(0.0, 108)]),
        ("slow zone from cruise", [(400, 600, 72)], [(0.0, 108), (352.0, 72), (600, 108)]),
        ("zone at the start", [(0, 300, 72)], [(0.0, 72), (300, 108)]),
        ("short gap between zones", [(150, 300, 36), (320, 560, 72), (1120, 1300, 108)],
         [(0.0, 108), (78.0, 36), (300, 72), (560, 108)]),
        ("fast zone", [(200, 400, 144)], [(0.0, 108), (200, 144), (336.0, 108)]),
    ]

    def test_points(self):
        for name, zones, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(route(zones).lever_points(), want)


class BranchPosition(unittest.TestCase):
    def test_main_line_equivalent(self):
        r = route([], [{"at": 390, "side": "right", "take": True, "other": "trainCol", "length": 300},
                       {"at": 900, "side": "left", "take": False, "other": "buffer"}])
        for spline, d, want in [("Track/Main", 123.5, 123.5), ("Track/Branch1", 10.0, 400.0),
                                ("Track/Branch2", 0.0, 900.0), ("Road/Loop", 5.0, None)]:
            with self.subTest(spline):
                self.assertEqual(r.main_distance(spline, d), want)


class Png(unittest.TestCase):
    def test_written_sheet_reads_back(self):
        rows = [bytes(b for x in range(7) for b in (x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256))
                for y in range(5)]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.png")
            drive.write_png(path, 7, 5, rows)
            self.assertEqual(drive.read_png(path), (7, 5, rows))

    def test_each_row_filter_decodes(self):
        # The game's screenshots may filter rows by any of the five PNG filters.
        import struct
        import zlib
        w, h, bpp = 4, 5, 3
        rows = [bytes((x * 53 + y * 17 + c * 91) % 256 for x in range(w) for c in range(bpp)) for y in range(h)]

        def paeth(a, b, c):
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            return a if pa <= pb and pa <= pc else b if pb <= pc else c

        raw, prev = b"", bytes(w * bpp)
        for y, row in enumerate(rows):
            ft = y % 5
            out = bytearray()
            for i, v in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][ft]
                out.append((v - pred) % 256)
            raw += bytes([ft]) + bytes(out)
            prev = row

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "f.png")
            with open(path, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                        + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
            self.assertEqual(drive.read_png(path), (w, h, rows))

    def test_not_a_png(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.png")
            with open(path, "wb") as f:
                f.write(b"GIF89a")
            with self.assertRaises(drive.DriveError):
                drive.read_png(path)


if __name__ == "__main__":
    unittest.main()
