#!/usr/bin/python3
"""The web build's figures, measured in Debian's headless chromium from a local server:

  download    gzip -9 size of every file a first visit fetches (the service worker's
              caching included), beside the raw size
  first_frame navigation start to the first frame the game draws, median of several
              visits, on a fresh profile (nothing cached) and a repeat one (service worker)
  frames      every level script of tests/scripts/levels, run from its scene, at a phone's
              viewport (844x390 at 3x) and at 1280x720: over a 10 s busy stretch, the time
              the main-loop callback takes (the page's own work: events, fixed steps, the
              draw, its WebGL calls) and the interval between animation frames (which also
              holds the compositor and SwiftShader's GPU work)
  heap        the wasm memory at its peak over the whole game (tests/scripts/whole_game.script)
  loads       in the same run, each scene load: the main-loop callback that loaded it, the
              longest one after it until its first frame is shown (pictures are made in
              slices of each callback meanwhile, the frames held), how many were held, and
              the time from the load to the frame shown
  floor       the frames' floor here: a bare WebGL page with a canvas of the same size clearing it
              and drawing 0, 1 or 2 full-screen textured, blended quads a frame (no game), so
              the browser's and SwiftShader's share of an interval is told from the game's

Usage: bench/web/web_figures.py SITE [--runs N] [--levels NAME,...] [--viewports phone,720p]
       [--cpus 0-3] [--json FILE] [--source TREE]
Nothing here fails on a figure; it prints a table (and JSON) for the reader."""

import argparse
import glob
import gzip
import json
import os
import re
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))  # whose tests/scripts the page plays
sys.path.insert(0, os.path.join(SOURCE, "tools", "webtest"))
from cdp import Browser  # noqa: E402
from game_page import Game  # noqa: E402
from static_site import StaticServer, served_folder  # noqa: E402

# Before any of the page's code: the time of the first frame, the interval between animation
# frames and the time the page's own frame callbacks take, and the wasm memory when the
# module is made (so its size can be read whatever the build exports).
PROBE = """
(() => {
  const probe = window.__hwProbe = {firstFrame: null, intervals: [], work: [], at: [], memory: null, peak: 0};
  const raf = window.requestAnimationFrame.bind(window);
  let last = null;
  window.requestAnimationFrame = cb => raf(t => {
    const start = performance.now();
    try { cb(t); } finally {
      const end = performance.now();
      if (probe.firstFrame === null && window.hearthwood && hearthwood.frames > 0) probe.firstFrame = end;
      if (probe.recording) {
        probe.work.push(end - start);
        probe.at.push(start - probe.firstFrame);
        probe.intervals.push(last === null ? null : t - last);
      }
      last = t;
      if (probe.memory) probe.peak = Math.max(probe.peak, probe.memory.buffer.byteLength);
    }
  });
  const keep = result => {
    const inst = result.instance || result;
    for (const v of Object.values(inst.exports || {}))
      if (v instanceof WebAssembly.Memory) probe.memory = v;
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const f = WebAssembly[name];
    WebAssembly[name] = (...a) => f.apply(WebAssembly, a).then(keep);
  }
})();
"""


def page(browser, url):
    s = browser.page()
    g = Game(s, url)
    s.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
    return s, g


def download(site, tmp):
    """Bytes raw and gzipped of every distinct file a first visit asked the server for."""
    folder = served_folder(site, SOURCE, tmp)
    with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "dl")) as b:
        s, g = page(b, server.url)
        g.open()
        g.wait("navigator.serviceWorker.ready.then(() => true)", 60, what="the service worker")
        time.sleep(3)  # the worker's caching settles
        g.wait_frames(60)
        paths = sorted(set(server.requests))
        s.close()
    rows = []
    for p in paths:
        f = os.path.join(folder.name, p.lstrip("/") or "index.html")
        if os.path.isdir(f):
            f = os.path.join(f, "index.html")
        if not os.path.isfile(f):
            continue
        data = open(f, "rb").read()
        rows.append((p, len(data), len(gzip.compress(data, 9))))
    folder.cleanup()
    return rows


def first_frames(site, tmp, runs):
    folder = served_folder(site, SOURCE, tmp)
    cold, warm = [], []
    with StaticServer(folder.name) as server:
        for i in range(runs):
            with Browser(os.path.join(tmp, f"ff{i}")) as b:
                s, g = page(b, server.url)
                # A fresh browser's first paint also starts its GPU process: a page of its own
                # pays for that, so the figure is the game's and not the browser's start.
                s.call("Page.navigate", url="data:text/html,<canvas id=c></canvas><script>"
                       "c.getContext('webgl').clear(16384)</script>")
                time.sleep(1)
                for bucket in (cold, warm):
                    g.open(wait_running=False)
                    bucket.append(g.wait("window.__hwProbe && __hwProbe.firstFrame", 60, what="a first frame"))
                    g.wait("navigator.serviceWorker.ready.then(() => true)", 60)
                    time.sleep(1)
                s.close()
    folder.cleanup()
    return cold, warm


def level_scripts():
    """(name, page options) of every level script, started from the scene it expects."""
    out = []
    for path in sorted(glob.glob(os.path.join(SOURCE, "tests", "scripts", "levels", "*.script"))):
        name = os.path.basename(path)[:-7]
        if name == "whole_game":
            continue
        text = open(path).read()
        m = re.search(r"^expect scene (\d+)", text, re.M) or re.search(r'scene loaded: (\d+) ', text)
        out.append((name, {"scene": int(m.group(1)), "offline": True,
                           "script": f"tests/scripts/levels/{name}.script"}))
    return out


# The screens the frames are measured at: a 19.5:9 phone held in landscape at 3x density
# (2532x1170 pixels, with touch) and a 1280x720 window at 1x.
VIEWPORTS = {
    "phone": lambda g: g.phone(844, 390, scale=3),
    "720p": lambda g: g.viewport(1280, 720, scale=1),
}
# The busy stretch: from this long after the first frame (the scene is up and the script's
# first steps under way), this long.
BUSY_START_S = 1.0
BUSY_SECONDS = 10.0
BUDGET_MS = 16.7
# An interval this long missed a display frame: animation frames come at the display's period
# (16.67 ms here) give or take a fraction of a millisecond, so 16.8 is no dropped frame.
MISSED_MS = 20.0


def load():
    return "/".join(f"{v:.1f}" for v in os.getloadavg())


def spread(values):
    """median, p95, worst and how many over the budget (None when there are none)."""
    if not values:
        return None
    v = sorted(values)
    return {"median": statistics.median(v), "p95": v[min(len(v) - 1, int(round(0.95 * (len(v) - 1))))],
            "worst": v[-1], "over": sum(1 for x in v if x > BUDGET_MS),
            "missed": sum(1 for x in v if x > MISSED_MS), "count": len(v)}


def frames(site, tmp, levels, viewports):
    folder = served_folder(site, SOURCE, tmp)
    rows = []
    with StaticServer(folder.name) as server:
        for view in viewports:
            # A profile of its own: the store a level's script leaves (the privacy note closed)
            # is what the next level of this screen starts from, as on the first screen.
            with Browser(os.path.join(tmp, f"frames-{view}")) as b:
                s, g = page(b, server.url)
                VIEWPORTS[view](g)
                for name, options in levels:
                    before = load()
                    g.open(wait_running=False, **options)
                    g.wait("window.__hwProbe && __hwProbe.firstFrame", 60)
                    g.js("__hwProbe.recording = true")
                    code = g.wait_exit(300)
                    p = g.js("({i: __hwProbe.intervals, w: __hwProbe.work, at: __hwProbe.at})")
                    lo, hi = BUSY_START_S * 1000, (BUSY_START_S + BUSY_SECONDS) * 1000
                    busy = [k for k, t in enumerate(p["at"]) if lo <= t < hi]
                    work = [p["w"][k] for k in busy]
                    gaps = [p["i"][k] for k in busy if p["i"][k] is not None]
                    whole = [v for v in p["i"] if v is not None]
                    rows.append({"level": name, "viewport": view, "exit": code,
                                 "busy_s": (p["at"][busy[-1]] - p["at"][busy[0]]) / 1000 if busy else 0,
                                 "callback": spread(work), "interval": spread(gaps),
                                 "run_frames": len(p["w"]), "run_worst_interval": max(whole) if whole else None,
                                 "run_worst_callback": max(p["w"]) if p["w"] else None,
                                 "load": f"{before} .. {load()}"})
                s.close()
    folder.cleanup()
    return rows


def print_frames(rows):
    print(f"frames over a {BUSY_SECONDS:.0f} s busy stretch from {BUSY_START_S:.0f} s after the first frame "
          f"(callback = the main-loop callback; interval = between animation frames), ms:")
    print(f"  {'level':<18}{'view':<6}{'exit':>4}{'frames':>7}  {'callback med/p95/worst':>22}{'>16.7':>6}"
          f"  {'interval med/p95/worst':>22}{'>16.7':>6}{'>20':>5}  {'whole run worst cb/int':>22}  load")
    for r in rows:
        c, i = r["callback"], r["interval"]
        three = lambda d: f"{d['median']:.1f}/{d['p95']:.1f}/{d['worst']:.1f}" if d else "-"
        print(f"  {r['level']:<18}{r['viewport']:<6}{r['exit']:>4}{c['count'] if c else 0:>7}  {three(c):>22}"
              f"{c['over'] if c else 0:>6}  {three(i):>22}{i['over'] if i else 0:>6}{i['missed'] if i else 0:>5}"
              f"  {r['run_worst_callback'] or 0:>10.1f}/{r['run_worst_interval'] or 0:<11.1f}  {r['load']}")


# Every main-loop callback (start, duration, frames shown by it) and the time of each
# "scene loaded" line, for the scene loads' figures.
LOADS_PROBE = """
(() => {
  const loads = window.__hwLoads = {calls: [], lines: []};
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = cb => raf(t => {
    const before = window.hearthwood ? hearthwood.frames : 0;
    const start = performance.now();
    try { cb(t); } finally {
      loads.calls.push([start, performance.now() - start, (window.hearthwood ? hearthwood.frames : 0) - before]);
    }
  });
  const log = console.log.bind(console);
  console.log = (...a) => {
    if (String(a[0]).startsWith('scene loaded:')) loads.lines.push([performance.now(), String(a[0])]);
    log(...a);
  };
})();
"""


def scene_loads(calls, lines):
    """Per "scene loaded" line: the callback it came in, then those until a frame was shown."""
    rows = []
    for at, text in lines:
        i = next((k for k, c in enumerate(calls) if c[0] <= at <= c[0] + c[1]), None)
        if i is None:  # the first scene, loaded by main before the loop
            continue
        # The first callback from the load on that shows a frame; those before it were held.
        k = i
        while k < len(calls) and calls[k][2] == 0:
            k += 1
        shown = calls[k][0] + calls[k][1] if k < len(calls) else None
        rows.append({"scene": text[len("scene loaded: "):], "load_callback_ms": calls[i][1],
                     "worst_after_ms": max((c[1] for c in calls[i + 1:k + 1]), default=0),
                     "held_callbacks": k - i, "to_shown_ms": shown - at if shown is not None else None})
    return rows


# A canvas filling the page at its density, cleared each frame, with `passes` full-screen quads
# of a 512x512 texture, linearly filtered and blended, as the game's largest draws are.
FLOOR_PAGE = """<!doctype html><body style="margin:0;overflow:hidden">
<canvas id=c style="width:100vw;height:100vh;display:block"></canvas><script>
const passes = +new URLSearchParams(location.search).get('passes');
const c = document.getElementById('c');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext('webgl', {alpha: false, antialias: false});
const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
const p = gl.createProgram();
gl.attachShader(p, shader(gl.VERTEX_SHADER, 'attribute vec2 a; varying vec2 uv; void main() { uv = a * 0.5 + 0.5; gl_Position = vec4(a, 0, 1); }'));
gl.attachShader(p, shader(gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv) * 0.9; }'));
gl.linkProgram(p); gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 512, 512, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(512 * 512 * 4).map((_, i) => i * 7));
for (const [k, v] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
  gl.texParameteri(gl.TEXTURE_2D, k, v);
gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
const intervals = window.intervals = []; let last = null;
function frame(t) {
  if (last !== null) intervals.push(t - last);
  last = t;
  gl.clearColor(0.3, 0.5, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  for (let i = 0; i < passes; i++) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>"""


def floor(tmp, viewports, seconds=4):
    folder = os.path.join(tmp, "floor")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(FLOOR_PAGE)
    rows = []
    with StaticServer(folder) as server, Browser(os.path.join(tmp, "floor-profile")) as b:
        s = b.page()
        g = Game(s, server.url)
        for view in viewports:
            VIEWPORTS[view](g)
            for passes in (0, 1, 2):
                before = load()
                s.call("Page.navigate", url=f"{server.url}index.html?passes={passes}")
                time.sleep(1)
                s.evaluate("intervals.length = 0")
                time.sleep(seconds)
                rows.append({"viewport": view, "passes": passes, "interval": spread(s.evaluate("intervals")),
                             "load": f"{before} .. {load()}"})
        s.close()
    return rows


def heap(site, tmp):
    folder = served_folder(site, SOURCE, tmp)
    with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "heap")) as b:
        s, g = page(b, server.url)
        s.call("Page.addScriptToEvaluateOnNewDocument", source=LOADS_PROBE)
        g.open(wait_running=False, script="tests/scripts/whole_game.script")
        code = g.wait_exit(900)
        peak = g.js("__hwProbe.memory ? Math.max(__hwProbe.peak, __hwProbe.memory.buffer.byteLength) : null")
        loads = g.js("__hwLoads")
        s.close()
    folder.cleanup()
    return code, peak, scene_loads(loads["calls"], loads["lines"])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--levels", help="comma-separated level script names (default: all)")
    ap.add_argument("--viewports", default="phone,720p", help="comma-separated: " + ",".join(VIEWPORTS))
    ap.add_argument("--cpus", help="pin the browser to these cores (as taskset -c: 0-3,8)")
    ap.add_argument("--skip", default="", help="comma-separated parts to skip: download,first_frame,frames,heap,floor (and loads)")
    ap.add_argument("--json")
    ap.add_argument("--source", help="the tree the site was built from, for its tests/scripts (default: this one)")
    a = ap.parse_args()
    if a.source:
        global SOURCE
        SOURCE = os.path.abspath(a.source)
    skip = set(filter(None, a.skip.split(",")))
    if a.cpus:
        # Chromium's processes inherit this process's cores.
        cores = set()
        for part in a.cpus.split(","):
            lo, _, hi = part.partition("-")
            cores.update(range(int(lo), int(hi or lo) + 1))
        os.sched_setaffinity(0, cores)
        print(f"pinned to cores {a.cpus}")
    result = {}
    with tempfile.TemporaryDirectory(prefix="hw-webbench-") as tmp:
        if "download" not in skip:
            rows = download(a.site, tmp)
            raw, gz = sum(r[1] for r in rows), sum(r[2] for r in rows)
            result["download"] = {"files": rows, "raw": raw, "gzip": gz}
            print(f"download: {len(rows)} files, {raw / 1e6:.2f} MB raw, {gz / 1e6:.2f} MB gzip -9 (goal 1.5 MB)")
            for p, r, z in sorted(rows, key=lambda r: -r[2]):
                print(f"  {z / 1e3:9.1f} kB gzip  {r / 1e3:9.1f} kB raw  {p}")
        if "first_frame" not in skip:
            cold, warm = first_frames(a.site, tmp, a.runs)
            result["first_frame"] = {"cold_ms": cold, "warm_ms": warm}
            print(f"first frame after navigation, median of {a.runs}: fresh profile "
                  f"{statistics.median(cold):.0f} ms (runs {', '.join(f'{v:.0f}' for v in cold)}), "
                  f"service worker {statistics.median(warm):.0f} ms "
                  f"(runs {', '.join(f'{v:.0f}' for v in warm)}) (goal 400 ms), load average {load()}")
        if "frames" not in skip:
            levels = level_scripts()
            if a.levels:
                keep = set(a.levels.split(","))
                levels = [lv for lv in levels if lv[0] in keep]
            rows = frames(a.site, tmp, levels, a.viewports.split(","))
            result["frames"] = rows
            print_frames(rows)
        if "heap" not in skip:
            code, peak, loads = heap(a.site, tmp)
            result["heap"] = {"exit": code, "peak_bytes": peak}
            result["loads"] = loads
            print(f"wasm memory at its peak over the whole game (exit {code}): "
                  f"{peak / 2**20:.1f} MiB (goal 48 MiB)" if peak else "wasm memory: not found")
            print("scene loads in the whole game (ms of main-loop callbacks; held = not shown):")
            print(f"  {'scene':<22}{'load':>8}{'worst after':>13}{'held':>6}{'to shown':>10}")
            for r in loads:
                print(f"  {r['scene']:<22}{r['load_callback_ms']:>8.1f}{r['worst_after_ms']:>13.1f}"
                      f"{r['held_callbacks']:>6}{r['to_shown_ms'] or 0:>10.0f}")
            print(f"  load average {load()}")
        if "floor" not in skip:
            rows = floor(tmp, a.viewports.split(","))
            result["floor"] = rows
            print("floor: a bare WebGL page, the canvas cleared and N full-screen blended quads a frame, ms:")
            for r in rows:
                i = r["interval"]
                print(f"  {r['viewport']:<6} {r['passes']} quads: interval median {i['median']:.1f} p95 {i['p95']:.1f} "
                      f"worst {i['worst']:.1f}, {i['missed']} of {i['count']} over {MISSED_MS:.0f}  load {r['load']}")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
