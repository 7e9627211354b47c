# SPDX-License-Identifier: MIT
"""The three browser engines a player has, behind one set of verbs, each
through its own real input:

- Chromium (Blink): headless, through ChromeDriver and the DevTools protocol,
  which emulates any viewport, pixel ratio and touch screen.
- WebKitGTK: WebKitWebDriver driving its MiniBrowser in a window on the test's
  X display. Its driver sends a finger's actions as the mouse's and keeps the
  window at least MIN_WIDTH wide, and the window has one pixel ratio.
- Firefox (Gecko): in a kiosk window on the test's X display, over WebDriver
  BiDi. BiDi's key actions reach the page without a key's default action
  (Enter on a button clicks nothing), so keys are the X server's own key
  presses (xdotool), and the driver waits until the page has seen them come
  up. Its pointer is coarse or fine from its start, by preference.

A verb an engine cannot do raises Unsupported with the reason, for the test
to say what it leaves unchecked."""

import base64
import subprocess
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import NoSuchWindowException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.webkitgtk.service import Service as WebKitService

import bidi
from browser import Browser
from desktop import wait_for

ENGINES = ("chromium", "webkit", "firefox")
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class Unsupported(Exception):
    pass


def chords(keys):
    """Keys as (modifiers, key): a tuple is a chord of its modifier and key."""
    return [((k[0],), k[1]) if isinstance(k, tuple) else ((), k) for k in keys]


class Engine:
    name = ""
    touch = False  # a finger's actions reach the page as touch, on a coarse pointer
    pans = True  # a finger's swipe scrolls what it is on, as the browser's own panning does
    display = False  # needs the test desktop's X display

    def viewport(self, width, height, ratio=1, touch=False):
        raise NotImplementedError

    def size(self):
        return tuple(self.js("return [innerWidth, innerHeight]"))


class SeleniumEngine(Engine):
    """What WebDriver classic does alike in ChromeDriver and WebKitWebDriver."""

    def open(self, url):
        self.d.get(url)

    def reload(self):
        self.d.refresh()

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def keys(self, *keys):
        chain = ActionChains(self.d)
        for mods, key in chords(keys):
            for m in mods:
                chain.key_down(m)
            chain.send_keys(key) if key not in (Keys.ALT, Keys.SHIFT, Keys.CONTROL) \
                else chain.key_down(key).key_up(key)
            for m in reversed(mods):
                chain.key_up(m)
        try:
            chain.perform()
        except NoSuchWindowException:
            pass  # the keys closed the page's window, as Ctrl+X does one the page opened

    def hold(self, key, seconds):
        ActionChains(self.d).key_down(key).pause(seconds).key_up(key).perform()

    def _pointer(self, kind):
        # Moves at once: Selenium's own take a quarter of a second each.
        actions = ActionBuilder(self.d, mouse=PointerInput(kind, kind), duration=0)
        return actions, actions.pointer_action

    def click_at(self, x, y, rest=None):
        """A click; the pointer left at `rest` after it, in the same round trip."""
        actions, pointer = self._pointer(interaction.POINTER_MOUSE)
        pointer.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        if rest:
            pointer.move_to_location(int(rest[0]), int(rest[1]))
        actions.perform()

    def hover_at(self, x, y, rest):
        """The pointer moved there, then to `rest`, with nothing pressed."""
        actions, pointer = self._pointer(interaction.POINTER_MOUSE)
        pointer.move_to_location(int(x), int(y)).move_to_location(int(rest[0]), int(rest[1]))
        actions.perform()

    def tap_at(self, x, y):
        actions, pointer = self._pointer(interaction.POINTER_TOUCH)
        pointer.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        actions.perform()

    def drag(self, x, y, dx, dy, rest=None):
        actions, pointer = self._pointer(interaction.POINTER_MOUSE)
        pointer.move_to_location(int(x), int(y)).pointer_down()
        pointer.move_to_location(int(x + dx), int(y + dy)).pointer_up()
        if rest:
            pointer.move_to_location(int(rest[0]), int(rest[1]))
        actions.perform()

    def swipe(self, x, y0, y1):
        actions, pointer = self._pointer(interaction.POINTER_TOUCH)
        pointer.move_to_location(int(x), int(y0)).pointer_down()
        pointer.move_to_location(int(x), int(y1)).pause(0.3)
        pointer.pointer_up()
        actions.perform()

    def screenshot(self, path):
        self.d.save_screenshot(str(path))

    def tops(self):
        return list(self.d.window_handles)

    def switch_to(self, top):
        self.d.switch_to.window(top)

    def current(self):
        return self.d.current_window_handle

    def open_window(self, url, name):
        self.js("window.open(arguments[0], arguments[1])", url, name)


class Chromium(SeleniumEngine):
    name = "chromium"
    touch = True

    def __init__(self, env, width=1280, height=800, mobile=None):
        self.browser = Browser(env, width, height, mobile=mobile)
        self.d = self.browser.driver

    def cdp(self, command, params=None):
        return self.d.execute_cdp_cmd(command, params or {})

    def viewport(self, width, height, ratio=1, touch=False):
        """A touch screen's viewport as a rotation makes it, or a desktop's with a mouse."""
        angle = 0 if height >= width else 90
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch,
            "screenOrientation": {"type": "portraitPrimary" if angle == 0 else "landscapePrimary", "angle": angle}})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def close(self):
        self.browser.close()


class WebKit(SeleniumEngine):
    name = "webkit"
    display = True
    MIN_WIDTH = 447  # the narrowest its driver makes the window

    def __init__(self, env, width=1280, height=800):
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # Painted by Skia on the CPU. Its GPU painters are GL contexts of their
        # own beside the compositor's, and this Mesa's software GL (llvmpipe)
        # crashes the web process now and then as one context asks whether
        # another's scenes use a texture; with the compositor's context alone
        # it has no other to ask.
        env = dict(env, WEBKIT_SKIA_ENABLE_CPU_RENDERING="1")
        self.service = WebKitService(WEBKIT_DRIVER, env=env)
        self.service.start()
        try:
            self.d = webdriver.Remote(command_executor=self.service.service_url, options=options)
        except BaseException:
            self.service.stop()
            raise
        self.viewport(width, height)

    def viewport(self, width, height, ratio=1, touch=False):
        if touch:
            raise Unsupported("WebKitGTK's driver has no touch screen: it sends a finger's actions as the mouse's")
        if ratio != 1:
            raise Unsupported("WebKitGTK's window has the display's one pixel ratio")
        if width < self.MIN_WIDTH:
            raise Unsupported(f"WebKitGTK's driver keeps its window at least {self.MIN_WIDTH} px wide")
        # The window's own bars are what it has over its viewport.
        rect = self.d.get_window_rect()
        inner = self.size()
        self.d.set_window_rect(0, 0, width + rect["width"] - inner[0], height + rect["height"] - inner[1])
        wait_for(lambda: self.size() == (width, height), timeout=20, what=f"WebKit's viewport at {width}×{height}")

    def open_window(self, url, name):
        # WebKit opens a window for a press only: one on the page's empty far corner.
        self.js("addEventListener('click', () => open(arguments[0], arguments[1]), {once: true, capture: true})",
                url, name)
        width, height = self.size()
        self.click_at(width - 2, height - 2)

    def tap_at(self, x, y):
        raise Unsupported("WebKitGTK's driver sends a finger's actions as the mouse's")

    swipe = tap_at

    def close(self):
        try:
            self.d.quit()
        finally:
            self.service.stop()


# Selenium's key values as the X server's keysyms.
X_KEYS = {Keys.F1: "F1", Keys.F2: "F2", Keys.F10: "F10", Keys.TAB: "Tab", Keys.ENTER: "Return",
          Keys.RETURN: "Return", Keys.ESCAPE: "Escape", Keys.SPACE: "space", Keys.ARROW_UP: "Up",
          Keys.ARROW_DOWN: "Down", Keys.ARROW_LEFT: "Left", Keys.ARROW_RIGHT: "Right", Keys.HOME: "Home",
          Keys.END: "End", Keys.SHIFT: "shift", Keys.CONTROL: "ctrl", Keys.ALT: "alt", " ": "space",
          Keys.F4: "F4", Keys.BACKSPACE: "BackSpace", Keys.DELETE: "Delete"}
# Seen from a sandbox of the test's own: how many keys have come up in the page.
KEYUPS = "() => { let ups = 0; addEventListener('keyup', () => { ups += 1; }, true);" \
         " window.zovrynKeyups = () => ups; }"
SANDBOX = "zovryn-test"


class Firefox(Engine):
    name = "firefox"
    display = True
    # Its driver's touches are dispatched in the page, past the compositor
    # that pans: they reach every handler, and scroll nothing.
    pans = False

    def __init__(self, env, width=1280, height=800, touch=False):
        self.env, self.touch = env, touch
        prefs = {"media.autoplay.default": 0, "browser.shell.checkDefaultBrowser": False}
        if touch:  # a touch screen's pointer: coarse, no hover, touch events
            prefs.update({"ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1,
                          "dom.w3c_touch_events.enabled": 1})
        self.b = bidi.Firefox(env, prefs)
        try:
            self.b.call("script.addPreloadScript", functionDeclaration=KEYUPS, sandbox=SANDBOX)
            self.ratio = 1
            self.viewport(width, height, touch=touch)
            self._focus_page()
        except BaseException:
            self.b.close()
            raise

    def _focus_page(self):
        """The X server's keys go to the page once a real press has put the focus
        in it: one on the page's empty far corner."""
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.b.process.pid)],
                                env=self.env, capture_output=True, text=True, check=True).stdout.split()[-1]
        width, height = self.size()
        subprocess.run(["xdotool", "windowactivate", "--sync", window, "mousemove", "--window", window,
                        str(width - 2), str(height - 2), "click", "1"], env=self.env, check=True)
        wait_for(lambda: self.b.run("return document.hasFocus()"), timeout=20, what="Firefox's page to have the focus")

    def open(self, url):
        self.b.call("browsingContext.navigate", context=self.b.context, url=url, wait="complete")

    def reload(self):
        self.b.call("browsingContext.reload", context=self.b.context, wait="complete")

    def js(self, script, *args):
        return self.b.run(script, *args)

    def viewport(self, width, height, ratio=1, touch=False):
        if touch != self.touch:
            raise Unsupported("Firefox's pointer is a touch screen's or a mouse's from its start")
        self.b.call("browsingContext.setViewport", context=self.b.context,
                    viewport={"width": width, "height": height}, devicePixelRatio=ratio)
        wait_for(lambda: self.size() == (width, height), timeout=20, what=f"Firefox's viewport at {width}×{height}")

    def _keyups(self):
        try:
            return self.b.run("return zovrynKeyups()", sandbox=SANDBOX)
        except bidi.ProtocolError:
            return None  # a page on its way

    def _x_keys(self, words, ups):
        before = self._keyups() or 0
        subprocess.run(["xdotool", *words], env=self.env, check=True)
        # Seen come up, or the page's window closed by them.
        wait_for(lambda: (self._keyups() or 0) >= before + ups or self.b.context not in self.b.tops(), timeout=20,
                 what=f"the page to see {words} come up")

    def keys(self, *keys):
        for mods, key in chords(keys):
            name = X_KEYS.get(key, key)
            self._x_keys(["key", "+".join([X_KEYS[m] for m in mods] + [name])], 1 + len(mods))

    def hold(self, key, seconds):
        self._x_keys(["keydown", X_KEYS[key], "sleep", str(seconds), "keyup", X_KEYS[key]], 1)

    def _pointer(self, kind, steps):
        self.b.call("input.performActions", context=self.b.context, actions=[
            {"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": steps}])

    @staticmethod
    def _rest(rest):
        return [{"type": "pointerMove", "x": int(rest[0]), "y": int(rest[1])}] if rest else []

    def click_at(self, x, y, rest=None):
        self._pointer("mouse", [{"type": "pointerMove", "x": int(x), "y": int(y)},
                                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
                                *self._rest(rest)])

    def hover_at(self, x, y, rest):
        self._pointer("mouse", [{"type": "pointerMove", "x": int(x), "y": int(y)}, *self._rest(rest)])

    def tap_at(self, x, y):
        if not self.touch:
            raise Unsupported("this Firefox was started with a mouse")
        self._pointer("touch", [{"type": "pointerMove", "x": int(x), "y": int(y)},
                                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}])

    def drag(self, x, y, dx, dy, rest=None):
        self._pointer("mouse", [{"type": "pointerMove", "x": int(x), "y": int(y)}, {"type": "pointerDown", "button": 0},
                                {"type": "pointerMove", "x": int(x + dx), "y": int(y + dy), "duration": 100},
                                {"type": "pointerUp", "button": 0}, *self._rest(rest)])

    def swipe(self, x, y0, y1):
        self._pointer("touch", [{"type": "pointerMove", "x": int(x), "y": int(y0)}, {"type": "pointerDown", "button": 0},
                                {"type": "pointerMove", "x": int(x), "y": int(y1), "duration": 200},
                                {"type": "pause", "duration": 300}, {"type": "pointerUp", "button": 0}])

    def screenshot(self, path):
        data = self.b.call("browsingContext.captureScreenshot", context=self.b.context)["data"]
        Path(path).write_bytes(base64.b64decode(data))

    def tops(self):
        return self.b.tops()

    def switch_to(self, top):
        self.b.context = top
        self.b.call("browsingContext.activate", context=top)
        self._focus_page()

    def current(self):
        return self.b.context

    def open_window(self, url, name):
        # As a press on the page would: Firefox opens no window a script alone asks for.
        self.b.run("window.open(arguments[0], arguments[1])", url, name, activate=True)

    def close(self):
        self.b.close()


def start(name, env, width=1280, height=800, touch=False, mobile=None):
    """An engine by name, its viewport width × height."""
    if name == "chromium":
        engine = Chromium(env, width, height, mobile=mobile)
        if touch:
            engine.viewport(width, height, 3, touch=True)
        return engine
    if name == "webkit":
        if touch:
            raise Unsupported("WebKitGTK's driver has no touch screen")
        return WebKit(env, width, height)
    return Firefox(env, width, height, touch=touch)
