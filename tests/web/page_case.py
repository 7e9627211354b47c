# SPDX-License-Identifier: MIT
"""The harness of the browser's tests (web_*_test.py): the game in Chromium,
WebKitGTK or Firefox, each driven with its own real mouse, key and touch
input (tests/support/engines.py); its sound recorded from a private
PulseAudio null sink. Each test module runs as

    web_*_test.py SITE RESULTS [--engine chromium|webkit|firefox] [unittest arguments]

SITE is the built site/ folder, RESULTS where recordings and screenshots go.
What an engine's driver cannot do is a skipped case that says why.
"""

import json
import sys
import unittest
from pathlib import Path


import engines
import reference_duel
from browser import Server, sound_env
from cues import CUE_FILES
from desktop import Desktop, wait_for

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]

SITE = RESULTS = None
ENGINE = "chromium"
CUES = {cue: SOURCE / "sounds" / file for cue, file in CUE_FILES.items()}  # what the recogniser compares with
FIELDS = reference_duel.FIELDS


def stop(process):
    process.kill()
    process.wait()


def transcript():
    rows = []
    for number, line in enumerate((SOURCE / "tests/duel/whole_duel.tsv").read_text(encoding="utf-8")
                                  .splitlines(), 1):
        parts = line.split("\t") + [""] * 12
        rows.append({"line": number, "new": parts[0] == "new", "udar": parts[1], "zahist": parts[2],
                     "fields": parts[3:11], "cues": [c for c in parts[11].split(",") if c]})
    return rows


def forms():
    text = (SITE.parent / "web-parts/forms.js").read_text(encoding="utf-8")
    return json.loads(text[text.index("{"):text.rindex("}") + 1])


def result(name):
    """Where a recording or a screenshot goes, by the engine that made it."""
    return RESULTS / (name if ENGINE == "chromium" else name.replace("web-", f"web-{ENGINE}-", 1))


# Touch screens: phones upright and on their side, a small phone, a tablet.
TOUCH = [(390, 844, 3), (360, 640, 3), (844, 390, 3), (820, 1180, 2)]


def states(page, press):
    """Each state a player can tap or click the windows into, named, in turn."""
    first = page.fields()
    press("Ok")  # nothing chosen: the longest lines the duel writes
    page.wait(lambda: page.fields() != first, what="the reminder")
    yield "the battle window"
    for top in ("N1", "N3"):
        press(top)
        page.wait(lambda: page.shown(top + "_menu"), what=f"{top}'s menu")
        yield f"{top}'s menu"
        press(top)
    for selector in ("udar", "zahist"):
        press(selector)
        page.wait(lambda: page.shown(selector + "_list"), what=f"{selector}'s list")
        yield f"{selector}'s list"
        press(selector)
    press("N3")
    press("N4")
    page.wait(lambda: page.shown("AboutBox"), what="the About box")
    yield "the About box"
    for button in ("Button2", "Button3", "Button5", "Button1"):
        press(button)
        yield f"the About box on {button}'s pane"


class Page:
    """The game in one browser tab, and the real input that drives it."""

    def __init__(self, engine):
        self.engine = engine

    def open(self, url):
        self.engine.open(url)
        return self.wait_started()

    def wait(self, predicate, timeout=20, what="the page"):
        return wait_for(predicate, timeout=timeout, step=0.02, what=what)

    def wait_started(self):
        self.wait(lambda: self.js("return !!document.getElementById('index') || !!document.getElementById('message')"),
                  what="the battle window or a message")
        return self

    def js(self, script, *args):
        return self.engine.js(script, *args)

    def text(self, name):
        return self.js("return document.getElementById(arguments[0]).innerText.trim()", name)

    def attr(self, name, attribute):
        return self.js("return document.getElementById(arguments[0]).getAttribute(arguments[1])", name, attribute)

    def classes(self, name):
        return self.attr(name, "class").split()

    def fields(self):
        return self.js("return arguments[0].map((n) => document.getElementById(n).value)", FIELDS)

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def shown(self, name):
        return self.js("const e = document.getElementById(arguments[0]); return !!e && e.getClientRects().length > 0"
                       " && getComputedStyle(e).visibility !== 'hidden'", name)

    def rect(self, name):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height]", name)

    def top_at(self, x, y):
        """Which window shows at a point of the page."""
        return self.js("const e = document.elementFromPoint(arguments[0], arguments[1]);"
                       "const w = e && e.closest('.window'); return w && w.id", x, y)

    def keys(self, *keys):
        self.engine.keys(*keys)

    def centre(self, selector):
        """The middle of an element, brought into view first as a driver's click brings it."""
        return self.js("const e = document.querySelector(arguments[0]); let r = e.getBoundingClientRect();"
                       "if (r.bottom > innerHeight || r.top < 0 || r.right > innerWidth || r.left < 0) {"
                       " e.scrollIntoView({block: 'nearest', inline: 'nearest'}); r = e.getBoundingClientRect(); }"
                       "return [r.left + r.width / 2, r.top + r.height / 2]", selector)

    def click(self, name, css=False):
        self.engine.click_at(*self.centre(name if css else "#" + name))

    def tap(self, name):
        """A finger's tap at the control's centre."""
        self.engine.tap_at(*self.centre("#" + name))

    def choose(self, selector, text, by=None):
        """Opens the selector and picks the item, by mouse or by touch."""
        press = by or self.click
        if self.js("return document.getElementById(arguments[0]).textContent", selector) == text:
            return
        press(selector)
        self.wait(lambda: self.shown(selector + "_list"), what=f"{selector}'s list")
        index = self.js("return [...document.getElementById(arguments[0]).children]"
                        ".findIndex((e) => e.textContent === arguments[1])", selector + "_list", text)
        press(f"{selector}_item{index}")
        self.wait(lambda: not self.shown(selector + "_list"), what=f"{selector}'s list to close")

    def wait_fields(self, expected, what):
        try:
            self.wait(lambda: self.fields() == expected, timeout=10, what=what)
        except TimeoutError:
            raise AssertionError(f"{what}: fields {self.fields()} != {expected}") from None

    def screenshot(self, name):
        self.engine.screenshot(result(name))


class BrowserTest(unittest.TestCase):
    mobile = None  # Chromium's phone emulation, for a class that needs it
    touch = False  # a touch screen: a coarse pointer and taps
    size = (1280, 800)

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(display=ENGINE != "chromium", audio=True)
        cls.env = sound_env(cls.desktop)
        cls.server = Server(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.desktop.close()

    def browser(self, touch=None):
        """A new browser of the engine under test, closed with the case."""
        engine = engines.start(ENGINE, self.env, *self.size, touch=self.touch if touch is None else touch,
                               mobile=self.mobile)
        self.addCleanup(engine.close)
        return engine

    def setUp(self):
        self.engine = self.browser()
        self.page = Page(self.engine)

    def start(self):
        self.page.open(self.server.url)
        self.assertTrue(self.page.shown("index"), "the battle window")
        return self.page



def main():
    """Runs the calling module's tests with the command line's site, results and engine."""
    global SITE, RESULTS, ENGINE
    SITE, RESULTS = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    rest = sys.argv[3:]
    if rest[:1] == ["--engine"]:
        ENGINE, rest = rest[1], rest[2:]
        assert ENGINE in engines.ENGINES, ENGINE
    RESULTS.mkdir(parents=True, exist_ok=True)  # the recordings and screenshots go here from the first test
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
