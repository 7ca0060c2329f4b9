#!/usr/bin/python3
"""A first visit and the visits after it: the home screen as the desktop draws it, the store
kept over a reload and a browser restart, and while the browser's storage fails, the page
held upright, and a reload with the network gone (the service worker)."""

import json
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


# Put before the page's code: IndexedDB failing as the test says, window.__hwFault holding
# what it did. writes: 'ok', 'throw' (a put refused at once, as a full storage may) or 'abort'
# (the put's transaction aborted, as a quota found at commit is); failOpens: how many opens of
# the storage are refused (turned off, as in some private windows) before they work again.
_STORAGE_FAULT = """
(() => {
  const fault = window.__hwFault = Object.assign({writes: 'ok', failOpens: 0, syncs: 0, puts: 0, refused: 0}, %s);
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
    if (mode === 'readwrite') fault.syncs++;  // one a sync that has anything to write
    return transaction.call(this, stores, mode, ...rest);
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    fault.puts++;
    if (fault.writes === 'throw') {
      fault.refused++;
      throw new DOMException('the test has filled the storage', 'QuotaExceededError');
    }
    const request = put.apply(this, args);
    if (fault.writes === 'abort') {
      fault.refused++;
      this.transaction.abort();
    }
    return request;
  };
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    if (fault.failOpens > 0) {
      fault.failOpens--;
      throw new DOMException('the test has turned the storage off', 'SecurityError');
    }
    return open.apply(this, args);
  };
})();
"""

# The store's file as the browser's storage holds it ('' when it holds none).
_KEPT_STORE = """
new Promise((done) => {
  const r = indexedDB.open('/data');
  r.onerror = () => done('');
  r.onsuccess = () => {
    const db = r.result;
    try {
      const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/store.json');
      get.onsuccess = () => { db.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : ''); };
      get.onerror = () => { db.close(); done(''); };
    } catch (e) { db.close(); done(''); }
  };
})
"""

REFUSED = "store: the browser's storage did not take the change: *"


class StorageFailing(harness.BrowserTest):
    def setUp(self):
        super().setUp()
        self.fresh_profile()
        self.fault = None

    def tearDown(self):
        self.storage_works()

    def storage_fails(self, **how):
        self.storage_works()
        self.fault = self.session.call("Page.addScriptToEvaluateOnNewDocument",
                                       source=_STORAGE_FAULT % json.dumps(how))["identifier"]

    def storage_works(self):
        """From the next document on; the one open keeps its fault until told otherwise."""
        if self.fault:
            self.session.call("Page.removeScriptToEvaluateOnNewDocument", identifier=self.fault)
            self.fault = None

    def test_a_change_the_storage_refused_reaches_it_once_it_works_again(self):
        for writes in ("throw", "abort"):
            with self.subTest(writes=writes):
                self.fresh_profile()  # forgets the fault too
                self.fault = None
                g = self.game
                g.phone(scale=1)
                self.storage_fails(writes=writes)
                g.open(script="tests/web/scripts/close_privacy_note.script")
                self.assertEqual(g.wait_exit(60), 0, g.log())
                self.assertLog(REFUSED, timeout=30)
                # Tried again, and again refused, without another line each time.
                g.wait("__hwFault.refused >= 3", 60, what="the storage refused three times")
                errors = g.errors()
                self.assertEqual(len(errors), 1, errors)
                self.assertTrue(errors[0].startswith(REFUSED[:-1]), errors)
                self.assertNotIn("ConsentSet", g.js(_KEPT_STORE))
                g.js("__hwFault.writes = 'ok'")
                g.wait(f"({_KEPT_STORE}).then(text => text.includes('ConsentSet'))", 30,
                       what="the consent reaching the browser's storage")
                self.assertLog("store: the browser's storage took the changes again")
                self.storage_works()
                g.open(script="tests/web/scripts/no_privacy_note.script")
                self.assertEqual(g.wait_exit(60), 0, g.log())
                self.assertNoErrors()

    def test_a_page_hidden_while_a_change_waits_syncs_it_at_once(self):
        """Hidden may be the last moment before the tab is closed or the phone locked: the change
        refused before goes then, not at the next retry."""
        g = self.game
        g.phone(scale=1)
        self.storage_fails(writes="throw")
        g.open(script="tests/web/scripts/close_privacy_note.script")
        self.assertEqual(g.wait_exit(60), 0, g.log())
        # Five syncs refused: the next retry is 8 s away.
        g.wait("__hwFault.syncs >= 5", 60, what="five syncs refused")
        g.js("__hwFault.writes = 'ok'")
        g.hidden(True)
        try:
            g.wait(f"({_KEPT_STORE}).then(text => text.includes('ConsentSet'))", 4,
                   what="the consent reaching the browser's storage as the page was hidden")
        finally:
            g.hidden(False)

    def test_a_storage_that_cannot_be_read_leaves_the_game_playing_and_what_it_kept(self):
        g = self.game
        g.phone(scale=1)
        g.open(script="tests/web/scripts/close_privacy_note.script")
        self.assertEqual(g.wait_exit(60), 0, g.log())
        g.wait(f"({_KEPT_STORE}).then(text => text.includes('ConsentSet'))", 30,
               what="the consent reaching the browser's storage")
        # Refused only as the game starts: a sync later would work, and would replace what
        # the first visit kept with this visit's store.
        self.storage_fails(failOpens=1)
        g.open(script="tests/web/scripts/close_privacy_note.script")
        self.assertEqual(g.wait_exit(60), 0, g.log())
        self.assertEqual(g.errors(), ["store: cannot read the browser's storage (SecurityError: the test has "
                                      "turned the storage off); this visit's changes will not be kept"])
        self.assertEqual(g.js("__hwFault.puts"), 0, "nothing written over what the storage kept")
        self.storage_works()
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
