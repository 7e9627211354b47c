# SPDX-License-Identifier: MIT
"""A static server for the site and headless Chromium driven through WebDriver,
for the browser's tests and the benchmark. Runs under Debian's Python, which
has Selenium."""

import http.server
import io
import os
import shutil
import tempfile
import threading
from pathlib import Path

import serve

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# The machine's network is closed: Chromium is kept from reaching out.
QUIET = ["--no-first-run", "--no-default-browser-check", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-gpu",
         "--disable-extensions", "--metrics-recording-only", "--no-pings", "--password-store=basic"]


# A phone as ChromeDriver emulates it: its viewport, pixel ratio, touch and user agent.
PHONE = {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True, "mobile": True},
         "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                      "Chrome/156.0 Mobile Safari/537.36"}


class Handler(serve.Handler):
    quiet = True
    inject = None  # a script put first in the page, before any of its own

    def end_headers(self):
        # Every visit is a first one unless the service worker keeps the files.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        path = http.server.SimpleHTTPRequestHandler.translate_path(self, self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if self.inject is None or not path.endswith("/index.html") or not os.path.isfile(path):
            return super().send_head()
        # The page's own copy, uncompressed, with the script at the head of its head.
        text = Path(path).read_text(encoding="utf-8")
        at = text.index("<head>") + len("<head>")
        body = (text[:at] + "\n<script>" + self.inject + "</script>" + text[at:]).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


class Server:
    """Serves a folder on 127.0.0.1 until stopped; with `inject`, a script
    first in the page, as a browser's driver would add it before the page's
    own, in any engine."""

    def __init__(self, folder, port=0, inject=None):
        handler = type("Handler", (Handler,), {"inject": inject}) if inject else Handler
        self.httpd = serve.server(folder, port, handler)
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def sound_env(desktop):
    """The desktop's environment with its sound server named, as Chromium needs it."""
    return dict(desktop.env, PULSE_SERVER="unix:" + str(Path(desktop.env["XDG_RUNTIME_DIR"]) / "pulse/native"))


class Browser:
    """Headless Chromium with a profile of its own; `env` carries PULSE_SERVER."""

    def __init__(self, env=None, width=1280, height=800, mobile=None):
        self.profile = Path(tempfile.mkdtemp(prefix="zovryn-chromium-"))
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ["--headless=new", "--no-sandbox", f"--user-data-dir={self.profile}",
                    f"--window-size={width},{height}", "--hide-scrollbars", *QUIET]:
            options.add_argument(arg)
        if mobile:
            options.add_experimental_option("mobileEmulation", mobile)
        service = Service(CHROMEDRIVER, env=env)
        self.driver = webdriver.Chrome(service=service, options=options)

    def wait(self, predicate, timeout=20, what="the page"):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
            lambda d: predicate(d), message=f"waited {timeout} s for {what}")

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
