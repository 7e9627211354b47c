# SPDX-License-Identifier: MIT
"""A brotli and a gzip copy beside every text file, as static hosts serve them."""

import gzip

import brotli

# What a static host sends compressed: the text files, and the engine were it a file of its own.
COMPRESSED = (".html", ".css", ".js", ".wasm", ".webmanifest", ".svg", ".txt")


def compressed_copies(path):
    """A .br and a .gz beside the file; the gzip one names no file and no time."""
    data = path.read_bytes()
    path.with_name(path.name + ".br").write_bytes(brotli.compress(data, quality=11))
    path.with_name(path.name + ".gz").write_bytes(gzip.compress(data, 9, mtime=0))


def compress_siblings(site):
    for path in sorted(p for p in site.rglob("*") if p.is_file() and p.suffix in COMPRESSED):
        compressed_copies(path)
