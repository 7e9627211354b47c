#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The browser's random player: seeded mouse, touch and key input through
the browser's own input, the page's whole state read in one script after each
action and compared with the shared model. In Chromium the input goes in by
DevTools protocol events on a pipe of its own; in WebKit and Firefox by their
drivers' actions and, for Firefox's keys, the X server's (tests/support/engines.py).

    random_player.py SITE [ACTIONS [SEED]] [--phone | --landscape] [--engine E] [--until N]

--phone plays at a phone's viewport with taps, upright, and turns the phone now
and then; --landscape the same, starting on its side (Chromium); --engine
webkit or firefox plays at the desktop's size with the mouse in that engine;
--until stops after N actions of the run, which is how a mismatch's replay
command stops where it was found.

The cues are seen from outside the page's code: a script the test adds before
the page loads wraps Web Audio's start, and names each started buffer by the
file it was decoded from (whichever format the page chose)."""

import argparse
import contextlib
import json
import sys
import time
from pathlib import Path

import engines
import random_play
from browser import Server
from cues import CUE_FILES
from desktop import Desktop, wait_for
from devtools import Chromium
from page_scripts import OBSERVER, STATE
from selenium.webdriver.common.keys import Keys

SEED, ACTIONS = 20261217, 2500
# A run this long plays every transition the model can reach, or fails naming those it left.
LONG_RUN = 20_000
DESKTOP, PHONE, LANDSCAPE = (1280, 800), (390, 844), (844, 390)
# What a desktop's window is resized to: at 720 px the battle window (793 px
# at its own scale) is scaled down, still above where the page takes the
# touch layout; and all tall enough for the page not to scroll.
RESIZED = [DESKTOP, (1024, 768), (1440, 900), (720, 700)]

KEYS = {
    "Tab": ("Tab", "Tab", 9), "Enter": ("Enter", "Enter", 13, "\r"), "Space": (" ", "Space", 32, " "),
    "Escape": ("Escape", "Escape", 27), "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "F1": ("F1", "F1", 112), "F2": ("F2", "F2", 113),
    "F10": ("F10", "F10", 121), "F4": ("F4", "F4", 115), "Backspace": ("Backspace", "Backspace", 8),
    "Delete": ("Delete", "Delete", 46),
}
MODIFIER = {"Shift": ("Shift", "ShiftLeft", 16, 8), "Ctrl": ("Control", "ControlLeft", 17, 2),
            "Alt": ("Alt", "AltLeft", 18, 1)}


def forms_of(site):
    """The forms' description, as the site's build read it, by form; the
    model takes its configuration from it."""
    forms = json.loads((Path(site).parent / "web-parts/forms.json").read_text(encoding="utf-8"))
    random_play.configure(forms)
    return {f["name"]: f for f in forms}


class PageDriver:
    """The page in headless Chromium, driven by protocol input events."""

    def __init__(self, site, size, phone, env):
        self.site, self.phone = site, phone
        self.server = Server(site)
        self.browser = Chromium(*size, env=env)
        self.clicks = self.ups = 0  # what the page should have been given so far
        self.touched = 0.0
        page = self.browser.page
        page("Page.enable")
        page("Page.addScriptToEvaluateOnNewDocument", source=OBSERVER)
        self.emulate(size)
        if phone:
            page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # A cue by its file's name, in any of the site's formats.
        self.stems = {Path(file).stem: cue for cue, file in CUE_FILES.items()}
        self.durations = random_play.cue_durations(Path(site) / "sounds", CUE_FILES)

    def emulate(self, size):
        """The viewport exactly the size played at, whatever the headless
        window's frame takes; a phone turned as its size says."""
        self.viewport = size
        extra = {}
        if self.phone:
            upright = size[1] >= size[0]
            extra["screenOrientation"] = {"type": "portraitPrimary" if upright else "landscapePrimary",
                                          "angle": 0 if upright else 90}
        self.browser.page("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                          deviceScaleFactor=3 if self.phone else 1, mobile=self.phone, **extra)

    def read(self):
        state = self.browser.evaluate(
            f"({STATE})({self.clicks}, {self.ups}, {json.dumps(self.phone)}, {self.viewport[0]}, "
            f"{json.dumps(random_play.FIELDS)}, {json.dumps(random_play.PANES)})", wait=True)
        self.delivered(state)
        state["cues"] = [(self.stems.get(Path(s["file"]).stem, f"a buffer from «{s['file']}»"), s["at"])
                         for s in state["cues"]]
        return state

    def delivered(self, state):
        """A click or a lifted finger the page never saw is a finding, not a wait."""
        if state["clicks"] < self.clicks or state["ups"] < self.ups:
            raise random_play.Mismatch(f"the page saw {state['clicks']} clicks and {state['ups']} pointers lifted, "
                                       f"not {self.clicks} and {self.ups}")

    def restart(self):
        """The page loaded again after the game ended, as its button does."""
        self.clicks = self.ups = 0
        return self.start()

    def start(self):
        # The page has the system's focus, as a tab in front has it, and can lose it.
        self.browser.page("Page.bringToFront")
        self.browser.page("Page.navigate", url=self.server.url)
        wait_for(lambda: self.browser.evaluate("!!document.getElementById('index') && "
                                               "document.activeElement.id === 'Health_user_text'"),
                 timeout=60, what="the battle window")
        return self.read()

    # -- input
    def key(self, name):
        parts = name.split("+")
        *mods, key = parts if name != "+" else ["+"]
        if key in MODIFIER:  # a modifier alone
            k, code, vk, flag = MODIFIER[key]
            self.browser.page("Input.dispatchKeyEvent", type="rawKeyDown", key=k, code=code,
                              windowsVirtualKeyCode=vk, modifiers=flag)
            self.browser.page("Input.dispatchKeyEvent", type="keyUp", key=k, code=code, windowsVirtualKeyCode=vk)
            return
        flags = 0
        for m in mods:
            k, code, vk, flag = MODIFIER[m]
            flags |= flag
            self.browser.page("Input.dispatchKeyEvent", type="rawKeyDown", key=k, code=code,
                              windowsVirtualKeyCode=vk, modifiers=flags)
        if key in KEYS:
            k, code, vk, *text = KEYS[key]
        else:  # a letter
            k, code, vk, text = key.lower(), "Key" + key.upper(), ord(key.upper()), []
        down = dict(type="keyDown" if text and not flags else "rawKeyDown", key=k, code=code,
                    windowsVirtualKeyCode=vk, modifiers=flags)
        if text and not flags:
            down.update(text=text[0], unmodifiedText=text[0])
        self.browser.page("Input.dispatchKeyEvent", **down)
        self.browser.page("Input.dispatchKeyEvent", type="keyUp", key=k, code=code, windowsVirtualKeyCode=vk,
                          modifiers=flags)
        for m in reversed(mods):
            k, code, vk, flag = MODIFIER[m]
            flags &= ~flag
            self.browser.page("Input.dispatchKeyEvent", type="keyUp", key=k, code=code, windowsVirtualKeyCode=vk,
                              modifiers=flags)

    def mouse(self, kind, at, buttons=0, **extra):
        self.browser.page("Input.dispatchMouseEvent", type=kind, x=at[0], y=at[1], buttons=buttons, **extra)

    def click(self, at):
        self.mouse("mouseMoved", at)
        self.mouse("mousePressed", at, 1, button="left", clickCount=1)
        self.mouse("mouseReleased", at, 0, button="left", clickCount=1)
        self.park()

    def park(self):
        """The pointer rests in a corner no list or menu reaches, so that nothing
        opening under it later is hovered."""
        self.mouse("mouseMoved", (self.viewport[0] - 1, self.viewport[1] - 1))

    def touch(self, kind, at=None, after=0.05):
        """A touch event, stamped at least `after` seconds after the last one."""
        self.touched = max(time.time(), self.touched + after)
        points = [{"x": at[0], "y": at[1], "id": 1, "radiusX": 1, "radiusY": 1}] if at else []
        self.browser.page("Input.dispatchTouchEvent", type=kind, touchPoints=points, timestamp=self.touched)

    def drag(self, at, by):
        to = (at[0] + by[0], at[1] + by[1])
        if self.phone:
            self.touch("touchStart", at)
            for f in (0.5, 1.0):
                self.touch("touchMove", (at[0] + by[0] * f, at[1] + by[1] * f))
            # The finger rests before it lifts: a flick would set off a fling,
            # and the browser takes the next tap as the finger stopping it.
            self.touch("touchMove", to, after=0.3)
            self.touch("touchEnd")
            return
        self.mouse("mouseMoved", at)
        self.mouse("mousePressed", at, 1, button="left", clickCount=1)
        for f in (0.5, 1.0):
            self.mouse("mouseMoved", (at[0] + by[0] * f, at[1] + by[1] * f), 1, button="left")
        self.mouse("mouseReleased", to, 0, button="left", clickCount=1)
        self.clicks += 1  # pressed and released on the caption: a click
        self.park()

    def tap(self, at):
        self.touch("touchStart", at)
        self.touch("touchEnd")

    def do(self, action):
        kind = action["kind"]
        if kind == "key":
            self.key(action["key"])
        elif kind in ("click", "tap"):
            (self.click if kind == "click" else self.tap)(action["at"])
            self.clicks += 1
            self.ups += 1
        elif kind in ("drag", "swipe"):
            self.drag(action["at"], action["by"])
            # A finger's drag is a pan or a drag, never a click; the page sees it lifted.
            self.ups += 1
        elif kind == "rotate":
            self.emulate(self.viewport[::-1])
        elif kind == "resize":
            # The state's read waits for the page's mark that it has laid itself out, as after a turn.
            self.emulate(tuple(action["size"]))
        elif kind == "hover":
            self.hover(action["at"])
        elif kind == "leave":
            self.leave()
        return self.read()

    def leave(self):
        """Another tab in front of the page, then closed: the page loses the
        system's focus and has it back, as when a player switches away and returns."""
        tab = self.browser.call("Target.createTarget", url="about:blank")["targetId"]
        wait_for(lambda: not self.browser.evaluate("document.hasFocus()"), what="the page without the focus")
        self.browser.call("Target.closeTarget", targetId=tab)
        self.browser.page("Page.bringToFront")
        wait_for(lambda: self.browser.evaluate("document.hasFocus()"), what="the page with the focus again")

    def hover(self, at):
        """The pointer comes to rest there; it is parked after the page has
        seen it, so that nothing opening later comes up under it."""
        self.mouse("mouseMoved", at)
        self.park()

    def check_ended(self, shown):
        ended = shown.get("ended")
        if not ended or not ended["notice"] or ended["windows"] or not ended["focus"]:
            return f"after Ctrl+X the page shows {ended or shown}, not the notice alone with its button focused"
        return None

    def close(self):
        self.browser.close()
        self.server.stop()


# The player's keys as WebDriver's.
ENGINE_KEYS = {"Tab": Keys.TAB, "Enter": Keys.ENTER, "Space": Keys.SPACE, "Escape": Keys.ESCAPE,
               "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Left": Keys.ARROW_LEFT, "Right": Keys.ARROW_RIGHT,
               "Home": Keys.HOME, "End": Keys.END, "F1": Keys.F1, "F2": Keys.F2, "F10": Keys.F10, "F4": Keys.F4,
               "Backspace": Keys.BACKSPACE, "Delete": Keys.DELETE,
               "Shift": Keys.SHIFT, "Ctrl": Keys.CONTROL, "Alt": Keys.ALT}


class EngineDriver(PageDriver):
    """The page in WebKit or Firefox at the desktop's size, by the mouse and
    the keys of tests/support/engines.py; the observer goes in first by the
    test's server, as neither driver adds a script before the page's."""

    def __init__(self, site, size, engine, env):
        self.site, self.phone = site, False
        self.server = Server(site, inject=OBSERVER)
        self.engine = engines.start(engine, env, *size)
        self.viewport = size
        self.clicks = self.ups = 0
        self.stems = {Path(file).stem: cue for cue, file in CUE_FILES.items()}
        self.durations = random_play.cue_durations(Path(site) / "sounds", CUE_FILES)

    def evaluate(self, expression):
        return self.engine.js(f"return {expression}")

    def read(self):
        state = self.evaluate(
            f"({STATE})({self.clicks}, {self.ups}, false, {self.viewport[0]}, "
            f"{json.dumps(random_play.FIELDS)}, {json.dumps(random_play.PANES)})")
        self.delivered(state)
        state["cues"] = [(self.stems.get(Path(s["file"]).stem, f"a buffer from «{s['file']}»"), s["at"])
                         for s in state["cues"]]
        return state

    def start(self):
        self.engine.open(self.server.url)
        wait_for(lambda: self.evaluate("!!document.getElementById('index') && "
                                       "document.activeElement.id === 'Health_user_text'"),
                 timeout=60, what="the battle window")
        return self.read()

    def key(self, name):
        *mods, key = name.split("+") if name != "+" else ["+"]
        key = ENGINE_KEYS.get(key, key.lower())
        if not mods:
            self.engine.keys(key)
        elif len(mods) == 1:
            self.engine.keys((ENGINE_KEYS[mods[0]], key))
        else:
            raise random_play.Mismatch(f"no chord of two modifiers here: {name}")

    def corner(self):
        """Where the pointer rests, as PageDriver.park leaves it."""
        return self.viewport[0] - 1, self.viewport[1] - 1

    def click(self, at):
        self.engine.click_at(*at, rest=self.corner())

    def hover(self, at):
        self.engine.hover_at(*at, rest=self.corner())

    def drag(self, at, by):
        # These drivers move no pointer past the viewport's edge: the drag
        # stops at it, and the box, kept inside the page, ends where it would.
        end = [min(max(at[i] + by[i], 0), self.viewport[i] - 1) for i in (0, 1)]
        self.engine.drag(*at, end[0] - at[0], end[1] - at[1], rest=self.corner())
        self.clicks += 1  # pressed and released on the caption: a click

    def close(self):
        self.engine.close()
        self.server.stop()


def clipped(rect, viewport):
    """The part of a rectangle on the screen, or None."""
    x0, y0 = max(rect[0], 0), max(rect[1], 0)
    x1, y1 = min(rect[0] + rect[2], viewport[0]), min(rect[1] + rect[3], viewport[1])
    return [x0, y0, x1 - x0, y1 - y0] if x1 > x0 and y1 > y0 else None


def controls(form, rects, model, over):
    """A form's shown controls where the page has laid them out, each under the
    ones after it in the form."""
    shown = [(c, rects[c["name"]]) for c in form["controls"] if model.shown(c["name"]) and c["name"] in rects]
    return random_play.window_targets(form["name"], shown, over)


def targets(form_of, model):
    """What a click can reach now: (target, rectangle, what covers it)."""
    g = model.geometry
    found = []
    battle = g["battle"]
    popups = [g[k] for k in (f"list_{model.list}",) if model.list and k in g]
    if model.menu and model.menu["open"] >= 0:
        top = random_play.MENU[model.menu["open"]][0]
        if f"menu_{top}" in g:
            popups.append(g[f"menu_{top}"])
            for i, r in enumerate(g[f"entries_{top}"]):
                found.append((("entry", (model.menu["open"], i)), r, []))
    if model.list and f"items_{model.list}" in g:
        for i, r in enumerate(g[f"items_{model.list}"]):
            found.append((("item", (model.list, i)), r, []))
    bars = g.get("bars", [])
    about = None
    if model.about and model.about_at and "about_size" in g:
        about = [*model.about_at, *g["about_size"]]
    over_battle = popups + ([about] if about and model.front == "AboutBox" else [])
    over_about = popups if model.front == "AboutBox" else popups + [battle]
    for n, (name, r) in enumerate(g["tops"].items()):
        found.append((("top", n), r, over_battle))
    found += controls(form_of["index"], g["rects"], model, over_battle)
    if about:
        found += controls(form_of["AboutBox"], g["rects"], model, over_about)
        cap, close = g["caption"], g["close"]
        closer = [about[0] + close[0], about[1] + close[1], close[2], close[3]]
        # A finger near the close box closes the box (the browser's touch
        # adjustment): a drag begins well clear of it.
        clear = 16 if model.touch else 0
        near = [closer[0] - clear, closer[1] - clear, closer[2] + 2 * clear, closer[3] + 2 * clear]
        found.append((("caption", "AboutBox"), [about[0] + cap[0], about[1] + cap[1], cap[2], cap[3]],
                      over_about + [near]))
        found.append((("close", "AboutBox"), closer, over_about))
    # What lies off the screen is not there for a finger.
    on_screen = []
    for target, rect, covered in found:
        rect = clipped(rect, g["viewport"])
        if rect:
            on_screen.append((target, rect, covered + bars))
    return on_screen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("actions", nargs="?", type=int, default=ACTIONS)
    parser.add_argument("seed", nargs="?", type=int, default=SEED)
    parser.add_argument("--phone", action="store_true")
    parser.add_argument("--landscape", action="store_true")
    parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    parser.add_argument("--until", type=int, help="stop after this many actions")
    args = parser.parse_args()
    site = Path(args.site).resolve()
    form_of = forms_of(site)
    def run(stack):
        sound = stack.enter_context(contextlib.closing(Desktop(display=args.engine != "chromium")))
        env = dict(sound.env, PULSE_SERVER="unix:" + str(Path(sound.env["XDG_RUNTIME_DIR"]) / "pulse/native"))
        phone = args.phone or args.landscape
        size = LANDSCAPE if args.landscape else PHONE if phone else DESKTOP
        if phone and args.engine != "chromium":
            raise SystemExit("the phone is Chromium's")
        driver = PageDriver(site, size, phone, env) if args.engine == "chromium" else \
            EngineDriver(site, size, args.engine, env)
        stack.enter_context(contextlib.closing(driver))
        model = random_play.WebModel(size, touch=phone)
        keys = random_play.Dice.KEYS + ["F10", "Alt"]
        # A sheet is not dragged; a phone turns, and its page pans; Chromium's
        # window on a desktop is resized.
        resized = args.engine == "chromium" and not phone
        # Chromium's tab is left for another and come back to, everywhere.
        if args.engine == "chromium":
            playable = {"leave", "resize"} if resized else {"leave"}
            model.UNPLAYED = {k: v for k, v in model.UNPLAYED.items() if k not in playable}
        dice = random_play.Dice(args.seed, lambda m: targets(form_of, m), keys=keys, drags=not phone, turns=phone,
                                sizes=RESIZED if resized else ())
        clock = random_play.CueClock(driver.durations)
        flag = " --landscape" if args.landscape else " --phone" if phone else ""
        if args.engine != "chromium":
            flag += f" --engine {args.engine}"
        replay = random_play.replay_command([site, args.actions, args.seed, *flag.split()])
        random_play.play(driver, model, dice, args.actions, args.seed, replay, clock=clock, long_run=LONG_RUN,
                         until=args.until)
    return random_play.verdict(run)


if __name__ == "__main__":
    sys.exit(main())
