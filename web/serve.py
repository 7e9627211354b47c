#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the browser's site on 127.0.0.1, with the MIME types the game needs
(WebAssembly must be application/wasm to compile as it streams in).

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


class Handler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open: the page asks for a dozen files at once.
    protocol_version = "HTTP/1.1"
    # The headers and the body go out as two writes: with Nagle's algorithm the
    # body waited for the browser's delayed acknowledgement, up to 40 ms a file.
    disable_nagle_algorithm = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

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
