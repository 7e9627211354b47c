# SPDX-License-Identifier: MIT
"""A random player's model and dice, shared by the browser's, the Windows and
the Qt player: the duel from its rules (reference_duel.Game, never the engine) and the
two windows as a desktop user expects them to behave; seeded actions chosen
from what the model knows is on the screen; and the loop that plays them
through a driver and compares, after each, what the front end shows.

A driver has `start()`, returning the first state, and `do(action)`, returning
the state after it. A state is a dict: `fields` (name: text), `udar` and
`zahist` (the chosen index, -1 for none), `about` (shown), `front` (the window
in front), `focus` (the focused control's name, "" for none), `panes` (the
shown ones, in form order), `list` (the selector whose list is open, or None),
`cues` (cue names the program asked to play since the last state), `default`
(the buttons drawn with the default border), `lit` (the open list's lit item),
`scrolled` (the fields that do not show their text's beginning) and whatever
geometry the driver can read (`geometry`); `menu` where the front end has a
menu model of its own; `about_at` where it reads the About box's place. What
a front end's driver cannot read or play, its model says in UNREAD and
UNPLAYED, and each run's report lists.

A map of the states the model tells apart (Map) lists the transitions it can
reach; now and then the loop takes the shortest way to one not yet played
instead of a random action, so that a long run plays them all."""

import contextlib
import copy
import math
import os
import random
import sys
import wave
from pathlib import Path

import reference_duel

FIELDS = reference_duel.FIELDS
STRIKE, GUARD = reference_duel.STRIKE[1:], reference_duel.GUARD[1:]

# The windows as the forms describe them, set by configure() from the forms'
# description before a run: the model takes its configuration from there,
# never its rules.
TABS = {}  # each form's tab order
WINDOW_OF = {}  # the form of each control in a tab order
PANE_OF = {}  # a button's pane
PANES = []  # in form order
BUTTONS = set()
SELECTORS = {}  # each with its number of items
MENU = []  # [(top, [entries])]
MENU_COMMAND = {}  # an entry's shortcut
EDITS = []  # the battle window's fields in its tab order


def configure(forms):
    """Reads the tab orders, panes, buttons, selectors and the menu from the
    forms' description (forms.json, a list of forms)."""
    global TABS, WINDOW_OF, PANE_OF, PANES, BUTTONS, SELECTORS, MENU, MENU_COMMAND, EDITS
    controls = [c for f in forms for c in f["controls"]]
    TABS = {f["name"]: [c["name"] for c in sorted((c for c in f["controls"] if c["tab"] >= 0),
                                                  key=lambda c: c["tab"])] for f in forms}
    WINDOW_OF = {name: win for win, names in TABS.items() for name in names}
    PANE_OF = {c["name"]: c["shows_pane"] for c in controls if c["shows_pane"]}
    PANES = [c["name"] for c in controls if c["kind"] == "text_pane"]
    BUTTONS = {c["name"] for c in controls if c["kind"] == "push_button"}
    SELECTORS = {c["name"]: len(c["items"]) for c in controls if c["kind"] == "drop_down_list"}
    entries = [m for f in forms for m in f["menu"]]
    MENU = [(top["name"], [e["name"] for e in entries if e["parent"] == i])
            for i, top in enumerate(entries) if top["parent"] < 0]
    MENU_COMMAND = {m["name"]: m["shortcut"]["text"] for m in entries if m["shortcut"]}
    EDITS = [n for n in TABS["index"] if n not in BUTTONS and n not in SELECTORS]


class Mismatch(AssertionError):
    pass


def inside(rect, point):
    x, y, w, h = rect
    return x <= point[0] < x + w and y <= point[1] < y + h


class Model:
    """What the player expects to see: the duel, which window is in front and
    where each keeps its focus, the panes, an open list and the menu bar as the
    keyboard walks it. The front ends' own ways are in the subclasses."""

    touch = False  # whether clicks are a finger's taps
    UNREAD = {}  # the state keys this front end's driver cannot read, with why
    UNPLAYED = {}  # the kinds of action its driver cannot play, with why

    def __init__(self):
        self.duel = reference_duel.Game()
        self.strike = self.guard = -1
        self.about = False
        self.front = "index"
        self.last = {"index": "Health_user_text", "AboutBox": None}
        self.focus = "Health_user_text"
        self.panes = list(PANES)
        self.list = None  # the selector whose list is open
        self.hot = -1  # the highlighted item of the open list
        self.menu = None  # {"hot": top, "open": top or -1, "item": entry or -1, "before": focus}
        self.cues = []
        self.ended = False
        self.about_at = None  # the About box's top-left, once placed
        self.pointer = None  # where the pointer rests, once a click, a rest or a drag has put it somewhere
        self.layouts = {}  # what the driver has said of the layout, for each size of the screen
        self.changed = []  # the fields the last action wrote anew
        self.new_games = 0

    def learn(self, geometry):
        """What the front end's layout says of where things are. A driver
        says where the shown controls are; a hidden one is kept where it was
        last seen, for the map of what a player can reach (the dice aim only
        at what the model shows)."""
        for key, value in geometry.items():
            if isinstance(value, dict) and isinstance(self.geometry.get(key), dict):
                self.geometry[key] = {**self.geometry[key], **value}
            else:
                self.geometry[key] = value

    @property
    def geometry(self):
        """The layout at the screen's size now: a page is laid out anew at each."""
        return self.layouts.setdefault(self.screen(), {})

    def screen(self):
        return None

    def __deepcopy__(self, memo):
        # The layout is the screen's, not the state's: a copy shares it, and
        # copying it for each action tried would take most of a run's time.
        fresh = copy.copy(self)
        for name, value in self.__dict__.items():
            if name != "layouts":
                setattr(fresh, name, copy.deepcopy(value, memo))
        return fresh

    def restarted(self):
        """The program started again: everything as at its start, in the same
        kind of model on the same screen."""
        fresh = copy.copy(self)
        Model.__init__(fresh)
        fresh.layouts = self.layouts  # the same program lays out the same
        return fresh

    # -- what the player sees, in the terms a state is read in
    def expected(self):
        state = {"fields": dict(self.duel.f), "udar": self.strike, "zahist": self.guard, "about": self.about,
                 "front": self.front, "focus": self.focus, "panes": self.panes if self.about else None,
                 "list": self.list, "menu": self.menu_state(), "default": self.default_buttons(),
                 "lit": self.hot if self.list else None, "starts": self.changed}
        for key in self.UNREAD:
            state.pop(key, None)
        return state

    def default_buttons(self):
        """The buttons drawn with the default border, in the shown windows, as
        a desktop's dialog manager draws it: the focused button of the window
        in front, or else the window's default button."""
        found = []
        if self.front == "index" and self.focus in BUTTONS and WINDOW_OF[self.focus] == "index":
            found.append(self.focus)
        if self.about:
            found.append(self.focus if self.front == "AboutBox" and self.focus in BUTTONS else "OKButton")
        return sorted(found)

    def drag_room(self, at, by):
        """How far a drag from the caption at `at` moves the box, asked to move `by`."""
        return by

    def draggable(self):
        """Whether the About box's caption can be dragged now."""
        return True

    def hover(self, target):
        """The pointer resting on a target without a press: an open list lights its item."""
        if target[0] == "item" and self.list == target[1][0]:
            self.hot = target[1][1]

    def menu_state(self):
        if not self.menu:
            return None
        return {"hot": MENU[self.menu["hot"]][0],
                "open": MENU[self.menu["open"]][0] if self.menu["open"] >= 0 else None}

    # -- focus and windows
    def shown(self, name):
        return name not in PANES or (self.about and name in self.panes)

    def focus_on(self, name):
        if self.list and name != self.list:
            self.list = None  # a list closes when its selector loses the focus
        self.focus = name
        if name in WINDOW_OF:
            self.last[WINDOW_OF[name]] = name

    def activate(self, win):
        """The window comes in front with the focus where it had it last."""
        self.front = win
        last = self.last[win]
        self.focus_on(last if last and self.shown(last) else TABS[win][0])

    def close_popups(self):
        self.list = None
        self.leave_menu()

    def leave_menu(self):
        if not self.menu:
            return
        before, self.menu = self.menu["before"], None
        if before:
            self.focus_on(before)
        else:
            self.activate("index")

    def open_menu(self, top, item):
        if not self.menu:
            self.list = None
            self.menu = {"hot": top, "open": -1, "item": -1, "before": self.focus}
        self.menu.update(hot=top, open=top, item=item)
        self.menu_focus(MENU[top][1][item] if item >= 0 else MENU[top][0])

    def menu_focus(self, name):
        """Where a front end's menu takes the focus to its lit item."""

    def enter_menu(self):
        self.close_popups()
        self.menu = {"hot": 0, "open": -1, "item": -1, "before": self.focus}
        self.menu_focus(MENU[0][0])

    def keys_now(self, keys):
        """The keys whose effect the model knows in this state."""
        return keys

    def clicks_now(self):
        return True

    # The menus' keys, as desktops walk a menu bar: arrows, Enter, Escape.
    def menu_tops(self):
        return len(MENU)

    def menu_key(self, key):
        m = self.menu
        tops = self.menu_tops()
        entries = len(MENU[m["open"]][1]) if m["open"] >= 0 else 0
        if key in ("Left", "Right"):
            to = (m["hot"] + (-1 if key == "Left" else 1)) % tops
            if m["open"] >= 0:
                self.open_menu(to, 0)
            else:
                m["hot"] = to
                if to < len(MENU):
                    self.menu_focus(MENU[to][0])
        elif key in ("Down", "Up"):
            if m["open"] < 0:
                self.open_menu(m["hot"], 0)
            else:
                item = 0 if m["item"] < 0 else (m["item"] + (-1 if key == "Up" else 1)) % entries
                self.open_menu(m["open"], item)
        elif key in ("Enter", "Space"):
            if m["open"] < 0:
                self.open_menu(m["hot"], 0)
            elif m["item"] >= 0:
                self.menu_command(MENU[m["open"]][1][m["item"]])
        elif key == "Escape":
            if m["open"] >= 0:
                m.update(open=-1, item=-1)
                self.menu_focus(MENU[m["hot"]][0])  # an open menu is never the system's
            else:
                self.leave_menu()

    def menu_command(self, entry):
        self.leave_menu()
        self.command(MENU_COMMAND[entry])

    def tab(self, back):
        stops = [n for n in TABS[self.front] if self.shown(n)]
        at = stops.index(self.focus) if self.focus in stops else -1
        self.list = None
        self.focus_on(stops[(at + (-1 if back else 1)) % len(stops)] if at >= 0 else stops[0])

    def show_about(self):
        self.close_popups()
        self.about = True
        self.activate("AboutBox")

    def hide_about(self):
        self.about = False
        self.activate("index")

    # -- the game's commands
    def command(self, name):
        if name == "F1":
            self.show_about()
        elif name == "F2":
            self.cues += self.duel.new_game()
            self.new_games += 1
        elif name == "Ctrl+X":
            self.ended = True

    def press(self):
        strike = STRIKE[self.strike] if self.strike >= 0 else ""
        guard = GUARD[self.guard] if self.guard >= 0 else ""
        self.cues += self.duel.press(strike, guard)

    def choose(self, selector, index):
        if selector == "udar":
            self.strike = index
        else:
            self.guard = index
        self.hot = index

    def chosen(self, selector):
        return self.strike if selector == "udar" else self.guard

    def click_in_window(self, kind, name):
        """A click on a control, or on a label or frame ("static"), of a
        window that brings it in front: a control takes the focus and does
        what a click on it does."""
        win = name[0] if kind == "static" else WINDOW_OF[name]
        if win != self.front:
            self.activate(win)
        if kind == "static":
            return
        self.focus_on(name)
        if name in SELECTORS:
            self.drop(name)
        elif name in BUTTONS:
            self.click_button(name)

    def drop(self, selector):
        """A click on a selector opens its list."""

    def click_button(self, name):
        if name == "Ok":
            self.press()
        elif name == "OKButton":
            self.hide_about()
        else:
            self.panes = [PANE_OF[name]]


class WebModel(Model):
    """The page: a menu bar of its own, lists that choose as their highlight
    moves, the About box a frame dragged by its caption inside the viewport;
    on a touch screen, a sheet the screen's size, and a phone that turns."""

    UNPLAYED = {"close": "a page has no close box of its own: the browser's closes the tab, leaving nothing to read",
                "resize": "only Chromium's viewport is sized to the pixel asked for; a phone turns instead",
                "leave": "only Chromium's protocol here opens another tab in front of the page and closes it"}

    def __init__(self, viewport, touch=False):
        super().__init__()
        self.viewport, self.touch = tuple(viewport), touch

    def screen(self):
        return self.viewport

    def expected(self):
        state = super().expected()
        state["about_at"] = self.about_at if self.about else None
        return state

    def menu_focus(self, name):
        self.focus = name  # the page's menu items take the focus

    def default_buttons(self):
        # The page draws the focused button with its focus ring instead.
        other = self.front == "AboutBox" and self.focus in BUTTONS and self.focus != "OKButton"
        return ["OKButton"] if self.about and not other else []

    def keep_inside(self, at):
        w, h = self.geometry["about_size"]
        vw, vh = self.viewport
        return (min(max(0, at[0]), max(0, vw - w)), min(max(0, at[1]), max(0, vh - h)))

    def learn(self, geometry):
        super().learn(geometry)
        if self.touch:
            self.about_at = (0, 0)  # the sheet covers the screen
        elif self.about and self.about_at is None and "about_size" in self.geometry:  # centred the first time it shows
            w, h = self.geometry["about_size"]
            self.about_at = self.keep_inside(((self.viewport[0] - w) / 2, (self.viewport[1] - h) / 2))
        elif self.unkept:
            self.keep()

    unkept = False  # whether the box is yet to be kept inside a viewport whose scale made its size unknown

    def keep(self):
        """The About box kept inside the viewport, once its size at this scale is known."""
        self.unkept = "about_size" not in self.geometry
        if not self.unkept:
            self.about_at = self.keep_inside(self.about_at)

    def rotate(self):
        """The phone turned: what is open over the windows closes, as a
        desktop closes it when its window moves; nothing else changes."""
        self.resize(self.viewport[::-1])

    def resize(self, size):
        """The viewport is resized: what is open over the windows closes when
        its width changes, and the About box shown stays inside it."""
        if size[0] != self.viewport[0]:
            self.close_popups()
        self.viewport = tuple(size)
        if self.about and not self.touch and self.about_at is not None:
            self.keep()

    def leave(self):
        """The player goes to another tab, or app, and comes back: the page
        loses the focus and has it again where it was. An open list closes as
        its selector loses the focus; an open menu stays, the page's menu bar
        being a part of the page."""
        self.list = None

    def show_about(self):
        super().show_about()
        if not self.touch and self.about_at is not None:  # placed before: inside the viewport as it is now
            self.keep()

    def swipe(self):
        """A finger's pan on the battle window, begun on a label or a frame: it
        scrolls the page, and only scrolls it."""

    # -- keys
    def key(self, key):
        if key in ("F1", "F2", "Ctrl+X"):
            self.close_popups()
            self.command(key)
        elif key in ("F10", "Alt"):
            if self.menu:
                self.leave_menu()
            elif self.front == "index":
                self.enter_menu()
        elif self.menu:
            self.menu_key("Down" if key == "Alt+Down" else key)
        elif key in ("Tab", "Shift+Tab"):
            self.tab(key == "Shift+Tab")
        elif self.focus in SELECTORS:
            self.selector_key(key)
        elif key == "Enter":
            if self.focus in BUTTONS:
                self.click_button(self.focus)
            elif self.front == "AboutBox" and self.focus not in PANES:
                self.click_button("OKButton")
        elif key == "Space" and self.focus in BUTTONS:
            self.click_button(self.focus)

    def selector_key(self, key):
        name, last = self.focus, SELECTORS[self.focus] - 1
        step = {"Down": 1, "Right": 1, "Up": -1, "Left": -1}.get(key)
        if step is not None:
            at = self.hot if self.list else self.chosen(name)
            self.choose(name, 0 if at < 0 else min(last, max(0, at + step)))
        elif key in ("Home", "End"):
            self.choose(name, 0 if key == "Home" else last)
        elif self.list and key in ("Enter", "Escape"):
            self.list = None
        elif key in ("F4", "Alt+Down"):
            if self.list:
                self.list = None
            else:
                self.list, self.hot = name, self.chosen(name)

    # -- the pointer: which window a point reaches is decided before this
    def pointer_down(self, win):
        """A press in a window: an open menu or list elsewhere closes, and a window
        behind comes in front with its focus."""
        if win != self.front:
            self.close_popups()
            self.activate(win)

    def hover(self, target):
        kind, name = target[0], target[1]
        if kind == "top" and self.menu and self.menu["open"] >= 0 and self.menu["open"] != name:
            self.open_menu(name, -1)
        elif kind == "entry" and self.menu and self.menu["open"] == name[0]:
            self.open_menu(name[0], name[1])
        elif kind == "item" and self.list == name[0]:
            self.hot = name[1]

    def click(self, target):
        """A press and release on a target the model chose a point of."""
        kind, name = target[0], target[1]
        win = "index" if kind in ("top", "entry", "item") else name[0] if kind == "static" else \
            WINDOW_OF.get(name, "AboutBox")
        self.hover(target)
        if kind == "top":
            self.pointer_down(win)
            if self.menu and self.menu["open"] == name:
                self.leave_menu()
            else:
                self.open_menu(name, -1)
            return
        if kind == "entry":
            self.menu_command(MENU[name[0]][1][name[1]])
            return
        if kind == "item":
            self.choose(*name)
            self.list = None
            return
        if self.menu:
            self.leave_menu()
        self.pointer_down(win)
        if kind in ("caption", "static"):
            self.list = None
            return
        if kind == "close":
            self.hide_about()
            return
        if name in SELECTORS:
            was_open = self.list == name
            self.focus_on(name)
            if was_open:
                self.list = None
            else:
                self.list = name
                self.hot = self.chosen(name)
            return
        self.list = None
        self.focus_on(name)
        if name in BUTTONS:
            self.click_button(name)

    def drag(self, by):
        self.click(("caption", "AboutBox"))
        self.about_at = self.keep_inside((self.about_at[0] + by[0], self.about_at[1] + by[1]))


class WindowsModel(Model):
    """The Windows program: native lists, which hold the mouse while dropped,
    and the system's own menus; the About box placed by the window manager."""

    MENU_KEYS = {"Left", "Right", "Up", "Down", "Enter", "Escape", "F10", "Alt"}
    UNPLAYED = {"close": "the window manager's close is the close box's, which is clicked instead",
                "resize": "the battle window is maximized and the About box has no sizing border: "
                          "a player cannot resize them",
                "leave": "Wine keeps the game's window active when the window manager gives the focus to "
                         "another program's window (tried with xmessage): leaving changes nothing to compare"}

    caret = {}  # a selector with nothing chosen: the item its list has current, where not the first

    def restarted(self):
        fresh = super().restarted()
        fresh.caret = {}
        fresh.pointer = self.pointer  # where the program left it: a new one finds it there
        return fresh

    def expected(self):
        state = super().expected()
        if self.about_at != "dragged":
            state["about_at"] = self.about_at if self.about else None
        m = self.menu
        state["lit"] = self.chosen(self.list) if self.list else None  # a dropped list lights what it chose
        state["menu_open"] = m["open"] if m else -1
        # What the menu loop lights: the bar's item (none for the system menu), the open menu's entry.
        state["menu_lit"] = [m["hot"] if m["hot"] < len(MENU) else -1, m["item"] if m["open"] >= 0 else -1] \
            if m else [-1, -1]
        return state

    def learn(self, geometry):
        super().learn(geometry)
        if self.about_at == "dragged" and "about_box" in self.geometry:
            # The window manager moves the box, and puts it where it will: the
            # model takes the place it ended at, which the box keeps from then on.
            self.about_at = tuple(self.geometry["about_box"][:2])
        if self.about and self.about_at is None and "about_box" in self.geometry:
            # Centred on the work area the first time it shows, in whole pixels.
            left, top, width, height = self.geometry["work_area"]
            w, h = self.geometry["about_box"][2:]
            self.about_at = (left + (width - w) // 2, top + (height - h) // 2)

    def drag_room(self, at, by):
        """How far a drag from the caption moves the box: no farther than
        keeps it whole on the work area, where the pointer stays."""
        if not isinstance(self.about_at, tuple):
            return 0, 0  # not placed yet: no drag
        left, top, width, height = self.geometry["work_area"]
        w, h = self.geometry["about_box"][2:]
        x = min(max(left, self.about_at[0] + by[0]), left + width - w)
        y = min(max(top, self.about_at[1] + by[1]), top + height - h)
        return x - self.about_at[0], y - self.about_at[1]

    def draggable(self):
        # A drag is the X server's pointer's, and the window manager has the
        # maximized battle window fill the screen, over the box behind it; a
        # dropped list takes the press.
        return self.front == "AboutBox" and not self.list

    def drag(self, by):
        self.click(("caption", "AboutBox"))
        if not self.list and by != (0, 0):
            self.about_at = "dragged"

    def menu_state(self):
        # The system says only that the menu has the keyboard; which menu is
        # open and what is lit, the driver's hook in the game reads (expected()).
        return "bar" if self.menu else None

    def menu_tops(self):
        return len(MENU) + 1  # the window's system menu comes after the last, before the first

    def keys_now(self, keys):
        if self.menu:  # the system's menu loop; other keys are its own business
            m, system = self.menu, len(MENU)
            # The system menu is walked past, never opened: its items would move
            # or close the window.
            if m["hot"] == system:
                return [k for k in keys if k in ("Left", "Right", "Escape", "F10", "Alt")]
            if m["open"] >= 0:
                keys = [k for k in keys if not (k == "Left" and m["hot"] == 0)
                        and not (k == "Right" and m["hot"] == system - 1)]
            return [k for k in keys if k in self.MENU_KEYS]
        keys = [k for k in keys if k not in self.UNPLAYED]
        if self.focus in SELECTORS:
            # Space in a drop-down list picks what its hidden list last lit,
            # the system's own business; a selector takes F10 and Alt as well.
            keys = [k for k in keys if k != "Space"]
        if self.front != "index" or self.list:  # the About box has no menu bar
            return [k for k in keys if k not in ("F10", "Alt")]
        return keys

    def key(self, key):
        if self.menu:
            if key in ("F10", "Alt"):
                self.leave_menu()
            else:
                self.menu_key(key)
        elif key in ("F10", "Alt"):
            if self.focus not in SELECTORS:  # a selector takes every system key (Wine's)
                self.enter_menu()
        elif key in ("F1", "F2", "Ctrl+X"):
            # No shortcut while a dropped list holds the mouse: the system
            # translates none under a capture.
            if not self.list:
                self.command(key)
        elif key in ("Tab", "Shift+Tab"):
            self.tab(key == "Shift+Tab")
        elif self.focus in SELECTORS:
            self.selector_key(key)
        elif key in ("Enter", "Space"):
            if self.focus in BUTTONS:
                self.click_button(self.focus)
            elif key == "Enter" and self.front == "AboutBox" and self.focus not in PANES:
                self.click_button("OKButton")

    def selector_key(self, key):
        name, last = self.focus, SELECTORS[self.focus] - 1
        step = {"Down": 1, "Right": 1, "Up": -1, "Left": -1}.get(key)
        at = self.chosen(name)
        if at < 0 and (step is not None or key in ("Home", "End")):
            # With nothing chosen, any move, End too, chooses the list's current
            # item: the first, or the one lit when a press elsewhere took its choice back.
            self.choose(name, self.caret.get(name, 0))
        elif step is not None:
            self.choose(name, 0 if at < 0 else min(last, max(0, at + step)))
        elif key in ("Home", "End"):
            self.choose(name, 0 if key == "Home" else last)
        elif self.list and key in ("Enter", "Escape", "F4", "Alt+Down"):
            self.list = None  # the choice stays as the arrows left it
        elif key in ("F4", "Alt+Down"):
            self.drop(name)
            # The list comes down under a pointer resting there, as if it came to the item it is on.
            for i, r in enumerate(self.geometry.get(f"items_{name}", [])):
                if self.pointer and inside(r, self.pointer):
                    self.pointer_on_item(name, i)

    def pointer_on_item(self, name, i):
        """A dropped list chooses the item the pointer comes to, as its keys do,
        except, with nothing chosen, the item the list has current: Wine takes
        that for no move at all."""
        if not (self.chosen(name) < 0 and i == self.caret.get(name, 0)):
            self.choose(name, i)

    def hover(self, target):
        # The pointer on another item of the bar opens its menu, in the keys'
        # menu loop too; on an entry of the open menu, it lights it; on a
        # dropped list's item, the list chooses it, as its keys do.
        kind, name, m = target[0], target[1], self.menu
        if kind == "top" and m and name != m["hot"]:
            self.open_menu(name, -1)
        elif kind == "entry" and m and m["open"] == name[0]:
            self.open_menu(name[0], name[1])
        elif kind == "item" and self.list == name[0]:
            self.pointer_on_item(*name)

    def menu_key(self, key):
        m = self.menu
        if m["open"] >= 0 and m["item"] < 0:  # a menu the mouse opened, nothing lit in it
            if key == "Up":
                self.open_menu(m["open"], len(MENU[m["open"]][1]) - 1)
                return
            if key == "Enter":
                self.leave_menu()
                return
        super().menu_key(key)

    def click(self, target):
        kind, name = target[0], target[1]
        if kind == "item":
            self.choose(*name)
            self.list = None
            return
        if self.list:
            # A dropped list holds the mouse: a press anywhere else only closes
            # it, and takes back what the keys chose in it (Escape keeps that).
            if self.dropped_from < 0 <= self.chosen(self.list):
                self.caret = {**self.caret, self.list: self.chosen(self.list)}
            self.choose(self.list, self.dropped_from)
            self.list = None
            return
        if kind == "top":
            # A press on the bar closes the menu loop the mouse started; the
            # keys' loop, with no menu open, opens the one pressed and is the
            # mouse's from then on. (With one open, the bar is not pressed.)
            if self.menu and self.menu.get("mouse"):
                self.leave_menu()
                return
            if self.front != "index":
                self.activate("index")
            self.open_menu(name, -1)
            self.menu["mouse"] = True
            return
        if kind == "entry":
            self.menu_command(MENU[name[0]][1][name[1]])
            return
        if self.menu:
            self.leave_menu()  # and the press goes on to what it is on
        if kind == "caption":
            self.activate(name)
        elif kind == "close" and name == "AboutBox":
            self.activate(name)
            self.hide_about()
        elif kind == "close":  # the battle window's: the game ends
            self.ended = True
        else:
            self.click_in_window(kind, name)

    def drop(self, selector):
        self.list, self.dropped_from = selector, self.chosen(selector)


class QtModel(Model):
    """The Qt program: a selector's list is a popup that takes the keyboard
    and the mouse while it is open, chooses only when told (Enter or a click
    on an item) and keeps the choice on Escape; a window is brought in front
    by a click on it, with the focus it had; the menu bar is used by the mouse."""

    LIST_KEYS = ["Up", "Down", "Home", "End", "Enter", "Escape", "F4", "Alt+Down"]
    UNPLAYED = {"F10": "the menu bar is walked by the mouse only here", "Alt": "the same as F10",
                "drag": "the driver's presses reach the toolkit, not a window manager that would move a window",
                "resize": "the battle window and the About box have fixed sizes: a player cannot resize them",
                "leave": "the driver runs the game in its own process, with no other application to "
                         "switch to and back"}

    def menu_state(self):
        return MENU[self.menu["hot"]][0] if self.menu else None

    def close_window(self):
        self.ended = True

    def hover(self, target):
        # The pointer on another top of the bar while a menu is open opens that one instead.
        if target[0] == "top" and self.menu and self.menu["open"] != target[1]:
            self.open_menu(target[1], -1)
        super().hover(target)

    def keys_now(self, keys):
        if self.menu:
            return []  # the menu's popup has the keyboard: it is used by the mouse here
        if self.list:
            # Enter in a list with no item lit chooses nothing and leaves it open.
            return [k for k in self.LIST_KEYS if k != "Enter" or self.hot >= 0]
        return [k for k in keys if k not in ("F10", "Alt")]

    def key(self, key):
        if self.list:
            self.list_key(key)
        elif key in ("F1", "F2", "Ctrl+X"):
            self.command(key)
        elif key in ("Tab", "Shift+Tab"):
            self.tab(key == "Shift+Tab")
        elif self.focus in SELECTORS:
            self.selector_key(key)
        elif self.focus in BUTTONS and key in ("Up", "Down", "Left", "Right", "Alt+Down"):
            # An arrow on a push button moves along the tab order, with Alt held too.
            self.tab(key in ("Up", "Left"))
        elif key in ("Enter", "Space") and self.focus in BUTTONS:
            self.click_button(self.focus)
        # Escape closes nothing, the About box included: it has no cancel button.

    def selector_key(self, key):
        name, last = self.focus, SELECTORS[self.focus] - 1
        at = self.chosen(name)
        if key == "Down":
            self.choose(name, min(last, at + 1))
        elif key == "Up" and at > 0:
            self.choose(name, at - 1)
        elif key in ("Home", "End"):
            self.choose(name, 0 if key == "Home" else last)
        elif key in ("Space", "F4", "Alt+Down"):
            self.list, self.hot = name, at

    def list_key(self, key):
        last = SELECTORS[self.list] - 1
        if key in ("Up", "Down", "Home", "End"):
            # With no item lit, the list still has a current item, unlit, which
            # the driver tells: a move that stays on it lights nothing, and with
            # none at all a move lights the first.
            at = self.hot if self.hot >= 0 else self.geometry.get("current", -1)
            if at < 0:
                self.hot = 0
                return
            to = {"Up": max(0, at - 1), "Down": min(last, at + 1), "Home": 0, "End": last}[key]
            if self.hot >= 0 or to != at:
                self.hot = to
        elif key == "Enter":
            self.choose(self.list, self.hot)
            self.list = None
        elif key in ("Escape", "F4", "Alt+Down"):
            self.list = None

    def click(self, target):
        kind, name = target[0], target[1]
        if kind == "item":
            self.choose(*name)
            self.list = None
            return
        if kind == "top":  # a press on the bar opens its menu, or closes the open one
            if self.menu:
                self.leave_menu()
                return
            if self.front != "index":
                self.activate("index")
            self.open_menu(name, -1)
            return
        if kind == "entry":
            self.menu_command(MENU[name[0]][1][name[1]])
            return
        self.click_in_window(kind, name)

    def drop(self, selector):
        self.list, self.hot = selector, self.chosen(selector)


def target_window(target):
    """The window a target is in, or None for a list's item or a menu's."""
    kind, name = target
    if kind == "static":
        return name[0]
    if kind == "control":
        return WINDOW_OF.get(name)
    return "AboutBox" if kind in ("caption", "close") else None


def window_targets(win, shown, over, aim=lambda control, rect: rect):
    """A window's targets from its controls as shown, [(control, rectangle)] in
    form order: each under the ones after it (a frame under what it holds)
    and under the rectangles `over` it; `aim` narrows where a control is aimed at."""
    found = []
    for n, (c, rect) in enumerate(shown):
        covered = over + [r for _, r in shown[n + 1:]]
        target = ("control", c["name"]) if c["name"] in WINDOW_OF else ("static", (win, c["name"]))
        found.append((target, aim(c, rect), covered))
    return found


class Dice:
    """Seeded actions, drawn from what the model knows is on the screen. An
    action is a dict with `kind` ("key", "click", "drag") and its details; a
    click names its target and the point chosen inside it."""

    KEYS = ["Tab", "Tab", "Tab", "Shift+Tab", "Up", "Down", "Left", "Right", "Home", "End", "Enter", "Enter",
            "Space", "Escape", "F1", "F2", "F4", "Alt+Down", "a", "Backspace", "Delete", "Ctrl+X"]
    PRESS = 0.5  # how often a click goes to "Ок!" where it can: players mostly fight
    BEHIND = 0.3  # how often a click may go to the window behind the one in front

    def __init__(self, seed, targets, keys=None, drags=False, turns=False, sizes=()):
        self.random = random.Random(seed)
        self.targets = targets  # targets(model) -> [(target, rectangle, rectangles in front of it)]
        self.keys = keys or self.KEYS
        self.drags = drags  # the About box is dragged by its caption
        self.turns = turns  # a phone: it turns, and a finger pans the page from a label or a frame
        self.sizes = sizes  # the sizes a desktop's window is resized to
        self.last_click = None

    def point(self, rect, covered, clear=3):
        """A point inside the rectangle, a little off its edges, that nothing in
        front covers or comes within `clear` px of (a finger's touch is an
        area), and not where the last click was: the player never double-clicks."""
        x, y, w, h = rect
        near = self.last_click
        for _ in range(12):
            # Whole pixels, as hit testing takes them, and clear of a control's
            # edges: a click on an edit box's sunken border gives it no focus.
            px = round(x + 3 + self.random.random() * max(0, w - 6))
            py = round(y + 3 + self.random.random() * max(0, h - 6))
            if inside(rect, (px - 3, py - 3)) and inside(rect, (px + 3, py + 3)) and \
                    not any(inside((r[0] - clear, r[1] - clear, r[2] + 2 * clear, r[3] + 2 * clear), (px, py))
                            for r in covered) and \
                    not (near and abs(px - near[0]) <= 8 and abs(py - near[1]) <= 8):
                self.last_click = (px, py)
                return px, py
        return None

    def action(self, model):
        roll = self.random.random()
        if self.turns and roll >= 0.985:
            return {"kind": "rotate"}
        if self.sizes and roll >= 0.99 and "resize" not in model.UNPLAYED:
            return {"kind": "resize", "size": self.random.choice([s for s in self.sizes if s != model.viewport])}
        if roll >= 0.997 and "close" not in model.UNPLAYED:
            return {"kind": "close"}
        if roll < 0.01 and "leave" not in model.UNPLAYED:
            return {"kind": "leave"}
        keys = model.keys_now(self.keys)
        if (roll < 0.45 or not model.clicks_now()) and keys:
            return {"kind": "key", "key": self.random.choice(keys)}
        reachable = self.targets(model)
        # Mostly the window in front: a player works in it.
        if self.random.random() >= self.BEHIND:
            front = [t for t in reachable if target_window(t[0]) in (model.front, None)]
            reachable = front or reachable
        if self.turns and roll < 0.5 and model.front == "index" and not model.list and not model.menu:
            frames = [t for t in reachable if t[0][0] == "static" and t[0][1][0] == "index"]
            while frames:
                target, rect, covered = self.random.choice(frames)
                # Well clear of the controls, which a finger near them would reach.
                at = self.point(rect, covered + [r for t, r, _ in reachable if t[0] != "static"], clear=16)
                if at:
                    # Up or down, the finger staying on the screen.
                    to = min(max(5, at[1] + self.random.choice([-1, 1]) * self.random.randint(80, 300)),
                             model.viewport[1] - 5)
                    return {"kind": "swipe", "target": target, "at": at, "by": (0, to - at[1])}
                frames = [f for f in frames if f[0] != target]
        # A finger's tap near a control goes to the control (the browser's touch
        # adjustment), so taps aim at what takes them, never at labels and frames.
        if model.touch:
            reachable = [t for t in reachable if t[0][0] != "static"]
        # The pointer comes to rest over an open list's item or a menu without a press.
        if roll < 0.6 and not model.touch and "hover" not in model.UNPLAYED and (model.list or model.menu):
            rests = [t for t in reachable if t[0][0] in ("item", "entry", "top") and
                     f"hover {t[0][0]}" not in model.UNPLAYED]
            while rests:
                target, rect, covered = self.random.choice(rests)
                at = self.point(rect, covered)
                if at:
                    return {"kind": "hover", "target": target, "at": at}
                rests = [r for r in rests if r[0] != target]
        if self.drags and model.about and model.draggable() and roll < 0.5:
            for target, rect, covered in reachable:
                if target == ("caption", "AboutBox"):
                    at = self.point(rect, covered)
                    if at:
                        by = model.drag_room(at, (self.random.randint(-400, 400), self.random.randint(-300, 300)))
                        if by != (0, 0):
                            return {"kind": "drag", "target": target, "at": at, "by": by}
        # What is open over the windows is mostly used, or else "Ок!" is pressed.
        reachable = [t for t in reachable if f"click {t[0][0]}" not in model.UNPLAYED]
        popup = [t for t in reachable if t[0][0] in ("item", "entry")]
        press = popup if popup else [t for t in reachable if t[0] == ("control", "Ok")]
        while reachable:
            if press and self.random.random() < (0.5 if popup else self.PRESS):
                target, rect, covered = press.pop(self.random.randrange(len(press)))
            else:
                target, rect, covered = self.random.choice(reachable)
            at = self.point(rect, covered)
            if at:
                return {"kind": "tap" if model.touch else "click", "target": target, "at": at}
            reachable = [r for r in reachable if r[0] != target]
        return {"kind": "key", "key": "Tab"}


def cue_durations(sounds, cue_files):
    """Each cue's length in seconds, from its WAV file in the folder `sounds`."""
    durations = {}
    for cue, file in cue_files.items():
        with wave.open(str(Path(sounds) / file)) as w:
            durations[cue] = w.getnframes() / w.getframerate()
    return durations


class CueClock:
    """A cue asked for starts unless it still sounds, and then goes on. A
    state's `cues` are the starts since the last one, (cue, time), and its
    `time` the front end's clock when read: the request came between two reads.
    `slack` is how long after its length a cue may still be taken to sound."""

    def __init__(self, durations, slack=0.0):
        self.durations, self.slack = durations, slack
        self.ends = {}
        self.before = 0.0
        self.started = 0

    def restart(self):
        """The program started again: nothing sounds, on a clock of its own."""
        self.ends, self.before = {}, 0.0

    def check(self, model, shown):
        starts = list(shown.get("cues", []))
        for cue in model.cues:
            ends = self.ends.get(cue, float("-inf"))
            if starts and starts[0][0] == cue:
                at = starts.pop(0)[1]
                if at < ends - 1e-6:
                    return f"{cue} started again at {at:.3f} while it sounded until {ends:.3f}"
                self.ends[cue] = at + self.durations[cue]
                self.started += 1
            elif ends + self.slack <= self.before:
                return f"{cue} was asked for, had played out by {self.before:.3f}, and did not start"
        self.before = shown.get("time", self.before)
        if starts:
            return f"cues {starts} started that the game did not ask for"
        return None


def replay_command(words, env=("PYTHONPATH",)):
    """How to run this player again as it was started, up to an action: its
    interpreter, script and environment, `words` after the script, then
    `--until N`."""
    prefix = [f"{name}={os.environ[name]}" for name in env if os.environ.get(name)]
    return lambda n: " ".join(prefix + [sys.executable, sys.argv[0], *map(str, words), "--until", str(n)])


def action_line(action):
    """An action as a driver of a program reads it, a line: "key NAME" or
    "click X Y" in whole pixels of the screen."""
    if action["kind"] == "key":
        return f"key {action['key']}"
    if action["kind"] == "hover":
        return "hover %d %d" % tuple(round(v) for v in action["at"])
    if action["kind"] == "close":
        return "close"
    return "click %d %d" % tuple(round(v) for v in action["at"])


def describe(action):
    if action["kind"] == "key":
        return action["key"]
    if action["kind"] in ("rotate", "close", "leave"):
        return action["kind"]
    if action["kind"] == "resize":
        return "resize to %dx%d" % tuple(action["size"])
    target = action["target"]
    name = target[1] if not isinstance(target[1], tuple) else "%s[%s]" % target[1]
    text = f"{action['kind']} {target[0]} {name} at {action['at'][0]:g},{action['at'][1]:g}"
    if action["kind"] in ("drag", "swipe"):
        text += " by %d,%d" % tuple(action["by"])
    return text


def compare(expected, shown, tolerance=1.5):
    """The first difference, in words, or None."""
    if "fields" not in shown:
        return f"the program shows {shown.get('ended') and 'that it ended' or shown}, not its windows"
    for name, text in expected["fields"].items():
        if shown["fields"].get(name) != text:
            return f"{name} shows {shown['fields'].get(name)!r}, not {text!r}"
    for key, value in expected.items():
        if key == "fields":
            continue
        seen = shown.get(key)
        if key == "starts":
            scrolled = [name for name in value if name in shown.get("scrolled", [])]
            if scrolled:
                return f"{', '.join(scrolled)} written anew but not showing the text's beginning"
            continue
        if key == "default" and seen is not None:
            seen = sorted(seen)
        if key == "about_at" and value is not None and seen is not None:
            if abs(seen[0] - value[0]) > tolerance or abs(seen[1] - value[1]) > tolerance:
                return f"the About box is at {seen[0]:g},{seen[1]:g}, not {value[0]:g},{value[1]:g}"
            continue
        if seen != value:
            return f"{key} is {seen!r}, not {value!r}"
    return None


def settled(expected, shown):
    """Whether the state needs no more waiting: it agrees with the model, or
    differs in more than the window in front and the focus, which are all a
    window manager's late answer can change."""
    if compare(expected, shown) is None:
        return True
    return compare(expected, {**shown, "front": expected["front"], "focus": expected["focus"]}) is not None


def act(model, action):
    if "at" in action:
        at, by = action["at"], action.get("by", (0, 0))
        model.pointer = (at[0] + by[0], at[1] + by[1])
    if action["kind"] == "key":
        model.key(action["key"])
    elif action["kind"] == "drag":
        model.drag(action["by"])
    elif action["kind"] == "rotate":
        model.rotate()
    elif action["kind"] == "resize":
        model.resize(action["size"])
    elif action["kind"] == "swipe":
        model.swipe()
    elif action["kind"] == "hover":
        model.hover(action["target"])
    elif action["kind"] == "close":
        model.close_window()
    elif action["kind"] == "leave":
        model.leave()
    else:
        model.click(action["target"])


def situation(model, duel=True):
    """The state a model distinguishes, in a few words: the window in front,
    an open list or menu, the pane shown, and whether the duel is decided
    (unless `duel` is false)."""
    words = [model.front]
    if model.list:
        words.append("list open")
    if model.menu:
        words.append("menu open")
    if model.about and model.front == "AboutBox":
        words.append("all panes" if len(model.panes) > 1 else model.panes[0] + " shown")
    if duel and model.duel.decided():
        words.append("decided")
    return ", ".join(words)


def action_kind(action):
    """What kind of action it was: the key, or what was clicked (a selector,
    a button, a field, a pane, a list's item, a label or frame), a drag, a turn."""
    if action["kind"] == "key":
        return action["key"]
    if "target" not in action:
        return action["kind"]
    kind, name = action["target"][0], action["target"][1]
    if kind == "control":
        what = "selector" if name in SELECTORS else "button" if name in BUTTONS else \
            "pane" if name in PANES else "field"
    else:
        what = {"static": "label or frame"}.get(kind, kind)
    return f"{action['kind']} {what}"


SHORTCUTS = ("F1", "F2", "Ctrl+X")


def transition(before, action, after):
    """(situation, kind of action, situation after). The duel's state counts
    only where the duel is played, in the battle window, and where a shortcut
    is pressed: the game's commands answer it whichever window is in front.
    One that ends the game names only the window it ended from."""
    shortcut = action["kind"] == "key" and action["key"] in SHORTCUTS
    where = lambda m: situation(m, duel=m.front == "index")
    if after.ended:
        decided = ", decided" if shortcut and before.duel.decided() else ""
        return before.front + decided, action_kind(action), "ended"
    return situation(before) if shortcut else where(before), action_kind(action), where(after)


def transition_name(transition):
    before, kind, after = transition
    return f"{kind} in {before} -> {after}"


def _explored_key(model):
    return (situation(model), model.front, model.focus, model.list, model.hot if model.list else None,
            repr(model.menu_state()), tuple(model.panes), model.about, model.strike >= 0, model.guard >= 0,
            model.touch and model.viewport[0] > model.viewport[1])  # a phone turned on its side


def layout_known(model):
    """The parts of the layout the driver has said where they are, at each size of the screen."""
    return {(screen, k) for screen, g in model.layouts.items() for k in g if g[k]} | \
        {(screen, k, name) for screen, g in model.layouts.items() for k in g if isinstance(g[k], dict) for name in g[k]}


def aim(action):
    """What an action does, short of where a click lands or how far a drag
    goes: two with one aim lead from a state the model tells apart to the same
    state, or near enough."""
    target = action.get("target")
    return action["kind"], action.get("key"), target


class Map:
    """The states the model tells apart, explored breadth first from its
    start and from a duel one press from decided, with the actions the dice
    draw in each and where they lead: the transitions (situation, kind of
    action, situation after) the model can reach, and the way to those not yet
    played. The dice are asked `samples` times in each state, with a random of
    their own; an action that ends the game leads to the start again, as the
    run starts the program again."""

    def __init__(self, first, dice, samples=300, limit=4000, played=()):
        dice = copy.copy(dice)
        dice.random = random.Random(1)
        targets = dice.targets
        near = copy.deepcopy(first)
        near.choose("udar", 0)
        near.choose("zahist", 1)
        while True:
            trial = copy.deepcopy(near)
            trial.press()
            if trial.duel.decided():
                break
            near = trial
        near.cues = []
        self.start = _explored_key(first)
        self.ways = {}  # state: {aim: (an action with it, its transition, the state after)}
        queue = [first, near]
        seen = {_explored_key(m) for m in queue}
        while queue and len(seen) < limit:
            model = queue.pop(0)
            ways = self.ways.setdefault(_explored_key(model), {})
            # Nothing to aim at on a screen the run has not seen laid out (a
            # phone turned before the run turned it); the same for every draw in the state.
            shown = targets(model) if model.geometry else []
            dice.targets = lambda _: shown
            idle = 0
            for _ in range(samples):
                action = dice.action(model)
                if aim(action) in ways:
                    idle += 1
                    if idle > samples // 3:
                        break
                    continue
                idle = 0
                trial = copy.deepcopy(model)
                act(trial, action)
                trial.learn({})  # where the model places what it opened, from the layout it knows
                trial.cues = []
                after = self.start if trial.ended else _explored_key(trial)
                ways[aim(action)] = (action, transition(model, action, trial), after)
                if after not in seen:
                    seen.add(after)
                    queue.append(trial)
        self.back = {}  # state: the states one action before it
        self.where = {}  # transition: the (state, aim) that play it
        for state, ways in self.ways.items():
            for a, (_, t, after) in ways.items():
                self.back.setdefault(after, set()).add(state)
                self.where.setdefault(t, []).append((state, a))
        self.transitions = set(self.where)
        self.played = self.transitions & set(played)
        # (state, aim) out of reach as things lie now (a box dragged over its
        # target, say), until the layout changes
        self.blocked = set()
        self.aiming = False  # whether the run aims at a transition not played
        self.aimed = 0  # for how many actions it has
        self.stalls = 0  # its steps in a row that came no nearer
        self._measure()

    def play(self, transition_played):
        """A transition played; the ways to those left are found again when it was new."""
        if transition_played in self.transitions and transition_played not in self.played:
            self.played.add(transition_played)
            self.aiming = False
            self._measure()

    def block(self, model, aims):
        """Those aims of the model's state are out of reach for now: the way
        goes around them."""
        self.blocked |= {(_explored_key(model), a) for a in aims}
        self._measure()

    def unblock(self):
        """The layout has changed: what was out of reach may not be."""
        if self.blocked:
            self.blocked.clear()
            self._measure()

    def _measure(self):
        """How many actions each state is from a transition not yet played."""
        self.steps = {}
        unplayed = self.transitions - self.played
        # A kind of action never played yet is aimed at first: a run of
        # EVERY_KIND actions plays each, whatever its seed.
        kinds = {k for _, k, _ in self.played}
        unplayed = {t for t in unplayed if t[1] not in kinds} or unplayed
        edge = list({s for t in unplayed for s, a in self.where[t] if (s, a) not in self.blocked})
        for state in edge:
            self.steps[state] = 0
        while edge:
            ahead = []
            for state in edge:
                for before in self.back.get(state, ()):
                    if before not in self.steps:
                        self.steps[before] = self.steps[state] + 1
                        ahead.append(before)
            edge = ahead

    def distance(self, model):
        """How many actions the model's state is from a transition not yet played."""
        return self.steps.get(_explored_key(model), math.inf)

    def ways_on(self, model):
        """The actions of the model's state, nearest the transitions left first,
        with those that play one first of all; none when nothing left is reachable."""
        state = _explored_key(model)
        if state not in self.steps:
            return []
        scored = []
        for a, (action, t, after) in self.ways.get(state, {}).items():
            if (state, a) in self.blocked:
                continue
            if t not in self.played:
                scored.append((0, action))
            elif self.steps.get(after, math.inf) < math.inf:
                scored.append((self.steps[after] + 1, action))
        scored.sort(key=lambda s: s[0])
        return [action for _, action in scored]


def unplayed_kinds(missing, reached):
    """The kinds of action of the transitions missing that no transition played has."""
    return sorted({k for _, k, _ in missing} - {k for _, k, _ in reached})


def unreached_report(missing, reached):
    kinds = unplayed_kinds(missing, reached)
    lines = [f"random player: {len(missing)} transitions the model can reach were not played "
             f"({len(reached)} were)" + (":" if missing else "")]
    lines += ["  " + transition_name(t) for t in missing]
    if kinds:
        lines.append("random player: kinds of action never played: " + ", ".join(kinds))
    return "\n".join(lines)


def unplayable_report(model):
    lines = [f"  not read here: {key}: {why}" for key, why in model.UNREAD.items()]
    lines += [f"  not played here: {kind}: {why}" for kind, why in model.UNPLAYED.items()]
    return "random player: what this front end's driver cannot do:\n" + "\n".join(lines) if lines else \
        "random player: this front end's driver reads every state and plays every action"


def coverage_report(counts):
    """How often each kind of action was played in each situation, a line a situation."""
    lines = []
    for where in sorted({w for w, _ in counts}):
        kinds = sorted(((n, k) for (w, k), n in counts.items() if w == where), reverse=True)
        lines.append(f"  {where}: " + ", ".join(f"{k} {n}" for n, k in kinds))
    return "\n".join(lines)


# A run this long plays every kind of action the model can reach at least once.
EVERY_KIND = 1000
# How often the dice draw three actions and the one whose transition has been
# played least is played: rare transitions of a state come sooner.
STEER = 0.3
# How often the run starts aiming at a transition it has not played, and then
# how often each action is the next step on the shortest way there; the
# others are drawn at random, again where they would lead farther away. It
# aims until it plays a new transition, or for AIM_FOR actions at most: one
# behind a restart or a whole duel deep comes too, and the run stays random.
GUIDE = 0.05
KEEP_AIMING = 0.9
AIM_FOR = 400
# A step on the way that neither comes nearer nor changes the duel is a stall:
# the map, which tells fewer states apart than the model, promised more than
# the step gave. After this many in a row the run stops aiming.
STALLS = 20


def steered(model, dice, reached, ways=None):
    """An action drawn for the model and the model after it; while the run
    aims, one that leads farther from where it aims is drawn again, twice at most."""
    for _ in range(3):
        best = None
        for _ in range(3 if dice.random.random() < STEER else 1):
            action = dice.action(model)
            trial = copy.deepcopy(model)
            act(trial, action)
            times = reached.get(transition(model, action, trial), 0)
            if best is None or times < best[0]:
                best = (times, action, trial)
        if not (ways and ways.aiming) or ways.distance(best[2]) <= ways.distance(model):
            break
    return best[1], best[2]


def guided(model, dice, ways):
    """The first step toward a transition not yet played, aimed anew at where
    its target is now, and the model after it; None when there is none to take."""
    if ways.aiming:
        ways.aimed += 1
        if ways.aimed > AIM_FOR:
            ways.aiming = False
    elif dice.random.random() < GUIDE:
        ways.aiming, ways.aimed, ways.stalls = True, 0, 0
    if not ways.aiming or dice.random.random() >= KEEP_AIMING:
        return None
    targets = None
    for _ in range(3):
        # A way whose target is out of reach now is gone around, and the
        # ways are ranked again without it.
        unreached = []
        for way in ways.ways_on(model):
            action = dict(way)
            if "at" in action:
                if action["kind"] == "swipe":
                    continue
                targets = targets if targets is not None else {t: (r, c) for t, r, c in dice.targets(model)}
                action["at"] = dice.point(*targets[action["target"]]) if action["target"] in targets else None
                if not action["at"]:
                    unreached.append(aim(way))
                    continue
                if action["kind"] == "drag":
                    # The way's drag was drawn where the box was then: it goes
                    # as far as there is room for from where the box is now.
                    action["by"] = model.drag_room(action["at"], action["by"])
                    if action["by"] == (0, 0):
                        unreached.append(aim(way))
                        continue
            elif action["kind"] == "key" and action["key"] not in model.keys_now(dice.keys):
                continue
            if unreached:
                break
            trial = copy.deepcopy(model)
            act(trial, action)
            nearer = ways.distance(trial) < ways.distance(model) or trial.duel.f != model.duel.f
            ways.stalls = 0 if nearer else ways.stalls + 1
            if ways.stalls > STALLS:
                ways.aiming = False
            return action, trial
        if not unreached:
            break
        ways.block(model, unreached)
    ways.aiming = False
    return None


def play(driver, model, dice, actions, seed, replay, clock=None, until=None, out=print, long_run=None):
    """Plays `actions` actions, or the first `until` of them; raises Mismatch
    naming the first difference and the command that replays the run up to it. `clock`
    (a CueClock) checks the cues the front end started against those the model
    asked for. A run of `long_run` actions or more fails when it
    leaves a transition the model can reach unplayed."""
    out(f"random player: seed {seed}, {actions} actions")
    shown = driver.start()
    model.learn(shown.get("geometry", {}))
    wrong = compare(model.expected(), shown)
    if wrong:
        raise Mismatch(f"seed {seed}, at the start: {wrong}\n  expected {model.expected()}\n  shown    {shown}")
    first = copy.deepcopy(model)
    # The map of what the model can reach is drawn once the run has seen most
    # of the layout, and again whenever it sees more.
    ways, known = None, None
    history = []
    counts = {}  # (situation, kind of action): times played
    reached = {}  # (situation, kind of action, situation after): times played
    restarts = 0
    restarting = hasattr(driver, "restart")
    for step in range(min(actions, until or actions)):
        # The run's last action is Ctrl+X, with Escape first where a dropped
        # list would keep the shortcut from working. One that ends the game
        # earlier ("Вихід", the close box) is played now and then where the
        # driver can start the program again, so that duels still get decided,
        # and drawn again where it cannot.
        if step == actions // 10:
            ways, known = Map(first, dice, played=reached), layout_known(model)
        for _ in range(50):
            aimed = guided(model, dice, ways) if ways and step < actions - 1 else None
            if aimed:
                action, trial = aimed
                break
            if step < actions - 1:
                action, trial = steered(model, dice, reached, ways)
            else:
                action = {"kind": "key", "key": "Ctrl+X"}
                trial = copy.deepcopy(model)
                act(trial, action)
            if step == actions - 1 and not trial.ended:
                action = {"kind": "key", "key": "Escape"}
                actions += 1
                trial = copy.deepcopy(model)
                act(trial, action)
            # A new game mostly once the duel is decided, so that duels get
            # there, and not at once, so that a decided duel is played with too.
            # From the About box it is rarer anyway, and played as often as
            # there, so that the shortcut meets each window in every state.
            keep = 0.5 if model.duel.decided() or model.front != "index" else 0.85
            if trial.new_games > model.new_games and dice.random.random() < keep:
                continue
            if not trial.ended or step == actions - 1 or (restarting and dice.random.random() < 0.1):
                break
        trial.changed = [n for n in FIELDS if trial.duel.f[n] != model.duel.f[n]]
        where = (situation(model), action_kind(action))
        counts[where] = counts.get(where, 0) + 1
        played = transition(model, action, trial)
        reached[played] = reached.get(played, 0) + 1
        if ways:
            ways.play(played)
            # What is out of reach may come in reach when things move or the program starts again.
            if action["kind"] in ("drag", "resize", "rotate") or trial.ended:
                ways.unblock()
        model = trial
        history.append(f"{step}: {describe(action)}")
        del history[:-8]
        try:
            shown = driver.do(action)
        except Mismatch as failure:  # the driver could not do it, or the front end did not answer
            shown = {"driver": str(failure)}
            wrong = str(failure)
        else:
            if hasattr(driver, "settle") and not model.ended:
                shown = driver.settle(shown, lambda s: settled(model.expected(), s))
            model.learn(shown.get("geometry", {}))
            wrong = None
            if ways and layout_known(model) > known:
                # What the run has seen of the layout lets it reach more: the
                # map is drawn again, with what it has played so far.
                known = layout_known(model)
                ways = Map(first, dice, played=reached)
        if wrong:
            pass
        elif model.ended:
            wrong = driver.check_ended(shown)
        elif "ended" in shown:
            wrong = f"the game ended: {shown['ended']}"
        else:
            wrong = compare(model.expected(), shown)
        if not wrong and clock:
            wrong = clock.check(model, shown)
        model.cues = []
        if not wrong and model.ended and step < actions - 1:
            # The program again, from its start; the model goes on from its own.
            try:
                shown = driver.restart()
            except Mismatch as failure:
                wrong = f"the program did not start again: {failure}"
            else:
                model = model.restarted()
                model.learn(shown.get("geometry", {}))
                if clock:
                    clock.restart()
                restarts += 1
                wrong = compare(model.expected(), shown)
        if (step + 1) % 10000 == 0 and step + 1 < actions:
            out(f"random player: {step + 1} actions so far, no mismatch")
        if wrong:
            raise Mismatch(f"seed {seed}, action {step}: {describe(action)}\n  {wrong}\n"
                           f"  expected {model.expected()}\n  shown    {shown}\n"
                           f"  last actions: {'; '.join(history)}\n"
                           f"  replay up to it: {replay(step + 1)}")
    out(f"random player: {step + 1} actions, {restarts} restarts, no mismatch; played, by situation:\n"
        + coverage_report(counts))
    if not ways or layout_known(model) > known:
        ways = Map(first, dice)
    missing = sorted(ways.transitions - set(reached))
    out(unreached_report(missing, reached))
    out(unplayable_report(model))
    unplayed = unplayed_kinds(missing, reached)
    if unplayed and step + 1 >= EVERY_KIND:
        raise Mismatch(f"seed {seed}: a run of {step + 1} actions never played " + ", ".join(unplayed))
    if long_run is not None and step + 1 >= long_run:
        if missing:
            raise Mismatch(f"seed {seed}: a long run of {step + 1} actions left {len(missing)} reachable "
                           f"transitions unplayed: " + "; ".join(transition_name(t) for t in missing))


def verdict(run):
    """A player's exit status: `run(stack)` opens what it plays with on an
    ExitStack, which closes it last first whatever happens, and plays; 0 when
    the run plays through, 1 with its mismatch printed."""
    with contextlib.ExitStack() as stack:
        try:
            run(stack)
        except Mismatch as mismatch:
            print(f"MISMATCH: {mismatch}")
            return 1
    return 0
