# SPDX-License-Identifier: MIT
"""The page's ways: a menu bar of its own, lists that choose as their
highlight moves, the About box a frame dragged inside the viewport."""

from .description import BUTTONS, DEFAULT, SELECTORS, WINDOW_OF
from .model import Model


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
        ok = DEFAULT["AboutBox"]
        other = self.front == "AboutBox" and self.focus in BUTTONS and self.focus != ok
        return [ok] if self.about and not other else []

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
    def current(self, selector):
        # An open list's keys move from its lit item.
        return self.hot if self.list else self.chosen(selector)

    def shortcut(self, handler):
        self.close_popups()
        super().shortcut(handler)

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

    def click_top(self, top):
        # A press on the bar opens its menu, or closes it when it is the one open.
        self.hover(("top", top))
        self.pointer_down("index")
        if self.menu and self.menu["open"] == top:
            self.leave_menu()
        else:
            self.open_menu(top, -1)

    def click_window(self, kind, name):
        win = name[0] if kind == "static" else WINDOW_OF.get(name, "AboutBox")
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
                self.drop(name)
            return
        self.list = None
        self.focus_on(name)
        if name in BUTTONS:
            self.click_button(name)

    def drag(self, by):
        self.click(("caption", "AboutBox"))
        self.about_at = self.keep_inside((self.about_at[0] + by[0], self.about_at[1] + by[1]))
