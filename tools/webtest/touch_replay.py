#!/usr/bin/python3
"""Plays a script's gestures in the browser by finger: the desktop build replays the script
headless with HW_INPUT_TRACE, on a screen of the phone's shape, and its presses, moves,
releases and back keys are sent to the page as touches (Input.dispatchTouchEvent) and the
browser's back, at the times they happened; then the page's log must show the same scenes,
in the same order, and the same drops as the desktop run's.

  touch_replay.py SITE [--binary build/asan/app/hearthwood] [--script tests/scripts/whole_game_offline.script]
                  [--phone 844x390] [--shots DIR] [--content DIR]"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from cdp import Browser  # noqa: E402
from game_page import Game  # noqa: E402
from static_site import StaticServer, served_folder  # noqa: E402

SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
# What the comparison reads: scenes as they load and the game's drops and cuts.
MILESTONE = re.compile(r"^(scene loaded: .*|Action Performed .*|loading screen: next opens scene .*)$")


def desktop_trace(binary, script, screen, offline, seed, tmp, content=None):
    trace = os.path.join(tmp, "trace")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HW_INPUT_TRACE=trace)
    args = [binary, "--headless", "--screen", screen, "--seed", str(seed), "--data-dir",
            os.path.join(tmp, "desktop-data"), "--script", script]
    if offline:
        args.append("--offline")
    if content:
        args += ["--content", content]
    run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise SystemExit(f"the desktop run failed ({run.returncode}): {run.stderr[-2000:]}")
    events = []
    for line in open(trace):
        parts = line.split()
        events.append((float(parts[0]), parts[1], tuple(float(v) for v in parts[2:4])))
    return events, [l for l in run.stderr.splitlines() if MILESTONE.match(l)]


def replay(g, events, shots):
    """Sends each event once the page's clock has reached its time: both the wall clock since
    the first frame and the frame count (a page falling behind gets its input late, never
    early, as a child who waits)."""
    g.wait("hearthwood.frames >= 1", 60)
    t0 = time.monotonic()
    down = False
    next_shot = 30.0
    for t, kind, point in events:
        while True:
            wall = time.monotonic() - t0
            frames = g.frames()
            if wall >= t and frames >= t * 60 - 2:
                break
            time.sleep(min(0.01, max(0.0, t - wall)))
        if kind == "down":
            g.touch_down(point)
            down = True
        elif kind == "move" and down:
            g.touch_move(point)
        elif kind == "up":
            g.touch_up()
            down = False
        elif kind == "back":
            g.history_back()
        if shots and t >= next_shot:
            g.screenshot(os.path.join(shots, f"by_finger_{int(t):03d}s.png"))
            next_shot += 30


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--binary", default=os.path.join(SOURCE, "build", "asan", "app", "hearthwood"))
    ap.add_argument("--script", default=os.path.join(SOURCE, "tests", "scripts", "whole_game_offline.script"))
    ap.add_argument("--phone", default="844x390")
    ap.add_argument("--online", action="store_true")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shots")
    ap.add_argument("--content", help="the desktop's content folder, when the site was built from another tree")
    a = ap.parse_args()
    w, h = (int(v) for v in a.phone.split("x"))
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="hw-replay-") as tmp:
        events, desktop = desktop_trace(a.binary, a.script, f"{w * 3}x{h * 3}", not a.online, a.seed, tmp, a.content)
        print(f"desktop: {len(events)} touch events over {events[-1][0]:.0f} s, {len(desktop)} milestones")
        folder = served_folder(a.site, SOURCE, tmp)
        with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "profile")) as b:
            s = b.page()
            g = Game(s, server.url)
            g.phone(w, h)
            g.open(seed=a.seed, offline=not a.online)
            replay(g, events, a.shots)
            time.sleep(3)
            if a.shots:
                g.screenshot(os.path.join(a.shots, "by_finger_end.png"))
            web = [l for l in g.log() if MILESTONE.match(l)]
            errors = g.errors()
            s.close()
        folder.cleanup()
    for i, (d, wl) in enumerate(zip(desktop, web + [None] * len(desktop))):
        if d != wl:
            print(f"first difference at milestone {i}: desktop {d!r}, browser {wl!r}")
            print("browser milestones:", *web[max(0, i - 5):i + 3], sep="\n  ")
            return 1
    print(f"browser: the same {len(desktop)} milestones, from {desktop[0]!r} to {desktop[-1]!r}; "
          f"{len(errors)} console errors {errors[:5]}")
    return 0 if not errors and len(web) == len(desktop) else 1


if __name__ == "__main__":
    sys.exit(main())
