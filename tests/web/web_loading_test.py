#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page's start, its sounds' formats, its accessibility and its life offline. Run as page_case.py says."""

import json
import shutil
import tempfile
from pathlib import Path

from selenium.webdriver.common.keys import Keys

import audio
import engines
import page_case as case
import reference_duel
from browser import Server
from cues import CUE_FILES
from engines import Unsupported
from page_case import CUES, FIELDS, SOURCE, TOUCH, BrowserTest, Page, result, states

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
            shutil.copytree(case.SITE, cls.copies / f"no-{chosen}")
            (cls.copies / f"no-{chosen}/sounds" / chosen).unlink()
            cls.faults[f"no-{chosen}"] = (file, chosen, "HTTP 404")
        shutil.copytree(case.SITE, cls.copies / "broken")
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
            self.skipTest(f"{case.ENGINE} leaves the message on a touch screen unchecked: {reason}")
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
                server = Server(case.SITE, inject=REFUSE % json.dumps(refused))
                browser = engines.start(case.ENGINE, self.env)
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
        description = json.loads((case.SITE.parent / "web-parts/forms.json").read_text(encoding="utf-8"))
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
        if case.ENGINE == "chromium":  # the others tell no page what would keep it from installing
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
        self.server = Server(case.SITE)  # for the class's cleanup


if __name__ == "__main__":
    case.main()
