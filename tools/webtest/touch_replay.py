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
        t, kind, rest = (line.rstrip("\n").split(" ", 2) + [""])[:3]
        if kind == "log":
            if MILESTONE.match(rest):
                events.append((float(t), kind, rest))
        else:
            events.append((float(t), kind, tuple(float(v) for v in rest.split()[:2])))
    return events, [l for l in run.stderr.splitlines() if MILESTONE.match(l)]


def replay(g, events, shots):
    """Sends each gesture at its time after the last milestone the desktop logged before it,
    once the page has logged that milestone too: the page's clock falls behind real time
    while a scene's pictures are made, so a gesture keeps its place in its scene, not in the
    run. Returns the milestone the page did not reach in 40 s, or None."""
    g.wait("hearthwood.frames >= 1", 60)
    anchor_desktop, anchor_page = 0.0, time.monotonic()
    seen = {}
    down = False
    next_shot = 30.0
    gesture = []  # the last gesture, from its press to its release, with its times

    def send(kind, what):
        nonlocal down
        if kind == "down":
            g.touch_down(what)
            down = True
        elif kind == "move" and down:
            g.touch_move(what)
        elif kind == "up":
            g.touch_up()
            down = False
        elif kind == "back":
            g.history_back()

    for t, kind, what in events:
        if kind == "log":
            seen[what] = seen.get(what, 0) + 1
            # A touch that came before the game was ready for it (a button not yet shown) did
            # nothing: the finger tries the same gesture again, as a child would.
            for attempt in range(6):
                deadline = time.monotonic() + (2 if attempt < 5 else 30)
                while sum(1 for l in g.log() if l == what) < seen[what] and time.monotonic() < deadline:
                    time.sleep(0.02)
                if sum(1 for l in g.log() if l == what) >= seen[what]:
                    break
                if attempt == 5 or not gesture:
                    return what
                start = time.monotonic()
                for gt, gk, gw in gesture:
                    delay = start + (gt - gesture[0][0]) - time.monotonic()
                    if delay > 0:
                        time.sleep(delay)
                    send(gk, gw)
            anchor_desktop, anchor_page = t, time.monotonic()
            if what.startswith("scene loaded"):
                # The scene's first frames make its pictures: its clock starts after them.
                g.wait_frames(3, timeout=30)
                anchor_page = time.monotonic() - 3 / 60
            continue
        delay = anchor_page + (t - anchor_desktop) - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        if kind in ("down", "back"):
            gesture = []
        gesture.append((t, kind, what))
        send(kind, what)
        if shots and t >= next_shot:
            g.screenshot(os.path.join(shots, f"by_finger_{int(t):03d}s.png"))
            next_shot += 30
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--binary", default=os.path.join(SOURCE, "build", "asan", "app", "hearthwood"))
    ap.add_argument("--script", default=os.path.join(SOURCE, "tests", "scripts", "whole_game_offline.script"))
    ap.add_argument("--phone", default="844x390")
    ap.add_argument("--scale", type=float, default=3, help="the page's density (3: a phone's)")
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
        print(f"desktop: {sum(1 for e in events if e[1] != 'log')} touch events over {events[-1][0]:.0f} s, "
              f"{len(desktop)} milestones")
        folder = served_folder(a.site, SOURCE, tmp)
        with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "profile")) as b:
            s = b.page()
            g = Game(s, server.url)
            g.phone(w, h, scale=a.scale)
            g.open(seed=a.seed, offline=not a.online)
            lost = replay(g, events, a.shots)
            if lost:
                print(f"the page never logged {lost!r}")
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
