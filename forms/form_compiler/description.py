# SPDX-License-Identifier: MIT
"""The neutral description: each form's controls, with the properties
properties.py declares, in its order; its menu; and as JSON."""

import dataclasses
import json
from dataclasses import dataclass

from .properties import ALWAYS, PROPERTIES
from .values import Shortcut, Text


def _control_field(p):
    if p.type == "items":
        return p.name, list, dataclasses.field(default_factory=list)
    if p.default is ALWAYS:
        return p.name, object
    return p.name, object, dataclasses.field(default=p.default)


# One control, its fields those declared, in their order.
Control = dataclasses.make_dataclass("Control", [_control_field(p) for p in PROPERTIES])


@dataclass
class MenuItem:
    name: str
    parent: int          # index of its popup in the menu, or -1 for the menu bar
    text: str
    shortcut: Shortcut | None = None
    on_click: str | None = None


@dataclass
class Form:
    name: str
    class_name: str
    caption: str
    width: int
    height: int
    font_family: str | None
    points: int
    font_face: str | None  # what draws the family where it is not installed
    background: object     # a Colour, or None
    controls: list
    menu: list

    @property
    def first_tab_stop(self):
        stops = sorted((c for c in self.controls if c.tab >= 0), key=lambda c: c.tab)
        return stops[0].name if stops else None

    @property
    def handlers(self):
        """The handlers the form names, each once, in the order it first names them."""
        named = [c.on_click for c in self.controls + self.menu if c.on_click]
        return list(dict.fromkeys(named))

    @property
    def commands(self):
        """The handlers that run code, the engine's or the window's own: every
        one the form names but a pane button's, which shows its pane."""
        named = [c.on_click for c in self.controls + self.menu if c.on_click and not getattr(c, "shows_pane", None)]
        return list(dict.fromkeys(named))

    @property
    def panes(self):
        """The controls the buttons show one at a time, in the buttons' order."""
        return [c.shows_pane for c in self.controls if c.shows_pane]


def as_json(forms):
    def plain(value):
        if isinstance(value, Text):
            return value.marked
        if dataclasses.is_dataclass(value):
            out = {f.name: plain(getattr(value, f.name)) for f in dataclasses.fields(value)}
            if isinstance(value, Shortcut):
                out["text"] = value.text
            if isinstance(value, Form):
                out["handlers"] = value.handlers
                out["commands"] = value.commands
            return out
        if isinstance(value, (list, tuple)):
            return [plain(v) for v in value]
        return value
    return json.dumps([plain(f) for f in forms], ensure_ascii=False, indent=1)
