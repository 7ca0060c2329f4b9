"""Drives Debian's chromium headless through the DevTools protocol: launch, one page, calls and events."""

import asyncio
import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websockets

# WebGL in headless chromium comes from SwiftShader through ANGLE; --disable-gpu would leave
# the page without a WebGL context, and the game draws only through it.
GL_FLAGS = ["--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
# Nothing reaches out to the network on its own, so a test sees only the requests the page makes.
QUIET_FLAGS = [
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-default-apps",
    "--metrics-recording-only",
    "--password-store=basic",
    "--use-mock-keychain",
    # A hidden or covered page must be hidden because a test says so, not because the
    # browser decided to throttle a headless tab.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    # As a phone's browser: sound only after the page has had a touch, click or key
    # (headless chromium otherwise lets an AudioContext run from the start).
    "--autoplay-policy=document-user-activation-required",
]


class CdpError(RuntimeError):
    pass


def find_chromium():
    path = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not path:
        raise CdpError("chromium not found: install it or set CHROMIUM")
    return path


class Browser:
    """One chromium process with its own profile folder; a second Browser on the same
    profile is a restart of the browser (the store and the service worker survive)."""

    def __init__(self, profile_dir, window="1280,720"):
        self.profile_dir = profile_dir
        args = [find_chromium(), *GL_FLAGS, *QUIET_FLAGS,
                f"--user-data-dir={profile_dir}", "--remote-debugging-port=0",
                f"--window-size={window}", "about:blank"]
        # The sandbox needs user namespaces that root cannot use here; anyone else keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        port_file = os.path.join(profile_dir, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        # Chromium also writes under HOME (a certificate store, caches): a folder beside the
        # profile, never the user's own.
        home = os.path.join(os.path.dirname(os.path.abspath(profile_dir)), "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        self.stderr = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.stderr, env=env)
        deadline = time.monotonic() + 30
        while True:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    break
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                self.stderr.seek(0)
                raise CdpError("chromium did not start: " + self.stderr.read().decode(errors="replace")[-2000:])
            time.sleep(0.05)
        self.port = int(lines[0])

    def page(self):
        """The first page target, as a Session."""
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list") as r:
            targets = json.load(r)
        page = next(t for t in targets if t["type"] == "page")
        return Session(page["webSocketDebuggerUrl"])

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Session:
    """A synchronous DevTools session: call() sends a command and returns its result; events
    are kept in order and handed to listeners on the loop thread."""

    def __init__(self, ws_url):
        self.loop = asyncio.new_event_loop()
        self.thread = threading.Thread(target=self.loop.run_forever, daemon=True)
        self.thread.start()
        self.next_id = 0
        self.pending = {}
        self.listeners = []
        self.ws = self._run(self._connect(ws_url))
        self.reader = asyncio.run_coroutine_threadsafe(self._read(), self.loop)

    @staticmethod
    async def _connect(ws_url):
        return await websockets.connect(ws_url, max_size=None, ping_interval=None)

    def _run(self, coro, timeout=60):
        return asyncio.run_coroutine_threadsafe(coro, self.loop).result(timeout)

    async def _read(self):
        try:
            async for text in self.ws:
                msg = json.loads(text)
                if "id" in msg:
                    fut = self.pending.pop(msg["id"], None)
                    if fut and not fut.done():
                        fut.set_result(msg)
                else:
                    for listener in list(self.listeners):
                        listener(msg["method"], msg.get("params", {}))
        except websockets.ConnectionClosed:
            pass
        for fut in self.pending.values():
            if not fut.done():
                fut.set_exception(CdpError("the browser closed the connection"))

    async def _send(self, method, params):
        self.next_id += 1
        fut = self.loop.create_future()
        self.pending[self.next_id] = fut
        await self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        return await fut

    def call(self, method, timeout=60, **params):
        msg = self._run(self._send(method, params), timeout)
        if "error" in msg:
            raise CdpError(f"{method}: {msg['error'].get('message')} {msg['error'].get('data', '')}".strip())
        return msg.get("result", {})

    def on(self, listener):
        """listener(method, params) runs on the loop thread for every event."""
        self.listeners.append(listener)

    def evaluate(self, expression, timeout=60):
        """The expression's value (awaited when it is a promise), or CdpError with the exception."""
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                      returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise CdpError(f"{expression[:80]}: {d.get('exception', {}).get('description', d.get('text'))}")
        return r["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def close(self):
        try:
            self._run(self.ws.close(), 5)
        except Exception:
            pass
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(5)
