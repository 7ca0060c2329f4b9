#!/usr/bin/python3
"""A first visit and the visits after it: the home screen as the desktop draws it, the store
kept over a reload and a browser restart, the page held upright, and a reload with the
network gone (the service worker)."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "webtest"))
import harness  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402

# The same frame drawn by the desktop's software renderer and by WebGL differs by rounding
# at edges and by where the page's clock stood when the picture was taken: a pixel counts as
# the same within this many levels in each channel, and nearly every pixel must be the same.
CHANNEL_TOLERANCE = 40
SAME_FRACTION = 0.99
SECONDS = 3


def difference(a_path, b_path):
    """The fraction of pixels that differ beyond the tolerance, and a picture of where."""
    a = Image.open(a_path).convert("RGB")
    b = Image.open(b_path).convert("RGB")
    if a.size != b.size:
        raise AssertionError(f"{a_path} is {a.size}, {b_path} is {b.size}")
    diff = ImageChops.difference(a, b)
    # "L" of the RGB mask averages its channels: any channel over the tolerance leaves it above 0.
    mask = diff.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0).convert("L").point(lambda v: 255 if v else 0)
    off = sum(1 for v in mask.getdata() if v)
    return off / (a.size[0] * a.size[1]), mask


def desktop_picture(path, width, height):
    with tempfile.TemporaryDirectory(prefix="hw-desktop-") as data:
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run([harness.BINARY, "--headless", "--screen", f"{width}x{height}", "--seconds",
                        str(SECONDS), "--seed", "1", "--data-dir", data, "--screenshot", path],
                       check=True, env=env, capture_output=True, timeout=120)
    return path


class FirstVisit(harness.BrowserTest):
    def setUp(self):
        self.fresh_profile()

    def test_home_with_the_privacy_note_as_the_desktop_draws_it(self):
        g = self.game
        g.open(seconds=SECONDS, seed=1)
        self.assertEqual(g.wait_exit(30), 0, g.log())
        web = g.screenshot(self.out("web_home_first_visit_1280x720.png"))
        desktop = desktop_picture(self.out("desktop_home_first_visit_1280x720.png"), 1280, 720)
        off, mask = difference(web, desktop)
        mask.save(self.out("web_home_first_visit_diff.png"))
        self.assertLessEqual(off, 1 - SAME_FRACTION, f"{off:.1%} of pixels differ from {desktop}")
        self.assertNoErrors()
        self.assertIn("hearthwood exit 0", [t for _, t in g.console])

    def test_a_phone_shows_home_sharp_and_upright_asks_to_turn(self):
        g = self.game
        g.phone()
        g.open(seed=1)
        g.wait_frames(60)
        dpr, canvas = g.js("[devicePixelRatio, (c => [c.width, c.height])(document.getElementById('canvas'))]")
        self.assertEqual(dpr, 3)
        self.assertEqual(canvas, [844 * 3, 390 * 3], "the canvas is drawn at the screen's density")
        landscape = g.screenshot(self.out("web_home_phone_844x390_3x.png"))
        on_top = "document.elementFromPoint(innerWidth / 2, innerHeight / 2) === document.getElementById('canvas')"
        self.assertTrue(g.js(on_top), "the game's canvas is what shows in landscape")
        g.phone(390, 844)
        g.wait_frames(30)
        g.screenshot(self.out("web_turn_the_phone_390x844_3x.png"))
        self.assertFalse(g.js(on_top), "held upright, a picture covers the game")
        g.phone()
        g.wait_frames(30)
        self.assertTrue(g.js(on_top), "turned back, the game shows again")
        again = g.screenshot(self.out("web_home_phone_turned_back.png"))
        off, _ = difference(again, landscape)
        self.assertLessEqual(off, 1 - SAME_FRACTION, "turned back, home looks as before")
        self.assertNoErrors()


class StoreKept(harness.BrowserTest):
    def test_consent_survives_a_reload_and_a_browser_restart(self):
        g = self.game
        g.phone(scale=1)
        g.open(script="tests/web/scripts/close_privacy_note.script")
        self.assertEqual(g.wait_exit(60), 0, g.log())
        for visit in ("reload", "restart"):
            with self.subTest(visit=visit):
                if visit == "restart":
                    self.restart_browser()
                    g = self.game
                g.open(script="tests/web/scripts/no_privacy_note.script")
                self.assertEqual(g.wait_exit(60), 0, g.log())
                self.assertNoErrors()


class Offline(harness.BrowserTest):
    def test_a_reload_with_the_network_gone_loads_and_plays(self):
        g = self.game
        g.phone()
        g.open(seed=1)
        # The first visit is over once the service worker controls the page and holds the build.
        g.wait("navigator.serviceWorker.ready.then(() => caches.keys())"
               ".then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))"
               ".then(lists => lists.flat().some(r => r.url.endsWith('.wasm')))", 30,
               what="the service worker holding the build")
        self.server.stop()
        g.network(False)
        g.reload()
        g.wait_frames(60)
        g.screenshot(self.out("web_offline_reload.png"))
        g.tap((0, -300))  # the privacy note's button
        g.wait_frames(20)
        g.tap((0, -215))  # Play
        self.assertLog("scene loaded: 1 loading")
        self.assertNoErrors()


if __name__ == "__main__":
    harness.main()
