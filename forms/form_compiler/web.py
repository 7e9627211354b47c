# SPDX-License-Identifier: MIT
"""The page's table: a script that defines zovrynForms."""

import dataclasses
import json

from .values import Colour, Text


def css_colour(c):
    return None if c is None else "rgb({}, {}, {})".format(*c.rgb)


def dom_code(key):
    """The key's KeyboardEvent.code: "F2", or "KeyX" for a letter."""
    return key if key.startswith("F") and key[1:].isdigit() else "Key" + key


def web_value(value):
    """A field as the page reads it: texts with this build's lines, colours as CSS."""
    if isinstance(value, Text):
        return value.for_front_end("web")
    if isinstance(value, Colour):
        return css_colour(value)
    return value


def emit_web(forms):
    """Each form by name, its controls in the forms' order, texts with this
    build's lines, colours as CSS, shortcuts as the DOM names their keys."""
    table = {}
    for f in forms:
        controls = [{k.name: web_value(getattr(c, k.name)) for k in dataclasses.fields(c)} for c in f.controls]
        menu = [{"name": m.name, "parent": m.parent, "text": m.text, "on_click": m.on_click,
                 "shortcut": None if m.shortcut is None else
                 {"code": dom_code(m.shortcut.key), "ctrl": m.shortcut.ctrl, "text": m.shortcut.text}}
                for m in f.menu]
        table[f.name] = {"name": f.name, "caption": f.caption, "width": f.width, "height": f.height,
                         "background": css_colour(f.background), "controls": controls, "menu": menu,
                         "panes": f.panes, "first_tab_stop": f.first_tab_stop,
                         "font": {"face": f.font_face, "points": f.points}}
    return ("// Made by forms/compile_forms from the Designer forms; do not edit.\n"
            "var zovrynForms = " + json.dumps(table, ensure_ascii=False, separators=(",", ":")) + ";\n")
