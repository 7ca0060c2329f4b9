#!/usr/bin/python3
"""Touch as a phone sends it (Input.dispatchTouchEvent on a 19.5:9 phone at 3x): the privacy
note, Play and the garden's clean-up by finger drags; two fingers; sound starting with the
first touch."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "webtest"))
import harness  # noqa: E402

PRIVACY_OK = (0, -300)
PLAY = (0, -215)
LOADING_NEXT = (0, -375)
PAUSE = (-580, 300)
BIN = (-530, -250)
GRASS = (-800, -450)
TRASH = [("TrashCan", (-250, -370)), ("TrashBottle", (-60, -190)), ("TrashPaper", (130, -380)),
         ("TrashBanana", (300, -180)), ("TrashBox", (470, -390)), ("TrashBag", (580, -170))]


class Touch(harness.BrowserTest):
    def setUp(self):
        self.fresh_profile()
        # 1x but where a picture is kept: SwiftShader draws a 3x page at nine times the cost.
        self.game.phone(scale=1)

    def until(self, action, line, first_wait, tries=8):
        """Waits, then does the action until the game logs the line (a second apart)."""
        time.sleep(first_wait)
        for _ in range(tries):
            action()
            try:
                return self.game.wait_log(line, timeout=1)
            except AssertionError:
                pass
        self.assertLog(line, timeout=1)

    def test_fingers_close_the_note_press_play_and_clean_the_garden(self):
        g = self.game
        g.phone()
        g.open(script="tests/web/scripts/garden_by_touch.script", offline=True)
        g.wait_frames(30)
        g.tap(PRIVACY_OK)
        g.wait_frames(20)
        g.tap(PLAY)
        self.assertLog("scene loaded: 1 loading")
        # The next button shows once the bar has filled (4 s of the game's clock, later in real
        # time on a slow machine) and the bin slides in before the trash can be taken: a touch
        # before either changes nothing, so it is tried again.
        self.until(lambda: g.tap(LOADING_NEXT), "scene loaded: 2 garden", first_wait=4)
        self.until(lambda: g.drag(TRASH[0][1], BIN), f"Action Performed   {TRASH[0][0]}", first_wait=2)
        for i, (name, at) in enumerate(TRASH):
            if i == 0:
                continue
            if i == 2:
                # Held half way, for a picture of the piece under the finger.
                middle = ((at[0] + BIN[0]) / 2, (at[1] + BIN[1]) / 2)
                g.drag(at, middle, seconds=0.3, lift=False)
                g.wait_frames(5)
                g.screenshot(self.out("web_garden_mid_drag_phone.png"))
                g.drag(middle, BIN, seconds=0.3, press=False)
            else:
                g.drag(at, BIN)
            self.assertLog(f"Action Performed   {name}", timeout=5)
        self.assertEqual(g.wait_exit(30), 0, g.log()[-10:])
        self.assertNoErrors()

    def test_only_the_first_finger_down_moves_things(self):
        g = self.game
        g.open(script="tests/web/scripts/two_fingers.script", scene=2)
        g.wait_frames(180, timeout=60)  # the bin slides in (a frame is a step or more)
        bottle = TRASH[1][1]
        can = TRASH[0][1]
        # A second finger drags the bottle while the first rests on the grass.
        g.touch_down(GRASS)
        g.touch_down(GRASS, bottle)
        for f in (0.25, 0.5, 0.75, 1):
            g.touch_move(GRASS, (bottle[0] + (BIN[0] - bottle[0]) * f, bottle[1] + (BIN[1] - bottle[1]) * f))
            time.sleep(0.1)
        g.touch_up()
        g.wait_frames(10)
        # The first finger drags the can while a second taps the pause button.
        g.touch_down(can)
        for f in (0.25, 0.5, 0.75, 1):
            point = (can[0] + (BIN[0] - can[0]) * f, can[1] + (BIN[1] - can[1]) * f)
            if f == 0.5:
                g.touch_down(point, PAUSE)
            else:
                g.touch_move(point)  # from 0.75 on without the second finger: it lifted
            time.sleep(0.1)
        time.sleep(0.1)
        g.touch_up()
        self.assertEqual(g.wait_exit(60), 0, g.log()[-10:])
        self.assertNoErrors()

    def test_sound_starts_with_the_first_touch_and_not_before(self):
        g = self.game
        g.open()
        g.wait_frames(90)
        self.assertEqual(g.audible_buffers(), 0, "sound before any touch")
        self.assertNotIn("running", g.audio_states())
        g.tap(PRIVACY_OK)
        g.wait("window.__hwAudio.loud > 0", 5, what="sound after the first touch")
        self.assertNoErrors()


if __name__ == "__main__":
    harness.main()
