"""Serves a folder on 127.0.0.1 (a free port) from a thread, and assembles the folder a test
serves: the built site with the repository's tests/ folder beside it, so ?script= finds them."""

import functools
import http.server
import os
import tempfile
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, fmt, *args):
        pass

    def end_headers(self):
        # Every test run must see the build on disk, not an earlier one in the HTTP cache;
        # the service worker keeps its own cache and is what offline tests exercise.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        self.server.requests.append(self.path.split("?")[0])
        return super().send_head()


class StaticServer:
    def __init__(self, folder):
        handler = functools.partial(_Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.httpd.requests = []
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def requests(self):
        """Paths asked for so far, in order."""
        return list(self.httpd.requests)

    def stop(self):
        """Stops answering: the port refuses connections from now on, as a network that is gone."""
        if self.thread:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
            self.thread = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def served_folder(site, source_dir, parent=None):
    """A temporary folder holding links to every entry of the site and to the source tree's
    tests/; the caller removes it (tempfile.TemporaryDirectory)."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        raise FileNotFoundError(f"{site}: no index.html: is the web build there?")
    folder = tempfile.TemporaryDirectory(prefix="hw-site-", dir=parent)
    for entry in os.listdir(site):
        os.symlink(os.path.abspath(os.path.join(site, entry)), os.path.join(folder.name, entry))
    tests = os.path.join(folder.name, "tests")
    if not os.path.exists(tests):
        os.symlink(os.path.join(os.path.abspath(source_dir), "tests"), tests)
    return folder
