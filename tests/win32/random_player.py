#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program's random player: the real zovryn.exe under Wine, played
by drive_zovryn.exe through SendInput (it is told an action a line and answers
with the state a line), checked after every action against the shared model.

    random_player.py BUILD SOURCE [ACTIONS [SEED]] [--until N]

The cues are the MCI_PLAY commands the program sends, read from Wine's `mci`
debug channel on the standard error, with Wine's own time stamps."""

import argparse
import contextlib
import json
import os
import re
import subprocess
import sys
import threading
import time
from pathlib import Path

import random_play
from wine_test import CUE_FILES, WineDesktop, windows_path

SEED, ACTIONS = 20261217, 1000
# A run this long plays every transition the model can reach, or fails naming those it left.
LONG_RUN = 10_000
LIMIT = 60  # seconds for any one answer of the driver; a slow action takes well under one
SETTLE = 15  # seconds for the window manager to answer

OPENED = re.compile(r'MCI_Open lpstrElementName=L"(?:.*\\)?([^"\\]+)"')
DEVICE = re.compile(r"MCI_Open wDevID=([0-9a-fA-F]+) ")
# Wine asking the window manager to move a window by the mouse (not its end).
MOVE = re.compile(r":trace:cursor:move_resize_window hwnd \S+, pos \(-?\d+,-?\d+\), dir 8, button [1-9]")
PLAY = re.compile(r"^(\d+\.\d+):[0-9a-f]+:trace:mci:mciSendCommandW \(([0-9a-fA-F]+), MCI_PLAY,")


class WineDriver:
    def __init__(self, build, source, desktop):
        self.desktop = desktop
        self.env = dict(desktop.env, WINEDEBUG="+timestamp,+mci,+cursor")
        self.command = ["wine", str(build / "tests/win32/drive_zovryn.exe"), "play",
                        windows_path(build / "win32/zovryn.exe"), windows_path(source)]
        self.cue_of_file = {file.lower(): cue for cue, file in CUE_FILES.items()}
        self.durations = random_play.cue_durations(source / "sounds", CUE_FILES)
        self._launch()

    def _launch(self):
        self.process = subprocess.Popen(self.command, env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, encoding="utf-8", errors="replace")
        self.devices, self.opening = {}, None
        self.plays, self.marks = [], threading.Semaphore(0)
        self.about_managed = False  # whether the box was shown when the window manager last agreed
        self.errors = []
        self.moves = 0
        threading.Thread(target=self._read_errors, args=(self.process, self.marks), daemon=True).start()

    def restart(self):
        """The program again from its start, after it ended."""
        self.process.wait(LIMIT)
        self._launch()
        return self.start()

    def _read_errors(self, process, marks):
        for line in process.stderr:
            if line.startswith("zovryn-driver: state"):
                marks.release()
                continue
            if MOVE.search(line):
                self.moves += 1
                continue
            if ":trace:mci:" not in line:
                if ":trace:" not in line:
                    self.errors.append(line)
                    del self.errors[:-20]
                continue
            if m := OPENED.search(line):
                self.opening = self.cue_of_file.get(m.group(1).lower())
            elif (m := DEVICE.search(line)) and self.opening:
                self.devices[int(m.group(1), 16)] = self.opening
                self.opening = None
            elif m := PLAY.match(line):
                self.plays.append((self.devices.get(int(m.group(2), 16), "device " + m.group(2)), float(m.group(1))))
        marks.release()

    def _answer(self):
        line = self.process.stdout.readline()
        if not line:
            raise random_play.Mismatch(f"the driver ended: {''.join(self.errors)}")
        try:
            state = json.loads(line)
        except ValueError:
            raise random_play.Mismatch(f"the driver answered {line!r}; Wine said: {''.join(self.errors)}") from None
        if state.get("fields") is None and "ended" not in state:
            raise random_play.Mismatch(f"the driver says {line}")
        return state

    def start(self):
        state = self._answer()
        state["cues"] = []
        return state

    def _look(self):
        """The state again, with no input; the cues stay for the action's answer."""
        self.process.stdin.write("look\n")
        self.process.stdin.flush()
        state = self._answer()
        if not self.marks.acquire(timeout=LIMIT):
            raise random_play.Mismatch("the driver's mark never came on its standard error")
        return state

    def _drag(self, action):
        """A drag by the X server's pointer: Wine hands a caption's drag to
        the window manager, which follows that pointer and puts the box where
        it will. It takes the move when Wine asks, which can be after the
        pointer has come to rest: until the box's X window moves, the pointer
        moves again, a pixel off and back, and it is let go only then, so that
        no move is left without its button. Wine learns the place at the end."""
        (x, y), (dx, dy) = action["at"], action["by"]
        box = self.desktop.run("xdotool", "getactivewindow").stdout.strip()  # the box is in front

        def place():
            shell = self.desktop.run("xdotool", "getwindowgeometry", "--shell", box).stdout
            at = dict(line.split("=", 1) for line in shell.split())
            return [int(at["X"]), int(at["Y"])]

        start = place()
        self.desktop.run("xdotool", "mousemove", str(x), str(y), "mousedown", "1",
                         "mousemove", str(x + dx // 2), str(y + dy // 2), "mousemove", str(x + dx), str(y + dy))
        deadline, off = time.monotonic() + SETTLE, 1
        while place() == start and time.monotonic() < deadline:
            self.desktop.run("xdotool", "mousemove", str(x + dx + off), str(y + dy))
            off = 1 - off
        self.desktop.run("xdotool", "mousemove", str(x + dx), str(y + dy), "mouseup", "1")
        placed = place()
        while self._look().get("about_at") != placed:
            if time.monotonic() > deadline:
                raise random_play.Mismatch(f"after a drag from {x},{y} by {dx},{dy} the About box is at "
                                           f"{self._look().get('about_at')} for Wine, at {placed} for the X server")
            placed = place()

    def do(self, action):
        if action["kind"] == "drag":
            self._drag(action)
            line = "look"
        else:
            line = random_play.action_line(action)
            if action["kind"] in ("click", "hover"):
                # The X server's pointer goes there first, as the driver's own
                # move would take it on Windows. In the game's menu loop, which
                # holds the X pointer, Wine will not warp it for another process;
                # a list dropped then would take where it stayed for the pointer.
                self.desktop.run("xdotool", "mousemove", *line.split()[1:])
        moves = self.moves  # before the action: its move may be counted at once
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        state = self._answer()
        if "ended" not in state:
            if not self.marks.acquire(timeout=LIMIT):
                raise random_play.Mismatch("the driver's mark never came on its standard error")
            state["cues"], self.plays[:] = list(self.plays), []
            if self.moves > moves and action["kind"] != "drag":
                self._end_move()
            state = self._x_fence(state)
        return state

    def _end_move(self):
        """Wine hands a press on a caption of an active window to the window
        manager as a move, and the manager holds the X server's pointer until
        the button comes up there. The driver's press never reached the X
        server, so neither does its release: it is given there once the manager
        has taken the move. Left held, the pointer stays where it was while
        Wine's moves on, and a list dropped under Wine's pointer is never
        entered. (The manager may also have declined the move.)"""
        self.desktop.window_manager_fence()
        if not self.desktop.pointer_grabbed():
            return
        self.desktop.run("xdotool", "click", "1")
        deadline = time.monotonic() + SETTLE
        while self.desktop.pointer_grabbed():
            if time.monotonic() > deadline:
                raise random_play.Mismatch("the window manager's move did not end at the button's release")

    def _x_fence(self, state):
        """The state once the game has also taken what the X server sent it for
        the action: a window it mapped brings an EnterNotify (a list dropped
        under the pointer chooses the item there), and the window manager's
        focus for it. The game flushed its requests when it went idle after
        the action; a round trip of our own has the server take them, and a
        second fence has the game take the events that came of them."""
        self.desktop.run("xdotool", "getmouselocation")
        self.process.stdin.write("fence\n")
        self.process.stdin.flush()
        again = self._answer()
        if "ended" in again:
            return again
        if not self.marks.acquire(timeout=LIMIT):
            raise random_play.Mismatch("the driver's mark never came on its standard error")
        again["cues"] = state["cues"] + self.plays[:]
        self.plays[:] = []
        return again

    def settle(self, shown, agrees):
        """The window manager answers an activation on its own time, and an
        answer to an earlier one can come after Wine's own: the window in front
        and the focus are read again until they agree with the model, or a
        limit passes."""
        deadline = time.monotonic() + SETTLE
        while not (agrees(shown) and self.managed(shown)) and time.monotonic() < deadline:
            self.process.stdin.write("look\n")
            self.process.stdin.flush()
            again = self._answer()
            if not self.marks.acquire(timeout=LIMIT):
                raise random_play.Mismatch("the driver's mark never came on its standard error")
            again["cues"] = shown["cues"] + self.plays[:]
            self.plays[:] = []
            shown = again
        return shown

    def managed(self, shown):
        """Whether the window manager has taken the About box's showing or
        hiding: Wine moves the front on its own at once, and the manager's
        focus for the box mapped or unmapped, coming after a later action,
        would take the front back. Once the manager has set the box's
        WM_STATE, that focus is ahead of any later input."""
        if shown.get("about") == self.about_managed or not shown.get("x_about"):
            self.about_managed = shown.get("about")
            return True
        said = self.desktop.run("xprop", "-id", str(shown["x_about"]), "WM_STATE", check=False).stdout
        if ("window state: Normal" in said) != shown["about"]:
            return False
        self.about_managed = shown["about"]
        return True

    def check_ended(self, shown):
        ended = shown.get("ended")
        if not ended or not ended["exited"] or ended["code"] != 0:
            return f"after Ctrl+X the program {ended or shown}, not ended with 0"
        return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


# Where Win32 draws a control is its form's place scaled to the DPI, but a
# label takes its text's width: labels and pictures are not aimed at.
AIMED = {"edit", "drop_down_list", "push_button", "text_pane", "group_box", "panel"}
SCROLL_BAR = 20  # at 96 dpi, a little more than the system's 17


def targets(form_of, model):
    g = model.geometry
    scale = g["scale"]
    found = []
    popups = []
    if model.list and f"items_{model.list}" in g:
        popups.append(g[f"list_{model.list}"])
        for i, r in enumerate(g[f"items_{model.list}"]):
            found.append((("item", (model.list, i)), r, []))
    menu = model.menu
    if menu and menu["open"] >= 0 and f"entries_{menu['open']}" in g:
        entries = g[f"entries_{menu['open']}"]
        x0, y0 = min(r[0] for r in entries) - 3, min(r[1] for r in entries) - 3
        x1, y1 = max(r[0] + r[2] for r in entries) + 3, max(r[1] + r[3] for r in entries) + 3
        popups.append([x0, y0, x1 - x0, y1 - y0])
        for i, r in enumerate(entries):
            found.append((("entry", (menu["open"], i)), r, []))
    about = g.get("about_box") if model.about else None
    over = {"index": popups + ([about] if about and model.front == "AboutBox" else []),
            "AboutBox": popups + ([g["battle"]] if model.front == "index" else [])}
    for win, origin in (("index", g["client"]), ("AboutBox", g.get("about_client") if about else None)):
        if origin is None:
            continue
        shown = [(c, [origin[0] + c["x"] * scale, origin[1] + c["y"] * scale, c["width"] * scale,
                      c["height"] * scale]) for c in form_of[win]["controls"]
                 if c["kind"] in AIMED and model.shown(c["name"])]
        # A press on a pane's scroll bar scrolls it and gives it no focus: the
        # pane is aimed at left of it.
        aim = lambda c, r: [r[0], r[1], r[2] - SCROLL_BAR * scale, r[3]] if c["vertical_scroll"] else r
        found += random_play.window_targets(win, shown, over[win], aim)
    # The menu bar's items; with a menu the keys opened, the bar is left alone.
    if not (menu and menu["open"] >= 0 and not menu.get("mouse")):
        found += [(("top", n), r, over["index"]) for n, r in enumerate(g.get("tops", []))]
    # The captions, clear of their buttons, and the close boxes, while no menu is open.
    for win, name in (("index", "battle"), ("AboutBox", "about")):
        if not menu and (win == "index" or about):
            x, y, w, h = g[f"{name}_caption"]
            found.append((("caption", win), [x, y, w - 4 * scale, h], over[win]))
            found.append((("close", win), g[f"{name}_close"], over[win]))
    # What lies off the work area is out of the pointer's reach: the part of a
    # box dragged to an edge, say.
    left, top, width, height = g["work_area"]
    on_screen = []
    for target, (x, y, w, h), covered in found:
        x0, y0, x1, y1 = max(x, left), max(y, top), min(x + w, left + width), min(y + h, top + height)
        if x1 > x0 and y1 > y0:
            on_screen.append((target, [x0, y0, x1 - x0, y1 - y0], covered))
    return on_screen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("source")
    parser.add_argument("actions", nargs="?", type=int, default=ACTIONS)
    parser.add_argument("seed", nargs="?", type=int, default=SEED)
    parser.add_argument("--until", type=int, help="stop after this many actions")
    args = parser.parse_args()
    build, source = Path(args.build).resolve(), Path(args.source).resolve()
    forms = json.loads((build / "forms/forms.json").read_text(encoding="utf-8"))
    random_play.configure(forms)
    form_of = {f["name"]: f for f in forms}
    # The build's own prefix, as the test command makes it, unless one is named.
    os.environ.setdefault("WINEPREFIX", str(build / "wine-prefix"))
    def run(stack):
        desktop = stack.enter_context(contextlib.closing(WineDesktop(audio=True)))
        driver = stack.enter_context(contextlib.closing(WineDriver(build, source, desktop)))
        model = random_play.WindowsModel()
        dice = random_play.Dice(args.seed, lambda m: targets(form_of, m), keys=random_play.Dice.KEYS + ["F10", "Alt"],
                                drags=True)
        # MCI's wave device says it plays until its last buffer has come back,
        # some way after the sound's own length.
        clock = random_play.CueClock(driver.durations, slack=1.0)
        replay = random_play.replay_command([build, source, args.actions, args.seed], env=("PYTHONPATH", "WINEPREFIX"))
        try:
            random_play.play(driver, model, dice, args.actions, args.seed, replay, clock=clock, long_run=LONG_RUN,
                             until=args.until)
        except random_play.Mismatch as mismatch:
            if desktop.pulse.poll() is None:
                raise
            raise random_play.Mismatch(f"{mismatch}\nthe sound server ended with {desktop.pulse.returncode}: "
                                       f"{desktop.pulse_log()[-2000:]}") from None
        print(f"random player: {clock.started} cues started")
    return random_play.verdict(run)


if __name__ == "__main__":
    sys.exit(main())
