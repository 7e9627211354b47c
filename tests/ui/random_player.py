#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Qt program's random player: the real battle window and About box,
played by the shared model (tests/support/random_play/) through
drive_zovryn (an action a line on its standard input, the state a line on its
output), offscreen, with the cues on a private sound server, as they start.
With --x11 the windows are on a private X server under a window manager,
which gives and takes their activation as a user's desktop does.

    random_player.py DRIVER FORMS.json [ACTIONS [SEED]] [--until N] [--x11]

Without ACTIONS it plays ZOVRYN_RANDOM_ACTIONS actions, or 5,000. Run from the
source tree, where the program finds its sounds."""

import argparse
import contextlib
import json
import os
import subprocess
import sys
import threading
from pathlib import Path

import random_play
from cues import CUE_FILES
from desktop import Desktop

SEED, ACTIONS = 20261218, 5000
# A run this long plays every transition the model can reach, or fails naming those it left.
LONG_RUN = 50_000
# The server has a cue until it has played it out, a little after its length.
SLACK = 0.5


class QtDriver:
    def __init__(self, driver, env, platform):
        self.command, self.env = [str(driver)], {**env, "QT_QPA_PLATFORM": platform}
        self.durations = random_play.cue_durations(Path("sounds"), CUE_FILES)
        self._launch()

    def _launch(self):
        self.process = subprocess.Popen(self.command, env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, encoding="utf-8")
        self.said = []  # the driver's standard error, its last lines
        threading.Thread(target=self._read_errors, args=(self.process,), daemon=True).start()

    def restart(self):
        """The program again from its start, after it ended."""
        self.close()
        self._launch()
        return self._answer()

    def _read_errors(self, process):
        for line in process.stderr:
            self.said.append(line)
            del self.said[:-20]

    def _answer(self):
        line = self.process.stdout.readline()
        if not line:
            self.process.wait(30)
            raise random_play.Mismatch(f"the driver ended with {self.process.returncode}: "
                                       f"{''.join(self.said)}")
        state = json.loads(line)
        if "error" in state:
            raise random_play.Mismatch(f"the driver says {state['error']}")
        return state

    def start(self):
        return self._answer()

    def do(self, action):
        self.process.stdin.write(random_play.action_line(action) + "\n")
        self.process.stdin.flush()
        return self._answer()

    def check_ended(self, shown):
        ended = shown.get("ended")
        if not ended:
            return f"after it was told to end, the program shows {shown}, not ended"
        return None

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def targets(form_of, model):
    """What can be clicked, from where the driver says each control is: an
    open list's items alone while it holds the mouse, else every control
    shown, under the ones after it in its form and under the window in front."""
    g = model.geometry
    if model.list:
        return [(("item", (model.list, i)), r, []) for i, r in enumerate(g.get(f"items_{model.list}", []))]
    tops = [(("top", n), r, []) for n, r in enumerate(g.get("tops", []))]
    if model.menu:  # the open menu holds the mouse: its entries, or the bar to close it
        count = len(random_play.MENU[model.menu["open"]][1])
        entries = [(("entry", (model.menu["open"], i)), r, [])
                   for i, r in enumerate(g.get(f"entries_{model.menu['open']}", [])[:count])]
        return entries + tops
    controls = g.get("controls", {})
    about = g.get("about_box") if model.about else None
    over = {"index": [about] if about and model.front == "AboutBox" else [],
            "AboutBox": [g["battle"]] if model.front == "index" else []}
    found = []
    for win in ("index", "AboutBox"):
        if win == "AboutBox" and not about:
            continue
        shown = [(c, controls[c["name"]]) for c in form_of[win]["controls"]
                 if c["name"] in controls and model.shown(c["name"])]
        found += random_play.window_targets(win, shown, over[win])
    return found + [(target, rect, over["index"]) for target, rect, _ in tops]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("forms")
    parser.add_argument("actions", nargs="?", type=int, default=int(os.environ.get("ZOVRYN_RANDOM_ACTIONS", ACTIONS)))
    parser.add_argument("seed", nargs="?", type=int, default=SEED)
    parser.add_argument("--until", type=int, help="stop after this many actions")
    parser.add_argument("--x11", action="store_true", help="on X11 under a window manager, not offscreen")
    args = parser.parse_args()
    forms = json.loads(Path(args.forms).read_text(encoding="utf-8"))
    random_play.configure(forms)
    form_of = {f["name"]: f for f in forms}
    def run(stack):
        desktop = stack.enter_context(contextlib.closing(Desktop(display=args.x11)))
        driver = stack.enter_context(contextlib.closing(
            QtDriver(Path(args.driver).resolve(), desktop.env, "xcb" if args.x11 else "offscreen")))
        model = random_play.QtModel()
        dice = random_play.Dice(args.seed, lambda m: targets(form_of, m))
        clock = random_play.CueClock(driver.durations, slack=SLACK)
        replay = random_play.replay_command([args.driver, args.forms, args.actions, args.seed,
                                             *(["--x11"] if args.x11 else [])])
        random_play.play(driver, model, dice, args.actions, args.seed, replay, clock=clock, long_run=LONG_RUN,
                         until=args.until)
        print(f"random player: {clock.started} cues started")
    return random_play.verdict(run)


if __name__ == "__main__":
    sys.exit(main())
