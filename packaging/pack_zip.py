#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs a folder into a zip that is the same bytes wherever and whenever it is
made: entries in sorted order, one time for all (SOURCE_DATE_EPOCH, else the
zip format's first day), modes 0755 or 0644 whatever the umask made them.

Usage: pack_zip.py ZIP FOLDER [TOP]   (the zip's top folder: TOP, else the folder's name)"""

import os
import stat
import sys
import time
import zipfile
from pathlib import Path

FIRST_DAY = 315532800  # 1980-01-01, the earliest time a zip entry holds


def entry_time():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", FIRST_DAY))
    # UTC: a zip's times name no zone, and the local one would differ by machine.
    return time.gmtime(max(epoch, FIRST_DAY))[:6]


def pack(zip_path, folder, top=None):
    folder = Path(folder)
    top = top or folder.name
    when = entry_time()
    paths = sorted(folder.rglob("*"), key=lambda p: p.relative_to(folder).as_posix())
    with zipfile.ZipFile(zip_path, "w") as pack:
        for path in [folder] + paths:
            name = Path(top, path.relative_to(folder)).as_posix()
            if path.is_dir():
                info = zipfile.ZipInfo(name + "/", when)
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10  # and MS-DOS's directory bit
                pack.writestr(info, b"")
                continue
            info = zipfile.ZipInfo(name, when)
            info.compress_type = zipfile.ZIP_DEFLATED
            executable = path.stat().st_mode & 0o111
            info.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            pack.writestr(info, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or not Path(sys.argv[2]).is_dir():
        sys.exit(__doc__.splitlines()[-1])
    pack(*sys.argv[1:])
