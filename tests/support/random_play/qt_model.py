# SPDX-License-Identifier: MIT
"""The Qt program's ways: a list is a popup that has the keyboard and the
mouse while it is open; the menu bar is used by the mouse."""

from .description import MENU, SELECTORS
from .model import Model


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

    STEPS = {"Down": 1, "Up": -1}
    DROPPERS = ("Space", "F4", "Alt+Down")
    BUTTON_ARROWS = ("Up", "Down", "Left", "Right", "Alt+Down")  # with Alt held too
    # Escape closes nothing, the About box included: it has no cancel button.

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

    def taken(self, key):
        # An open list's popup has the keyboard.
        if not self.list:
            return False
        self.list_key(key)
        return True

    def may_enter_menu(self):
        return False  # the menu bar is walked by the mouse only here

    def moved_to(self, selector, key, step):
        if key == "Up" and self.chosen(selector) <= 0:
            return None
        return super().moved_to(selector, key, step)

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
