#!/usr/bin/env python3
"""Scripted career driver: plays the career levels of the build list through
the built game's headless command interface (docs/automation.md) as a player
would, with the menu's and the driving HUD's widgets only, and checks the
stored progress at the end. See docs/drive.md."""

import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

# HUD and menu paths (docs/menu-scene.md, docs/levels.md).
DRIVE_PANEL = "Canvas/PanelRaceBtnsPanel"
LEVER = DRIVE_PANEL + "/ThrottlePanel/ThrottleLever"
SLIDER = DRIVE_PANEL + "/TrackChangePanel/TrackChangeSlider"
BRAKE = DRIVE_PANEL + "/BrakeBtn"
LESSON_BUTTONS = [(DRIVE_PANEL + "/point_image_brake", BRAKE),
                  (DRIVE_PANEL + "/point_image_left", DRIVE_PANEL + "/TrackChangePanel/LeftBtn"),
                  (DRIVE_PANEL + "/point_image_right", DRIVE_PANEL + "/TrackChangePanel/RightBtn")]
RESULT_PANELS = ["Canvas/MissionComplete", "Canvas/modeComplete"]
FAILED_PANEL = "Canvas/MissionFailed"
HINT_PANEL = "Canvas/TutorialPanel"
HINT_BUTTON = HINT_PANEL + "/GotItBtn"
GRID = "Canvas/ChallangeModeLevelsPanel/Grid"

# Lever value in the middle of each speed band, and the band's speed in units/s
# (driving/train_move.cpp: 0.2, 0.4, 0.6, 0.8 of Max_Speed 20).
LEVER_FOR_KMH = {36: 0.1, 72: 0.3, 108: 0.5, 144: 0.7}
SPEED_FOR_KMH = {36: 4.0, 72: 8.0, 108: 12.0, 144: 16.0}
CRUISE_KMH = 108
SLOW_DOWN_MARGIN = 8.0  # units of line: at the zone's speed a little before its start
JUNCTION_TRIGGER_LEAD = 75.0
# The window plays on in real time while the driver is between commands, so
# there it slows and brakes earlier (the stop trigger reaches 35 units either side).
WINDOW_SLOW_DOWN_MARGIN = 30.0
WINDOW_BRAKE_EARLY = 12.0  # the generator's trigger distance before a switch point
DEFAULT_BRANCH = {True: 360.0, False: 240.0}


class DriveError(Exception):
    pass


def brake_run(speed):
    """Units a train runs on after the brake at `speed` units/s: the lever
    drops to 0 and the speed falls 1 unit/s each second; 72.4 from 12."""
    return speed * speed / 2.0 + 0.4 * speed / 12.0


class Game:
    """The game process and its one-line-per-command pipe."""

    def __init__(self, binary, data_dir, fps, window, verbose, log_file, assets):
        # The window takes --fps too: a `step` then runs frames of 1/fps s,
        # each drawn, which keeps software GL within reach.
        args = [binary, "--data-dir", data_dir, "--fps", str(fps), "--assets", assets]
        args += [] if window else ["--headless"]
        self.verbose = verbose
        self.fps = fps
        # Between commands the window plays on at its measured frame time
        # (up to 1/3 s), so a band's speed may swing further than one step.
        self.speed_slack = 0.35 if window else 1.5 / fps + 0.01
        self.window = window
        self.commands = 0
        self.window_id = None
        self.ads_closed_at = -1.0
        self.log = log_file
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=log_file or subprocess.DEVNULL, text=True, bufsize=1)

    def raw(self, line):
        self.commands += 1
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise DriveError("the game ended while it ran '%s' (exit code %s)" % (line, self.proc.wait()))
        reply = json.loads(answer)
        if self.verbose >= 2:
            print("  > %s  %s" % (line, answer.strip()[:200]), file=sys.stderr)
        return reply

    def cmd(self, line):
        reply = self.raw(line)
        if not reply.get("ok"):
            raise DriveError("'%s' failed: %s" % (line, reply.get("error")))
        return reply.get("value")

    def quote(self, path):
        return '"%s"' % path if " " in path else path

    def get(self, path, field):
        return self.cmd("get %s %s" % (self.quote(path), field))

    def active(self, path):
        reply = self.raw("active " + self.quote(path))
        return bool(reply.get("ok") and reply.get("value"))

    def click(self, path):
        self.cmd("click " + self.quote(path))

    def value(self, path, v):
        self.cmd("value %s %s" % (self.quote(path), v))

    def step(self, seconds):
        if seconds > 0:
            self.cmd("step %.6f" % seconds)

    def frames(self, n):
        if n > 0:
            self.cmd("frames %d" % n)

    def scene(self):
        return self.cmd("scene")["name"]

    def time(self):
        return self.cmd("time")

    def pref(self, key):
        return self.cmd("pref get " + self.quote(key))

    def close(self):
        if self.proc.poll() is None:
            try:
                self.raw("quit")
            except (DriveError, BrokenPipeError, ValueError):
                pass
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    def until(self, done, limit, poll=0.1, what="a condition"):
        """Steps `poll` seconds at a time until `done()`; False after `limit` s."""
        waited = 0.0
        while True:
            if done():
                return True
            if waited >= limit:
                return False
            self.step(poll)
            waited += poll


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def career_levels(assets):
    """Career levels N with a scene "LevelN" at build index N + 1, in order."""
    levels = []
    for e in load_json(os.path.join(assets, "build.json"))["scenes"]:
        name, index = e["name"], e["index"]
        if name.startswith("Level") and name[5:].isdigit() and int(name[5:]) == index - 1 and 2 <= index <= 16:
            levels.append(int(name[5:]))
    return sorted(levels)


def plan_for(level, assets):
    """The route description of a level: assets/routes for generated levels,
    the driver's own plan file for level 1."""
    if level == 1:
        return load_json(os.path.join(HERE, "level_01.json"))
    return load_json(os.path.join(assets, "routes", "level_%02d.json" % level))


class Route:
    """What the driver needs of a route: the limit at each distance, the lever
    schedule that meets every zone at its speed, junctions and stops."""

    def __init__(self, plan, margin=SLOW_DOWN_MARGIN):
        self.level = plan["level"]
        self.margin = margin
        self.zones = sorted(((z["from"], z["to"], z["kmh"]) for z in plan.get("limits", [])))
        self.junctions = []
        for k, j in enumerate(plan.get("junctions", []), 1):
            take = bool(j.get("take"))
            self.junctions.append({"k": k, "at": float(j["at"]), "side": j["side"], "take": take,
                                   "trigger": float(j.get("trigger", j["at"] - JUNCTION_TRIGGER_LEAD)),
                                   "length": float(j.get("length", DEFAULT_BRANCH[take]))})
        self.stops = [s for s in plan["stations"] if s["kind"] in ("intermediate", "final")]
        self.lessons = plan.get("lessons", {})

    def kmh_at(self, x):
        for f, t, kmh in self.zones:
            if f <= x < t:
                return kmh
        return CRUISE_KMH

    def boundaries(self):
        out = set()
        for f, t, _ in self.zones:
            out.update((f, t))
        return sorted(out)

    def lever_kmh(self, x):
        """The band to hold at x: the zone's, or lower when a slower zone
        ahead is near enough that the train must already slow for it."""
        here = self.kmh_at(x)
        best = here
        for b in self.boundaries():
            if b <= x:
                continue
            after = self.kmh_at(b)
            before = self.kmh_at(b - 1e-3)
            if after < before:
                v0, v1 = SPEED_FOR_KMH[before], SPEED_FOR_KMH[after]
                if x >= b - (v0 * v0 - v1 * v1) / 2.0 - self.margin:
                    best = min(best, after)
        return best

    def lever_points(self):
        """Distances where the lever band changes, with the band from there on."""
        cand = {0.0}
        for b in self.boundaries():
            cand.add(b)
            for kmh in SPEED_FOR_KMH:
                v0 = SPEED_FOR_KMH[kmh]
                for k2 in SPEED_FOR_KMH:
                    v1 = SPEED_FOR_KMH[k2]
                    if v1 < v0:
                        cand.add(b - (v0 * v0 - v1 * v1) / 2.0 - self.margin)
        points, last = [], None
        for x in sorted(c for c in cand if c >= 0):
            kmh = self.lever_kmh(x + 1e-3)
            if kmh != last:
                points.append((x, kmh))
                last = kmh
        return points

    def main_distance(self, spline, distance):
        """Main-line equivalent of a position on a branch, which leaves the
        main line at its switch point and runs beside it."""
        if spline == "Track/Main":
            return distance
        if spline and spline.startswith("Track/Branch"):
            k = int(spline[len("Track/Branch"):])
            j = self.junctions[k - 1]
            return j["at"] + distance
        return None


class LevelDriver:
    """Drives one level from its first frame to its result panel."""

    def __init__(self, game, route, shots=None):
        self.g = game
        self.r = route
        self.shots = shots  # folder for window screenshots, or None
        self.lever_now = None
        self.slow_ramp = True
        self.lesson_switch = False
        self.lesson_braked = False
        self.mid_shot_at = None

    # --- observation ---
    def state(self):
        d = self.g.get("Train", "SplineController.Distance")
        v = self.g.get("Train", "SplineController.Speed")
        s = self.g.get("Train", "SplineController.Spline")
        return d, v, s, self.r.main_distance(s, d)

    def where(self):
        try:
            d, v, s, m = self.state()
            panels = [p for p in RESULT_PANELS + [FAILED_PANEL, DRIVE_PANEL] if self.g.active(p)]
            return "level %d at %.1f on %s (main line %.1f), speed %.3f, panels shown: %s" % (
                self.r.level, d, s, m if m is not None else float("nan"), v, ", ".join(panels) or "none")
        except DriveError as e:
            return "level %d (state unreadable: %s)" % (self.r.level, e)

    def fail(self, waited_for):
        if self.g.verbose:
            for line in self.g.cmd("log 15") or []:
                print("  log: [%s] %s" % (line.get("level"), line.get("text")), file=sys.stderr)
        raise DriveError("%s; waited for %s" % (self.where(), waited_for))

    def check_not_failed(self):
        if self.g.active(FAILED_PANEL):
            self.fail("no failure (the failure panel is up)")

    def check_limit(self):
        """The speed within the zone's band: at most one ramp step above it."""
        d, v, s, m = self.state()
        if m is None or s != "Track/Main":
            return
        kmh = self.r.kmh_at(m)
        if v > SPEED_FOR_KMH[kmh] + self.g.speed_slack:
            self.fail("the train within %d km/h (%.2f units/s) at %.1f" % (kmh, SPEED_FOR_KMH[kmh], m))

    def handle_freeze(self):
        """A lesson stops time until its pointed-at widget is pressed."""
        if self.g.cmd("timescale") != 0:
            return False
        for pointer, button in LESSON_BUTTONS:
            if self.g.active(pointer):
                if self.g.verbose:
                    print("  lesson: %s" % button.rsplit("/", 1)[1], file=sys.stderr)
                self.g.click(button)
                self.g.frames(1)
                if button != BRAKE:
                    self.lesson_switch = True
                else:
                    self.lesson_braked = True
                return True
        return False

    # --- actions ---
    def set_lever(self, kmh):
        if self.lever_now == kmh:
            return
        value = LEVER_FOR_KMH[kmh]
        if value <= 0.15 and self.slow_ramp:
            # Until the lever passes 0.15 after the start or a brake the ramp
            # is slow and the speed swings wide about the lowest band: a push
            # past 0.15 for a frame first, as a player's hand goes up and down.
            self.g.value(LEVER, LEVER_FOR_KMH[72])
            self.g.frames(1)
        self.g.value(LEVER, value)
        self.slow_ramp = self.slow_ramp and value <= 0.15
        self.lever_now = kmh

    def reach(self, target, limit=400.0):
        """Runs until the locomotive is at `target` along the main line,
        in chunks from distance and speed, finely near the end."""
        spent, fps = 0.0, self.g.fps
        while True:
            d, v, s, m = self.state()
            if m is None:
                self.fail("the train on a known line (it is on %s)" % s)
            if m >= target:
                return m
            if self.handle_freeze():
                continue
            if spent > limit:
                self.fail("the train to reach %.1f within %.0f s" % (target, limit))
            left = target - m
            # The train never runs faster than its speed now or its band's,
            # so a step from that bound cannot overshoot the target.
            top = max(v, SPEED_FOR_KMH[self.lever_now] if self.lever_now else 0.0)
            if top > 0.5:
                t = left / top
                # Long stretches in one step, the last second frame-exact.
                dt = t - 0.5 if t > 1.5 else max(1.0 / fps, math.ceil(t * fps) / fps)
            else:
                dt = 0.25
            if self.mid_shot_at is not None and m < self.mid_shot_at <= m + v * dt + 1:
                dt = max(1.0 / fps, (self.mid_shot_at - m) / max(v, 0.5))
            self.g.step(dt)
            spent += dt
            self.check_not_failed()
            self.check_limit()
            if self.mid_shot_at is not None and self.state()[3] >= self.mid_shot_at:
                self.screenshot("mid")
                self.mid_shot_at = None

    def screenshot(self, what):
        if not self.shots:
            return
        wait_for_ads(self.g)
        path = os.path.join(self.shots, "level_%02d_%s.png" % (self.r.level, what))
        self.g.cmd("screenshot " + path)
        self.g.frames(2)

    def drive(self):
        g, r = self.g, self.r
        # The level's start: the trial-train offer waits for its play button
        # when a video is loaded; the intro's skip button hands over control.
        ok = g.until(lambda: self.start_screen(), 20, 0.1)
        if not ok:
            self.fail("the skip button of the intro")
        if not g.active(DRIVE_PANEL):
            self.fail("the driving controls after the skip button")
        self.dismiss_hint()
        self.screenshot("start")
        stops = r.stops
        final = stops[-1]["at"]
        self.mid_shot_at = final / 2.0 if self.shots else None

        # Everything that happens along the line, in order.
        events = [(x, 0, "lever", kmh) for x, kmh in r.lever_points()]
        events += [(j["trigger"] - 4.0, 1, "junction", j) for j in r.junctions]
        # A look at the speed just inside each zone: the slowing must be over.
        events += [(f + 0.5, 0, "check", None) for f, _, _ in r.zones]
        for s in stops:
            lesson = s["kind"] == "final" and r.lessons.get("brake")
            v = SPEED_FOR_KMH[r.kmh_at(s["at"] - 1)]
            early = WINDOW_BRAKE_EARLY if g.window else 0.0
            events.append((s["at"] - (90.0 if lesson else brake_run(v) + early), 2, "lesson" if lesson else "brake", s))
        events.sort(key=lambda e: (e[0], e[1]))

        for x, _, kind, what in events:
            self.reach(x) if x > 0 else None
            if kind == "lever":
                self.set_lever(what)
            elif kind == "check":
                self.check_limit()
            elif kind == "junction":
                self.junction(what)
            else:
                self.stop(what, kind == "lesson")
        return self.result_panel()

    def start_screen(self):
        if self.g.active("Canvas/TrialPanel/Box/PlayBtn"):
            self.g.click("Canvas/TrialPanel/Box/PlayBtn")
            self.g.frames(1)
        if self.g.active("Canvas/SkipBtn"):
            self.g.click("Canvas/SkipBtn")
            self.g.frames(1)
            return True
        return False

    def dismiss_hint(self):
        """The how-to-drive panel comes up with the controls until it is
        dismissed once: a player reads it and presses GOT IT."""
        if not self.g.active(HINT_BUTTON):
            return
        if self.g.verbose:
            print("  hint: GotItBtn", file=sys.stderr)
        self.g.click(HINT_BUTTON)
        self.g.frames(1)
        if self.g.active(HINT_PANEL):
            self.fail("the how-to-drive panel gone after GOT IT")

    def junction(self, j):
        g = self.g
        self.lesson_switch = False
        tcs = "TrainCollisionScript"
        # The trigger counts the junction and opens its 4 s window.
        got = g.until(lambda: self.handle_freeze() or g.get("Train", tcs + ".i") >= j["k"], 10, 1.0 / g.fps * 2)
        if not got:
            self.fail("junction %d's trigger (before %.0f)" % (j["k"], j["at"]))
        if j["take"] and not self.lesson_switch:
            g.value(SLIDER, 0.9 if j["side"] == "right" else 0.1)
            g.frames(2)
            g.value(SLIDER, 0.5)
        branch = "Track/Branch%d" % j["k"]
        if j["take"]:
            ok = g.until(lambda: self.handle_freeze() or g.get("Train", "SplineController.Spline") == branch,
                         20, 0.25)
            if not ok or g.get("Train", "SplineController.Spline") != branch:
                self.fail("the train on %s (junction at %.0f, %s)" % (branch, j["at"], j["side"]))
        elif self.g.verbose:
            print("  junction %d at %.0f: stays on the main line" % (j["k"], j["at"]), file=sys.stderr)

    def stop(self, station, lesson):
        g = self.g
        name = station["name"]
        if lesson:
            # The brake lesson stops time where the brake brings the train to
            # rest (its trigger 62.4 units before the stop point); the
            # approach goes in short steps so no frozen time is run through.
            self.reach(station["at"] - 90.0, 200)
            self.lesson_braked = False
            if not g.until(lambda: self.handle_freeze() and self.lesson_braked, 20, 0.1):
                self.fail("the brake lesson before %s" % name)
            self.lever_now = None
            self.slow_ramp = True
        else:
            g.click(BRAKE)
            self.lever_now = None  # the brake puts the lever to 0
            self.slow_ramp = True
        if station["kind"] == "final":
            def standing():
                return g.get("Train", "TrainCollisionScript.TrainStopBool")
        else:
            # The intermediate stop is handled on the frame the train rests:
            # the controls go while passengers change.
            def standing():
                return (g.get("Train", "TrainCollisionScript.TrainStopBoolMulti")
                        or (g.get("Train", "SplineController.Speed") == 0 and not g.active(DRIVE_PANEL)))
        ok = g.until(lambda: self.handle_freeze() or standing(), 30, 0.25)
        self.check_not_failed()
        if not ok:
            self.fail("the train standing in %s's stop trigger" % name)
        d, v, s, m = self.state()
        if v != 0:
            self.fail("speed exactly 0 at %s (it is %r)" % (name, v))
        if abs(m - station["at"]) > 30:
            self.fail("a stop near %s's stop point %.1f" % (name, station["at"]))
        if g.verbose:
            print("  stopped at %s: %.2f (stop point %.1f)" % (name, m, station["at"]), file=sys.stderr)
        if station["kind"] == "intermediate":
            # Passengers change; control comes back when the stay is over.
            if not g.until(lambda: g.active(DRIVE_PANEL), 40, 0.5):
                self.fail("the controls back after the stay at %s" % name)
            self.check_not_failed()
            self.set_lever(self.r.lever_kmh(m))

    def result_panel(self):
        g = self.g
        found = []
        ok = g.until(lambda: found.extend(p for p in RESULT_PANELS if g.active(p)) or bool(found)
                     or g.active(FAILED_PANEL), 20, 0.25)
        self.check_not_failed()
        if not ok or not found:
            self.fail("a result panel")
        return found[0]


# Full-window ads and how long the local simulation shows each (assets/config/sdk.json).
AD_SECONDS = {"Interstitial": 3.0, "AppOpen": 3.0, "Rewarded": 5.0}


def close_window_ads(g):
    """In the window an ad stays up until its close button is pressed: the
    pointer goes there as a player's would (xdotool on the X display)."""
    last = max([e["time"] for e in g.cmd("events 100") or []
                if e.get("kind") == "ad" and e.get("name") in AD_SECONDS] + [-1.0])
    if last <= g.ads_closed_at:
        return
    if g.window_id is None:
        found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(g.proc.pid)],
                               capture_output=True, text=True, timeout=20).stdout.split()
        if not found:
            raise DriveError("window: no window of the game on display %s" % os.environ.get("DISPLAY"))
        g.window_id = found[-1]
    g.frames(2)
    # The close box is the 56-pixel square 24 pixels in from the top-right corner at 1280 x 720.
    subprocess.run(["xdotool", "mousemove", "--window", g.window_id, "1228", "52", "click", "1"], timeout=10)
    g.frames(3)
    g.ads_closed_at = g.time()["unscaledTime"]


def wait_for_ads(g, limit=10):
    """A full-window ad takes taps while it is up (and covers a screenshot);
    wait until the last one shown has closed itself."""
    if g.window:
        close_window_ads(g)
        return
    end = 0.0
    for e in g.cmd("events 20") or []:
        if e.get("kind") == "ad" and e.get("name") in AD_SECONDS:
            end = max(end, e["time"] + AD_SECONDS[e["name"]] + 0.2)
    left = end - g.time()["unscaledTime"]
    if left > 0:
        g.step(min(left, limit))


def through_menu(g, level, verbose):
    """Splash, consent, the main menu, the garage, career mode, the level's
    button and its briefing's play button, as a player taps them."""
    if not g.until(lambda: g.active("Canvas/TermsPanel") or g.scene() == "MainMenu", 5, 0.1):
        raise DriveError("menu: neither the consent question nor the main menu after 5 s")
    if g.active("Canvas/TermsPanel"):
        g.click("Canvas/TermsPanel/Card/YesBtn")
    if not g.until(lambda: g.scene() == "MainMenu", 25, 0.5):
        raise DriveError("menu: the main menu did not open within 25 s of the splash")
    if not g.until(lambda: not g.active("Canvas/SplashPanel") and g.active("Canvas/MenuPanel/PlayBtn"), 12, 0.25):
        raise DriveError("menu: the main menu's play button did not show")
    steps = [("Canvas/MenuPanel/PlayBtn", "TrainSelectionPanel"),
             ("TrainSelectionPanel/NextBtn", "Canvas/ModePanel"),
             ("Canvas/ModePanel/Modes/Career", "Canvas/ChallangeModeLevelsPanel"),
             ("%s/Level%d" % (GRID, level), "Canvas/InstructionPanel")]
    for button, shows in steps:
        wait_for_ads(g)
        if not g.active(button):
            raise DriveError("menu: %s is not shown" % button)
        g.click(button)
        g.frames(1)
        if not g.active(shows):
            other = "the locked level's offer" if g.active("Canvas/playLevelOneTimePanel") else "nothing expected"
            raise DriveError("menu: %s did not open %s (%s)" % (button, shows, other))
        if verbose:
            print("  menu: %s" % button, file=sys.stderr)
    g.click("Canvas/InstructionPanel/Box/PlayBtn")
    if not g.until(lambda: g.scene() == "Level%d" % level, 10, 0.25):
        raise DriveError("menu: level %d's scene did not load within 10 s of the play button" % level)


def mark_played(g, before):
    """Levels 1 .. before-1 marked played, as their payouts leave the store."""
    if before <= 1:
        return
    g.cmd("pref set FirstReward int 1")
    g.cmd("pref set HighScoreDB int %d" % (2000 + (before - 2) * 300))
    for n in range(1, before):
        b = n + 1  # the payout unlocks the finished level's build index
        if b <= 15:
            g.cmd("pref set UnlockedLevel%d int 1" % b)
        if b <= 11:
            g.cmd("pref set Completed%d int 1" % (b - 1))
    g.cmd("pref set CurrentUnlockLevel int %d" % (0 if before - 1 == 10 else before - 1))
    g.cmd("restart")


def final_checks(g, first, last):
    """The store after a run from a fresh install through level `last`."""
    problems, lines = [], []
    n = last
    for b in range(2, min(n + 1, 15) + 1):
        v = g.pref("UnlockedLevel%d" % b)
        if v != 1:
            problems.append("UnlockedLevel%d is %r, not 1" % (b, v))
    lines.append("UnlockedLevel2 .. UnlockedLevel%d checked" % min(n + 1, 15))
    want = 2000 + (n - first) * 300 if first == 1 else 2000 + (n - 2) * 300
    hs = g.pref("HighScoreDB")
    lines.append("HighScoreDB = %s (expected %d)" % (hs, want))
    if hs != want:
        problems.append("HighScoreDB is %r, not %d" % (hs, want))
    cul = g.pref("CurrentUnlockLevel")
    want_cul = 0 if n == 10 else n  # the final station writes level 10 as 0
    lines.append("CurrentUnlockLevel = %s (expected %d)" % (cul, want_cul))
    if cul != want_cul:
        problems.append("CurrentUnlockLevel is %r, not %d" % (cul, want_cul))
    return lines, problems


def find_binary(given):
    if given:
        return given
    for cand in ("build/app/railhaven",) + tuple(
            os.path.join(d, "app", "railhaven") for d in sorted(os.listdir(REPO)) if d.startswith("build")):
        p = os.path.join(REPO, cand)
        if os.path.isfile(p) and os.access(p, os.X_OK):
            return p
    raise DriveError("no railhaven binary found in build*/app/; give it with --binary")


def parse_levels(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += list(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def expected_panel(level):
    return "Canvas/modeComplete" if level == 10 else "Canvas/MissionComplete"


# --- contact sheet: PNG read and write with zlib and struct only ---

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise DriveError("%s is not a PNG" % path)
    pos, idat, w = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise DriveError("%s: only 8-bit RGB/RGBA PNGs without interlace are read" % path)
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(
            line[j] for i in range(0, stride, 4) for j in (i, i + 1, i + 2)))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# A 5 x 7 font for the labels: digits, capitals and a few signs.
FONT = {
    "0": "01110100011001110101110011000101110", "1": "00100011000010000100001000010001110",
    "2": "01110100010000100010001000100011111", "3": "11110000010000101110000010000111110",
    "4": "00010001100101010010111110001000010", "5": "11111100001111000001000011000101110",
    "6": "00110010001000011110100011000101110", "7": "11111000010001000100010000100001000",
    "8": "01110100011000101110100011000101110", "9": "01110100011000101111000010001001100",
    "L": "10000100001000010000100001000011111", "E": "11111100001000011110100001000011111",
    "V": "10001100011000110001100010101000100", "S": "01111100001000001110000010000111110",
    "T": "11111001000010000100001000010000100", "A": "01110100011000111111100011000110001",
    "R": "11110100011000111110101001001010001", "M": "10001110111010110101100011000110001",
    "I": "01110001000010000100001000010001110", "D": "11100100101000110001100011001011100",
    "O": "01110100011000110001100011000101110", "U": "10001100011000110001100011000101110",
    " ": "0" * 35, "-": "00000000000000011111000000000000000",
}


def draw_text(rows, x0, y0, text, scale, colour):
    for n, ch in enumerate(text.upper()):
        bits = FONT.get(ch, FONT[" "])
        for r in range(7):
            for c in range(5):
                if bits[r * 5 + c] == "1":
                    for dy in range(scale):
                        row = rows[y0 + r * scale + dy]
                        for dx in range(scale):
                            x = x0 + (n * 6 + c) * scale + dx
                            if 0 <= x < len(row) // 3:
                                row[3 * x:3 * x + 3] = colour


def contact_sheet(shots, levels, out, tile_w=320):
    """One row per level: its start and mid-route screenshots, labelled."""
    tiles = []
    for lv in levels:
        for what in ("start", "mid"):
            p = os.path.join(shots, "level_%02d_%s.png" % (lv, what))
            tiles.append((lv, what, read_png(p) if os.path.exists(p) else None))
    src_w, src_h = next(((t[2][0], t[2][1]) for t in tiles if t[2]), (1280, 720))
    tile_h = tile_w * src_h // src_w
    label_h, pad, cols = 24, 6, 4
    nrows = (len(tiles) + cols - 1) // cols
    W = pad + cols * (tile_w + pad)
    H = pad + nrows * (tile_h + label_h + pad)
    canvas = [bytearray(b"\x20\x20\x24" * W) for _ in range(H)]
    for i, (lv, what, img) in enumerate(tiles):
        cx = pad + (i % cols) * (tile_w + pad)
        cy = pad + (i // cols) * (tile_h + label_h + pad)
        draw_text(canvas, cx + 2, cy + 4, "LEVEL %d %s" % (lv, "START" if what == "start" else "MID-ROUTE"), 2,
                  b"\xee\xee\xee")
        if not img:
            continue
        w, h, rows = img
        for y in range(tile_h):
            sr = rows[y * h // tile_h]
            dst = canvas[cy + label_h + y]
            for x in range(tile_w):
                sx = 3 * (x * w // tile_w)
                dst[3 * (cx + x):3 * (cx + x) + 3] = sr[sx:sx + 3]
    write_png(out, W, H, [bytes(r) for r in canvas])


def main(argv=None):
    ap = argparse.ArgumentParser(description="Play the career levels through the menu with the player's widgets.")
    ap.add_argument("--binary", help="the built railhaven (default: build*/app/railhaven of the checkout)")
    ap.add_argument("--assets", default=os.path.join(REPO, "assets"))
    ap.add_argument("--levels", help="levels to play in one run from a fresh install, e.g. 1-15 "
                    "(default: every career level of the build list)")
    ap.add_argument("--level", type=int, help="one level, entered through the menu, with the levels before it "
                    "marked played")
    ap.add_argument("--fps", type=int, default=10, help="headless frames a second (default 10: five physics steps a frame)")
    ap.add_argument("--window", action="store_true", help="the windowed game (under Xvfb) with screenshots")
    ap.add_argument("--shots", help="folder for the window screenshots (default: a temporary one)")
    ap.add_argument("--contact-sheet", help="compose the screenshots into this PNG")
    ap.add_argument("--data-dir", help="the game's data folder (default: a fresh temporary one)")
    ap.add_argument("--verbose", "-v", action="count", default=0)
    a = ap.parse_args(argv)

    available = career_levels(a.assets)
    if a.level is not None:
        levels = [a.level]
    elif a.levels:
        levels = parse_levels(a.levels)
    else:
        # A fresh install reaches level N only through N - 1: the run is the
        # unbroken stretch from level 1; levels past a gap are named.
        levels = []
        while len(levels) + 1 in available:
            levels.append(len(levels) + 1)
        beyond = [n for n in available if n not in levels]
        if beyond:
            print("drive: level %d has no scene yet; not reached in this run: %s (try --level N)"
                  % (len(levels) + 1, ", ".join(map(str, beyond))))
    missing = [n for n in levels if n not in available]
    if missing:
        print("drive: level(s) %s have no scene in the build list" % missing, file=sys.stderr)
        return 2
    if a.level is None and levels != list(range(levels[0], levels[-1] + 1)):
        print("drive: a run plays consecutive levels", file=sys.stderr)
        return 2

    data_dir = a.data_dir or tempfile.mkdtemp(prefix="rh-drive-")
    shots = None
    if a.window:
        shots = a.shots or tempfile.mkdtemp(prefix="rh-drive-shots-")
        os.makedirs(shots, exist_ok=True)
    try:
        binary = find_binary(a.binary)
    except DriveError as e:
        print("drive: %s" % e, file=sys.stderr)
        return 2
    log = open(os.path.join(data_dir, "game-stderr.txt"), "w")
    wall0 = time.monotonic()
    g = Game(binary, data_dir, a.fps, a.window, a.verbose, log, os.path.abspath(a.assets))
    seen = {}
    rc = 0
    try:
        mark_played(g, levels[0])
        through_menu(g, levels[0], a.verbose)
        for idx, n in enumerate(levels):
            t0 = time.monotonic()
            route = Route(plan_for(n, a.assets), WINDOW_SLOW_DOWN_MARGIN if a.window else SLOW_DOWN_MARGIN)
            if g.scene() != "Level%d" % n:
                raise DriveError("level %d: the scene running is %s" % (n, g.scene()))
            panel = LevelDriver(g, route, shots).drive()
            seen[n] = panel
            print("level %d: %s (%.2f s wall)" % (n, panel.split("/")[-1], time.monotonic() - t0))
            if panel != expected_panel(n):
                raise DriveError("level %d showed %s, not %s" % (n, panel, expected_panel(n)))
            if idx + 1 < len(levels):
                if a.window:
                    g.step(1.5)  # the completion's interstitial comes after its load latency
                wait_for_ads(g)
                nxt = levels[idx + 1]
                g.click(panel + "/Box/NextBtn")
                wait = 40 if a.window else 10
                # An ad shown meanwhile holds the way on until it is closed (in the window by hand).
                if not g.until(lambda: wait_for_ads(g) or g.scene() in ("Level%d" % nxt, "MainMenu"), wait, 0.25):
                    raise DriveError("level %d: its Next button led nowhere within %d s" % (n, wait))
                if g.scene() == "MainMenu":
                    # The menu opens the next level's briefing by itself.
                    if not g.until(lambda: g.active("Canvas/InstructionPanel/Box/PlayBtn"), 12, 0.25):
                        raise DriveError("level %d: Next went to the menu without the briefing of %d" % (n, nxt))
                    wait_for_ads(g)
                    g.click("Canvas/InstructionPanel/Box/PlayBtn")
                    if not g.until(lambda: g.scene() == "Level%d" % nxt, 10, 0.25):
                        raise DriveError("level %d's scene did not load from the briefing" % nxt)
        clock = g.time()
        wall = time.monotonic() - wall0
        game_s = clock["unscaledTime"]
        print("panels seen: %s" % ", ".join("%d %s" % (n, p.split("/")[-1]) for n, p in sorted(seen.items())))
        print("game time %.1f s in %.2f s wall: %.3g x real time at %d fps (%d commands)" % (
            game_s, wall, game_s / wall, g.fps, g.commands))
        if a.level is None and levels[0] == 1:
            lines, problems = final_checks(g, levels[0], levels[-1])
            for line in lines:
                print(line)
            for p in problems:
                print("drive: FAILED: %s" % p, file=sys.stderr)
            if problems:
                rc = 1
    except DriveError as e:
        print("drive: FAILED: %s" % e, file=sys.stderr)
        rc = 1
    finally:
        g.close()
        log.close()
    if a.contact_sheet and shots:
        contact_sheet(shots, levels, a.contact_sheet)
        print("contact sheet: %s" % a.contact_sheet)
    if not a.data_dir and rc == 0:
        shutil.rmtree(data_dir, ignore_errors=True)
    elif rc:
        print("drive: the game's data folder and log are in %s" % data_dir, file=sys.stderr)
    return rc


if __name__ == "__main__":
    sys.exit(main())
