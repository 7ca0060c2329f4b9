#!/usr/bin/python3
"""Plays a script's gestures in the browser by finger: the desktop build replays the script
headless with HW_INPUT_TRACE, on a screen of the phone's shape, and its presses, moves,
releases and back keys are sent to the page as touches (Input.dispatchTouchEvent) and the
browser's back, each when the page's game clock has reached the time the desktop gave it;
then the page's log must show the same scenes, in the same order, and the same drops as the
desktop run's.

  touch_replay.py SITE [--binary build/asan/app/hearthwood] [--script tests/scripts/whole_game_offline.script]
                  [--phone 844x390] [--scale 3] [--shots DIR] [--content DIR]"""

import argparse
import json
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
# What the replay keeps step on and the comparison reads: scenes as they load, the game's
# drops and cuts (garden, rooms), the loading screen's next.
MILESTONE = re.compile(r"^(scene loaded: .*|Action Performed .*|check : .*|loading screen: next opens scene .*)$")
SCENE = re.compile(r"^scene loaded: (\d+) (\S+)")
# Scenes that are not levels: home, the loading screen, the splash.
NOT_LEVELS = {"0", "1", "12"}
# How much later than the desktop (in the page's game clock, after the last milestone) the page
# may log a milestone: a touch reaches the game up to a slow frame's steps late.
MILESTONE_SLACK = 3.0
# Presses, releases and backs are sent this much after their time: a script's next gesture
# often comes the very step the game is ready for it (a button shown, a piece home), and the
# page's clock is read a frame at a time; later is what a child does anyway.
PRESS_MARGIN = 2 / 60
# The drags a level's picture may be taken in: at least this many moves long.
SHOT_MOVES = 12


def desktop_trace(binary, script, screen, offline, seed, tmp, content=None):
    """Runs the script headless on the desktop; returns the trace's events, each (seconds,
    kind, what): ("down"|"move"|"up", (x, y)), ("back", None), ("log", milestone line)."""
    trace = os.path.join(tmp, "trace")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HW_INPUT_TRACE=trace)
    args = [binary, "--headless", "--screen", screen, "--seed", str(seed), "--data-dir",
            os.path.join(tmp, "desktop-data"), "--script", script]
    if offline:
        args.append("--offline")
    if content:
        args += ["--content", content]
    run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=900)
    if run.returncode != 0:
        raise SystemExit(f"the desktop run failed ({run.returncode}): {run.stderr[-2000:]}")
    return read_trace(trace)


def read_trace(path):
    events = []
    with open(path) as f:
        lines = f.read().splitlines()
    for line in lines:
        t, kind, rest = (line.split(" ", 2) + [""])[:3]
        if kind == "log":
            if MILESTONE.match(rest):
                events.append((float(t), kind, rest))
        elif kind == "back":
            events.append((float(t), kind, None))
        else:
            events.append((float(t), kind, tuple(float(v) for v in rest.split()[:2])))
    return events


def shot_points(events):
    """Where to take one picture in each level: a quarter of the way through (a target takes a
    piece as soon as it touches it) the level's last drag of at least SHOT_MOVES moves (its first ones are often the wrong moves a script tries, or made
    under the pause panel), else at its last press, else (a level that plays itself) 3 s after
    it loaded. Returns {event index: (file name, seconds after that event)}."""
    shots = {}
    name = chosen = moves = loaded = None

    def close():
        if name:
            shots[chosen[1] if chosen else loaded] = (name, 0 if chosen else 3.0)

    for i, (_, kind, what) in enumerate(events):
        m = SCENE.match(what) if kind == "log" else None
        if m:
            close()
            number, scene = m.groups()
            name = None if number in NOT_LEVELS else f"by_finger_{int(number):02d}_{scene}.png"
            chosen = moves = None
            loaded = i
        elif not name:
            continue
        elif kind == "down":
            moves = []
            if chosen is None or chosen[0] == "press":
                chosen = ("press", i)
        elif kind == "move" and moves is not None:
            moves.append(i)
        elif kind == "up" and moves is not None:
            if len(moves) >= SHOT_MOVES:
                chosen = ("drag", moves[len(moves) // 4])
            moves = None
    close()
    return shots


class FingerReplay:
    """Sends the trace's gestures to the page, each once the page's game clock has reached its
    time. The clock, not the wall clock: the page's frames fall behind real time (SwiftShader,
    scene loads, frames held while their pictures are made), and a frame catches up only a few
    steps. A press or release the page took later than the desktop did, or a milestone it
    logged later, shifts everything after it by as much, as it shifted the game."""

    def __init__(self, game, events, shots=None, verbose=False):
        self.g = game
        self.verbose = verbose
        self.events = events
        self.shots = shots
        self.shot_at = shot_points(events) if shots else {}
        self.offset = 0.0   # the page's clock less the desktop's for the same moment of play
        self.clock = 0.0    # the page's clock as last read
        self.sent_at = -1.0  # the page's clock when the last press, release or back reached it
        self.log_from = 0   # the page's log is searched for the next milestone from here
        self.down = False
        self.inputs = 0     # presses, releases and backs sent: the page counts their arrivals
        self.lateness = []  # how far past its time (in the page's clock) each touch reached the page
        self.pictures = []

    def until(self, seconds):
        """Waits for the first displayed frame that brings the page's clock to `seconds`."""
        if self.clock < seconds:
            self.clock = self.g.js(f"hearthwood.whenClock({seconds!r})", timeout=120)
        return self.clock

    def milestone(self, line, desktop_at):
        """Waits until the page logs `line` (after the last milestone); returns the page's clock
        when it did, or None once its clock has passed the desktop's time by MILESTONE_SLACK."""
        limit = desktop_at + self.offset + MILESTONE_SLACK
        found = self.g.js(f"""(async () => {{
          const h = hearthwood, line = {json.dumps(line)};
          for (let from = {self.log_from};;) {{
            for (; from < h.log.length; from++)
              if (h.log[from] === line) return [from, h.logClock[from], h.clock];
            if (h.state === 'exited' || h.clock > {limit!r}) return [-1, 0, h.clock];
            await h.whenClock(h.clock + 0.001);
          }}
        }})()""", timeout=300)
        index, at, self.clock = found
        if index < 0:
            return None
        self.log_from = index + 1
        return at

    def send(self, kind, what):
        g = self.g
        if kind == "down":
            g.touch_down(what)
            self.down = True
        elif kind == "move":
            g.touch_move(what)
        elif kind == "up":
            g.touch_up()
            self.down = False
        elif kind == "back":
            g.history_back()

    def run(self):
        """Plays every event; returns the first milestone the page did not log, or None."""
        self.g.wait("hearthwood.frames >= 1", 60)
        events = self.events
        deferred = []  # milestones logged while the finger was down, awaited once it is up
        for i, (t, kind, what) in enumerate(events + [(None, "end", None)]):
            if kind == "log" and self.down:
                # A drop logged mid-drag comes of the moves still to send: the page may need
                # them to touch its target a step or two later than the desktop did.
                deferred.append((i, t, what))
                continue
            if kind in ("log", "down", "back", "end"):
                for mi, mt, line in deferred + ([(i, t, what)] if kind == "log" else []):
                    at = self.milestone(line, mt)
                    if at is None:
                        return line
                    self.offset = max(self.offset, at - mt)
                    self.picture(mi, at)
                deferred = []
            if kind in ("log", "end"):
                continue
            if kind == "move":
                if not self.down:
                    continue
                # A later move already due passes this one over: the finger is where the page's
                # clock says it is, and the replay keeps up with the page.
                nt, nkind, _ = events[i + 1] if i + 1 < len(events) else (0, None, None)
                if nkind == "move" and nt + self.offset <= self.clock:
                    continue
            due = t + self.offset + (PRESS_MARGIN if kind != "move" else 0)
            self.until(due)
            if kind != "move" and self.clock <= self.sent_at:
                # Not a press and its release in one step: the game sees each in a frame.
                self.until(self.sent_at + 0.5 / 60)
            self.send(kind, what)
            if kind == "move":
                self.clock = taken = self.g.js("hearthwood.clock")  # its arrival: at the latest now
            else:
                # Where the page's clock stood when the touch reached it (the game takes it in
                # the next step, as the desktop took it in the step after its time). DevTools
                # may answer before the page has seen it: its count says when it has.
                self.inputs += 1
                self.clock, taken = self.g.js(f"""new Promise((seen) => {{
                  const h = hearthwood, check = () => h.inputs >= {self.inputs} ?
                    seen([h.clock, h.inputClock]) : setTimeout(check, 1);
                  check();
                }})""")
            self.lateness.append(taken - due)
            if kind != "move":
                self.sent_at = taken
                # The game took it that much later than the desktop did, and so what it set off:
                # what follows keeps its distance from it, never less (a script's next gesture
                # often comes the very step the game is ready for it).
                self.offset = taken - t
                if self.verbose:
                    print(f"{kind:4} {what} desktop {t:.3f} page {self.clock:.3f} (+{self.offset:.3f})")
            self.picture(i, self.clock)
        return None

    def picture(self, i, at):
        """The picture chosen for a level, at the first event sent from its own on (a move the
        page's clock had passed is not sent)."""
        shot = next((k for k in self.shot_at if k <= i), None)
        if shot is None:
            return
        name, delay = self.shot_at.pop(shot)
        self.until(at + delay)
        path = os.path.join(self.shots, name)
        self.g.screenshot(path)
        self.pictures.append(path)


def last_lines(g, count=12):
    """The page's last log lines, each with the game's clock it was written at."""
    lines = g.js(f"hearthwood.log.map((l, i) => [l, hearthwood.logClock[i]]).slice(-{count})") or []
    return "\n".join(f"  {at:9.3f} {line}" for line, at in lines)


def page_store(g, data_dir="/data"):
    """The store as the page's file system holds it (what IndexedDB is synced from)."""
    text = g.js(f"(() => {{ try {{ return FS.readFile('{data_dir}/store.json', {{encoding: 'utf8'}}); }}"
                f" catch (e) {{ return null; }} }})()")
    return json.loads(text) if text else None


def milestones(lines):
    return [line for line in lines if MILESTONE.match(line)]


def first_difference(desktop, web):
    """The index of the first milestone the page did not log as the desktop did, or None."""
    for i in range(max(len(desktop), len(web))):
        if i >= len(desktop) or i >= len(web) or desktop[i] != web[i]:
            return i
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
    ap.add_argument("--verbose", action="store_true", help="print each press and release as it is sent")
    ap.add_argument("--content", help="the desktop's content folder, when the site was built from another tree")
    a = ap.parse_args()
    w, h = (int(v) for v in a.phone.split("x"))
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="hw-replay-") as tmp:
        events = desktop_trace(a.binary, a.script, f"{w * 3}x{h * 3}", not a.online, a.seed, tmp, a.content)
        desktop = [e[2] for e in events if e[1] == "log"]
        print(f"desktop: {sum(1 for e in events if e[1] != 'log')} touch events over {events[-1][0]:.0f} s, "
              f"{len(desktop)} milestones")
        folder = served_folder(a.site, SOURCE, tmp)
        with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "profile")) as b:
            s = b.page()
            g = Game(s, server.url)
            g.phone(w, h, scale=a.scale)
            g.open(seed=a.seed, offline=not a.online)
            started = time.monotonic()
            replay = FingerReplay(g, events, a.shots, verbose=a.verbose)
            lost = replay.run()
            if lost:
                print(f"the page never logged {lost!r}; its clock is at {g.js('hearthwood.clock'):.3f}, "
                      f"its last lines:\n{last_lines(g)}")
                if a.shots:
                    g.screenshot(os.path.join(a.shots, "by_finger_lost.png"))
            g.wait_frames(10)
            if a.shots:
                g.screenshot(os.path.join(a.shots, "by_finger_end.png"))
            web = milestones(g.log())
            errors = g.errors()
            store = page_store(g)
            s.close()
        folder.cleanup()
    late = sorted(replay.lateness)
    print(f"replayed in {time.monotonic() - started:.0f} s; touches sent after their time by a median "
          f"{late[len(late) // 2] * 1000:.0f} ms, at most {late[-1] * 1000:.0f} ms of the game's clock")
    print("pictures:", *replay.pictures, sep="\n  ")
    print("store:", store)
    i = first_difference(desktop, web)
    if i is not None:
        print(f"first difference at milestone {i}: desktop {desktop[i] if i < len(desktop) else None!r}, "
              f"browser {web[i] if i < len(web) else None!r}")
        print("browser milestones:", *web[max(0, i - 5):i + 3], sep="\n  ")
        return 1
    print(f"browser: the same {len(desktop)} milestones, from {desktop[0]!r} to {desktop[-1]!r}; "
          f"{len(errors)} console errors {errors[:5]}")
    return 0 if not errors else 1


if __name__ == "__main__":
    sys.exit(main())
