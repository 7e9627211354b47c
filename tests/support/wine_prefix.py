# SPDX-License-Identifier: MIT
"""A Wine prefix of a test's own, made from the one the test command set up, so
that tests under Wine run side by side: each has its own Wine server, its own
registry and its own drive C.

Wine only reads the system's libraries and tables under drive_c/windows, and
they are most of a prefix's 700 MB: they are hard links. Everything else, the
registry and what a program may write, is copied.
"""

import os
import shutil
from pathlib import Path

# What Wine maps or reads and never writes once the prefix is made.
READ_ONLY = {".dll", ".exe", ".nls", ".sys", ".drv", ".ocx", ".cpl", ".acm", ".tlb", ".ax", ".com", ".ds",
             ".msstyles", ".icm", ".manifest"}


def private_prefix(template, target):
    """Makes TARGET a copy of the prefix TEMPLATE, and returns TARGET."""
    template, target = Path(template), Path(target)
    windows = template / "drive_c/windows"

    def link_or_copy(source, destination):
        path = Path(source)
        if path.suffix.lower() in READ_ONLY and path.is_relative_to(windows):
            try:
                os.link(source, destination)
                return destination
            except OSError:  # another file system: a copy will do
                pass
        return shutil.copy2(source, destination)

    shutil.copytree(template, target, symlinks=True, copy_function=link_or_copy)
    return target
