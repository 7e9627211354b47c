#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The built site as a static host serves it: the compressed copies beside its
text files, the site's server choosing among them by Accept-Encoding, and the
service worker's lists.

    site_test.py SITE [unittest arguments]
"""

import email.utils
import gzip
import http.client
import json
import re
import sys
import tempfile
import threading
import unittest
from pathlib import Path

import brotli

import serve

SITE = None
TEXT = (".html", ".css", ".js", ".wasm", ".webmanifest", ".svg", ".txt")


class Negotiation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="zovryn-serve-"))
        cls.script = b"const x = 1;\n" * 200
        (cls.folder / "a.js").write_bytes(cls.script)
        (cls.folder / "a.js.br").write_bytes(brotli.compress(cls.script))
        (cls.folder / "a.js.gz").write_bytes(gzip.compress(cls.script, mtime=0))
        (cls.folder / "index.html").write_bytes(b"<!DOCTYPE html>")
        (cls.folder / "index.html.br").write_bytes(brotli.compress(b"<!DOCTYPE html>"))
        (cls.folder / "b.png").write_bytes(b"\x89PNG not compressed")
        cls.httpd = serve.server(cls.folder, 0)
        serve.Handler.quiet = True
        threading.Thread(target=cls.httpd.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()

    def get(self, path, **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.httpd.server_address[1], timeout=10)
        connection.request("GET", path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_a_compressed_copy_for_what_the_browser_accepts(self):
        decode = {None: lambda b: b, "br": brotli.decompress, "gzip": gzip.decompress}
        cases = [("gzip, deflate, br", "br"), ("gzip", "gzip"), ("br;q=0, gzip;q=0.5", "gzip"),
                 ("br;q=0, gzip;q=0", None), ("", None), ("identity", None), ("*", "br"), ("br;q=0, *", "gzip"),
                 ("BR", "br"), ("gzip;q=bad", None)]
        for accept, coding in cases:
            with self.subTest(accept=accept):
                response, body = self.get("/a.js", **{"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), coding)
                self.assertEqual(response.getheader("Content-Type"), "text/javascript")
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                self.assertEqual(decode[coding](body), self.script)

    def test_the_folders_page_and_files_without_copies(self):
        response, body = self.get("/", **{"Accept-Encoding": "br"})
        self.assertEqual((response.getheader("Content-Encoding"), response.getheader("Content-Type")),
                         ("br", "text/html; charset=utf-8"))
        self.assertEqual(brotli.decompress(body), b"<!DOCTYPE html>")
        response, body = self.get("/b.png", **{"Accept-Encoding": "br, gzip"})
        self.assertEqual((response.getheader("Content-Encoding"), response.getheader("Vary")), (None, None))
        self.assertEqual(body, b"\x89PNG not compressed")
        response, _ = self.get("/missing.js", **{"Accept-Encoding": "br"})
        self.assertEqual((response.status, response.getheader("Content-Encoding")), (404, None))

    def test_not_modified_answers_for_the_copy_too(self):
        response, _ = self.get("/a.js", **{"Accept-Encoding": "br"})
        since = response.getheader("Last-Modified")
        self.assertIsNotNone(since)
        response, body = self.get("/a.js", **{"Accept-Encoding": "br", "If-Modified-Since": since})
        self.assertEqual((response.status, body), (304, b""))
        stale = email.utils.formatdate(0, usegmt=True)
        response, body = self.get("/a.js", **{"Accept-Encoding": "br", "If-Modified-Since": stale})
        self.assertEqual(response.status, 200)
        self.assertEqual(brotli.decompress(body), self.script)


class BuiltSite(unittest.TestCase):
    def test_every_text_file_has_its_copies_and_the_gzip_names_no_file_or_time(self):
        texts = [p for p in SITE.rglob("*") if p.is_file() and p.suffix in TEXT]
        self.assertTrue({"index.html", "sw.js", "LICENSE.txt", "manifest.webmanifest"} <= {p.name for p in texts})
        for path in texts:
            with self.subTest(path.relative_to(SITE).as_posix()):
                data = path.read_bytes()
                self.assertEqual(brotli.decompress(path.with_name(path.name + ".br").read_bytes()), data)
                packed = path.with_name(path.name + ".gz").read_bytes()
                self.assertEqual(gzip.decompress(packed), data)
                self.assertEqual(packed[3] & 0x08, 0, "no file name in the gzip header")
                self.assertEqual(packed[4:8], b"\0\0\0\0", "no time in the gzip header")

    def test_the_worker_keeps_each_file_once_and_one_format_of_the_sounds(self):
        worker = (SITE / "sw.js").read_text(encoding="utf-8")
        files = json.loads(re.search(r"const FILES = (\[.*?\])\.concat", worker).group(1))
        sounds = json.loads(re.search(r"const SOUNDS = (\{.*?\});", worker).group(1))
        self.assertEqual(sorted(sounds), ["flac", "opus", "wav"])
        on_disk = {p.relative_to(SITE).as_posix() for p in SITE.rglob("*") if p.is_file()}
        for kept in [files] + list(sounds.values()):
            self.assertEqual(len(kept), len(set(kept)))
            self.assertLessEqual(set(kept) - {"./"}, on_disk)
        self.assertEqual([f for f in files if f.endswith((".br", ".gz")) or f.startswith("sounds/")], [])
        self.assertNotIn("index.html", files, "the page is kept as ./, fetched once")
        stems = lambda names: sorted(Path(n).stem for n in names)
        self.assertEqual(stems(sounds["opus"]), stems(sounds["flac"]))
        self.assertEqual(stems(sounds["opus"]), stems(sounds["wav"]))
        # Everything else of the site is kept: the files, less the sounds and the copies.
        rest = {f for f in on_disk if not f.startswith("sounds/") and not f.endswith((".br", ".gz"))}
        self.assertEqual(set(files) | {"index.html", "sw.js"}, rest | {"./"})


def main():
    global SITE
    SITE = Path(sys.argv[1]).resolve()
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
