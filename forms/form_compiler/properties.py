# SPDX-License-Identifier: MIT
"""Every property a control of the description has, declared once: its name,
its type, its default, the widget classes that carry it and the Designer
property it is read from, how it is read, and whether it is text the user
reads. The description's Control, the reader's checks, the C++ table's
struct and the site's font cut all follow from this list, in its order."""

from dataclasses import dataclass, field

from .designer import BACKGROUND_ROLES, TEXT_ROLES, colour_of, flag, font_of, number_of, string_of, value_text
from .values import Text

CONTROL_CLASSES = ("QLabel", "QGroupBox", "QLineEdit", "QComboBox", "QPushButton", "QFrame", "QPlainTextEdit")
VERTICAL_SCROLL = {"Qt::ScrollBarAlwaysOn": True, "Qt::ScrollBarAlwaysOff": False}

# The types, each with its C++ type and default in the table's struct.
CPP = {
    "kind": ("Kind", "Kind::label"),
    "name": ("const char *", "nullptr"),     # names something of the program: kept narrow
    "int": ("int", "0"),
    "bool": ("bool", "false"),
    "text": ("const wchar_t *", "nullptr"),  # a Text, its lines this build's
    "string": ("const wchar_t *", "nullptr"),
    "items": ("const wchar_t *const *", "nullptr"),
    "colour": ("Colour", None),
}


# The default of a property every control is given.
ALWAYS = type("Always", (), {"__repr__": lambda self: "ALWAYS"})()


@dataclass(frozen=True)
class Property:
    name: str
    type: str
    doc: str = ""
    default: object = ALWAYS  # the description's
    cpp_default: str | None = None  # where the struct's differs from its type's
    carried: dict = field(default_factory=dict)  # widget class -> the Designer property it is read from
    read: object = None  # (source, widget, class) -> value; None: the reader places it
    shown: bool = False  # text the user reads, which the site's font must draw


def everywhere(designer):
    return {cls: designer for cls in CONTROL_CLASSES}


def read_text(source, widget, cls):
    designer = PROPERTIES_BY_NAME["text"].carried.get(cls)
    text = string_of(widget, designer) if designer else None
    return Text(text) if text else None


def read_scroll(source, widget, cls):
    scroll = widget.find("property[@name='verticalScrollBarPolicy']")
    if scroll is None:
        return False
    if value_text(scroll) not in VERTICAL_SCROLL:
        source.error(widget.get("name"), "verticalScrollBarPolicy",
                     f"{value_text(scroll)}: a pane's bar is always on or off")
    return VERTICAL_SCROLL[value_text(scroll)]


def designer_flag(name):
    return lambda source, widget, cls: flag(widget, name)


def designer_string(name):
    return lambda source, widget, cls: string_of(widget, name)


def designer_number(name):
    return lambda source, widget, cls: number_of(source, widget, name)


PROPERTIES = [
    Property("kind", "kind", carried={"QLabel": "pixmap"}),  # a label with a picture is an image
    Property("name", "name"),
    Property("parent", "int", "index of the group box or panel it sits in, or -1", cpp_default="-1"),
    Property("x", "int", "in the window's client area, at 96 dpi", carried=everywhere("geometry")),
    Property("y", "int", carried=everywhere("geometry")),
    Property("width", "int", carried=everywhere("geometry")),
    Property("height", "int", carried=everywhere("geometry")),
    Property("text", "text", "nullptr: none", None, shown=True, read=read_text,
             carried={"QLabel": "text", "QGroupBox": "title", "QLineEdit": "text", "QPushButton": "text",
                      "QPlainTextEdit": "plainText"}),
    Property("items", "items", default=(), shown=True,  # a selector's, from its form's <item> elements
             read=lambda source, widget, cls: [i.findtext("property[@name='text']/string") or ""
                                               for i in widget.findall("item")]),
    Property("read_only", "bool", default=False, carried={"QLineEdit": "readOnly", "QPlainTextEdit": "readOnly"},
             read=designer_flag("readOnly")),
    Property("vertical_scroll", "bool", default=False, carried={"QPlainTextEdit": "verticalScrollBarPolicy"},
             read=read_scroll),
    Property("default_button", "bool", default=False, carried={"QPushButton": "default"},
             read=designer_flag("default")),
    Property("background", "colour", default=None, carried=everywhere("palette"),
             read=lambda source, widget, cls: colour_of(source, widget, BACKGROUND_ROLES)),
    Property("text_colour", "colour", default=None, carried=everywhere("palette"),
             read=lambda source, widget, cls: colour_of(source, widget, TEXT_ROLES)),
    Property("points", "int", "0: the window's font", 0, carried=everywhere("font"),
             read=lambda source, widget, cls: font_of(source, widget)[1]),
    Property("bold", "bool", default=False, carried=everywhere("font"),
             read=lambda source, widget, cls: font_of(source, widget)[2]),
    Property("on_click", "name", "the handler's name, or nullptr", None, carried={"QPushButton": "onClick"},
             read=designer_string("onClick")),
    Property("tab", "int", "place in the window's tab order, or -1", -1, cpp_default="-1"),
    Property("accessible_name", "string", default=None, shown=True, carried=everywhere("accessibleName"),
             read=designer_string("accessibleName")),
    Property("shows_pane", "name", "a button's: the pane it shows, the form's other panes hidden", None,
             carried={"QPushButton": "showsPane"}, read=designer_string("showsPane")),
    Property("item_height", "int", "a selector's items, at 96 dpi", 0, carried={"QComboBox": "itemHeight"},
             read=designer_number("itemHeight")),
    Property("item_indent", "int", default=0, carried={"QComboBox": "itemIndent"},
             read=designer_number("itemIndent")),
]
PROPERTIES_BY_NAME = {p.name: p for p in PROPERTIES}


def carried(cls):
    """The Designer properties a control of this class may give."""
    return {p.carried[cls] for p in PROPERTIES if cls in p.carried}


def shown_text(control):
    """All the text a control of the description (as JSON) shows the user."""
    out = ""
    for p in PROPERTIES:
        if p.shown:
            value = control[p.name]
            out += "".join(value) if isinstance(value, list) else (value or "")
    return out
