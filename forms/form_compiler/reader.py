# SPDX-License-Identifier: MIT
"""Reads a Designer form into the description, and checks that every front
end can carry it: every property of every widget is either read into the
description or, where no front end carries it, allowed only with the value
every front end assumes; anything else stops the build with the form, the
widget and the property named."""

from .description import Control, Form, MenuItem
from .designer import FormError, Source, font_of, geometry, prop, string_of, value_text, colour_of
from .properties import CONTROL_CLASSES, PROPERTIES, carried
from .values import Shortcut

# Where the forms' font family is not installed (everywhere but Windows), this
# face of the same metrics draws it: the Qt build asks for it, the site ships it.
FONT_FACES = {"MS Sans Serif": "Liberation Sans"}

KINDS = {
    "QLabel": "label",
    "QGroupBox": "group_box",
    "QLineEdit": "edit",
    "QComboBox": "drop_down_list",
    "QPushButton": "push_button",
    "QFrame": "panel",
    "QPlainTextEdit": "text_pane",
}
assert set(KINDS) == set(CONTROL_CLASSES)

# The keys a menu's shortcut may name, and the one modifier.
KEYS = {f"F{n}" for n in range(1, 13)} | {chr(c) for c in range(ord("A"), ord("Z") + 1)}
MODIFIERS = {"Ctrl"}

# What each kind of widget may say: the controls' from their properties'
# declarations, the windows' and the menus' here. A name in ASSUMED is allowed
# only with that value, which every front end takes for granted.
CARRIED = {
    "QMainWindow": {"geometry", "palette", "font", "windowTitle"},
    "QDialog": {"geometry", "palette", "font", "windowTitle"},
    "QMenu": {"title"},
    "QAction": {"text", "shortcut", "onClick"},
} | {cls: carried(cls) for cls in CONTROL_CLASSES}
ASSUMED = {
    "QLabel": {"autoFillBackground": "true", "scaledContents": "true"},
    "QComboBox": {"currentIndex": "-1"},
    "QPushButton": {"autoDefault": "true"},
    "QFrame": {"frameShape": "QFrame::Box", "frameShadow": "QFrame::Sunken", "lineWidth": "1"},
    "QPlainTextEdit": {"horizontalScrollBarPolicy": "Qt::ScrollBarAlwaysOff",
                       "lineWrapMode": "QPlainTextEdit::WidgetWidth", "tabChangesFocus": "true"},
    "QAction": {"shortcutContext": "Qt::ApplicationShortcut"},
}


def check_properties(source, element, cls):
    name = element.get("name")
    for p in element.findall("property"):
        name_of = p.get("name")
        if name_of in CARRIED.get(cls, set()):
            continue
        if name_of in ASSUMED.get(cls, {}):
            if value_text(p) != ASSUMED[cls][name_of]:
                source.error(name, name_of, f"is {value_text(p)}; every front end assumes {ASSUMED[cls][name_of]}")
            continue
        source.error(name, name_of, f"no front end carries it (value {value_text(p)})")


def shortcut_of(source, action):
    text = string_of(action, "shortcut")
    if not text:
        return None
    *modifiers, key = text.split("+")
    if any(m not in MODIFIERS for m in modifiers) or len(modifiers) > 1:
        source.error(action.get("name"), "shortcut", f"{text}: only Ctrl may stand before the key")
    if key not in KEYS:
        source.error(action.get("name"), "shortcut", f"{text} names a key no front end knows")
    return Shortcut(key, bool(modifiers))


def read_control(source, child, cls, parent, dx, dy):
    """A control with every declared property its read gives, placed in the window."""
    values = {p.name: p.read(source, child, cls) for p in PROPERTIES if p.read}
    kind = KINDS[cls]
    if kind == "label" and prop(child, "pixmap") is not None:
        kind = "image"
    x, y, w, h = geometry(source, child)
    return Control(kind=kind, name=child.get("name"), parent=parent, x=dx + x, y=dy + y, width=w, height=h,
                   **values)


def read_menu(source, window):
    menu = []
    actions = {a.get("name"): a for a in window.findall("action")}
    for action in actions.values():
        check_properties(source, action, "QAction")
    bar = window.find("widget[@class='QMenuBar']")
    if bar is None:
        return menu
    check_properties(source, bar, "QMenuBar")
    popups = {m.get("name"): m for m in bar.findall("widget[@class='QMenu']")}
    for added in bar.findall("addaction"):
        popup = popups.get(added.get("name"))
        if popup is None:
            source.error(added.get("name"), None, "stands in the menu bar but is not a menu")
        check_properties(source, popup, "QMenu")
        if popup.find("widget") is not None:
            source.error(popup.find("widget").get("name"), None, "a menu inside a menu: no front end nests them")
        menu.append(MenuItem(popup.get("name"), -1, string_of(popup, "title")))
        here = len(menu) - 1
        for item in popup.findall("addaction"):
            if item.get("name") == "separator":
                source.error(popup.get("name"), None, "a separator: no front end draws one")
            action = actions.get(item.get("name"))
            if action is None:
                source.error(item.get("name"), None, "is in a menu but is no action")
            menu.append(MenuItem(item.get("name"), here, string_of(action, "text"),
                                 shortcut_of(source, action), string_of(action, "onClick")))
    for name in popups:
        if name not in [m.name for m in menu]:
            source.error(name, None, "a menu that the menu bar does not show")
    return menu


def read_form(path):
    source = Source(path)
    root = source.root
    window = root.find("widget")
    if window is None or window.get("class") not in ("QMainWindow", "QDialog"):
        raise FormError(f"{source.path.name}: its window is neither a main window nor a dialog")
    check_properties(source, window, window.get("class"))
    _, _, width, height = geometry(source, window)
    family, points, _ = font_of(source, window)
    if family is not None and family not in FONT_FACES:
        source.error(window.get("name"), "font", f"{family}: no face is known to draw it where it is missing")
    controls, index = [], {}

    def walk(widget, parent, dx, dy):
        for child in widget.findall("widget"):
            cls, name = child.get("class"), child.get("name")
            if cls == "QWidget" and widget is window:  # the main window's client area
                walk(child, parent, dx, dy)
                continue
            if cls in ("QMenuBar", "QMenu"):
                continue
            if cls not in KINDS:
                source.error(name, None, f"is a {cls}, which no front end draws")
            check_properties(source, child, cls)
            own_family = font_of(source, child)[0]
            if own_family not in (None, family):
                source.error(name, "font", f"{own_family}: a control takes the window's font family")
            control = read_control(source, child, cls, parent, dx, dy)
            index[name] = len(controls)
            controls.append(control)
            # Children are placed in window coordinates: on some front ends a
            # group box or panel only draws around the controls beside it.
            walk(child, index[name], control.x, control.y)

    walk(window, -1, 0, 0)

    for c in controls:
        if c.kind == "drop_down_list" and not (c.item_height and c.item_indent):
            source.error(c.name, "itemHeight", "a selector names its items' height and indent")
        if c.shows_pane is not None and (c.shows_pane not in index
                                         or controls[index[c.shows_pane]].kind != "text_pane"):
            source.error(c.name, "showsPane", f"{c.shows_pane} is not a text pane of the form")

    for order, stop in enumerate(t.text for t in root.findall("tabstops/tabstop")):
        if stop not in index:
            source.error(stop, None, "is a tab stop but not a control")
        controls[index[stop]].tab = order

    return Form(name=window.get("name"), class_name=root.findtext("class"),
                caption=string_of(window, "windowTitle"), width=width, height=height,
                font_family=family, points=points, font_face=FONT_FACES.get(family),
                background=colour_of(source, window, ("Window",)), controls=controls, menu=read_menu(source, window))


def check_one_font(forms):
    """The application, and the page, have one font: every window's."""
    if len({(f.font_family, f.points) for f in forms}) > 1:
        raise FormError("the forms' windows differ in font; the application has one")
