"""Hearthwood's page in a browser: open it with options, read window.hearthwood, touch and
keys as a phone sends them, the network, visibility and history.

Points are given in the game's reference units (1920 x 1080, origin at the centre, y up,
the height fitting the screen), the way scripts name them, and turned into CSS pixels."""

import threading
import time
import urllib.parse

from cdp import CdpError

# Before any of the page's code: records every AudioContext the page makes, and listens to
# what a ScriptProcessorNode (SDL's audio on the web) writes out, so a test can tell whether
# sound was started and whether anything is heard, whatever made it and however it pauses.
_AUDIO_PROBE = """
(() => {
  const made = [];
  const heard = window.__hwAudio = {buffers: 0, loud: 0};
  window.__hwAudioContexts = made;
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...a) { super(...a); made.push(this); }
    };
  }
  const proto = window.BaseAudioContext ? BaseAudioContext.prototype : AudioContext.prototype;
  const create = proto.createScriptProcessor;
  const handlerProp = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  if (!create || !handlerProp) return;
  proto.createScriptProcessor = function (...a) {
    const node = create.apply(this, a);
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => handler,
      set: (h) => {
        handler = h;
        handlerProp.set.call(node, h && ((e) => {
          h(e);
          heard.buffers++;
          const out = e.outputBuffer;
          for (let c = 0; c < out.numberOfChannels; c++)
            if (out.getChannelData(c).some((v) => Math.abs(v) > 1e-4)) { heard.loud++; break; }
        }));
      },
    });
    return node;
  };
})();
"""


class Game:
    def __init__(self, session, base_url):
        self.s = session
        self.base_url = base_url
        self.width, self.height = 1280, 720
        self.console = []  # (level, text)
        self.exceptions = []
        self.failed_requests = []
        self._lock = threading.Lock()
        session.on(self._event)
        session.call("Page.enable")
        session.call("Runtime.enable")
        session.call("Log.enable")
        session.call("Network.enable")
        session.call("Page.addScriptToEvaluateOnNewDocument", source=_AUDIO_PROBE)

    def _event(self, method, p):
        with self._lock:
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                self.console.append((p["type"], text))
            elif method == "Runtime.exceptionThrown":
                d = p["exceptionDetails"]
                self.exceptions.append(d.get("exception", {}).get("description", d.get("text", "")))
            elif method == "Log.entryAdded" and p["entry"]["level"] == "error":
                self.console.append(("browser-error", p["entry"]["text"] + " " + p["entry"].get("url", "")))
            elif method == "Network.loadingFailed" and not p.get("canceled"):
                self.failed_requests.append(p.get("errorText", ""))

    # --- the page -------------------------------------------------------------------------

    def url(self, **options):
        """The page's address with options: scene=7, script='tests/scripts/x.script', offline=True."""
        query = []
        for key, value in options.items():
            key = key.replace("_", "-")
            if value is True:
                query.append(key)
            elif value is not None and value is not False:
                query.append(f"{key}={urllib.parse.quote(str(value), safe='/')}")
        return self.base_url + "index.html" + ("?" + "&".join(query) if query else "")

    def open(self, wait_running=True, **options):
        self._leave(lambda: self.s.call("Page.navigate", url=self.url(**options)), wait_running)

    def reload(self, wait_running=True):
        self._leave(lambda: self.s.call("Page.reload", ignoreCache=False), wait_running)

    def _leave(self, go, wait_running):
        """Goes to a new document; waits until it has replaced the old one (and runs)."""
        try:
            self.js("window.__hwLeft = true")
        except CdpError:
            pass
        with self._lock:
            self.console.clear()
            self.exceptions.clear()
        go()
        self.wait("!window.__hwLeft && document.readyState !== 'loading'", 30, what="the new document")
        if wait_running:
            self.wait_state("running", "exited")

    def js(self, expression, timeout=60):
        return self.s.evaluate(expression, timeout)

    def wait(self, expression, timeout=20, what=None):
        """Waits until the expression is truthy in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.js(expression)
            except CdpError:
                value = None  # the page is between documents
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out after {timeout} s waiting for {what or expression}; "
                                     f"state {self.state()}, last log lines {self.log()[-8:]}")
            time.sleep(0.05)

    def state(self):
        try:
            return self.js("window.hearthwood ? JSON.stringify({state: hearthwood.state, exitCode: "
                           "hearthwood.exitCode, frames: hearthwood.frames}) : 'no hearthwood'")
        except CdpError as e:
            return str(e)

    def wait_state(self, *states, timeout=60):
        names = ",".join(f"'{s}'" for s in states)
        return self.wait(f"window.hearthwood && [{names}].includes(hearthwood.state) && hearthwood.state",
                         timeout, what=f"state {' or '.join(states)}")

    def wait_exit(self, timeout):
        """Waits for the run to end; returns its exit code."""
        self.wait_state("exited", timeout=timeout)
        return self.js("hearthwood.exitCode")

    def log(self):
        try:
            return self.js("window.hearthwood ? hearthwood.log.slice() : []") or []
        except CdpError:
            return []

    def frames(self):
        return self.js("window.hearthwood ? hearthwood.frames : 0")

    def wait_log(self, line, timeout=20):
        """Waits for a log line equal to `line`, or starting with it when it ends in '*'."""
        test = (f"l.startsWith({line[:-1]!r})" if line.endswith("*") else f"l === {line!r}")
        self.wait(f"window.hearthwood && hearthwood.log.some(l => {test})", timeout, what=f"log {line!r}")

    def wait_frames(self, count=10, timeout=60):
        """Lets the game draw `count` more frames, so what was sent before has been taken."""
        start = self.frames()
        self.wait(f"hearthwood.frames >= {start + count}", timeout, what=f"{count} frames")

    def errors(self):
        """Error lines the console or the browser saw, and uncaught exceptions."""
        with self._lock:
            return [t for level, t in self.console if level in ("error", "assert", "browser-error")] + \
                   list(self.exceptions)

    def screenshot(self, path):
        return self.s.screenshot(path)

    def audio_states(self):
        """The state of every AudioContext the page made, in order ([] when none)."""
        return self.js("(window.__hwAudioContexts || []).map(c => c.state)")

    def audible_buffers(self):
        """How many sound buffers the page has written with anything above silence in them."""
        return self.js("window.__hwAudio ? __hwAudio.loud : 0")

    # --- the screen -----------------------------------------------------------------------

    def viewport(self, width, height, scale=1, mobile=False):
        """The page's size in CSS pixels and its density; mobile turns touch on as a phone's."""
        self.width, self.height = width, height
        self.s.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                    deviceScaleFactor=scale, mobile=mobile,
                    screenWidth=width, screenHeight=height,
                    screenOrientation={"type": "landscapePrimary" if width >= height else "portraitPrimary",
                                       "angle": 90 if width >= height else 0})
        self.s.call("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5 if mobile else 1)

    def phone(self, width=844, height=390, scale=3):
        """A 19.5:9 phone held in landscape at 3x density, with touch."""
        self.viewport(width, height, scale=scale, mobile=True)

    def to_css(self, point):
        x, y = point
        unit = self.height / 1080
        return (self.width / 2 + x * unit, self.height / 2 - y * unit)

    # --- input ----------------------------------------------------------------------------

    def _touch(self, kind, points):
        tps = [{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1}
               for i, (x, y) in points]
        self.s.call("Input.dispatchTouchEvent", type=kind, touchPoints=tps)

    def touch_down(self, *points):
        """Fingers down at reference points (finger ids 0, 1, ...)."""
        self._touch("touchStart", [(i, self.to_css(p)) for i, p in enumerate(points)])

    def touch_move(self, *points):
        self._touch("touchMove", [(i, self.to_css(p)) for i, p in enumerate(points)])

    def touch_up(self):
        self._touch("touchEnd", [])

    def tap(self, point, hold=0.1):
        self.touch_down(point)
        time.sleep(hold)
        self.touch_up()

    def drag(self, start, end, seconds=0.5, rest=0.1, press=True, lift=True):
        """A finger pressed at start, moved to end over `seconds` in small steps, rested, lifted
        (press=False: the finger is already down at start; lift=False: it stays down at end)."""
        if press:
            self.touch_down(start)
        steps = max(2, int(seconds * 30))
        t0 = time.monotonic()
        for i in range(1, steps + 1):
            f = i / steps
            self.touch_move((start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f))
            delay = t0 + seconds * f - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        if lift:
            time.sleep(rest)
            self.touch_up()

    def key(self, key="Escape", code="Escape", keycode=27):
        for kind in ("rawKeyDown", "keyUp"):
            self.s.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                        windowsVirtualKeyCode=keycode, nativeVirtualKeyCode=keycode)

    def history_back(self):
        """The browser's back button: the entry before the current one in the tab's history."""
        h = self.s.call("Page.getNavigationHistory")
        index = h["currentIndex"]
        if index == 0:
            raise AssertionError("no history entry to go back to")
        self.s.call("Page.navigateToHistoryEntry", entryId=h["entries"][index - 1]["id"])

    def history_length(self):
        return len(self.s.call("Page.getNavigationHistory")["entries"])

    # --- the device -----------------------------------------------------------------------

    def network(self, online):
        self.s.call("Network.emulateNetworkConditions", offline=not online, latency=0,
                    downloadThroughput=-1, uploadThroughput=-1)

    def hidden(self, hide):
        """Minimises the window (the page becomes hidden, as a locked phone's) or restores it."""
        target = self.s.call("Target.getTargetInfo")["targetInfo"]["targetId"]
        window = self.s.call("Browser.getWindowForTarget", targetId=target)["windowId"]
        self.s.call("Browser.setWindowBounds", windowId=window,
                    bounds={"windowState": "minimized" if hide else "normal"})
        self.wait(f"document.visibilityState === '{'hidden' if hide else 'visible'}'", 5)
