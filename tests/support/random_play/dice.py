# SPDX-License-Identifier: MIT
"""The dice: seeded actions drawn from what the model knows is on the screen;
and the cue clock, which holds the cues a front end started to those the
model asked for."""

import random
import wave
from pathlib import Path

from .description import HANDLER_OF
from .geometry import inside, target_window


class Dice:
    """Seeded actions, drawn from what the model knows is on the screen. An
    action is a dict with `kind` ("key", "click", "drag") and its details; a
    click names its target and the point chosen inside it."""

    KEYS = ["Tab", "Tab", "Tab", "Shift+Tab", "Up", "Down", "Left", "Right", "Home", "End", "Enter", "Enter",
            "Space", "Escape", "F1", "F2", "F4", "Alt+Down", "a", "Backspace", "Delete", "Ctrl+X"]
    PRESS = 0.5  # how often a click goes to "Ок!" where it can: players mostly fight
    FIGHT = "OkClick"  # the handler of "Ок!"
    BEHIND = 0.3  # how often a click may go to the window behind the one in front

    def __init__(self, seed, targets, keys=None, drags=False, turns=False, sizes=()):
        self.random = random.Random(seed)
        self.targets = targets  # targets(model) -> [(target, rectangle, rectangles in front of it)]
        self.keys = keys or self.KEYS
        self.drags = drags  # the About box is dragged by its caption
        self.turns = turns  # a phone: it turns, and a finger pans the page from a label or a frame
        self.sizes = sizes  # the sizes a desktop's window is resized to
        self.last_click = None

    def point(self, rect, covered, clear=3):
        """A point inside the rectangle, a little off its edges, that nothing in
        front covers or comes within `clear` px of (a finger's touch is an
        area), and not where the last click was: the player never double-clicks."""
        x, y, w, h = rect
        near = self.last_click
        for _ in range(12):
            # Whole pixels, as hit testing takes them, and clear of a control's
            # edges: a click on an edit box's sunken border gives it no focus.
            px = round(x + 3 + self.random.random() * max(0, w - 6))
            py = round(y + 3 + self.random.random() * max(0, h - 6))
            if inside(rect, (px - 3, py - 3)) and inside(rect, (px + 3, py + 3)) and \
                    not any(inside((r[0] - clear, r[1] - clear, r[2] + 2 * clear, r[3] + 2 * clear), (px, py))
                            for r in covered) and \
                    not (near and abs(px - near[0]) <= 8 and abs(py - near[1]) <= 8):
                self.last_click = (px, py)
                return px, py
        return None

    def action(self, model):
        roll = self.random.random()
        if self.turns and roll >= 0.985:
            return {"kind": "rotate"}
        if self.sizes and roll >= 0.99 and "resize" not in model.UNPLAYED:
            return {"kind": "resize", "size": self.random.choice([s for s in self.sizes if s != model.viewport])}
        if roll >= 0.997 and "close" not in model.UNPLAYED:
            return {"kind": "close"}
        if roll < 0.01 and "leave" not in model.UNPLAYED:
            return {"kind": "leave"}
        keys = model.keys_now(self.keys)
        if (roll < 0.45 or not model.clicks_now()) and keys:
            return {"kind": "key", "key": self.random.choice(keys)}
        reachable = self.targets(model)
        # Mostly the window in front: a player works in it.
        if self.random.random() >= self.BEHIND:
            front = [t for t in reachable if target_window(t[0]) in (model.front, None)]
            reachable = front or reachable
        if self.turns and roll < 0.5 and model.front == "index" and not model.list and not model.menu:
            frames = [t for t in reachable if t[0][0] == "static" and t[0][1][0] == "index"]
            while frames:
                target, rect, covered = self.random.choice(frames)
                # Well clear of the controls, which a finger near them would reach.
                at = self.point(rect, covered + [r for t, r, _ in reachable if t[0] != "static"], clear=16)
                if at:
                    # Up or down, the finger staying on the screen.
                    to = min(max(5, at[1] + self.random.choice([-1, 1]) * self.random.randint(80, 300)),
                             model.viewport[1] - 5)
                    return {"kind": "swipe", "target": target, "at": at, "by": (0, to - at[1])}
                frames = [f for f in frames if f[0] != target]
        # A finger's tap near a control goes to the control (the browser's touch
        # adjustment), so taps aim at what takes them, never at labels and frames.
        if model.touch:
            reachable = [t for t in reachable if t[0][0] != "static"]
        # The pointer comes to rest over an open list's item or a menu without a press.
        if roll < 0.6 and not model.touch and "hover" not in model.UNPLAYED and (model.list or model.menu):
            rests = [t for t in reachable if t[0][0] in ("item", "entry", "top") and
                     f"hover {t[0][0]}" not in model.UNPLAYED]
            while rests:
                target, rect, covered = self.random.choice(rests)
                at = self.point(rect, covered)
                if at:
                    return {"kind": "hover", "target": target, "at": at}
                rests = [r for r in rests if r[0] != target]
        if self.drags and model.about and model.draggable() and roll < 0.5:
            for target, rect, covered in reachable:
                if target == ("caption", "AboutBox"):
                    at = self.point(rect, covered)
                    if at:
                        by = model.drag_room(at, (self.random.randint(-400, 400), self.random.randint(-300, 300)))
                        if by != (0, 0):
                            return {"kind": "drag", "target": target, "at": at, "by": by}
        # What is open over the windows is mostly used, or else "Ок!" is pressed.
        reachable = [t for t in reachable if f"click {t[0][0]}" not in model.UNPLAYED]
        popup = [t for t in reachable if t[0][0] in ("item", "entry")]
        press = popup if popup else [t for t in reachable if t[0][0] == "control"
                                     and HANDLER_OF.get(t[0][1]) == self.FIGHT]
        while reachable:
            if press and self.random.random() < (0.5 if popup else self.PRESS):
                target, rect, covered = press.pop(self.random.randrange(len(press)))
            else:
                target, rect, covered = self.random.choice(reachable)
            at = self.point(rect, covered)
            if at:
                return {"kind": "tap" if model.touch else "click", "target": target, "at": at}
            reachable = [r for r in reachable if r[0] != target]
        return {"kind": "key", "key": "Tab"}


def cue_durations(sounds, cue_files):
    """Each cue's length in seconds, from its WAV file in the folder `sounds`."""
    durations = {}
    for cue, file in cue_files.items():
        with wave.open(str(Path(sounds) / file)) as w:
            durations[cue] = w.getnframes() / w.getframerate()
    return durations


class CueClock:
    """A cue asked for starts unless it still sounds, and then goes on. A
    state's `cues` are the starts since the last one, (cue, time), and its
    `time` the front end's clock when read: the request came between two reads.
    `slack` is how long after its length a cue may still be taken to sound."""

    def __init__(self, durations, slack=0.0):
        self.durations, self.slack = durations, slack
        self.ends = {}
        self.before = 0.0
        self.started = 0

    def restart(self):
        """The program started again: nothing sounds, on a clock of its own."""
        self.ends, self.before = {}, 0.0

    def check(self, model, shown):
        starts = list(shown.get("cues", []))
        for cue in model.cues:
            ends = self.ends.get(cue, float("-inf"))
            if starts and starts[0][0] == cue:
                at = starts.pop(0)[1]
                if at < ends - 1e-6:
                    return f"{cue} started again at {at:.3f} while it sounded until {ends:.3f}"
                self.ends[cue] = at + self.durations[cue]
                self.started += 1
            elif ends + self.slack <= self.before:
                return f"{cue} was asked for, had played out by {self.before:.3f}, and did not start"
        self.before = shown.get("time", self.before)
        if starts:
            return f"cues {starts} started that the game did not ask for"
        return None
