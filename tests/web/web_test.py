#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The browser's game in Chromium, WebKitGTK or Firefox, each driven with its
own real mouse, key and touch input (tests/support/engines.py); its sound
recorded from a private PulseAudio null sink.

    web_test.py SITE RESULTS [--engine chromium|webkit|firefox] [unittest arguments]

SITE is the built site/ folder, RESULTS where recordings and screenshots go.
What an engine's driver cannot do is a skipped case that says why.
"""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from selenium.webdriver.common.keys import Keys

import audio
import engines
import reference_duel
from browser import PHONE, Server, sound_env
from cues import CUE_FILES
from desktop import Desktop, wait_for
from engines import Unsupported

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]

SITE = RESULTS = None
ENGINE = "chromium"
CUES = {cue: SOURCE / "sounds" / file for cue, file in CUE_FILES.items()}  # what the recogniser compares with
FIELDS = ["Health_user_text", "health_user_boi_text", "udar_user_text", "health_comp_text",
          "health_comp_boi_text", "udar_comp_text", "user_log", "comp_log"]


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


class Play(BrowserTest):
    def test_two_whole_duels_field_by_field_every_cue_heard_whole(self):
        page = self.start()
        recording = result("web-cues.wav")
        recorder, listener = self.desktop.listen(recording)
        self.addCleanup(stop, recorder)
        rows = transcript()
        expected = []
        for i, row in enumerate(rows):
            for selector in ("udar", "zahist"):
                if row[selector]:
                    page.choose(selector, row[selector])
            if i < len(rows) - 1:
                mark = listener.mark()
            if row["new"]:
                page.keys(Keys.F2)
            else:
                page.click("Ok")
            page.wait_fields(row["fields"], f"line {row['line']}")
            if row["cues"] and i < len(rows) - 1:
                # Each cue is heard out before the next press, but for the win:
                # it is pressed again while it sounds, and goes on.
                expected.append(row["cues"][0])
                self.desktop.wait_played(listener, mark, started_only=i == len(rows) - 2)
        self.desktop.wait_played(listener, mark)
        # Once the win has played out, a press starts it again.
        mark = listener.mark()
        page.click("Ok")
        expected.append(rows[-1]["cues"][0])
        self.desktop.wait_played(listener, mark)
        recorder.terminate()
        recorder.wait()
        heard = audio.heard_cues(recording, CUES)
        self.assertEqual([h.cue for h in heard], expected, f"heard {heard}")
        self.assertEqual(audio.not_whole(heard), [])

    def test_exit_takes_the_window_away_and_stops_the_sound(self):
        page = self.start()
        recording = result("web-exit.wav")
        recorder, listener = self.desktop.listen(recording)
        self.addCleanup(stop, recorder)
        page.keys(Keys.F1)
        mark = listener.mark()
        page.keys(Keys.F2)
        self.desktop.wait_played(listener, mark, started_only=True)
        page.keys((Keys.CONTROL, "x"))
        page.wait(lambda: page.shown("ended"), what="the game to end")
        self.assertFalse(page.shown("index") or page.shown("AboutBox"))
        self.assertIn("Гру закінчено", page.text("ended"))
        self.desktop.wait_played(listener, mark)
        recorder.terminate()
        recorder.wait()
        # One sound, cut off: too short a piece to tell which cue it was.
        heard = audio.heard_cues(recording, CUES)
        self.assertEqual(len(heard), 1, heard)
        self.assertLess(heard[0].sounded, 0.7 * heard[0].sounded_lengths["Media1"], "the sound stopped at the exit")
        # Nothing of the game answers any more; starting again is a new run.
        page.keys(Keys.F2)
        self.assertFalse(page.shown("index"))
        page.click("#ended button", css=True)
        page.wait_started()
        self.assertEqual(page.fields()[:3], ["100", "100", ""])

    def test_a_window_the_page_opened_is_closed_by_exit(self):
        page = self.start()
        engine = page.engine
        opener = engine.current()
        engine.open_window(self.server.url, "game")
        page.wait(lambda: len(engine.tops()) == 2, what="the second window")
        engine.switch_to([h for h in engine.tops() if h != opener][0])
        page.wait_started()
        page.keys((Keys.CONTROL, "x"))
        page.wait(lambda: len(engine.tops()) == 1, what="the game's window to close")


class Keyboard(BrowserTest):
    def test_tab_order_arrows_and_enter_only_on_a_focused_ok(self):
        page = self.start()
        order = [c["name"] for c in sorted(forms()["index"]["controls"], key=lambda c: c["tab"]) if c["tab"] >= 0]
        self.assertEqual(page.focused(), order[0])
        seen = []
        for _ in order:
            page.keys(Keys.TAB)
            seen.append(page.focused())
        self.assertEqual(seen, order[1:] + order[:1])
        page.keys((Keys.SHIFT, Keys.TAB))
        self.assertEqual(page.focused(), order[-1])
        before = page.fields()
        page.keys(Keys.ENTER)  # in comp_log: nothing
        for name in ("Health_user_text", "udar"):
            page.click(name)
            page.keys(Keys.ENTER)
        self.assertEqual(page.fields(), before, "Enter away from the button pressed it")
        page.click("udar")  # opens
        page.keys(Keys.ESCAPE, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.TAB, Keys.ARROW_DOWN, Keys.TAB)
        self.assertEqual((page.text("udar"), page.text("zahist"), page.focused()), ("В грудак!", "Голову", "Ok"))
        page.keys(Keys.ENTER)
        self.assertNotEqual(page.fields(), before)

    def test_shortcuts_work_from_an_edit_box_and_from_the_about_box(self):
        page = self.start()
        new_game = transcript()[[r["new"] for r in transcript()].index(True)]["fields"][6:]
        page.click("user_log")
        before = page.fields()
        # A shortcut is its key alone: with Shift it is none.
        page.keys((Keys.SHIFT, Keys.F2), (Keys.SHIFT, Keys.F1))
        self.assertFalse(page.shown("AboutBox"), "Shift+F1 opened the About box")
        self.assertEqual(page.fields(), before, "Shift+F2 started a new game")
        page.keys(Keys.F2)
        self.assertEqual(page.fields()[6:], new_game)
        page.keys(Keys.F1)
        self.assertTrue(page.shown("AboutBox"))
        self.assertEqual(page.focused(), "Button1")
        page.js("document.getElementById('user_log').value = ''")
        page.keys(Keys.F2)
        self.assertEqual(page.fields()[6:], new_game, "F2 from the About box")
        page.keys(Keys.F1)
        self.assertEqual(page.focused(), "Button1")
        page.keys((Keys.CONTROL, "x"))
        page.wait(lambda: page.shown("ended"), what="Ctrl+X from the About box")

    def test_f10_and_alt_open_the_menu_and_arrows_choose_in_it(self):
        page = self.start()
        page.keys(Keys.F10)
        self.assertEqual(page.focused(), "N1")
        page.keys(Keys.ARROW_DOWN)
        self.assertTrue(page.shown("N1_menu"))
        self.assertEqual(page.focused(), "new_game")
        page.keys(Keys.ARROW_RIGHT)
        self.assertTrue(page.shown("N3_menu") and not page.shown("N1_menu"))
        page.keys(Keys.ENTER)
        self.assertTrue(page.shown("AboutBox"), "Про by the keyboard")
        page.click("Health_user_text")
        # Walked, the menus give the focus to nothing behind them: it comes
        # back to the field once, as the menu is left.
        page.js("window.fieldFocused = 0; document.getElementById('Health_user_text')"
                ".addEventListener('focus', () => ++window.fieldFocused)")
        page.keys(Keys.ALT)
        self.assertEqual(page.focused(), "N1")
        page.keys(Keys.ARROW_DOWN, Keys.ARROW_RIGHT, Keys.ESCAPE)
        self.assertEqual(page.focused(), "N3")
        page.keys(Keys.ESCAPE)
        self.assertEqual(page.focused(), "Health_user_text")
        self.assertEqual(page.js("return window.fieldFocused"), 1)
        # By mouse: the menu opens, shows its shortcut texts, and closes.
        page.click("N1")
        self.assertEqual(page.js("return [...document.querySelectorAll('#N1_menu span')].map((e) => e.textContent)"),
                         ["Нова гра", "F2", "Вихід", "Ctrl+X"])
        page.click("N1")
        self.assertFalse(page.shown("N1_menu"))

    def test_the_error_box_says_the_error_as_a_sentence(self):
        page = self.start()
        for error, said in (("Звук не відкрився!", "Звук не відкрився!."), ("Звук не відкрився.", "Звук не відкрився.")):
            with self.subTest(error):
                page.js("zovryn.messageBox.showError(arguments[0])", error)
                self.assertEqual(page.text("message_text"), said)
                self.assertEqual(page.text("message_caption"), "zovryn")
                page.click("message_ok")
                self.assertFalse(page.shown("message"))


class AboutBox(BrowserTest):
    def test_panes_focus_reopening_and_stacking(self):
        page = self.start()
        page.click("N3")
        page.click("N4")
        self.assertEqual(page.js("return [document.title, document.documentElement.lang]"), ["Зоврин", "uk"])
        x, y, w, h = page.rect("AboutBox")
        vw, vh = page.js("return [innerWidth, innerHeight]")
        self.assertAlmostEqual(x + w / 2, vw / 2, delta=2)
        self.assertAlmostEqual(y + h / 2, vh / 2, delta=2)
        panes = ["game", "help", "thanks", "avtor"]
        self.assertEqual([page.shown(p) for p in panes], [True] * 4)
        px, py, pw, ph = page.rect("avtor")
        self.assertEqual(page.js("return document.elementFromPoint(arguments[0], arguments[1]).id",
                                 px + pw / 2, py + ph / 2), "avtor")
        self.assertEqual(page.focused(), "Button1")
        self.assertNotIn("default", page.classes("OKButton"), "Автор is the default")
        page.keys(Keys.ENTER)  # presses "Автор", not "OK"
        self.assertTrue(page.shown("AboutBox"))
        for button, pane in [("Button1", "avtor"), ("Button2", "game"), ("Button2", "game"),
                             ("Button3", "help"), ("Button5", "thanks")]:
            page.click(button)
            self.assertEqual([p for p in panes if page.shown(p)], [pane], button)
        self.assertEqual(page.text("Version"), "1.1.0.3")
        text = " ".join(page.js("return document.getElementById(arguments[0]).value", p) for p in panes)
        self.assertIn("Emscripten", text)
        for not_here in ("Win32", "MCI", "MinGW", "Wine", "NSIS", "libsndfile", "PulseAudio", "Qt ", "[web]",
                         "[qt]", "[win32]"):
            self.assertNotIn(not_here, text)
        self.assertEqual(page.attr("AboutBox", "role"), "dialog")
        # The battle window in front by a click on it, the box by F1.
        cx, cy = x + w / 2, y + 40
        self.assertEqual(page.top_at(cx, cy), "AboutBox")
        page.click("Label13")
        self.assertEqual(page.top_at(cx, cy), "index")
        self.assertTrue(page.shown("AboutBox"), "still open behind")
        page.keys(Keys.F1)
        self.assertEqual(page.top_at(cx, cy), "AboutBox")
        self.assertEqual(page.focused(), "Button5")
        page.screenshot("web-about-box.png")
        # Closed with OK, reopened: the focus is back on OK and the pane stays.
        page.keys(Keys.TAB, Keys.TAB)
        self.assertEqual(page.focused(), "OKButton")
        self.assertIn("default", page.classes("OKButton"))
        page.keys(Keys.ENTER)
        self.assertFalse(page.shown("AboutBox"))
        page.keys(Keys.F1)
        self.assertEqual((page.focused(), [p for p in panes if page.shown(p)]), ("OKButton", ["thanks"]))
        # Dragged by its caption, it stays inside the page.
        cx, cy = page.centre("#AboutBox .caption > span")
        page.engine.drag(cx, cy, -cx, -cy)  # to the page's corner: the box would go past it
        self.assertEqual(page.rect("AboutBox")[:2], [0, 0])
        page.click("Button2")
        self.assertEqual(page.rect("AboutBox")[:2], [0, 0], "the box stays where it was left")


# Each label's text and box, and what it overlaps on its row: its whole text
# shows, and it lies under no other control of its window.
LABELS = """
const rect = (e) => e.getBoundingClientRect();
const found = {clipped: [], under: []};
for (const label of document.querySelectorAll(".window .label")) {
    if (!label.textContent || label.getClientRects().length === 0)
        continue;
    const range = document.createRange();
    range.selectNodeContents(label);
    const box = rect(label), text = range.getBoundingClientRect();
    if (text.left < box.left - 0.5 || text.right > box.right + 0.5 || label.scrollWidth > label.clientWidth)
        found.clipped.push([label.id, Math.round(text.width * 10) / 10, Math.round(box.width * 10) / 10]);
    // Any control but a group box or panel it lies inside.
    for (const other of label.closest(".window").querySelectorAll("[data-kind]")) {
        if (other === label || other.contains(label) || other.getClientRects().length === 0)
            continue;
        const o = rect(other);
        const around = o.left <= box.left && box.right <= o.right && o.top <= box.top && box.bottom <= o.bottom;
        if (!around && box.left < o.right - 0.5 && o.left < box.right - 0.5 && box.top < o.bottom - 0.5 && o.top < box.bottom - 0.5)
            found.under.push([label.id, other.id]);
    }
}
return found;
"""


class Geometry(BrowserTest):
    def test_the_window_spans_the_width_and_scales_below_its_controls_reach(self):
        table = forms()["index"]
        reach = max(c["x"] + c["width"] for c in table["controls"])
        for width, ratio in [(1280, 1), (1280, 2), (793, 1), (600, 1), (600, 2)]:
            with self.subTest(width=width, ratio=ratio):
                page = self.page
                try:
                    page.engine.viewport(width, 700, ratio)
                except Unsupported as reason:
                    self.skipTest(f"{ENGINE} leaves the geometry at pixel ratio {ratio} unchecked: {reason}")
                self.start()
                scale = min(1, width / reach)
                x, y, w, h = page.rect("index")
                self.assertEqual((x, y), (0, 0))
                self.assertAlmostEqual(w, width, delta=0.5)
                self.assertAlmostEqual(h, (19 + 477) * scale, delta=1)
                widths = page.js("return Object.fromEntries([...document.querySelectorAll('#index .label')].map((e) =>"
                                 " { const r = document.createRange(); r.selectNodeContents(e);"
                                 " return [e.id, r.getBoundingClientRect().width]; }))")
                for c in table["controls"]:
                    cx, cy, cw, ch = page.rect(c["name"])
                    expected = [c["x"] * scale, (19 + c["y"]) * scale, c["width"] * scale, c["height"] * scale]
                    # A label this engine draws wider than the form's box is fitted
                    # to its text (the label test): its row is the form's.
                    if widths.get(c["name"], 0) > c["width"] * scale + 0.01:
                        cx, cw, expected[0], expected[2] = 0, 0, 0, 0
                    for got, want in zip((cx, cy, cw, ch), expected):
                        self.assertAlmostEqual(got, want, delta=0.6, msg=c["name"])
                self.assertLessEqual(page.js("return document.documentElement.scrollWidth"), width)
                # Screen readers hear the forms' own names.
                named = {c["name"]: c["accessible_name"] for c in table["controls"] if c["accessible_name"]}
                self.assertEqual({n: page.attr(n, "aria-label") for n in named}, named)
                self.assertEqual(page.attr("MainMenu", "role"), "menubar")
                if width == 1280:
                    page.screenshot(f"web-battle-window-{ratio}x.png")
                    # An open list's items as the form gives them: their height, and their text so far in.
                    for c in (c for c in table["controls"] if c["kind"] == "drop_down_list"):
                        page.click(c["name"])
                        page.wait(lambda: page.shown(c["name"] + "_list"), what=f"{c['name']}'s list")
                        items = page.js("return [...document.getElementById(arguments[0]).querySelectorAll("
                                        "'[role=option]')].map((e) => { const r = document.createRange();"
                                        " r.selectNodeContents(e); const text = r.getBoundingClientRect(),"
                                        " item = e.getBoundingClientRect();"
                                        " return [Math.round(text.left - item.left), item.height]; })",
                                        c["name"] + "_list")
                        self.assertEqual(items, [[c["item_indent"], c["item_height"]]] * len(c["items"]), c["name"])
                        page.keys(Keys.ESCAPE)

    def test_every_label_shows_its_whole_text_and_lies_under_no_control(self):
        for width, height in [(1280, 800), (600, 700), (480, 800)]:
            with self.subTest(f"{width}×{height}"):
                self.page.engine.viewport(width, height)
                page = self.start()
                page.keys(Keys.F1)
                page.wait(lambda: page.shown("AboutBox"), what="the About box")
                laid_out(page, width, width < 595)
                found = page.js(LABELS)
                self.assertEqual({k: v for k, v in found.items() if v}, {}, f"labels at {width}×{height}")
                if width == 1280:
                    page.screenshot("web-labels.png")

    def test_a_label_that_outgrows_its_box_stays_clear_of_its_group_boxs_frame(self):
        # As an engine with far wider letters would draw them: every label's
        # text twice over, and the window's labels fitted again.
        page = self.start()
        outside = page.js("""
            const form = zovryn.forms.index, inner = 6;
            const labels = form.controls.filter((c) => c.kind === "label" && zovryn.controls[c.name].textContent);
            for (const c of labels)
                zovryn.controls[c.name].textContent += " " + zovryn.controls[c.name].textContent;
            zovryn.labels.fit(document.createElement("div"), form);
            const outside = [];
            for (const c of labels) {
                const box = form.controls[c.parent];
                if (!box || box.kind !== "group_box")
                    continue;
                const l = zovryn.controls[c.name].getBoundingClientRect();
                const b = zovryn.controls[box.name].getBoundingClientRect();
                if (l.left < b.left + inner - 0.5 || l.right > b.right - inner + 0.5)
                    outside.push([c.name, Math.round(l.left - b.left), Math.round(b.right - l.right)]);
            }
            return [labels.length, outside];""")
        self.assertEqual(outside, [outside[0], []])
        self.assertGreater(outside[0], 0)

    def test_every_panel_and_group_box_draws_its_frame(self):
        self.page.engine.viewport(1280, 800)
        page = self.start()
        page.keys(Keys.F1)
        page.wait(lambda: page.shown("AboutBox"), what="the About box")
        controls = [c for form in forms().values() for c in form["controls"]]
        panels = [c["name"] for c in controls if c["kind"] == "panel"]
        groups = [c["name"] for c in controls if c["kind"] == "group_box"]
        self.assertTrue(panels and groups)
        for name in panels:
            with self.subTest(name):
                width, top, bottom = page.js("const s = getComputedStyle(document.getElementById(arguments[0]));"
                                             " return [s.borderTopWidth, s.borderTopColor, s.borderBottomColor]",
                                             name)
                self.assertEqual(width, "1px")
                self.assertNotEqual(top, bottom, "lit above, shaded below")
        for name in groups:
            with self.subTest(name):
                # The caption stands on the window's face, over the frame's line behind it.
                caption, face = page.js("const e = document.getElementById(arguments[0]);"
                                        " return [getComputedStyle(e.querySelector('span')).backgroundColor,"
                                        " getComputedStyle(e.closest('.client')).backgroundColor]", name)
                self.assertEqual(caption, face)

    def test_a_desktops_window_resized_takes_the_touch_layout_and_gives_it_back(self):
        # The form's own places at its width, the touch layout when it is too
        # narrow to read, and the form's places again, with nothing lost.
        page = self.start()
        page.choose("udar", "В пах!")
        page.click("Ok")
        page.click("zahist")
        page.keys(Keys.ESCAPE)
        kept = lambda: (page.fields(), page.text("udar"), page.text("zahist"), page.focused())
        before = kept()
        self.assertEqual(before[1:], ("В пах!", "", "zahist"))
        table = forms()["index"]
        fitted = page.js("return [...document.querySelectorAll('#index .label')].map((e) => e.style.cssText)")
        for width, touch in ((1280, False), (500, True), (1280, False)):
            page.engine.viewport(width, 800)
            laid_out(page, width, touch)
            self.assertEqual(kept(), before, f"at {width}")
            if not touch:
                for c in table["controls"]:
                    if c["kind"] != "label":
                        self.assertEqual(page.rect(c["name"]), [c["x"], 19 + c["y"], c["width"], c["height"]],
                                         c["name"])
                # The labels as they were fitted at the start.
                self.assertEqual(page.js("return [...document.querySelectorAll('#index .label')]"
                                         ".map((e) => e.style.cssText)"), fitted)


class Phone(BrowserTest):
    """A phone as Chromium emulates it whole: viewport, pixel ratio, touch and user agent."""
    engines = ("chromium",)  # the one engine whose driver emulates a whole phone
    mobile = PHONE

    def setUp(self):
        if ENGINE != "chromium":
            self.skipTest(f"{ENGINE}'s driver emulates no phone: its touch layout is TouchLayout's")
        super().setUp()

    def test_a_duel_by_touch_at_a_phones_viewport(self):
        page = self.start()
        self.assertTrue(page.js("return document.documentElement.classList.contains('touch')"), "the touch layout")
        model = reference_duel.Game()
        for row in transcript()[:6]:
            for selector in ("udar", "zahist"):
                if row[selector]:
                    page.choose(selector, row[selector], by=page.tap)
            page.tap("Ok")
            model.press(row["udar"], row["zahist"])
            page.wait_fields(row["fields"], f"line {row['line']} by touch")
        # A quick second tap on "Ок!" is a second press, not a zoom.
        page.tap("Ok")
        page.tap("Ok")
        for _ in range(2):
            model.press(page.text("udar"), page.text("zahist"))
        page.wait_fields([model.f[f] for f in FIELDS], "two quick taps")
        # Space held on the button just tapped presses it when it comes up,
        # though the tap's pressed look ends while it is down.
        page.tap("Ok")
        page.engine.hold(Keys.SPACE, 0.3)
        for _ in range(2):
            model.press(page.text("udar"), page.text("zahist"))
        page.wait_fields([model.f[f] for f in FIELDS], "a tap, then Space held")
        self.assertEqual(page.js("return visualViewport.scale"), 1)
        self.assertEqual(page.js("return getComputedStyle(document.body).touchAction"), "manipulation")
        page.screenshot("web-phone-battle-window.png")
        page.tap("N3")
        page.tap("N4")
        x, y, w, h = page.rect("AboutBox")
        self.assertTrue(x >= 0 and y >= 0 and x + w <= 390 and y + h <= 844, (x, y, w, h))
        page.tap("Button2")
        self.assertTrue(page.shown("game") and not page.shown("avtor"))
        page.screenshot("web-phone-about-box.png")
        page.tap("OKButton")
        self.assertFalse(page.shown("AboutBox"))


# Touch screens: phones upright and on their side, a small phone, a tablet.
TOUCH = [(390, 844, 3), (360, 640, 3), (844, 390, 3), (820, 1180, 2)]
# Every control a player taps to act, every other control that takes the
# focus, and the text of both windows, as rendered: sizes in CSS px, scaled by
# any transform on the way.
MEASURE = """
const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden"
    && !e.closest("[hidden]");
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const name = (e) => e.id || (e.closest("[id]").id + " " + e.tagName.toLowerCase());
const windows = [...document.querySelectorAll(".window")].filter(shown);
const inWindows = (selector) => windows.flatMap((w) => [...w.querySelectorAll(selector)]).filter(shown);
const taps = inWindows("button, [role=menuitem], [role=combobox], [role=option]");
const others = inWindows("textarea, input, [tabindex]").filter((e) => !taps.includes(e) && e.tabIndex >= 0);
const found = {small: [], tiny: [], overlapping: [], text: [], outside: [], cut: [],
               scrolls: document.documentElement.scrollWidth > innerWidth};
// An edit box is as tall as its wrapped lines: none is left to scroll to.
for (const e of inWindows("textarea[data-kind=edit]"))
    if (e.scrollHeight > e.clientHeight + 1)
        found.cut.push([name(e), e.scrollHeight, e.clientHeight]);
for (const e of taps) {
    const [x, y, w, h] = box(e);
    if (w < 44 || h < 44)
        found.small.push([name(e), Math.round(w), Math.round(h)]);
    if (x < 0 || x + w > innerWidth + 0.5)
        found.outside.push(name(e));
}
for (const e of others) {
    const [, , w, h] = box(e);
    if (w < 24 || h < 24)
        found.tiny.push([name(e), Math.round(w), Math.round(h)]);
}
// An open list or menu lies over the window: only targets side by side count.
const layer = (e) => e.closest(".list, .menu, .frame") || e.closest(".window");
taps.forEach((a, i) => taps.slice(i + 1).forEach((b) => {
    const [ax, ay, aw, ah] = box(a), [bx, by, bw, bh] = box(b);
    if (layer(a) === layer(b) && !a.contains(b) && !b.contains(a) && ax < bx + bw - 0.5 && bx < ax + aw - 0.5 && ay < by + bh - 0.5
        && by < ay + ah - 0.5)
        found.overlapping.push([name(a), name(b)]);
}));
// The fields, labels and lines at 16 px, anything else at 12.
const scaled = (e) => { const w = e.closest(".window"); return w.getBoundingClientRect().width / w.offsetWidth; };
const read = inWindows("*").filter((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.data.trim())
                                       || (e.matches("textarea") && e.value.trim()));
for (const e of read) {
    const size = parseFloat(getComputedStyle(e).fontSize) * scaled(e);
    const kind = (e.closest("[data-kind]") || {dataset: {}}).dataset.kind;
    const least = ["label", "edit", "text_pane", "drop_down_list", "group_box"].includes(kind) ? 16 : 12;
    if (size < least - 0.01)
        found.text.push([name(e), Math.round(size * 10) / 10]);
}
return found;
"""
# The battle window's labels and the fields they name, as the form places them:
# before it on its row, or just above it.
LABELLED = {"Label1": "udar", "Label2": "zahist", "Label3": "user_log", "Label4": "comp_log",
            "Label5": "Health_user_text", "Label6": "health_user_boi_text", "Label7": "user_udar_text",
            "Label11": "udar_user_text", "Label8": "health_comp_text", "Label9": "health_comp_boi_text",
            "Label10": "comp_udar_text", "Label12": "udar_comp_text"}
# Where a label and its field are apart, or a control of the window is not shown.
APART = """
const box = (id) => document.getElementById(id).getBoundingClientRect();
const apart = [];
for (const [label, field] of Object.entries(arguments[0])) {
    const l = box(label), f = box(field);
    const beside = f.left >= l.right - 0.5 && f.top < l.bottom && l.top < f.bottom;
    const above = f.top >= l.bottom - 0.5 && f.top - l.bottom <= 8 && f.left < l.right && l.left < f.right;
    if (!beside && !above)
        apart.push([label, field, [l.left, l.top, l.right, l.bottom].map(Math.round),
                    [f.left, f.top, f.right, f.bottom].map(Math.round)]);
}
const missing = arguments[1].filter((id) => document.getElementById(id).getClientRects().length === 0);
return {apart, missing};
"""
# What a turn needs, on one phone screen under its browser's bars.
TURN = ["udar", "zahist", "Ok", "health_user_boi_text", "health_comp_boi_text", "user_log", "comp_log"]


def laid_out(page, width, touch):
    # The page's own mark: innerWidth is the new one before its resize event has come.
    page.wait(lambda: page.js("const done = zovryn.windows.laidOut; "
                              "return !!done && done.width === arguments[0] && done.touch === arguments[1]",
                              width, touch), what=f"the {'touch' if touch else 'desktop'} layout at {width}")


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


# The touch layout as a narrow window with a mouse has it, for an engine
# without a touch screen: as narrow as WebKit's driver goes, upright and on its side.
NARROW = [(480, 800, 1), (560, 447, 1)]


class TouchLayout(BrowserTest):
    """The touch layout at phones' and a tablet's sizes, reached by taps."""
    touch = True

    def setUp(self):
        try:
            super().setUp()
            self.press, self.sizes = self.page.tap, TOUCH
        except Unsupported as reason:
            # Its text, targets and reflow are still the touch layout's, in a narrow window.
            print(f"{ENGINE} leaves the touch screen unchecked ({reason}): the touch layout at "
                  f"{NARROW} with a mouse instead", file=sys.stderr)
            self.engine = self.browser(touch=False)
            self.page = Page(self.engine)
            self.press, self.sizes = self.page.click, NARROW

    def measure(self, page, what):
        found = {**page.js(MEASURE), **page.js(LABELS)}
        self.assertEqual({k: v for k, v in found.items() if v}, {}, what)

    def test_targets_and_text_in_every_state_at_four_touch_viewports(self):
        touch = self.sizes is TOUCH
        for width, height, ratio in self.sizes:
            with self.subTest(f"{width}×{height}"):
                self.page.engine.viewport(width, height, ratio, touch=touch)
                page = self.start()
                self.assertEqual(page.js("return matchMedia('(pointer: coarse)').matches"), touch)
                laid_out(page, width, True)
                for state in states(page, self.press):
                    self.measure(page, f"{state} at {width}×{height}")
                    if state == "the battle window":
                        page.screenshot(f"web-touch-{width}x{height}-battle-window.png")
                        # Each label with its field, and no control left out of the rows.
                        every = [c["name"] for c in forms()["index"]["controls"]]
                        self.assertEqual(page.js(APART, LABELLED, every), {"apart": [], "missing": []},
                                         f"at {width}×{height}")
                        if (width, height) == (390, 844):
                            low = {n: page.rect(n)[1] + page.rect(n)[3] for n in TURN}
                            self.assertEqual({n: b for n, b in low.items() if b > 740}, {}, "below the fold")
                    if state == "the About box on Button5's pane":
                        x, y, w, h = page.rect("AboutBox")
                        self.assertEqual((x, y, w, h), (0, 0, width, height), "the sheet is the screen")
                        page.screenshot(f"web-touch-{width}x{height}-about-sheet.png")
                        # The long pane scrolls under a finger, where it is longer than the screen.
                        if not touch or not page.js("const e = document.getElementById('thanks');"
                                                    "return e.scrollHeight > e.clientHeight"):
                            continue
                        if not page.engine.pans:
                            print(f"{ENGINE} leaves the pane's scrolling under a finger unchecked: its driver's "
                                  "touches pan nothing", file=sys.stderr)
                            continue
                        px, py, pw, ph = page.rect("thanks")
                        page.engine.swipe(px + pw / 2, py + ph * 0.8, py + ph * 0.2)
                        page.wait(lambda: page.js("return document.getElementById('thanks').scrollTop") > 0,
                                  what="the pane to scroll")

    def test_rotation_switches_the_layout_and_loses_nothing(self):
        if self.sizes is not TOUCH:
            self.skipTest(f"{ENGINE} has no touch screen to turn: its narrow window's layout is the resizing test's")
        self.page.engine.viewport(390, 844, 3, touch=True)
        page = self.start()
        page.choose("udar", "В пах!", by=page.tap)
        page.tap("Ok")
        fields = page.fields()
        page.tap("user_log")
        page.tap("N3")
        page.tap("N4")
        page.tap("Button3")
        kept = lambda: (page.fields(), page.text("udar"), page.text("zahist"), page.focused(),
                        page.shown("AboutBox"), [p for p in ("game", "help", "thanks", "avtor") if page.shown(p)])
        before = kept()
        self.assertEqual(before, (fields, "В пах!", "", "Button3", True, ["help"]))
        page.engine.viewport(844, 390, 3, touch=True)
        laid_out(page, 844, True)
        self.assertEqual(kept(), before, "turned on its side")
        self.assertEqual(page.rect("AboutBox"), [0, 0, 844, 390])
        page.tap("OKButton")
        self.assertEqual(page.focused(), "user_log", "the battle window's focus kept")
        # An open list or menu closes, as a desktop closes one when its window moves.
        page.tap("zahist")
        page.wait(lambda: page.shown("zahist_list"), what="zahist's list")
        page.engine.viewport(390, 844, 3, touch=True)
        laid_out(page, 390, True)
        self.assertEqual((page.shown("zahist_list"), page.focused()), (False, "zahist"))
        page.tap("N1")
        page.engine.viewport(844, 390, 3, touch=True)
        laid_out(page, 844, True)
        self.assertEqual((page.shown("N1_menu"), page.focused()), (False, "zahist"))


# What this Chromium plays first, and the script that makes a format undecodable
# for the page: canPlayType says no to it, as a browser without it does.
CHOSEN = "opus"
REFUSE = """(() => {
    const refused = %s, ask = HTMLMediaElement.prototype.canPlayType;
    HTMLMediaElement.prototype.canPlayType = function (type) {
        return refused.some((r) => type.startsWith(r)) ? "" : ask.call(this, type);
    };
})();"""


def fetched_sounds(page):
    return sorted(e.split("/")[-1] for e in page.js(
        "return performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('/sounds/'))"))


class StartUp(BrowserTest):
    """Altered copies of the site, each at a path of its own on one server: the
    chosen format's file of each cue missing in turn, and one broken."""

    @classmethod
    def setUpClass(cls):
        cls.copies = Path(tempfile.mkdtemp(prefix="zovryn-sites-"))
        cls.faults = {}
        for file in CUE_FILES.values():
            chosen = f"{Path(file).stem}.{CHOSEN}"
            shutil.copytree(SITE, cls.copies / f"no-{chosen}")
            (cls.copies / f"no-{chosen}/sounds" / chosen).unlink()
            cls.faults[f"no-{chosen}"] = (file, chosen, "HTTP 404")
        shutil.copytree(SITE, cls.copies / "broken")
        (cls.copies / f"broken/sounds/Lose.{CHOSEN}").write_bytes(b"OggS\0not a sound at all")
        cls.faults["broken"] = ("Lose.wav", f"Lose.{CHOSEN}", "")
        super().setUpClass()
        cls.server.stop()
        cls.server = Server(cls.copies)

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.copies, ignore_errors=True)

    def test_a_missing_or_broken_sound_is_told_and_no_window_shows(self):
        for copy, (file, fetched, reason) in self.faults.items():
            with self.subTest(copy):
                page = self.page.open(self.server.url + copy + "/")
                self.assertTrue(page.shown("message"))
                self.assertFalse(page.shown("index"))
                text = page.text("message_text")
                folder = f"{self.server.url}{copy}/"
                self.assertTrue(text.startswith(f"Не вдалося відкрити звук «sounds\\{file}». Його шукали в теках: "
                                                f"{folder}. Причина: {folder}sounds/{fetched}: {reason}"), text)
                self.assertEqual(page.text("message_caption"), "zovryn")
                page.click("message_ok")
                self.assertTrue(page.shown("ended"))

    def test_on_a_touch_screen_the_message_reads_at_16_px_and_takes_a_finger(self):
        try:
            engine = self.browser(touch=True)
        except Unsupported as reason:
            self.skipTest(f"{ENGINE} leaves the message on a touch screen unchecked: {reason}")
        engine.viewport(390, 844, 3, touch=True)
        page = Page(engine).open(self.server.url + next(iter(self.faults)) + "/")
        self.assertTrue(page.shown("message"))
        self.assertEqual(page.js("return getComputedStyle(document.getElementById('message_text')).fontSize"), "16px")
        _, _, w, h = page.rect("message_ok")
        self.assertTrue(w >= 44 and h >= 44, (w, h))
        page.tap("message_ok")
        self.assertTrue(page.shown("ended"))


class Formats(BrowserTest):
    def setUp(self):
        pass  # a browser a case, each with its own script before the page

    def test_the_first_format_the_browser_plays_is_fetched_once_and_heard_whole(self):
        cases = [([], CHOSEN), (["audio/ogg"], "flac"), (["audio/ogg", "audio/flac"], "WAV")]
        for refused, fetched in cases:
            with self.subTest(refused=refused):
                # The script goes in first by a server of the case's own, as no engine's driver but
                # Chromium's adds one before the page's.
                server = Server(SITE, inject=REFUSE % json.dumps(refused))
                browser = engines.start(ENGINE, self.env)
                try:
                    page = Page(browser).open(server.url)
                    self.assertTrue(page.shown("index"), "the battle window")
                    self.assertEqual(page.js("return zovrynEarly.format"), fetched.lower())
                    wanted = sorted(f if fetched == "WAV" else f"{Path(f).stem}.{fetched}"
                                    for f in CUE_FILES.values())
                    self.assertEqual(fetched_sounds(page), wanted, "each cue's file of the format, once")
                    recording = result(f"web-format-{fetched}.wav")
                    recorder, listener = self.desktop.listen(recording)
                    mark = listener.mark()
                    page.keys(Keys.F2)
                    self.desktop.wait_played(listener, mark)
                    recorder.terminate()
                    recorder.wait()
                    heard = audio.heard_cues(recording, CUES)
                    self.assertEqual([h.cue for h in heard], ["Media1"], f"heard {heard}")
                    self.assertEqual(audio.not_whole(heard), [])
                finally:
                    browser.close()
                    server.stop()


AXE = SOURCE / "tests/web/axe/node_modules/axe-core/axe.min.js"  # installed by the set-up from the lock file
RULES = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]
# The role a front end's control has for assistive technology, by the forms' kind.
ROLES = {"edit": "textbox", "text_pane": "textbox", "drop_down_list": "combobox", "push_button": "button",
         "group_box": "group"}


class Accessibility(BrowserTest):
    engines = ("chromium",)  # the one engine whose accessibility tree the tests read
    def audit(self, page, what):
        if not page.js("return !!window.axe"):
            page.js(AXE.read_text(encoding="utf-8"))
        found = page.js("return axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})"
                        ".then((r) => r.violations.map((v) => [v.id, v.impact, v.nodes.map((n) => n.target.join(' '))]))",
                        RULES)
        self.assertEqual(found, [], f"{what}: WCAG 2.2 A and AA and best-practice violations")

    def test_no_violations_in_any_state_by_touch_and_with_a_mouse(self):
        for width, height, ratio in TOUCH + [(1280, 800, 1)]:
            touch = width != 1280
            with self.subTest(f"{width}×{height}"):
                self.page.engine.viewport(width, height, ratio, touch=touch)
                page = self.start()
                for state in states(page, page.tap if touch else page.click):
                    self.audit(page, f"{state} at {width}×{height}")

    def tree(self, page):
        """Each element's (role, name) in Chromium's accessibility tree, by its id."""
        ids = {}

        def walk(node):
            names = node.get("attributes", [])[::2]
            if "id" in names:
                ids[node["backendNodeId"]] = node["attributes"][names.index("id") * 2 + 1]
            for child in node.get("children", []):
                walk(child)
        walk(page.engine.cdp("DOM.getDocument", {"depth": -1})["root"])
        return {ids[n["backendDOMNodeId"]]: (n["role"]["value"], n.get("name", {}).get("value"))
                for n in page.engine.cdp("Accessibility.getFullAXTree")["nodes"]
                if not n.get("ignored") and n.get("backendDOMNodeId") in ids}

    def test_each_control_has_the_role_and_name_the_forms_give(self):
        description = json.loads((SITE.parent / "web-parts/forms.json").read_text(encoding="utf-8"))
        expected, lists = {}, {}
        for form in description:
            expected[form["name"]] = ("application" if form["name"] == "index" else "dialog", form["caption"])
            for c in form["controls"]:
                if c["kind"] in ROLES:
                    expected[c["name"]] = (ROLES[c["kind"]], c["accessible_name"] or c["text"])
                if c["kind"] == "drop_down_list":
                    lists[c["name"]] = ("listbox", c["accessible_name"])
            for m in form["menu"]:
                if m["parent"] < 0:
                    expected[m["name"]] = ("menuitem", m["text"])
        page = self.start()
        page.keys(Keys.F1)
        page.wait(lambda: page.shown("AboutBox"), what="the About box")
        shown = self.tree(page)
        self.assertEqual({name: shown.get(name) for name in expected}, expected)
        for selector, role_and_name in lists.items():
            with self.subTest(selector):
                page.click(selector)
                page.wait(lambda: page.shown(selector + "_list"), what=f"{selector}'s list")
                self.assertEqual(self.tree(page).get(selector + "_list"), role_and_name)
                page.keys(Keys.ESCAPE)


class Offline(BrowserTest):
    def test_after_one_visit_it_starts_and_plays_with_the_server_gone(self):
        page = self.start()
        if ENGINE == "chromium":  # the others tell no page what would keep it from installing
            self.assertEqual(page.engine.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = page.js("return fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())")
        self.assertEqual(manifest["name"], "Зоврин")
        page.wait(lambda: page.js("return !!navigator.serviceWorker.controller"), what="the worker")
        kept = page.js("return (async () => { const names = await caches.keys();"
                       " return (await (await caches.open(names[0])).keys()).map((r) => r.url); })()")
        kept = sorted(url[len(self.server.url):] for url in kept)
        self.assertEqual([k for k in kept if k.startswith("sounds/")],
                         sorted(f"sounds/{Path(f).stem}.{CHOSEN}" for f in CUE_FILES.values()),
                         "the sounds kept in the format played, and only those")
        self.assertEqual([k for k in kept if k.endswith((".br", ".gz"))], [], "no compressed copy kept")
        self.assertIn("index.html", kept)
        self.server.stop()
        page.engine.reload()
        page.wait_started()
        self.assertTrue(page.shown("index"), "started offline")
        model = reference_duel.Game()
        page.choose("udar", "В пах!")
        page.choose("zahist", "Ноги")
        page.click("Ok")
        model.press("В пах!", "Ноги")
        page.wait_fields([model.f[f] for f in FIELDS], "a press offline")
        self.server = Server(SITE)  # for the class's cleanup


def main():
    global SITE, RESULTS, ENGINE
    SITE, RESULTS = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    rest = sys.argv[3:]
    if rest[:1] == ["--engine"]:
        ENGINE, rest = rest[1], rest[2:]
        assert ENGINE in engines.ENGINES, ENGINE
    RESULTS.mkdir(parents=True, exist_ok=True)  # the recordings and screenshots go here from the first test
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
