# SPDX-License-Identifier: MIT
"""The windows as the forms describe them, set by configure() from the forms'
description before a run: the models take their configuration from here,
never their rules, and name no control of their own."""

import reference_duel

FIELDS = reference_duel.FIELDS
STRIKE, GUARD = reference_duel.STRIKE[1:], reference_duel.GUARD[1:]

# Filled in place, so that every module holding them sees the forms' values.
TABS = {}  # each form's tab order
FIRST = {}  # each form's first tab stop
DEFAULT = {}  # each form's default button, where it has one
WINDOW_OF = {}  # the form of each control in a tab order
PANE_OF = {}  # a button's pane
HANDLER_OF = {}  # a button's handler, a pane button's aside
PANES = []  # in form order
BUTTONS = set()
SELECTORS = {}  # each with its number of items
CHOOSES = {}  # the selector that chooses the strike, and the one that chooses the guard, by their items
MENU = []  # [(top, [entries])]
MENU_COMMAND = {}  # an entry's handler
SHORTCUT = {}  # a shortcut's handler, by the shortcut's text
EDITS = []  # the battle window's fields in its tab order


def configure(forms):
    """Reads the tab orders, default buttons, panes, buttons and their
    handlers, selectors and the menu with its shortcuts from the forms'
    description (forms.json, a list of forms)."""
    controls = [c for f in forms for c in f["controls"]]
    entries = [m for f in forms for m in f["menu"]]
    TABS.clear()
    TABS.update({f["name"]: [c["name"] for c in sorted((c for c in f["controls"] if c["tab"] >= 0),
                                                       key=lambda c: c["tab"])] for f in forms})
    FIRST.clear()
    FIRST.update({name: stops[0] for name, stops in TABS.items() if stops})
    DEFAULT.clear()
    DEFAULT.update({f["name"]: c["name"] for f in forms for c in f["controls"] if c["default_button"]})
    WINDOW_OF.clear()
    WINDOW_OF.update({name: win for win, names in TABS.items() for name in names})
    PANE_OF.clear()
    PANE_OF.update({c["name"]: c["shows_pane"] for c in controls if c["shows_pane"]})
    HANDLER_OF.clear()
    HANDLER_OF.update({c["name"]: c["on_click"] for c in controls if c["on_click"] and not c["shows_pane"]})
    PANES[:] = [c["name"] for c in controls if c["kind"] == "text_pane"]
    BUTTONS.clear()
    BUTTONS.update(c["name"] for c in controls if c["kind"] == "push_button")
    SELECTORS.clear()
    SELECTORS.update({c["name"]: len(c["items"]) for c in controls if c["kind"] == "drop_down_list"})
    CHOOSES.clear()
    CHOOSES.update({role: c["name"] for c in controls if c["kind"] == "drop_down_list"
                    for role, items in (("strike", STRIKE), ("guard", GUARD)) if c["items"] == items})
    MENU[:] = [(top["name"], [e["name"] for e in entries if e["parent"] == i])
               for i, top in enumerate(entries) if top["parent"] < 0]
    MENU_COMMAND.clear()
    MENU_COMMAND.update({m["name"]: m["on_click"] for m in entries if m["on_click"]})
    SHORTCUT.clear()
    SHORTCUT.update({m["shortcut"]["text"]: m["on_click"] for m in entries if m["shortcut"]})
    EDITS[:] = [n for n in TABS["index"] if n not in BUTTONS and n not in SELECTORS]
