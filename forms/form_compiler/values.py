# SPDX-License-Identifier: MIT
"""The values a form's properties take: colours by role, shortcuts by key
name, and texts whose lines may belong to one front end."""

import re
from dataclasses import dataclass

# A line marked "[win32] " (or "[qt] ", "[web] ") belongs to that front end's
# build alone; unmarked lines belong to every build.
TAG = re.compile(r"\[([a-z0-9]+)\] ")


@dataclass(frozen=True)
class Colour:
    rgb: tuple
    role: str | None = None  # the desktop role it stands for, if any


@dataclass(frozen=True)
class Shortcut:
    key: str           # "F2", "X"
    ctrl: bool = False

    @property
    def text(self):
        return ("Ctrl+" if self.ctrl else "") + self.key


@dataclass(frozen=True)
class Text:
    """A text as the form has it, its lines maybe marked for one front end."""
    marked: str

    def for_front_end(self, front_end):
        kept = []
        for line in self.marked.split("\n"):
            tag = TAG.match(line)
            if tag is None:
                kept.append(line)
            elif tag.group(1) == front_end:
                kept.append(line[tag.end():])
        return "\n".join(kept)
