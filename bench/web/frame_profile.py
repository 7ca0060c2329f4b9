#!/usr/bin/python3
"""A CPU profile of the page's main thread over a level script's busy stretch, through the
DevTools Profiler domain: the functions that take the most time, by their own samples and
with what they call.

Function names need a build that keeps them: emscripten's --profiling-funcs, in a folder of
its own (bench/web/profiling-site.sh), never the shipped site.

Usage: bench/web/frame_profile.py SITE [--level garden] [--viewport phone|720p] [--start S]
       [--seconds S] [--top N] [--source TREE] [--json FILE]"""

import argparse
import collections
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import web_figures  # noqa: E402
from web_figures import Browser, StaticServer, served_folder  # noqa: E402


def summarise(profile, top):
    """(self, total) milliseconds per function, the largest first, and the sampled time."""
    nodes = {n["id"]: n for n in profile["nodes"]}
    parent = {}
    for n in profile["nodes"]:
        for c in n.get("children", []):
            parent[c] = n["id"]

    def name(node):
        f = node["callFrame"]
        return f["functionName"] or f"({os.path.basename(f['url']) or 'anonymous'}:{f['lineNumber']})"

    own, total = collections.Counter(), collections.Counter()
    deltas = profile.get("timeDeltas", [])
    samples = profile.get("samples", [])
    # Each sample stands for the time until the next one.
    for k, node_id in enumerate(samples):
        ms = (deltas[k + 1] if k + 1 < len(deltas) else 0) / 1000
        own[name(nodes[node_id])] += ms
        seen = set()
        n = node_id
        while n is not None:
            label = name(nodes[n])
            if label not in seen:  # a recursive function counts once per sample
                seen.add(label)
                total[label] += ms
            n = parent.get(n)
    sampled = sum(own.values())
    return own.most_common(top), total.most_common(top), sampled


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--level", default="garden")
    ap.add_argument("--viewport", choices=sorted(web_figures.VIEWPORTS), default="720p")
    ap.add_argument("--start", type=float, default=web_figures.BUSY_START_S,
                    help="seconds after the first frame when the profile starts")
    ap.add_argument("--seconds", type=float, default=web_figures.BUSY_SECONDS)
    ap.add_argument("--top", type=int, default=30)
    ap.add_argument("--interval-us", type=int, default=200)
    ap.add_argument("--source", help="the tree whose tests/scripts the page plays")
    ap.add_argument("--json", help="write the raw profile here (DevTools opens it as .cpuprofile)")
    a = ap.parse_args()
    if a.source:
        web_figures.SOURCE = os.path.abspath(a.source)
    levels = dict(web_figures.level_scripts())
    if a.level not in levels:
        sys.exit(f"no level script {a.level!r}: {', '.join(sorted(levels))}")
    with tempfile.TemporaryDirectory(prefix="hw-webprof-") as tmp:
        folder = served_folder(a.site, web_figures.SOURCE, tmp)
        with StaticServer(folder.name) as server, Browser(os.path.join(tmp, "prof")) as b:
            s, g = web_figures.page(b, server.url)
            web_figures.VIEWPORTS[a.viewport](g)
            s.call("Profiler.enable")
            s.call("Profiler.setSamplingInterval", interval=a.interval_us)
            g.open(wait_running=False, **levels[a.level])
            g.wait("window.__hwProbe && __hwProbe.firstFrame", 60)
            g.wait(f"performance.now() - __hwProbe.firstFrame >= {a.start * 1000}", 60)
            g.js("__hwProbe.recording = true")
            s.call("Profiler.start")
            g.wait(f"hearthwood.state === 'exited' || "
                   f"performance.now() - __hwProbe.firstFrame >= {(a.start + a.seconds) * 1000}", 120)
            profile = s.call("Profiler.stop", timeout=120)["profile"]
            work = g.js("__hwProbe.work")
            s.close()
        folder.cleanup()
    if a.json:
        with open(a.json, "w") as f:
            json.dump(profile, f)
    own, total, sampled = summarise(profile, a.top)
    callbacks = sum(work)
    print(f"{a.level} at {a.viewport}: {sampled:.0f} ms sampled on the main thread, "
          f"{callbacks:.0f} ms in {len(work)} frame callbacks, load average {web_figures.load()}")
    print(f"  {'self ms':>8} {'self %':>7}  function")
    for label, ms in own:
        print(f"  {ms:8.1f} {100 * ms / max(sampled, 1e-9):6.1f}%  {label}")
    print(f"  {'total ms':>8} {'total %':>7}  function (with what it calls)")
    for label, ms in total:
        print(f"  {ms:8.1f} {100 * ms / max(sampled, 1e-9):6.1f}%  {label}")


if __name__ == "__main__":
    main()
