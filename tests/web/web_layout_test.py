#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page's layout: the desktop's geometry at every scale, a phone's, and the
touch layout derived from the forms. Run as page_case.py says."""

import sys

from selenium.webdriver.common.keys import Keys

import page_case as case
import reference_duel
from browser import PHONE
from engines import Unsupported
from page_case import FIELDS, TOUCH, BrowserTest, Page, forms, states, transcript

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
                    self.skipTest(f"{case.ENGINE} leaves the geometry at pixel ratio {ratio} unchecked: {reason}")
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
        if case.ENGINE != "chromium":
            self.skipTest(f"{case.ENGINE}'s driver emulates no phone: its touch layout is TouchLayout's")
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
            print(f"{case.ENGINE} leaves the touch screen unchecked ({reason}): the touch layout at "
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
                            print(f"{case.ENGINE} leaves the pane's scrolling under a finger unchecked: its driver's "
                                  "touches pan nothing", file=sys.stderr)
                            continue
                        px, py, pw, ph = page.rect("thanks")
                        page.engine.swipe(px + pw / 2, py + ph * 0.8, py + ph * 0.2)
                        page.wait(lambda: page.js("return document.getElementById('thanks').scrollTop") > 0,
                                  what="the pane to scroll")

    def test_rotation_switches_the_layout_and_loses_nothing(self):
        if self.sizes is not TOUCH:
            self.skipTest(f"{case.ENGINE} has no touch screen to turn: "
                          "its narrow window's layout is the resizing test's")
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


if __name__ == "__main__":
    case.main()
