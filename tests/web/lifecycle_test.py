#!/usr/bin/python3
"""The page's life on a phone: the browser's back button as the back key, a hidden page."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "webtest"))
import harness  # noqa: E402

PRIVACY_OK = (0, -300)
PLAY = (0, -215)
SETTINGS = (-560, 230)


class Lifecycle(harness.BrowserTest):
    def setUp(self):
        self.fresh_profile()
        self.game.phone(scale=1)  # a 3x page costs SwiftShader nine times the drawing

    def settle(self, seconds=1.0):
        """Waits until the game has taken the last action and the script has seen its result (or
        the script, having seen everything, has ended the run)."""
        g = self.game
        start = g.frames()
        g.wait(f"hearthwood.frames >= {start + 10} || hearthwood.state === 'exited'", 20, what="10 frames")
        time.sleep(seconds)

    def test_back_opens_the_exit_dialog_and_closes_an_open_panel(self):
        g = self.game
        g.open(script="tests/web/scripts/back_button.script")
        g.js("window.__sameDocument = true")
        self.settle()
        g.tap(PRIVACY_OK)
        self.settle()
        for step in ("open the exit dialog", "close it", "settings", "close them"):
            if step == "settings":
                g.tap(SETTINGS)
            else:
                g.history_back()
            self.settle()
            # The game kept its own history entry: the back stayed on this page.
            self.assertTrue(g.js("window.__sameDocument === true"), f"back left the page at {step!r}")
        self.assertEqual(g.wait_exit(30), 0, g.log()[-10:])
        self.assertNoErrors()

    def test_a_hidden_page_stops_the_clock_and_the_sound(self):
        g = self.game
        g.open(script="tests/web/scripts/hidden_page.script", offline=True)
        self.settle()
        g.tap(PRIVACY_OK)
        self.settle(0.3)
        g.tap(PLAY)
        g.wait_log("scene loaded: 1 loading")
        self.assertGreater(g.audible_buffers(), 0, "no sound after the touches")
        g.hidden(True)
        time.sleep(0.5)  # what was already on its way out
        frames, heard = g.frames(), g.audible_buffers()
        time.sleep(5.5)
        self.assertLessEqual(g.frames() - frames, 2, "frames ran while hidden")
        self.assertEqual(g.audible_buffers() - heard, 0, "sound went on while hidden")
        g.hidden(False)
        g.wait(f"window.__hwAudio.loud > {heard}", 3, what="sound again once shown")
        self.assertEqual(g.wait_exit(30), 0, g.log()[-10:])
        self.assertNoErrors()


if __name__ == "__main__":
    harness.main()
