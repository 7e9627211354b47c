#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The game played in the browser: whole duels with every cue heard, the
keyboard's ways and the About box. Run as page_case.py says."""


from selenium.webdriver.common.keys import Keys

import audio
import page_case as case
from page_case import CUES, BrowserTest, forms, result, stop, transcript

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


if __name__ == "__main__":
    case.main()
