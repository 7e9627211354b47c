# SPDX-License-Identifier: MIT
"""The page's rooms, in the order they are joined, and their check."""

import os
import subprocess

from .errors import SiteError

# Where Debian keeps the JavaScript parser (node-acorn) the rooms' check reads them with.
NODE_MODULES = "/usr/share/nodejs"
# While the script runs, each room uses only those before it (web/check_rooms.js holds them to that).
ROOMS = ("page.js", "lifecycle.js", "forms.js", "announcer.js", "labels.js", "selector.js", "menu_bar.js", "touch.js",
         "stacking.js", "windows.js", "about_box.js", "message_box.js", "audio.js", "engine.js", "handlers.js",
         "keys.js", "start.js")


def check_rooms(source, forms_file, commands, node):
    """The rooms and the page's handlers as web/check_rooms.js parses them,
    against the forms' description and the engine's commands (handler names)."""
    run = subprocess.run([node, str(source / "web/check_rooms.js"), str(forms_file), ",".join(commands),
                          str(source / "web/page"), *ROOMS],
                         env=dict(os.environ, NODE_PATH=NODE_MODULES), capture_output=True, text=True)
    if run.returncode:
        raise SiteError(run.stderr.strip() or f"web/check_rooms.js failed ({run.returncode})")
