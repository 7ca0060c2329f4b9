#!/usr/bin/python3
"""The web build's figures, measured in Debian's headless chromium from a local server:

  download    gzip -9 size of every file a first visit fetches (the service worker's
              caching included), beside the raw size
  first_frame navigation start to the first frame the game draws, median of several
              visits, on a fresh profile (nothing cached) and a repeat one (service worker)
  frames      every level script of tests/scripts/levels, run from its scene: the worst
              frame interval, how many passed 16.7 ms, and the page's own work per frame
  heap        the wasm memory at its peak over the whole game (tests/scripts/whole_game.script)

Usage: bench/web/web_figures.py SITE [--runs N] [--levels NAME,...] [--json FILE] [--source TREE]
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
  const probe = window.__hwProbe = {firstFrame: null, intervals: [], work: [], memory: null, peak: 0};
  const raf = window.requestAnimationFrame.bind(window);
  let last = null;
  window.requestAnimationFrame = cb => raf(t => {
    const start = performance.now();
    try { cb(t); } finally {
      const end = performance.now();
      if (probe.firstFrame === null && window.hearthwood && hearthwood.frames > 0) probe.firstFrame = end;
      if (probe.recording) {
        probe.work.push(end - start);
        if (last !== null) probe.intervals.push(t - last);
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


def frames(site, tmp, levels):
    folder = served_folder(site, SOURCE, tmp)
    rows = []
    with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "frames")) as b:
        s, g = page(b, server.url)
        for name, options in levels:
            g.open(wait_running=False, **options)
            g.wait("window.__hwProbe && __hwProbe.firstFrame", 60)
            g.js("__hwProbe.recording = true")
            code = g.wait_exit(300)
            p = g.js("({i: __hwProbe.intervals, w: __hwProbe.work})")
            i, w = p["i"], p["w"]
            rows.append({"level": name, "exit": code, "frames": len(i),
                         "worst_ms": max(i) if i else None,
                         "over_16_7": sum(1 for v in i if v > 16.7),
                         "median_ms": statistics.median(i) if i else None,
                         "work_worst_ms": max(w) if w else None,
                         "work_median_ms": statistics.median(w) if w else None})
        s.close()
    folder.cleanup()
    return rows


def heap(site, tmp):
    folder = served_folder(site, SOURCE, tmp)
    with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "heap")) as b:
        s, g = page(b, server.url)
        g.open(wait_running=False, script="tests/scripts/whole_game.script")
        code = g.wait_exit(900)
        peak = g.js("__hwProbe.memory ? Math.max(__hwProbe.peak, __hwProbe.memory.buffer.byteLength) : null")
        s.close()
    folder.cleanup()
    return code, peak


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--levels", help="comma-separated level script names (default: all)")
    ap.add_argument("--skip", default="", help="comma-separated parts to skip: download,first_frame,frames,heap")
    ap.add_argument("--json")
    ap.add_argument("--source", help="the tree the site was built from, for its tests/scripts (default: this one)")
    a = ap.parse_args()
    if a.source:
        global SOURCE
        SOURCE = os.path.abspath(a.source)
    skip = set(filter(None, a.skip.split(",")))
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
                  f"(runs {', '.join(f'{v:.0f}' for v in warm)}) (goal 400 ms)")
        if "frames" not in skip:
            levels = level_scripts()
            if a.levels:
                keep = set(a.levels.split(","))
                levels = [lv for lv in levels if lv[0] in keep]
            rows = frames(a.site, tmp, levels)
            result["frames"] = rows
            print("frames (animation-frame intervals; work = the page's own frame callbacks):")
            print(f"  {'level':<22}{'exit':>5}{'frames':>8}{'worst':>9}{'>16.7':>7}{'median':>8}"
                  f"{'work worst':>12}{'work med':>10}")
            for r in rows:
                print(f"  {r['level']:<22}{r['exit']:>5}{r['frames']:>8}{r['worst_ms']:>9.1f}{r['over_16_7']:>7}"
                      f"{r['median_ms']:>8.1f}{r['work_worst_ms']:>12.1f}{r['work_median_ms']:>10.2f}")
        if "heap" not in skip:
            code, peak = heap(a.site, tmp)
            result["heap"] = {"exit": code, "peak_bytes": peak}
            print(f"wasm memory at its peak over the whole game (exit {code}): "
                  f"{peak / 2**20:.1f} MiB (goal 48 MiB)" if peak else "wasm memory: not found")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
