#!/usr/bin/env python3
"""Timed automation run of the menu road, headless, on a fresh data folder.

Runs `railhaven --headless --strict --data-dir <fresh> --script bench/menu_road.txt`
from build index 0: the consent splash, the main menu, the garage (train 1
bought), the career grid, level 1 driven to its payout and the completion
panel's menu button back to the menu. Checks the answers that show the road
was taken (the scenes reached, the train bought, the lessons met, the payout,
the main menu on the way back) and prints the wall and CPU time of the whole process, the start
and every load included. Budget: 2 s of wall time in a Release build.

    bench/menu_road.py build-road-rel/app/railhaven [repeats]
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "menu_road.txt")
BUDGET = 2.0  # s of wall time


def commands():
    with open(SCRIPT) as f:
        return [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]


def expect(cmds, answers, command, value, nth=0):
    """The answer of the nth occurrence of `command` must be `value`."""
    at = [i for i, c in enumerate(cmds) if c == command]
    got = answers[at[nth]].get("value")
    if got != value:
        raise SystemExit(f"'{command}' (#{nth + 1}) answered {got!r}, expected {value!r}: the road went elsewhere")


def one_run(exe):
    with tempfile.TemporaryDirectory() as data:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        out = subprocess.run([exe, "--headless", "--strict", "--data-dir", data, "--script", SCRIPT],
                             capture_output=True, text=True)
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if out.returncode != 0:
        raise SystemExit(f"railhaven exited {out.returncode}: {out.stderr.strip()}\n{out.stdout[-2000:]}")
    answers = [json.loads(l) for l in out.stdout.splitlines()]
    cmds = commands()
    if len(answers) != len(cmds):
        raise SystemExit(f"{len(cmds)} commands but {len(answers)} answers")
    menu = {"index": 1, "name": "MainMenu"}
    expect(cmds, answers, "active Canvas/TermsPanel", True)
    expect(cmds, answers, "scene", menu, 0)
    expect(cmds, answers, "active Canvas/SplashPanel", False)
    expect(cmds, answers, "pref get TrainPurchased1", 1)
    expect(cmds, answers, "scene", {"index": 2, "name": "Level1"}, 1)
    expect(cmds, answers, "active Canvas/PanelRaceBtnsPanel/point_image_left", True)
    expect(cmds, answers, "active Canvas/PanelRaceBtnsPanel/point_image_brake", True)
    expect(cmds, answers, "pref get HighScoreDB", 2500)
    expect(cmds, answers, "scene", menu, 2)
    expect(cmds, answers, "active Canvas/MenuPanel", True)
    done_at = None
    for i, (c, a) in enumerate(zip(cmds, answers)):
        if c == "active Canvas/MissionComplete" and a.get("value") is True:
            done_at = answers[i + 1]["value"]  # the `time` right after it
            break
    if done_at is None:
        raise SystemExit("the completion panel never showed")
    return wall, cpu, done_at


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/app/railhaven"
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    walls = []
    for r in range(repeats):
        wall, cpu, t = one_run(exe)
        walls.append(wall)
        print(f"run {r + 1}: completion panel at {t['unscaledTime']:.1f} s since the start (frame {t['frame']}); "
              f"the road back to the menu in {wall * 1000:.0f} ms wall, {cpu * 1000:.0f} ms CPU")
    worst = max(walls)
    print(f"slowest {worst * 1000:.0f} ms of the {BUDGET:.0f} s budget: {'within' if worst <= BUDGET else 'OVER'}")
    return 0 if worst <= BUDGET else 1


if __name__ == "__main__":
    sys.exit(main())
