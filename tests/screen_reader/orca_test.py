# SPDX-License-Identifier: MIT
"""A whole duel played by ear: the real Orca over one front end (the Qt
program, or the page in Chromium or Firefox), keys only, and after every key
what Orca said set against what the game then shows, read back over AT-SPI.

    orca_test.py qt BINARY RESULTS
    orca_test.py chromium|firefox SITE RESULTS

RESULTS gets Orca's log and the transcript: each key and what was said."""

import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE.parent / "support"), str(HERE.parents[1] / "web"), str(HERE.parents[1] / "forms")]

from desktop import Desktop, wait_for  # noqa: E402
from form_compiler.reader import read_form  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

FORMS = HERE.parents[1] / "forms"
BATTLE = read_form(FORMS / "battle_window.ui")
ABOUT = read_form(FORMS / "about_box.ui")
# Long enough for a slow machine; every wait ends on what Orca wrote.
SAID = 60


def shown_text(control, front_end="web"):
    return control.text.for_front_end(front_end)


def by_name(form):
    return {c.name: c for c in form.controls}


class Failure(AssertionError):
    pass


class Game:
    """The front end under Orca, and what it shows, read over AT-SPI."""

    def __init__(self, front_end, source, desktop):
        self.front_end, self.desktop = front_end, desktop
        self._found = {}
        if front_end == "qt":
            source = str(Path(source).resolve())
            self.process = subprocess.Popen([source], cwd=Path(source).parent, env=desktop.env)
            self.app = "zovryn"
        else:
            import browser
            self.server = browser.Server(source)
            profile = tempfile.mkdtemp(prefix="zovryn-orca-browser-", dir=desktop.home)
            if front_end == "chromium":
                args = [browser.CHROMIUM, f"--user-data-dir={profile}", "--force-renderer-accessibility",
                        "--window-size=1280,900", "--disable-features=Translate", *browser.QUIET]
                if os.geteuid() == 0:
                    args.append("--no-sandbox")
                self.app = "Chromium"
            else:
                Path(profile, "user.js").write_text(
                    'user_pref("browser.shell.checkDefaultBrowser", false);\n'
                    'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
                    'user_pref("browser.aboutwelcome.enabled", false);\n'
                    'user_pref("browser.startup.homepage_override.mstone", "ignore");\n', encoding="utf-8")
                args = ["firefox-esr", "--no-remote", "--profile", profile, "--width", "1280", "--height", "900"]
                self.app = "Firefox"
            self.process = subprocess.Popen(args + [self.server.url], env=desktop.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop.processes.append(self.process)

    def _application(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and (app.name or "").lower().startswith(self.app.lower()):
                return app
        return None

    def _walk(self, node, depth=0):
        if node is None or depth > 60:
            return
        yield node
        try:
            children = list(node)
        except Exception:
            return
        for child in children:
            yield from self._walk(child, depth + 1)

    def focused(self, items=False):
        import pyatspi
        app = self._application()
        for node in self._walk(app):
            try:
                state = node.getState()
                # A closed list's items keep the state they had while it showed.
                if state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SHOWING) \
                        and (items or node.getRoleName() not in ("list item", "option")):
                    return node
            except Exception:
                continue
        return None

    def lit_item(self, items):
        """The item an open list shows as current where the toolkit puts no focus on it."""
        import pyatspi
        for node in self._walk(self._application()):
            try:
                state = node.getState()
                if node.name in items and state.contains(pyatspi.STATE_SHOWING) \
                        and state.contains(pyatspi.STATE_SELECTED):
                    return node.name
            except Exception:
                continue
        return None

    @staticmethod
    def text_of(node):
        try:
            text = node.queryText()
            return text.getText(0, -1)
        except Exception:
            return None

    def named(self, name, roles=("text", "entry")):
        """The text of the control the form names so, as the screen reader sees it."""
        if name not in self._found:
            for node in self._walk(self._application()):
                try:
                    if node.name == name and node.getRoleName() in roles:
                        self._found[name] = node
                        break
                except Exception:
                    continue
        node = self._found.get(name)
        return self.text_of(node) if node is not None else None

    def close(self):
        if hasattr(self, "server"):
            self.server.stop()


def short_of(value, said):
    """An utterance that holds the value cut short by its end."""
    if len(value) < 2:
        return None
    cut = value[:-1]
    for u in said:
        if re.search(re.escape(cut) + r"(?!" + re.escape(value[-1]) + ")", u):
            return u
    return None


class Duel:
    def __init__(self, front_end, source, results):
        self.front_end = front_end
        self.results = Path(results)
        self.results.mkdir(parents=True, exist_ok=True)
        self.transcript = []
        self.desktop = Desktop(audio=False)
        os.environ.update({k: self.desktop.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        self.reader = ScreenReader(self.desktop, self.results / f"orca-{front_end}.log")
        self.game = Game(front_end, source, self.desktop)
        self.controls = by_name(BATTLE)
        self.latencies = []

    def close(self):
        if self.latencies:
            self.transcript.append(f"# {len(self.latencies)} presses; from the key to its last line said: "
                                   f"longest {round(max(self.latencies) * 1000)} ms")
        (self.results / f"transcript-{self.front_end}.txt").write_text(
            "\n".join(self.transcript) + "\n", encoding="utf-8")
        self.game.close()
        self.reader.close()
        self.desktop.close()

    # One key, and what Orca said of it once it said what was asked for.
    def press(self, key, done, what):
        mark = self.reader.mark()
        self.desktop.key(key)
        said = self.reader.wait_said(done, SAID, what, since=mark)
        self.transcript.append(f"{key}\t\t" + " | ".join(said))
        return said

    def field_heard(self, label):
        """Done once Orca has said the field's label and then its value, or what
        it says after the label: a value spoken short is then there to be seen."""
        def heard(said):
            at = [i for i, u in enumerate(said) if label in u]
            if not at:
                return False
            value = self.game.text_of(self.game.focused()) or ""
            return not value or value in said[at[0]] or len(said) > at[0] + 1
        return heard

    def expect_value(self, label, said):
        node = self.game.focused()
        value = self.game.text_of(node) if node is not None else None
        if value:
            if not any(value in u for u in said):
                raise Failure(f"{label}: its value {value!r} was not said whole: {said}")
            if (cut := short_of(value, said)) is not None:
                raise Failure(f"{label}: its value {value!r} was said short: {cut!r}")
            heard = said[next((i for i, u in enumerate(said) if label in u), 0):]
            if sum(value in u for u in heard) != 1:
                raise Failure(f"{label}: its value {value!r} was said more than once: {said}")
        return value

    def run(self):
        fields = [c for c in BATTLE.controls if c.kind == "edit"][:8]
        first = fields[0]
        # The window opens with the focus in the first field.
        said = self.reader.wait_said(self.field_heard(first.accessible_name), SAID, "the first field")
        self.transcript.append("(start)\t\t" + " | ".join(said[-4:]))
        wait_for(lambda: self.game.focused() is not None, 30, what="the focus over AT-SPI")
        self.expect_value(first.accessible_name, said)
        self.menus(first.accessible_name)
        for field in fields[1:]:
            said = self.press("Tab", self.field_heard(field.accessible_name), field.accessible_name)
            self.expect_value(field.accessible_name, said)
        udar, zahist = self.controls["udar"], self.controls["zahist"]
        self.press("Tab", lambda s: any(udar.accessible_name in u for u in s), udar.accessible_name)
        # A zone chosen by keys on the closed list.
        self.expect_heard_once("Down", udar.items[0])
        self.expect_heard_once("Down", udar.items[1])
        self.press("Tab", lambda s: any(zahist.accessible_name in u for u in s), zahist.accessible_name)
        ok = shown_text(self.controls["Ok"])
        self.press("Tab", lambda s: any(ok in u for u in s), ok)
        # No guard chosen: the reminder, once.
        self.expect_exchange("Return")
        # The guard chosen in the open list.
        self.press("shift+Tab", lambda s: any(zahist.accessible_name in u for u in s), zahist.accessible_name)
        self.press("alt+Down", lambda s: bool(s), "the list to open")
        chosen = self.expect_item("Down", zahist)
        if chosen == zahist.items[0]:  # the list opened with none lit
            chosen = self.expect_item("Down", zahist)
        self.press("Return", lambda s: any(chosen in u for u in s), "the list to close on its choice")
        self.press("Tab", lambda s: any(ok in u for u in s), ok)
        # Exchanges until the duel is decided, and one press after.
        presses = 0
        while not self.decided():
            self.expect_exchange("Return" if presses % 2 == 0 else "space")
            presses += 1
            if presses > 200:
                raise Failure("the duel was not decided in 200 presses")
        self.expect_exchange("Return")
        # A new game: its lines, heard the same way.
        self.expect_exchange("F2")
        # The long line whole when the focus is on it.
        log = self.controls["user_log"]
        said = self.press("Tab", self.field_heard(log.accessible_name), log.accessible_name)
        self.expect_value(log.accessible_name, said)
        self.about()

    def menus(self, back_to):
        """The menu bar entered, a menu walked and the next one opened; each
        menu and item heard once; then back where the focus was."""
        tops = [i for i, m in enumerate(BATTLE.menu) if m.parent == -1]
        items = [[m for m in BATTLE.menu if m.parent == top] for top in tops]
        # Qt's bar answers Alt alone, as Windows' does; the page's F10 too,
        # where the browser keeps Alt for its own menus.
        self.expect_heard_once("alt" if self.front_end == "qt" else "F10", BATTLE.menu[tops[0]].text)
        for item in items[0]:
            self.expect_heard_once("Down", item.text)
        self.expect_heard_once("Right", items[1][0].text)
        self.press("Escape", lambda s: bool(s), "the menu to close")
        said = self.press("Escape", self.field_heard(back_to), "the focus back in the window")
        self.expect_value(back_to, said)

    def expect_heard_once(self, key, text):
        said = self.press(key, lambda s: any(text in u for u in s), repr(text))
        if sum(text in u for u in said) != 1:
            raise Failure(f"{key}: {text!r} not heard once: {said}")

    def decided(self):
        user_log = self.game.named(self.controls["user_log"].accessible_name)
        return user_log in self.decided_lines

    decided_lines = ("Вітаю! Ви перемогли!!!", "Хаха! Лузер!")

    def expect_item(self, key, selector):
        """In the open list: the item the game then lights, read over AT-SPI, heard once."""
        def lit():
            node = self.game.focused(items=True)
            if node is not None and node.name in selector.items:
                return node.name
            return self.game.lit_item(selector.items)
        said = self.press(key, lambda s: (zone := lit()) is not None and any(zone in u for u in s),
                          f"the lit item of {selector.name}")
        zone = lit()
        if sum(zone in u for u in said) != 1:
            raise Failure(f"{key} in the list of {selector.name}: {zone!r} not heard once: {said}")
        return zone

    def expect_exchange(self, key):
        names = [self.controls[n].accessible_name for n in ("user_log", "comp_log")]
        mark = self.reader.mark(sent=True)
        self.desktop.key(key)
        # What the game shows once the press has been handled: the lines a
        # sighted player reads. Orca is done when it has said the last of them.
        def lines():
            now = [self.game.named(n) for n in names]
            return [line for i, line in enumerate(now) if line and (i == 0 or line != now[0])]
        def heard(said):
            shown = lines()
            joined = " ".join(said)
            return shown and all(line in joined for line in shown)
        said = self.reader.wait_said(heard, SAID, f"the exchange after {key}", since=mark)
        shown = lines()
        latency = self.reader.spoken_at(shown[-1], mark) - self.reader.time_of(mark)
        self.latencies.append(latency)
        self.transcript.append(f"{key}\t{round(latency * 1000)} ms\t" + " | ".join(said))
        joined = " ".join(said)
        at = [joined.find(line) for line in shown]
        if at != sorted(at):
            raise Failure(f"{key}: the lines were said out of order: {said}")
        for line in shown:
            if joined.count(line) != 1:
                raise Failure(f"{key}: {line!r} said {joined.count(line)} times: {said}")
        focus = self.game.focused()
        if focus is None or shown_text(self.controls["Ok"]) not in (focus.name or ""):
            raise Failure(f"{key}: the focus moved to {focus.name if focus else None!r}")

    def about(self):
        form = by_name(ABOUT)
        said = self.press("F1", lambda s: any("dialog" in u for u in s) and len(s) >= 2, "the About box")
        title = ABOUT.caption
        if not any(title in u and "dialog" in u for u in said):
            raise Failure(f"F1: the About box was not said as the dialog {title!r}: {said}")
        panes = [c for c in ABOUT.controls if getattr(c, "shows_pane", None)]
        for button in panes[1:3]:
            name = shown_text(button)
            self.press("Tab", lambda s, n=name: any(n in u for u in s), name)
            pane = form[button.shows_pane]
            first = shown_text(pane, "qt" if self.front_end == "qt" else "web").splitlines()[0].strip()
            said = self.press("space", lambda s: any(first in u for u in s), f"the pane {pane.name}")
            if sum(first in u for u in said) != 1:
                raise Failure(f"the pane {pane.name} was not said once: {said}")


def main():
    front_end, source, results = sys.argv[1:4]
    duel = Duel(front_end, source, results)
    try:
        duel.run()
    except BaseException:
        print("\n".join(duel.transcript), file=sys.stderr)
        raise
    finally:
        duel.close()
    print("\n".join(duel.transcript))


if __name__ == "__main__":
    main()
