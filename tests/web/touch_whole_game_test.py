#!/usr/bin/python3
"""The whole game by finger on a phone: the gestures of tests/scripts/whole_game_offline.script,
as the desktop makes them on a screen of the phone's shape, sent to a free-running page as real
touches, each when the page's game clock reaches its time (tools/webtest/touch_replay.py). The
page plays no script: it must load the same scenes and log the same drops and cuts as the
desktop, and end at home with every level of the route stored as finished."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "webtest"))
import harness  # noqa: E402
import touch_replay  # noqa: E402

PHONE = (844, 390)
ROUTE = [2, 3, 4, 5, 7, 8, 9, 10, 11]  # Play's order; the crane is reached only from the picker


class TouchWholeGame(harness.BrowserTest):
    def test_privacy_note_to_the_quiz_and_home_by_finger(self):
        g = self.game
        script = os.path.join(harness.SOURCE, "tests", "scripts", "whole_game_offline.script")
        with tempfile.TemporaryDirectory(prefix="hw-trace-") as tmp:
            events = touch_replay.desktop_trace(harness.BINARY, script, f"{PHONE[0] * 3}x{PHONE[1] * 3}",
                                                offline=True, seed=1, tmp=tmp)
        desktop = [what for _, kind, what in events if kind == "log"]
        # 1x: SwiftShader draws a 3x page at nine times the cost, and the clock keeps step anyway.
        g.phone(*PHONE, scale=1)
        g.open(seed=1, offline=True)
        replay = touch_replay.FingerReplay(g, events, shots=harness.OUT)
        lost = replay.run()
        if lost:
            g.screenshot(self.out("by_finger_lost.png"))
        self.assertIsNone(lost, f"the page never logged {lost!r} (the page is {replay.offset:.3f} s behind the desktop there); "
                                f"its last lines:\n{touch_replay.last_lines(g)}")
        web = touch_replay.milestones(g.log())
        self.assertEqual(web, desktop)
        self.assertEqual(desktop[-1], "scene loaded: 0 home")
        g.wait_frames(10)
        g.screenshot(self.out("by_finger_end.png"))
        self.assertEqual(g.js("hearthwood.state"), "running")

        self.assertFinishedRoute(touch_replay.page_store(g))
        self.assertNoErrors()
        # What the browser's storage kept: a reload reads the store back from IndexedDB.
        g.reload()
        g.wait_log("scene loaded: 0 home", timeout=60)
        g.wait_frames(30)
        g.screenshot(self.out("by_finger_reloaded_home.png"))
        self.assertFinishedRoute(touch_replay.page_store(g))
        self.assertNoErrors()
        late = sorted(replay.lateness)
        print(f"{len(late)} touches, sent after their time by a median {late[len(late) // 2] * 1000:.0f} ms "
              f"and at most {late[-1] * 1000:.0f} ms of the game's clock", file=sys.stderr)

    def assertFinishedRoute(self, store):
        self.assertIsNotNone(store, "no store.json in the page's storage")
        self.assertEqual(store.get("ConsentSet"), 1)
        self.assertEqual({n: store.get(f"Done {n}") for n in ROUTE}, {n: 1 for n in ROUTE})
        self.assertNotIn("Done 6", store)


if __name__ == "__main__":
    harness.main()
