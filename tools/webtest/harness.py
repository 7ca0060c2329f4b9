"""What every browser test shares: the site served from a temporary folder, one chromium with
a fresh profile per test class, the game's page in it, and the paths the ctest run gives.

Environment: HW_WEB_SITE (the built site), HW_SOURCE_DIR (the source tree), HW_BINARY (the
desktop executable, for pictures to compare with), HW_WEB_OUT (where screenshots go)."""

import os
import shutil
import tempfile
import unittest

from cdp import Browser
from game_page import Game
from static_site import StaticServer, served_folder

SITE = os.environ.get("HW_WEB_SITE", "")
SOURCE = os.environ.get("HW_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY = os.environ.get("HW_BINARY", "")
OUT = os.environ.get("HW_WEB_OUT") or tempfile.mkdtemp(prefix="hw-web-out-")


class BrowserTest(unittest.TestCase):
    """One browser for the class; each test opens the page itself. `restart_browser` keeps
    the profile (a browser restart); `fresh_profile` forgets it (a first visit)."""

    window = (1280, 720)

    @classmethod
    def setUpClass(cls):
        os.makedirs(OUT, exist_ok=True)
        cls.tmp = tempfile.TemporaryDirectory(prefix="hw-web-")
        cls.folder = served_folder(SITE, SOURCE, cls.tmp.name)
        cls.server = StaticServer(cls.folder.name)
        cls.profile = os.path.join(cls.tmp.name, "profile")
        cls.browser = cls.game = None
        cls.start_browser()

    @classmethod
    def start_browser(cls):
        os.makedirs(cls.profile, exist_ok=True)
        cls.browser = Browser(cls.profile, window=f"{cls.window[0]},{cls.window[1]}")
        cls.session = cls.browser.page()
        cls.game = Game(cls.session, cls.server.url)
        cls.game.viewport(*cls.window)

    @classmethod
    def stop_browser(cls):
        if cls.game:
            cls.session.close()
            cls.browser.close()
            cls.browser = cls.game = None

    @classmethod
    def restart_browser(cls):
        cls.stop_browser()
        cls.start_browser()

    @classmethod
    def fresh_profile(cls):
        cls.stop_browser()
        shutil.rmtree(cls.profile, ignore_errors=True)
        cls.start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.stop_browser()
        cls.server.stop()
        cls.folder.cleanup()
        cls.tmp.cleanup()

    def setUp(self):
        self.game.viewport(*self.window)  # whatever the test before turned it into

    def out(self, name):
        return os.path.join(OUT, name)

    def assertNoErrors(self):
        self.assertEqual(self.game.errors(), [], "errors in the console")

    def assertLog(self, line, timeout=20):
        self.game.wait_log(line, timeout)


def main():
    if not SITE:
        raise SystemExit("HW_WEB_SITE is not set: point it at the built site (tools/build-web.sh)")
    unittest.main(verbosity=2)
