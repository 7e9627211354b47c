#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The browser's game in headless Chromium, driven through WebDriver with real
mouse, key and touch input; its sound recorded from a private PulseAudio null
sink.

    web_test.py SITE RESULTS [unittest arguments]

SITE is the built site/ folder, RESULTS where recordings and screenshots go.
"""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import audio
import reference_duel
from browser import PHONE, Browser, Server, sound_env
from desktop import Desktop

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]

SITE = RESULTS = None
CUE_FILES = {"Media1": "new_game.WAV", "Media2": "Lose.wav", "Media3": "win_game.WAV", "media4": "error.WAV"}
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


class Page:
    """The game in one browser tab, and the real input that drives it."""

    def __init__(self, browser):
        self.browser, self.d = browser, browser.driver

    def open(self, url):
        self.d.get(url)
        return self.wait_started()

    def wait_started(self):
        self.browser.wait(lambda d: d.execute_script(
            "return !!document.getElementById('index') || !!document.getElementById('message')"),
            what="the battle window or a message")
        return self

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def el(self, name):
        return self.d.find_element(By.ID, name)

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
        chain = ActionChains(self.d)
        for k in keys:
            if isinstance(k, tuple):  # a chord: modifier, key
                chain.key_down(k[0]).send_keys(k[1]).key_up(k[0])
            else:
                chain.send_keys(k)
        chain.perform()

    def click(self, name):
        ActionChains(self.d).move_to_element(self.el(name)).click().perform()

    def tap(self, name):
        """A finger's tap at the control's centre."""
        x, y, w, h = self.rect(name)
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.d, mouse=finger)
        actions.pointer_action.move_to_location(int(x + w / 2), int(y + h / 2)).pointer_down().pointer_up()
        actions.perform()

    def choose(self, selector, text, by=None):
        """Opens the selector and picks the item, by mouse or by touch."""
        press = by or self.click
        if self.js("return arguments[0].textContent", self.el(selector)) == text:
            return
        press(selector)
        self.browser.wait(lambda d: self.shown(selector + "_list"), what=f"{selector}'s list")
        index = self.js("return [...document.getElementById(arguments[0]).children]"
                        ".findIndex((e) => e.textContent === arguments[1])", selector + "_list", text)
        press(f"{selector}_item{index}")
        self.browser.wait(lambda d: not self.shown(selector + "_list"), what=f"{selector}'s list to close")

    def wait_fields(self, expected, what):
        try:
            self.browser.wait(lambda d: self.fields() == expected, timeout=10, what=what)
        except Exception:
            raise AssertionError(f"{what}: fields {self.fields()} != {expected}") from None

    def screenshot(self, name):
        self.d.save_screenshot(str(RESULTS / name))


class BrowserTest(unittest.TestCase):
    mobile = None
    size = (1280, 800)

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(display=False, audio=True)
        cls.env = sound_env(cls.desktop)
        cls.server = Server(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.desktop.close()

    def setUp(self):
        self.browser = Browser(self.env, *self.size, mobile=self.mobile)
        self.addCleanup(self.browser.close)
        self.page = Page(self.browser)

    def start(self):
        self.page.open(self.server.url)
        self.assertTrue(self.page.shown("index"), "the battle window")
        return self.page


class Play(BrowserTest):
    def test_two_whole_duels_field_by_field_every_cue_heard_whole(self):
        page = self.start()
        recording = RESULTS / "web-cues.wav"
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
        recording = RESULTS / "web-exit.wav"
        recorder, listener = self.desktop.listen(recording)
        self.addCleanup(stop, recorder)
        page.keys(Keys.F1)
        mark = listener.mark()
        page.keys(Keys.F2)
        self.desktop.wait_played(listener, mark, started_only=True)
        page.keys((Keys.CONTROL, "x"))
        self.browser.wait(lambda d: page.shown("ended"), what="the game to end")
        self.assertFalse(page.shown("index") or page.shown("AboutBox"))
        self.assertIn("Гру закінчено", page.el("ended").text)
        self.desktop.wait_played(listener, mark)
        recorder.terminate()
        recorder.wait()
        # One sound, cut off: too short a piece to tell which cue it was.
        heard = audio.heard_cues(recording, CUES)
        self.assertEqual(len(heard), 1, heard)
        self.assertLess(heard[0].seconds, 0.7 * heard[0].lengths["Media1"], "the sound stopped at the exit")
        # Nothing of the game answers any more; starting again is a new run.
        page.keys(Keys.F2)
        self.assertFalse(page.shown("index"))
        page.d.find_element(By.CSS_SELECTOR, "#ended button").click()
        page.wait_started()
        self.assertEqual(page.fields()[:3], ["100", "100", ""])

    def test_a_window_the_page_opened_is_closed_by_exit(self):
        page = self.start()
        opener = page.d.current_window_handle
        page.js("window.open(arguments[0], 'game')", self.server.url)
        self.browser.wait(lambda d: len(d.window_handles) == 2, what="the second window")
        page.d.switch_to.window([h for h in page.d.window_handles if h != opener][0])
        page.wait_started()
        page.keys((Keys.CONTROL, "x"))
        self.browser.wait(lambda d: len(d.window_handles) == 1, what="the game's window to close")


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
        self.assertEqual((page.el("udar").text, page.el("zahist").text, page.focused()), ("В грудак!", "Голову", "Ok"))
        page.keys(Keys.ENTER)
        self.assertNotEqual(page.fields(), before)

    def test_shortcuts_work_from_an_edit_box_and_from_the_about_box(self):
        page = self.start()
        new_game = transcript()[[r["new"] for r in transcript()].index(True)]["fields"][6:]
        page.click("user_log")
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
        self.browser.wait(lambda d: page.shown("ended"), what="Ctrl+X from the About box")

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
        ActionChains(page.d).key_down(Keys.ALT).key_up(Keys.ALT).perform()
        self.assertEqual(page.focused(), "N1")
        page.keys(Keys.ESCAPE)
        self.assertEqual(page.focused(), "Health_user_text")
        # By mouse: the menu opens, shows its shortcut texts, and closes.
        page.click("N1")
        self.assertEqual(page.el("N1_menu").text.split("\n"), ["Нова гра", "F2", "Вихід", "Ctrl+X"])
        page.click("N1")
        self.assertFalse(page.shown("N1_menu"))

    def test_the_error_box_says_the_error_as_a_sentence(self):
        page = self.start()
        for error, said in (("Звук не відкрився!", "Звук не відкрився!."), ("Звук не відкрився.", "Звук не відкрився.")):
            with self.subTest(error):
                page.js("zovryn.messageBox.showError(arguments[0])", error)
                self.assertEqual(page.el("message_text").text, said)
                self.assertEqual(page.el("message_caption").text, "zovryn")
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
        self.assertNotIn("default", page.el("OKButton").get_attribute("class").split(), "Автор is the default")
        page.keys(Keys.ENTER)  # presses "Автор", not "OK"
        self.assertTrue(page.shown("AboutBox"))
        for button, pane in [("Button1", "avtor"), ("Button2", "game"), ("Button2", "game"),
                             ("Button3", "help"), ("Button5", "thanks")]:
            page.click(button)
            self.assertEqual([p for p in panes if page.shown(p)], [pane], button)
        self.assertEqual(page.el("Version").text, "1.1.0.3")
        text = " ".join(page.js("return document.getElementById(arguments[0]).value", p) for p in panes)
        self.assertIn("Emscripten", text)
        for not_here in ("Win32", "MCI", "MinGW", "Wine", "NSIS", "libsndfile", "PulseAudio", "Qt ", "[web]",
                         "[qt]", "[win32]"):
            self.assertNotIn(not_here, text)
        self.assertEqual(page.el("AboutBox").get_attribute("role"), "dialog")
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
        self.assertIn("default", page.el("OKButton").get_attribute("class").split())
        page.keys(Keys.ENTER)
        self.assertFalse(page.shown("AboutBox"))
        page.keys(Keys.F1)
        self.assertEqual((page.focused(), [p for p in panes if page.shown(p)]), ("OKButton", ["thanks"]))
        # Dragged by its caption, it stays inside the page.
        caption = page.d.find_element(By.CSS_SELECTOR, "#AboutBox .caption")
        left, top = page.rect("AboutBox")[:2]
        ActionChains(page.d).click_and_hold(caption).move_by_offset(-int(left) - 30, -int(top) - 5).release().perform()
        self.assertEqual(page.rect("AboutBox")[:2], [0, 0])
        page.click("Button2")
        self.assertEqual(page.rect("AboutBox")[:2], [0, 0], "the box stays where it was left")


class Geometry(BrowserTest):
    def test_the_window_spans_the_width_and_scales_below_its_controls_reach(self):
        table = forms()["index"]
        reach = max(c["x"] + c["width"] for c in table["controls"])
        for width, ratio in [(1280, 1), (1280, 2), (793, 1), (600, 1), (600, 2)]:
            with self.subTest(width=width, ratio=ratio):
                page = self.page
                page.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": 700, "deviceScaleFactor": ratio, "mobile": False})
                self.start()
                scale = min(1, width / reach)
                x, y, w, h = page.rect("index")
                self.assertEqual((x, y), (0, 0))
                self.assertAlmostEqual(w, width, delta=0.5)
                self.assertAlmostEqual(h, (19 + 477) * scale, delta=1)
                for c in table["controls"]:
                    cx, cy, cw, ch = page.rect(c["name"])
                    expected = [c["x"] * scale, (19 + c["y"]) * scale, c["width"] * scale, c["height"] * scale]
                    for got, want in zip((cx, cy, cw, ch), expected):
                        self.assertAlmostEqual(got, want, delta=0.6, msg=c["name"])
                self.assertLessEqual(page.js("return document.documentElement.scrollWidth"), width)
                # Screen readers hear the forms' own names.
                named = {c["name"]: c["accessible_name"] for c in table["controls"] if c["accessible_name"]}
                self.assertEqual({n: page.el(n).get_attribute("aria-label") for n in named}, named)
                self.assertEqual(page.el("MainMenu").get_attribute("role"), "menubar")
                if width == 1280:
                    page.screenshot(f"web-battle-window-{ratio}x.png")


class Phone(BrowserTest):
    mobile = PHONE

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
            model.press(page.el("udar").text, page.el("zahist").text)
        page.wait_fields([model.f[f] for f in FIELDS], "two quick taps")
        # Space held on the button just tapped presses it when it comes up,
        # though the tap's pressed look ends while it is down.
        page.tap("Ok")
        ActionChains(page.d).key_down(Keys.SPACE).pause(0.3).key_up(Keys.SPACE).perform()
        for _ in range(2):
            model.press(page.el("udar").text, page.el("zahist").text)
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
const found = {small: [], tiny: [], overlapping: [], text: [], outside: [],
               scrolls: document.documentElement.scrollWidth > innerWidth};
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
# What a turn needs, on one phone screen under its browser's bars.
TURN = ["udar", "zahist", "Ok", "health_user_boi_text", "health_comp_boi_text", "user_log", "comp_log"]


def emulate(page, width, height, ratio, touch=True):
    """The viewport of a touch screen, or of a desktop with a mouse, as a rotation or a resize makes it."""
    angle = 0 if height >= width else 90
    page.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch,
        "screenOrientation": {"type": "portraitPrimary" if angle == 0 else "landscapePrimary", "angle": angle}})
    page.d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})


def laid_out(page, width, touch):
    page.browser.wait(lambda d: page.js("return innerWidth === arguments[0] && "
                                        "document.documentElement.classList.contains('touch') === arguments[1]",
                                        width, touch), what=f"the {'touch' if touch else 'desktop'} layout at {width}")


def states(page, press):
    """Each state a player can tap or click the windows into, named, in turn."""
    first = page.fields()
    press("Ok")  # nothing chosen: the longest lines the duel writes
    page.browser.wait(lambda d: page.fields() != first, what="the reminder")
    yield "the battle window"
    for top in ("N1", "N3"):
        press(top)
        page.browser.wait(lambda d: page.shown(top + "_menu"), what=f"{top}'s menu")
        yield f"{top}'s menu"
        press(top)
    for selector in ("udar", "zahist"):
        press(selector)
        page.browser.wait(lambda d: page.shown(selector + "_list"), what=f"{selector}'s list")
        yield f"{selector}'s list"
        press(selector)
    press("N3")
    press("N4")
    page.browser.wait(lambda d: page.shown("AboutBox"), what="the About box")
    yield "the About box"
    for button in ("Button2", "Button3", "Button5", "Button1"):
        press(button)
        yield f"the About box on {button}'s pane"


class TouchLayout(BrowserTest):
    """The touch layout at phones' and a tablet's sizes, reached by taps."""

    def measure(self, page, what):
        found = page.js(MEASURE)
        self.assertEqual({k: v for k, v in found.items() if v}, {}, what)

    def test_targets_and_text_in_every_state_at_four_touch_viewports(self):
        for width, height, ratio in TOUCH:
            with self.subTest(f"{width}×{height}"):
                emulate(self.page, width, height, ratio)
                page = self.start()
                self.assertTrue(page.js("return matchMedia('(pointer: coarse)').matches"))
                for state in states(page, page.tap):
                    self.measure(page, f"{state} at {width}×{height}")
                    if state == "the battle window":
                        page.screenshot(f"web-touch-{width}x{height}-battle-window.png")
                        if (width, height) == (390, 844):
                            low = {n: page.rect(n)[1] + page.rect(n)[3] for n in TURN}
                            self.assertEqual({n: b for n, b in low.items() if b > 740}, {}, "below the fold")
                    if state == "the About box on Button5's pane":
                        x, y, w, h = page.rect("AboutBox")
                        self.assertEqual((x, y, w, h), (0, 0, width, height), "the sheet is the screen")
                        page.screenshot(f"web-touch-{width}x{height}-about-sheet.png")
                        # The long pane scrolls under a finger, where it is longer than the screen.
                        if not page.js("const e = document.getElementById('thanks');"
                                       "return e.scrollHeight > e.clientHeight"):
                            continue
                        px, py, pw, ph = page.rect("thanks")
                        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
                        swipe = ActionBuilder(page.d, mouse=finger)
                        swipe.pointer_action.move_to_location(int(px + pw / 2), int(py + ph * 0.8)).pointer_down()
                        swipe.pointer_action.move_to_location(int(px + pw / 2), int(py + ph * 0.2)).pause(0.3)
                        swipe.pointer_action.pointer_up()
                        swipe.perform()
                        page.browser.wait(lambda d: page.js("return document.getElementById('thanks').scrollTop") > 0,
                                          what="the pane to scroll")

    def test_rotation_and_resizing_switch_the_layout_and_lose_nothing(self):
        emulate(self.page, 390, 844, 3)
        page = self.start()
        page.choose("udar", "В пах!", by=page.tap)
        page.tap("Ok")
        fields = page.fields()
        page.tap("user_log")
        page.tap("N3")
        page.tap("N4")
        page.tap("Button3")
        kept = lambda: (page.fields(), page.el("udar").text, page.el("zahist").text, page.focused(),
                        page.shown("AboutBox"), [p for p in ("game", "help", "thanks", "avtor") if page.shown(p)])
        before = kept()
        self.assertEqual(before, (fields, "В пах!", "", "Button3", True, ["help"]))
        emulate(page, 844, 390, 3)
        laid_out(page, 844, True)
        self.assertEqual(kept(), before, "turned on its side")
        self.assertEqual(page.rect("AboutBox"), [0, 0, 844, 390])
        page.tap("OKButton")
        self.assertEqual(page.focused(), "user_log", "the battle window's focus kept")
        # An open list or menu closes, as a desktop closes one when its window moves.
        page.tap("zahist")
        page.browser.wait(lambda d: page.shown("zahist_list"), what="zahist's list")
        emulate(page, 390, 844, 3)
        laid_out(page, 390, True)
        self.assertEqual((page.shown("zahist_list"), page.focused()), (False, "zahist"))
        page.tap("N1")
        emulate(page, 844, 390, 3)
        laid_out(page, 844, True)
        self.assertEqual((page.shown("N1_menu"), page.focused()), (False, "zahist"))
        # A desktop's window: the form's own places at its width, the touch
        # layout when it is too narrow to read, and the form's places again.
        table = forms()["index"]
        for width, touch in ((1280, False), (500, True), (1280, False)):
            emulate(page, width, 800, 1, touch=False)
            laid_out(page, width, touch)
            self.assertEqual(kept()[:3], before[:3], f"at {width}")
            if not touch:
                for c in table["controls"]:
                    self.assertEqual(page.rect(c["name"]), [c["x"], 19 + c["y"], c["width"], c["height"]], c["name"])
        self.assertEqual(page.focused(), "zahist")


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
                text = page.el("message_text").text
                folder = f"{self.server.url}{copy}/"
                self.assertTrue(text.startswith(f"Не вдалося відкрити звук «sounds\\{file}». Його шукали в теках: "
                                                f"{folder}. Причина: {folder}sounds/{fetched}: {reason}"), text)
                self.assertEqual(page.el("message_caption").text, "zovryn")
                page.click("message_ok")
                self.assertTrue(page.shown("ended"))

    def test_on_a_touch_screen_the_message_reads_at_16_px_and_takes_a_finger(self):
        emulate(self.page, 390, 844, 3)
        page = self.page.open(self.server.url + next(iter(self.faults)) + "/")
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
                browser = Browser(self.env)
                try:
                    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                   {"source": REFUSE % json.dumps(refused)})
                    page = Page(browser).open(self.server.url)
                    self.assertTrue(page.shown("index"), "the battle window")
                    self.assertEqual(page.js("return zovrynEarly.format"), fetched.lower())
                    wanted = sorted(f if fetched == "WAV" else f"{Path(f).stem}.{fetched}"
                                    for f in CUE_FILES.values())
                    self.assertEqual(fetched_sounds(page), wanted, "each cue's file of the format, once")
                    recording = RESULTS / f"web-format-{fetched}.wav"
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


AXE = SOURCE / "tests/web/axe/node_modules/axe-core/axe.min.js"  # installed by the set-up from the lock file
RULES = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]
# The role a front end's control has for assistive technology, by the forms' kind.
ROLES = {"edit": "textbox", "text_pane": "textbox", "drop_down_list": "combobox", "push_button": "button",
         "group_box": "group"}


class Accessibility(BrowserTest):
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
                emulate(self.page, width, height, ratio, touch=touch)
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
        walk(page.d.execute_cdp_cmd("DOM.getDocument", {"depth": -1})["root"])
        return {ids[n["backendDOMNodeId"]]: (n["role"]["value"], n.get("name", {}).get("value"))
                for n in page.d.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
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
        self.browser.wait(lambda d: page.shown("AboutBox"), what="the About box")
        shown = self.tree(page)
        self.assertEqual({name: shown.get(name) for name in expected}, expected)
        for selector, role_and_name in lists.items():
            with self.subTest(selector):
                page.click(selector)
                self.browser.wait(lambda d: page.shown(selector + "_list"), what=f"{selector}'s list")
                self.assertEqual(self.tree(page).get(selector + "_list"), role_and_name)
                page.keys(Keys.ESCAPE)


class Offline(BrowserTest):
    def test_after_one_visit_it_starts_and_plays_with_the_server_gone(self):
        page = self.start()
        self.assertEqual(page.d.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])
        manifest = page.d.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(json.loads(manifest["data"])["name"], "Зоврин")
        self.browser.wait(lambda d: page.js("return !!navigator.serviceWorker.controller"), what="the worker")
        kept = page.js("return (async () => { const names = await caches.keys();"
                       " return (await (await caches.open(names[0])).keys()).map((r) => r.url); })()")
        kept = sorted(url[len(self.server.url):] for url in kept)
        self.assertEqual([k for k in kept if k.startswith("sounds/")],
                         sorted(f"sounds/{Path(f).stem}.{CHOSEN}" for f in CUE_FILES.values()),
                         "the sounds kept in the format played, and only those")
        self.assertEqual([k for k in kept if k.endswith((".br", ".gz"))], [], "no compressed copy kept")
        self.assertIn("index.html", kept)
        self.server.stop()
        page.d.refresh()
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
    global SITE, RESULTS
    SITE, RESULTS = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    RESULTS.mkdir(parents=True, exist_ok=True)  # the recordings and screenshots go here from the first test
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
