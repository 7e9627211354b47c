# SPDX-License-Identifier: MIT
"""What a player expects of the game's two windows, and an action played on
that expectation. The front ends' own ways are hooks their models override."""

import copy

import reference_duel

from .description import (BUTTONS, CHOOSES, DEFAULT, FIRST, GUARD, HANDLER_OF, MENU, MENU_COMMAND, PANE_OF, PANES,
                          SELECTORS, SHORTCUT, STRIKE, TABS, WINDOW_OF)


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
        self.last = {"index": FIRST["index"], "AboutBox": None}
        self.focus = FIRST["index"]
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
        state = {"fields": dict(self.duel.f), CHOOSES["strike"]: self.strike, CHOOSES["guard"]: self.guard,
                 "about": self.about,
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
            found.append(self.focus if self.front == "AboutBox" and self.focus in BUTTONS else DEFAULT["AboutBox"])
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

    # -- keys, as every front end takes them; the hooks below say how each differs
    STEPS = {"Down": 1, "Right": 1, "Up": -1, "Left": -1}  # a selector's moves
    LIST_CLOSERS = ("Enter", "Escape")  # the keys that close a selector's open list
    DROPPERS = ("F4", "Alt+Down")  # the keys that open or close it
    BUTTON_ARROWS = ()  # the arrows that move from a push button along the tab order

    def key(self, key):
        if self.taken(key):
            return
        if key in SHORTCUT:
            self.shortcut(SHORTCUT[key])
        elif key in ("F10", "Alt"):
            if self.menu:
                self.leave_menu()
            elif self.may_enter_menu():
                self.enter_menu()
        elif self.menu:
            self.menu_key("Down" if key == "Alt+Down" else key)
        elif key in ("Tab", "Shift+Tab"):
            self.tab(key == "Shift+Tab")
        elif self.focus in SELECTORS:
            self.selector_key(key)
        elif self.focus in BUTTONS and key in self.BUTTON_ARROWS:
            self.tab(key in ("Up", "Left"))
        elif key in ("Enter", "Space") and self.focus in BUTTONS:
            self.click_button(self.focus)
        elif key == "Enter" and self.front == "AboutBox" and self.focus not in PANES:
            self.click_button(DEFAULT["AboutBox"])  # Enter presses the default button

    def taken(self, key):
        """Whether something open over the windows takes the key first."""
        return False

    def shortcut(self, handler):
        self.run(handler)

    def may_enter_menu(self):
        """Whether F10 and Alt walk into the menu bar now."""
        return self.front == "index"

    def selector_key(self, key):
        name = self.focus
        step = self.STEPS.get(key)
        if step is not None or key in ("Home", "End"):
            to = self.moved_to(name, key, step)
            if to is not None:
                self.choose(name, to)
        elif self.list and key in self.LIST_CLOSERS:
            self.list = None
        elif key in self.DROPPERS:
            self.drop_by_key(name)

    def current(self, selector):
        """The item a selector's keys move from."""
        return self.chosen(selector)

    def moved_to(self, selector, key, step):
        """The item a move, Home or End chooses, or None."""
        last = SELECTORS[selector] - 1
        if key in ("Home", "End"):
            return 0 if key == "Home" else last
        at = self.current(selector)
        return 0 if at < 0 else min(last, max(0, at + step))

    def drop_by_key(self, selector):
        if self.list:
            self.list = None
        else:
            self.drop(selector)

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
        self.run(MENU_COMMAND[entry])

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

    # -- the game's commands, by the handler names the forms give them
    def run(self, handler):
        {"OkClick": self.press, "new_gameClick": self.new_game, "N2Click": self.end,
         "N4Click": self.show_about, "OKButtonClick": self.hide_about}[handler]()

    def new_game(self):
        self.cues += self.duel.new_game()
        self.new_games += 1

    def end(self):
        self.ended = True

    def press(self):
        strike = STRIKE[self.strike] if self.strike >= 0 else ""
        guard = GUARD[self.guard] if self.guard >= 0 else ""
        self.cues += self.duel.press(strike, guard)

    def choose(self, selector, index):
        if selector == CHOOSES["strike"]:
            self.strike = index
        else:
            self.guard = index
        self.hot = index

    def chosen(self, selector):
        return self.strike if selector == CHOOSES["strike"] else self.guard

    # -- the pointer; the hooks below say how each front end differs
    def click(self, target):
        """A press and release on a target the model chose a point of."""
        kind, name = target[0], target[1]
        if kind == "item":
            self.choose(*name)
            self.list = None
        elif self.press_outside_list():
            return
        elif kind == "top":
            self.click_top(name)
        elif kind == "entry":
            self.menu_command(MENU[name[0]][1][name[1]])
        else:
            self.click_window(kind, name)

    def press_outside_list(self):
        """Whether an open list takes a press anywhere but on its items."""
        return False

    def click_top(self, top):
        """A press on the menu bar: it closes the menu the mouse opened, or
        opens the one pressed, the battle window in front."""
        if self.menu and self.menu.get("mouse"):
            self.leave_menu()
            return
        if self.front != "index":
            self.activate("index")
        self.open_menu(top, -1)
        self.menu["mouse"] = True

    def click_window(self, kind, name):
        self.click_in_window(kind, name)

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
        """A click on a selector opens its list, lit where it has chosen."""
        self.list, self.hot = selector, self.chosen(selector)

    def click_button(self, name):
        if name in PANE_OF:
            self.panes = [PANE_OF[name]]
        else:
            self.run(HANDLER_OF[name])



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

