#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the browser's site on 127.0.0.1, with the MIME types the game needs,
and a file's brotli or gzip copy beside it (FILE.br, FILE.gz) to a browser that
accepts it, as static hosts serve precompressed files.

    serve.py SITE [--port N] [--open]
"""

import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".woff2": "font/woff2", ".svg": "image/svg+xml", ".wav": "audio/wav", ".WAV": "audio/wav",
         ".txt": "text/plain; charset=utf-8", ".html": "text/html; charset=utf-8"}


# Content-Encoding by sibling, the server's preference first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings an Accept-Encoding header allows (q above 0); `*` stands for any not named."""
    named, star = {}, False
    for part in header.split(","):
        coding, _, params = part.strip().partition(";")
        coding = coding.strip().lower()
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if coding == "*":
            star = q > 0
        elif coding:
            named[coding] = q > 0
    return {c for c, _ in ENCODINGS if named.get(c, star)}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open: the page asks for a dozen files at once.
    protocol_version = "HTTP/1.1"
    # The headers and the body go out as two writes: with Nagle's algorithm the
    # body waited for the browser's delayed acknowledgement, up to 40 ms a file.
    disable_nagle_algorithm = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    encoding = None  # (coding, the sibling's path) for this answer
    varies = False  # the file has compressed copies: caches must key on Accept-Encoding

    def handle_one_request(self):
        self.encoding, self.varies = None, False  # nothing carried over from the connection's last answer
        super().handle_one_request()

    def send_head(self):
        path = super().translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            allowed = accepted(self.headers.get("Accept-Encoding", ""))
            for coding, suffix in ENCODINGS:
                if os.path.isfile(path + suffix):
                    self.varies = True
                    if coding in allowed and self.encoding is None:
                        self.encoding = (coding, path + suffix)
        return super().send_head()

    def translate_path(self, path):
        return self.encoding[1] if self.encoding else super().translate_path(path)

    def guess_type(self, path):
        # The sibling is sent as the type of the file it stands for.
        if self.encoding and path == self.encoding[1]:
            path = path[:path.rindex(".")]
        return super().guess_type(path)

    def end_headers(self):
        if self.encoding:
            self.send_header("Content-Encoding", self.encoding[0])
        if self.varies:
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that leaves mid-answer (a reload, a closed tab) is no fault.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def server(folder, port, handler=Handler):
    bound = functools.partial(handler, directory=str(folder))
    httpd = QuietServer(("127.0.0.1", port), bound)
    httpd.daemon_threads = True
    return httpd


def open_browser(url):
    """The desktop's browser, if there is a desktop and a browser."""
    if not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return False
    opener = shutil.which("xdg-open")
    if opener is None:
        return False
    subprocess.Popen([opener, url], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    # One fixed port: an installed game and its offline copy belong to one address.
    parser.add_argument("--port", type=int, default=8017)
    parser.add_argument("--open", action="store_true", help="open the desktop's browser at the address")
    args = parser.parse_args()
    try:
        httpd = server(args.site, args.port)
    except OSError as error:
        sys.exit(f"serve: port {args.port}: {error.strerror}; choose another with --port")
    url = f"http://127.0.0.1:{args.port}/"
    print(f"Зоврин: {url}  (Ctrl+C stops the server)", flush=True)
    if args.open and not open_browser(url):
        print("No desktop browser to open; open the address above in one.", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
