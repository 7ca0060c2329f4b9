#!/usr/bin/python3
"""A script of tests/scripts replayed in the page, as ctest replays it on desktop; the name
of the script is the argument. Its `# args:` line becomes the page's options, and --offline
also takes the browser's network away once the page has what it needs."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "webtest"))
import harness  # noqa: E402

SCRIPT = None
VIEW_HEIGHT = 360


def page_options(script_path):
    """The page options of the script's `# args:` header (--offline, --scene N, --screen WxH, --seed N)."""
    options = {}
    with open(script_path) as f:
        for line in f:
            if not line.startswith("#"):
                break
            m = re.match(r"# args: *(.+)$", line)
            if not m:
                continue
            words = m.group(1).split()
            while words:
                word = words.pop(0)
                if word == "--offline":
                    options["offline"] = True
                elif word in ("--scene", "--screen", "--seed") and words:
                    options[word[2:]] = words.pop(0)
                else:
                    raise ValueError(f"{script_path}: the page has no option for {word}")
    return options


class Script(harness.BrowserTest):
    def test_script_passes_in_the_page(self):
        g = self.game
        path = os.path.join(harness.SOURCE, "tests", "scripts", SCRIPT + ".script")
        options = page_options(path)
        # A small page of the script's screen shape: WebGL here is drawn by SwiftShader on the
        # CPU, and at 1280x720 a frame costs about twice as much as at 640x360, enough to drop a
        # two-core machine below the frame rate the script's timings assume.
        w, h = (int(v) for v in options.pop("screen", "1280x720").split("x"))
        g.viewport(round(w * VIEW_HEIGHT / h), VIEW_HEIGHT)
        g.open(script=f"tests/scripts/{SCRIPT}.script", **options)
        if options.get("offline"):
            g.network(False)
        code = g.wait_exit(600)
        self.assertEqual(code, 0, "\n".join(g.log()[-15:]))
        self.assertNoErrors()


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    harness.main()
