#!/usr/bin/env python3
"""Frame time in a window on software OpenGL, screen by screen.

Plays the frame scripts (scripts/frames_*.txt) in a 1280 x 800 window under Xvfb on Mesa's
llvmpipe with two threads and vsync off, and prints, for each stretch a script marks, the
median, 95th percentile and worst frame (update + draw + present), and for each scene change
(a `change:` mark, from the touch that starts it to the next mark) its worst frame.

Given two or more runners (--ilvora A --ilvora B), their runs alternate in the same minutes,
so that a shared machine's load falls on each alike, and the table shows them side by side
with the ratio of each to the first.

    tools/frames.py [--ilvora PATH]... [--runs N] [--scripts GLOB] [--window WxH] [--keep DIR]
"""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_display(width, height):
    """A fresh Xvfb on a display number it picks itself; returns (process, ':N')."""
    if not shutil.which("Xvfb"):
        sys.exit("frames: Xvfb is needed (apt-get install xvfb)")
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("frames: Xvfb did not start")
    return server, ":" + number


def play(ilvora, script, display, window, stats):
    env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS="2", SDL_RENDER_VSYNC="0",
               LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe", SDL_AUDIODRIVER="dummy",
               SDL_VIDEODRIVER="x11")
    env.pop("WAYLAND_DISPLAY", None)
    command = [ilvora, "--seed", "1", "--window", window, "--script", script,
               "--frame-stats", stats]
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    if done.returncode != 0:
        sys.exit("frames: %s failed on %s:\n%s" % (ilvora, script, done.stdout))


def stretches(stats):
    """{mark: [frame ms, ...]} of one run; frames before the first mark are left out."""
    found = {}
    current = None
    with open(stats) as lines:
        for line in lines:
            frame = json.loads(line)
            current = frame.get("mark", current)
            if current is not None:
                ms = frame["update_ms"] + frame["draw_ms"] + frame["present_ms"]
                found.setdefault(current, []).append(ms)
    return found


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * (len(ordered) - 1) + 0.5))]


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ilvora", action="append",
                        help="a runner to time (repeat to compare; default build/'s)")
    parser.add_argument("--runs", type=int, default=1, help="runs of each script and runner")
    parser.add_argument("--scripts", default=os.path.join(ROOT, "scripts", "frames_*.txt"))
    parser.add_argument("--window", default="1280x800")
    parser.add_argument("--keep", help="keep each run's frame statistics in this folder")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()
    runners = args.ilvora or [os.path.join(ROOT, "build", "platform", "desktop", "ilvora")]
    for runner in runners:
        if not os.access(runner, os.X_OK):
            sys.exit("frames: no runner at %s (./run test builds it)" % runner)
    scripts = sorted(glob.glob(args.scripts))
    if not scripts:
        sys.exit("frames: no scripts match %s" % args.scripts)
    width, height = (int(n) for n in args.window.lower().split("x"))

    keep = args.keep or tempfile.mkdtemp(prefix="ilvora-frames-")
    os.makedirs(keep, exist_ok=True)
    server, display = start_display(width, height)
    frames = [{} for _ in runners]  # per runner: {mark: [ms, ...]} over every run
    order = []  # marks in the order the scripts first reach them
    try:
        for run in range(args.runs):
            for script in scripts:
                name = os.path.splitext(os.path.basename(script))[0]
                for index, runner in enumerate(runners):
                    stats = os.path.join(keep, "%s-%d-run%d.jsonl" % (name, index, run))
                    print("frames: %s, run %d of %d, runner %d" %
                          (name, run + 1, args.runs, index + 1), file=sys.stderr)
                    play(runner, script, display, args.window, stats)
                    for mark, values in stretches(stats).items():
                        frames[index].setdefault(mark, []).extend(values)
                        if mark not in order:
                            order.append(mark)
    finally:
        server.terminate()
        server.wait()
    if not args.keep:
        shutil.rmtree(keep)

    screens = [m for m in order if not m.startswith("change:")]
    changes = [m for m in order if m.startswith("change:")]
    figures = {"window": args.window, "runs": args.runs, "runners": runners, "screens": {},
               "changes": {}}
    many = len(runners) > 1
    print("\nFrame time in a %s window, llvmpipe with 2 threads, %d run(s) of %s" %
          (args.window, args.runs, ", ".join(os.path.basename(s) for s in scripts)))
    if many:
        for index, runner in enumerate(runners):
            print("  runner %d: %s" % (index + 1, runner))
    print()
    header = "| screen | frames | median ms | p95 ms | worst ms |"
    if many:
        header += " median / runner 1 | p95 / runner 1 |"
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    for mark in screens:
        rows = []
        for index in range(len(runners)):
            values = frames[index].get(mark, [])
            if values:
                rows.append((len(values), median(values), percentile(values, 0.95), max(values)))
            else:
                rows.append(None)
        figures["screens"][mark] = [dict(zip(("frames", "median", "p95", "worst"), r))
                                    if r else None for r in rows]
        for index, row in enumerate(rows):
            if not row:
                continue
            label = mark if index == 0 else "  runner %d" % (index + 1)
            line = "| %s | %d | %.1f | %.1f | %.1f |" % ((label,) + row)
            if many:
                base = rows[0]
                line += (" %.2f | %.2f |" % (row[1] / base[1], row[2] / base[2])
                         if base and index else " | |")
            print(line)
    print()
    header = "| scene change | worst ms |" + "".join(
        " runner %d |" % (n + 1) for n in range(1, len(runners)))
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    for mark in changes:
        worst = [max(frames[i][mark]) if frames[i].get(mark) else float("nan")
                 for i in range(len(runners))]
        figures["changes"][mark[len("change:"):]] = worst
        print("| %s |%s" % (mark[len("change:"):], "".join(" %.1f |" % w for w in worst)))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
