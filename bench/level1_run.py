#!/usr/bin/env python3
"""Timed automation run of level 1 from load to payout, headless.

Runs `railhaven --headless --scene Level1 --script bench/level1_run.txt` on a
fresh data folder, times the whole process, and reads from the answers the
game time at which the completion panel first showed and the coins paid.
Prints game seconds per wall second and per CPU second of the process (the
process start and the load included, and the few steps after the panel
counted as time spent only); on a busy machine the CPU figure is the steadier.

    bench/level1_run.py build-perf/app/railhaven [repeats]
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "level1_run.txt")


def commands():
    with open(SCRIPT) as f:
        return [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]


def one_run(exe):
    with tempfile.TemporaryDirectory() as data:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        out = subprocess.run([exe, "--headless", "--strict", "--scene", "Level1", "--data-dir", data,
                              "--script", SCRIPT], capture_output=True, text=True)
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if out.returncode != 0:
        raise SystemExit(f"railhaven exited {out.returncode}: {out.stderr.strip()}\n{out.stdout[-2000:]}")
    answers = [json.loads(l) for l in out.stdout.splitlines()]
    cmds = commands()
    if len(answers) != len(cmds):
        raise SystemExit(f"{len(cmds)} commands but {len(answers)} answers")
    for c, a in zip(cmds, answers):
        if c.startswith("active Canvas/PanelRaceBtnsPanel/point_image") and a.get("value") is not True:
            raise SystemExit(f"'{c}' answered {a}: the level did not stop where the script expects")
    done_at = None
    for i, (c, a) in enumerate(zip(cmds, answers)):
        if c == "active Canvas/MissionComplete" and a.get("value") is True:
            done_at = answers[i + 1]["value"]  # the `time` right after it
            break
    if done_at is None:
        raise SystemExit("the completion panel never showed")
    coins = answers[cmds.index("pref get HighScoreDB")]["value"]
    return wall, cpu, done_at, coins


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/app/railhaven"
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for r in range(repeats):
        wall, cpu, t, coins = one_run(exe)
        game = t["time"]
        print(f"run {r + 1}: completion panel at {game:.1f} s game time ({t['unscaledTime']:.1f} s unscaled, "
              f"frame {t['frame']}), coins {coins}; wall {wall * 1000:.0f} ms: {game / wall:.0f}x real time; "
              f"CPU {cpu * 1000:.0f} ms: {game / cpu:.0f}x")


if __name__ == "__main__":
    main()
