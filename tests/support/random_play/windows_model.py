# SPDX-License-Identifier: MIT
"""The Windows program's ways: native lists, which hold the mouse while
dropped, and the system's own menus; the About box placed by the window manager."""

from .description import MENU, SELECTORS
from .geometry import inside
from .model import Model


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

    LIST_CLOSERS = ("Enter", "Escape", "F4", "Alt+Down")  # the choice stays as the arrows left it

    def taken(self, key):
        # The system's menu loop has the keyboard.
        if not self.menu:
            return False
        if key in ("F10", "Alt"):
            self.leave_menu()
        else:
            self.menu_key(key)
        return True

    def may_enter_menu(self):
        return self.focus not in SELECTORS  # a selector takes every system key (Wine's)

    def shortcut(self, handler):
        # No shortcut while a dropped list holds the mouse: the system
        # translates none under a capture.
        if not self.list:
            super().shortcut(handler)

    def moved_to(self, selector, key, step):
        # With nothing chosen, any move, End too, chooses the list's current
        # item: the first, or the one lit when a press elsewhere took its choice back.
        if self.chosen(selector) < 0:
            return self.caret.get(selector, 0)
        return super().moved_to(selector, key, step)

    def drop_by_key(self, selector):
        self.drop(selector)
        # The list comes down under a pointer resting there, as if it came to the item it is on.
        for i, r in enumerate(self.geometry.get(f"items_{selector}", [])):
            if self.pointer and inside(r, self.pointer):
                self.pointer_on_item(selector, i)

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

    def press_outside_list(self):
        # A dropped list holds the mouse: a press anywhere else only closes
        # it, and takes back what the keys chose in it (Escape keeps that).
        if not self.list:
            return False
        if self.dropped_from < 0 <= self.chosen(self.list):
            self.caret = {**self.caret, self.list: self.chosen(self.list)}
        self.choose(self.list, self.dropped_from)
        self.list = None
        return True

    # A press on the bar closes the menu loop the mouse started; the keys'
    # loop, with no menu open, opens the one pressed and is the mouse's from
    # then on (with one open, the bar is not pressed): the base's click_top.

    def click_window(self, kind, name):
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
