# SPDX-License-Identifier: MIT
"""A Designer form as XML, and what its properties say, by their types."""

import xml.etree.ElementTree as ET
from pathlib import Path

from .values import Colour

# The forms' fixed colours are a classic desktop's defaults for these roles; a
# front end that has the user's scheme draws the role, others the value.
COLOUR_ROLES = {
    (180, 180, 180): "active_border",
    (185, 209, 234): "active_caption_gradient",
    (240, 240, 240): "face",
    (227, 227, 227): "light",
}
BACKGROUND_ROLES = ("Window", "Base", "Button")
TEXT_ROLES = ("WindowText", "Text")
FONT_PARTS = {"family", "pointsize", "bold"}


class FormError(Exception):
    pass


class Source:
    """One .ui file being read, to name it in errors."""

    def __init__(self, path):
        self.path = Path(path)
        try:
            self.root = ET.parse(path).getroot()
        except ET.ParseError as error:
            raise FormError(f"{self.path.name}: not a form: {error}") from None

    def error(self, widget, prop, what):
        where = f"{self.path.name}: {widget}" + (f", property {prop}" if prop else "")
        raise FormError(f"{where}: {what}")


def value_text(p):
    v = list(p)[0] if len(p) else None
    return None if v is None else (v.text or "")


def prop(element, name):
    return element.find(f"property[@name='{name}']")


def string_of(element, name):
    p = prop(element, name)
    if p is None:
        return None
    s = p.find("string")
    return (s.text or "") if s is not None else None


def number_of(source, element, name):
    p = prop(element, name)
    if p is None:
        return 0
    text = p.findtext("number")
    if text is None or not text.isdigit() or int(text) == 0:
        source.error(element.get("name"), name, f"{value_text(p)}: a number of pixels above 0")
    return int(text)


def flag(element, name):
    p = prop(element, name)
    return p is not None and p.findtext("bool") == "true"


def geometry(source, widget):
    p = prop(widget, "geometry")
    r = p.find("rect") if p is not None else None
    if r is None:
        source.error(widget.get("name"), "geometry", "missing: every control has a place and a size")
    return [int(r.findtext(k)) for k in ("x", "y", "width", "height")]


def colour_of(source, widget, roles):
    """The colour of the first of the palette roles the palette gives."""
    p = prop(widget, "palette")
    if p is None:
        return None
    groups = {g.tag: {r.get("role"): r for r in g.findall("colorrole")} for g in p.find("palette")}
    active = groups.get("active", {})
    for role in active:
        if role not in BACKGROUND_ROLES + TEXT_ROLES:
            source.error(widget.get("name"), "palette", f"the role {role} is drawn by no front end")

    def rgb(entry):
        c = entry.find("brush/color")
        return tuple(int(c.findtext(k)) for k in ("red", "green", "blue"))

    for group in ("inactive", "disabled"):
        for role, entry in groups.get(group, {}).items():
            if role not in active or rgb(active[role]) != rgb(entry):
                source.error(widget.get("name"), "palette",
                             f"{group} {role} differs from active; every front end draws one colour")
    for role in roles:
        if role in active:
            value = rgb(active[role])
            return Colour(value, COLOUR_ROLES.get(value))
    return None


def font_of(source, widget):
    p = prop(widget, "font")
    if p is None:
        return None, 0, False
    f = p.find("font")
    for part in f:
        if part.tag not in FONT_PARTS:
            source.error(widget.get("name"), "font", f"{part.tag} is drawn by no front end")
    return f.findtext("family"), int(f.findtext("pointsize") or 0), f.findtext("bold") == "true"
