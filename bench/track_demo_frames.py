#!/usr/bin/env python3
"""Timed automation run of TrackDemo's first second, headless.

Drives `railhaven --headless` through standard input: `load TrackDemo`, then
`frames 1` sixty times, timing each answer. Prints the load time and the
slowest frames (the pipe's round trip, well under 0.1 ms, is included).

    bench/track_demo_frames.py build-phys/app/railhaven [repeats]
"""
import subprocess
import sys
import tempfile
import time


def one_run(exe):
    with tempfile.TemporaryDirectory() as data:
        p = subprocess.Popen([exe, "--headless", "--data-dir", data], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True, bufsize=1)

        def ask(cmd):
            t0 = time.perf_counter()
            p.stdin.write(cmd + "\n")
            p.stdin.flush()
            answer = p.stdout.readline()
            elapsed = (time.perf_counter() - t0) * 1000
            if '"ok":true' not in answer:
                raise SystemExit(f"{cmd}: {answer.strip()}")
            return elapsed

        ask("time")  # the start scene is up
        load = ask("load TrackDemo")
        frames = [ask("frames 1") for _ in range(60)]
        ask("quit")
        p.wait()
        return load, frames


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/app/railhaven"
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for r in range(repeats):
        load, frames = one_run(exe)
        worst = max(frames)
        print(f"run {r + 1}: load {load:.1f} ms, worst frame {worst:.1f} ms (frame {frames.index(worst) + 1}), "
              f"first frame {frames[0]:.1f} ms, median frame {sorted(frames)[30]:.2f} ms")


if __name__ == "__main__":
    main()
